/*
 * Assembles containers in memory from the library's own header records, so tests need no packed
 * files on disk. PlainContainer writes the main header, one following header per file, and then
 * each file's header with its bytes. KeyFormat wraps such a result.
 */
#include "support/container/container_test_support.h"

#include "container/container_format.h"
#include "container/key_file.h"
#include "dos/cp437.h"

namespace test_support {

Bytes PlainContainer(std::string_view containerName, const std::vector<PackedFileContent>& subs) {
  std::vector<std::uint32_t> sizes;
  for (const auto& s : subs) sizes.push_back(static_cast<std::uint32_t>(s.bytes.size()));
  const auto count = static_cast<std::uint16_t>(subs.size());
  Bytes out;
  auto put = [&](const container::HeaderRecord& r) {
    out.append(reinterpret_cast<const char*>(r.data()), r.size());
  };
  put(container::MainHead::Make(containerName, container::ContainerSize(sizes), count).Serialise());
  // Entries are numbered from 1 while subs counts from 0, and the last one carries the end flag.
  for (std::uint16_t i = 1; i <= count; ++i)
    put(container::MainFoll::Make(i, subs[i - 1].name, container::EntryOffset(sizes, i), i == count)
            .Serialise());
  for (const auto& s : subs) {
    put(container::SubHead::Make(s.name, static_cast<std::uint32_t>(s.bytes.size())).Serialise());
    out += s.bytes;
  }
  return out;
}

Bytes KeyFormat(std::string_view plain, std::uint8_t key) {
  const container::HeaderRecord head = container::KeyHead::Make(key).Serialise();
  Bytes out(reinterpret_cast<const char*>(head.data()), head.size());
  // The key header stays unencrypted. With key 3, the byte 41 hex becomes 42, and a second XOR
  // restores it.
  for (char c : plain) out += static_cast<char>(static_cast<std::uint8_t>(c) ^ key);
  return out;
}

std::string Cp437(std::string_view utf8) { return dos::Utf8ToCp437(utf8); }

}  // namespace test_support
