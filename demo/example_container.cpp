/*
 * Builds the sample in two passes: a plain container goes record by record into a work file, which
 * is then encrypted under the final name and erased. The headers carry sizes and offsets, so the
 * sub-file sizes are gathered before the first byte is written. Results of the DOS calls go
 * through Check, which leaves them in the library's shared error number.
 */
#include "example_container.h"

#include <cstdint>
#include <string>
#include <vector>

#include "container/container_format.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"

namespace demo {

namespace {

using namespace dos::literals;

struct SubFile {
  std::string_view name;
  std::string_view bytes;
};

// A code of 0 is stored too, so an earlier error number does not linger after a success.
void Check(int code, std::string_view name) {
  container::ErrorNumber = static_cast<std::int16_t>(code);
  if (code != 0) container::ReportError(name);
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
  auto put = [&](const container::HeaderRecord& record) {
    Check(out.Write(record.data(), record.size()), path);
  };

  put(container::MainHead::Make(containerName, container::ContainerSize(sizes), count).Serialise());
  // Entry numbers start at 1, the vector at 0. With two sub-files, i = 2 takes subs[1] and passes
  // true as the last-entry flag.
  for (std::uint16_t i = 1; i <= count; ++i)
    put(container::MainFoll::Make(i, subs[i - 1].name, container::EntryOffset(sizes, i), i == count)
            .Serialise());
  for (const SubFile& s : subs) {
    put(container::SubHead::Make(s.name, static_cast<std::uint32_t>(s.bytes.size())).Serialise());
    Check(out.Write(s.bytes.data(), s.bytes.size()), path);
  }
  // Must be closed before the caller passes the same path to KeyEncryptFile.
  Check(out.Close(), path);
}

}  // namespace

void MakeExampleContainer(std::uint8_t key) {
  const std::string text =
      dos::LiteralString("Grüße aus dem Container EXAMP001.DAT."_cp437) + "\r\n" +
      dos::LiteralString("Diese Datei liegt verschlüsselt neben SUB01.TXT."_cp437) + "\r\n";
  // The second entry only views text, so text must live until the container is written.
  const std::vector<SubFile> subs = {{"SUB01.TXT", "Hi"}, {"LIESMICH.TXT", text}};
  constexpr std::string_view kPlain = "EXAMP001.001";
  WritePlainContainer(kPlain, "EXAMP001.DAT", subs);
  container::KeyEncryptFile(kPlain, "EXAMP001.DAT", key);
  Check(dos::EraseFile(kPlain), kPlain);
}

}  // namespace demo
