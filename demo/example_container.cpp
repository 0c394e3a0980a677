#include "example_container.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "library/container_format.h"
#include "library/error_report.h"
#include "library/key_file.h"

namespace zelmo {

namespace {

using namespace dos::literals;

struct SubFile {
  std::string_view name;
  std::string_view bytes;
};

void Check(int code, std::string_view name) {
  ErrorNumber = static_cast<std::int16_t>(code);
  if (code != 0) ReportError(name);
}

// The plain container, laid out as the build lays it out: main header, directory, then
// each sub-file's header followed by its bytes.
void WritePlainContainer(std::string_view path, std::string_view containerName,
                         const std::vector<SubFile>& subs) {
  std::vector<std::uint32_t> sizes;
  for (const SubFile& s : subs) sizes.push_back(static_cast<std::uint32_t>(s.bytes.size()));
  const auto count = static_cast<std::uint16_t>(subs.size());

  dos::File out;
  out.Assign(path);
  Check(out.Rewrite(), path);
  auto put = [&](const HeaderRecord& record) {
    Check(out.Write(record.data(), record.size()), path);
  };

  put(MainHead::Make(containerName, ContainerSize(sizes), count).Serialise());
  for (std::uint16_t i = 1; i <= count; ++i)
    put(MainFoll::Make(i, subs[i - 1].name, EntryOffset(sizes, i), i == count).Serialise());
  for (const SubFile& s : subs) {
    put(SubHead::Make(s.name, static_cast<std::uint32_t>(s.bytes.size())).Serialise());
    Check(out.Write(s.bytes.data(), s.bytes.size()), path);
  }
  Check(out.Close(), path);
}

}  // namespace

void MakeExampleContainer(std::uint8_t key) {
  const std::string text =
      dos::LiteralString("Grüße aus dem Container EXAMP001.DAT."_cp437) + "\r\n" +
      dos::LiteralString("Diese Datei liegt verschlüsselt neben SUB01.TXT."_cp437) + "\r\n";
  const std::vector<SubFile> subs = {{"SUB01.TXT", "Hi"}, {"LIESMICH.TXT", text}};
  constexpr std::string_view kPlain = "EXAMP001.001";
  WritePlainContainer(kPlain, "EXAMP001.DAT", subs);
  KeyEncryptFile(kPlain, "EXAMP001.DAT", key);
  Check(dos::EraseFile(kPlain), kPlain);
}

}  // namespace zelmo
