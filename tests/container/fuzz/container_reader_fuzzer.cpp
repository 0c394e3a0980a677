// libFuzzer target: any bytes as a container, read through the status layer of the reader
// (nothing in it may end the process). The first byte chooses how the rest is put on disk
// and how it is read:
//   bit 0    clear: the rest is the file as it stands (a KEY header or anything else);
//            set: the rest is plain content, wrapped here in a KEY header with key byte 1
//   bits 1-2 the record size: 1, 2, 3 or 7 (odd sizes that divide nothing)
//   bit 3    look up the first directory entry's name, else SUB01.TXT
// Whatever the bytes, the reader must stop, never deliver more than the file holds, and
// answer every call with a code.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "container/container_format.h"
#include "container/dat_file.h"
#include "container/key_file.h"
#include "support/files/fuzz_file.h"

namespace {

constexpr std::uint16_t kRecordSizes[] = {1, 2, 3, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::vector<std::uint8_t> file;
  std::vector<std::uint8_t> plain;
  if (mode & 1) {
    const std::uint8_t key = size > 1 ? data[1] : 0;
    plain.assign(data + std::min<std::size_t>(size, 2), data + size);
    const container::HeaderRecord head = container::KeyHead::Make(key).Serialise();
    file.assign(head.begin(), head.end());
    for (std::uint8_t b : plain) file.push_back(static_cast<std::uint8_t>(b ^ key));
  } else {
    file.assign(data + 1, data + size);
    if (file.size() >= container::kHeaderRecordSize) {
      const std::uint8_t key = file[6];
      for (std::size_t i = container::kHeaderRecordSize; i < file.size(); ++i)
        plain.push_back(static_cast<std::uint8_t>(file[i] ^ key));
    }
  }
  const test_support::FuzzFile& target = test_support::FuzzScratchFile("FUZZ.DAT");
  FILE* out = std::fopen(target.host.c_str(), "wb");
  if (out == nullptr) abort();
  if (!file.empty() && std::fwrite(file.data(), 1, file.size(), out) != file.size()) abort();
  std::fclose(out);

  const std::uint16_t recSize = kRecordSizes[(mode >> 1) & 3];
  std::string wanted = "SUB01.TXT";
  if ((mode & 8) && plain.size() >= 2 * container::kHeaderRecordSize) {
    const container::MainFoll first = container::MainFoll::Parse(
        std::span<const std::uint8_t, container::kHeaderRecordSize>(plain.data() + 50, 50));
    wanted.assign(reinterpret_cast<const char*>(first.Name.data()), first.Name.size());
    wanted.resize(std::min(wanted.find('\0'), wanted.size()));
  }

  container::DatFile d;
  container::DatAssign(d, target.dos);
  if (container::core::DatReset(d) == 0) {
    container::DatAssignSub(d, wanted);
    if (container::core::DatResetSub(d, recSize) == 0) {
      // Every successful read delivers bytes the file holds: more reads than that mean the
      // reader made bytes up or lost its place.
      const std::size_t limit = file.size() / recSize + 2;
      std::array<std::uint8_t, 7> record{};
      std::size_t reads = 0;
      for (;;) {
        bool atEnd = false;
        if (container::core::DatEof(d, &atEnd) != 0 || atEnd) break;
        if (container::core::DatBlockRead(d, record.data(), 1) != 0) break;
        if (++reads > limit) __builtin_trap();
      }
      if (static_cast<std::int64_t>(reads) * recSize > static_cast<std::int64_t>(file.size()))
        __builtin_trap();
    }
    container::DatCloseSub(d);
  }
  // Closing twice, and closing what a failed open left, must both be harmless.
  container::core::DatClose(d);
  if (container::core::DatClose(d) != 0) __builtin_trap();
  return 0;
}
