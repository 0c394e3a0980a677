#include "reader_measure.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "container/container_format.h"
#include "container/dat_file.h"
#include "container/key_file.h"
#include "support.h"
#include "timing.h"
#include "zelmo/zelmo.hpp"

namespace bench {

namespace {

constexpr const char* kSubName = "DATEN.BIN";

// Where the sub-file's bytes start in the KEY form of a container of one sub-file: behind the
// key header, the sub-file's own header and everything before it.
long SubFileBytesOffset(std::uint32_t size) {
  const std::uint32_t sizes[] = {size};
  return static_cast<long>(container::kHeaderRecordSize + container::EntryOffset(sizes, 1) +
                           container::kHeaderRecordSize);
}

// The container BENCH.DAT in KEY format with one sub-file holding the bytes of source.
void WriteContainer(const char* source, std::uint32_t size) {
  std::FILE* out = std::fopen("BENCH.001", "wb");
  if (!out) Fail("cannot create BENCH.001");
  const std::uint32_t sizes[] = {size};
  auto put = [&](const container::HeaderRecord& r) { std::fwrite(r.data(), 1, r.size(), out); };
  put(container::MainHead::Make("BENCH.DAT", container::ContainerSize(sizes), 1).Serialise());
  put(container::MainFoll::Make(1, kSubName, container::EntryOffset(sizes, 1), true).Serialise());
  put(container::SubHead::Make(kSubName, size).Serialise());
  std::FILE* in = std::fopen(source, "rb");
  if (!in) Fail(std::string("cannot open ") + source);
  std::vector<char> buffer(1 << 16);
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
    std::fwrite(buffer.data(), 1, n, out);
  std::fclose(in);
  if (std::fclose(out) != 0) Fail("cannot write BENCH.001");
  if (container::core::KeyEncryptFile("BENCH.001", "BENCH.DAT", container::EncryptionKey()).code !=
      0)
    Fail("cannot encrypt BENCH.001");
  std::remove("BENCH.001");
}

void WritePlainContainer(const std::filesystem::path& dir) {
  zelmo::WriteOptions plain;
  plain.form = zelmo::Form::Plain;
  const std::vector<zelmo::PackItem> items = {{kSubName, dir / kSubName}};
  if (zelmo::Status s = zelmo::WriteContainer(dir / "PLAIN.DAT", items, plain); !s.ok())
    Fail(s.Message());
}

// Opens the sub-file through the container reader with records of recSize bytes.
void OpenSub(container::DatFile& d, std::uint16_t recSize) {
  container::DatAssign(d, "BENCH.DAT");
  container::DatReset(d);
  container::DatAssignSub(d, kSubName);
  container::DatResetSub(d, recSize);
}

// The sub-file through the reader, one byte per call, as an application reads it.
std::uint64_t ReadBytewise() {
  container::DatFile d;
  OpenSub(d, 1);
  std::uint64_t sum = 0;
  while (!container::DatEof(d)) {
    std::uint8_t b;
    container::DatBlockRead(d, &b, 1);
    sum += b;
  }
  container::DatClose(d);
  return sum;
}

// The same stored bytes with getc, decrypted on the way so that the sums can be compared.
std::uint64_t ReadGetc(std::uint32_t size) {
  std::FILE* f = std::fopen("BENCH.DAT", "rb");
  if (!f) Fail("cannot open BENCH.DAT");
  std::fseek(f, SubFileBytesOffset(size), SEEK_SET);
  const int key = container::EncryptionKey();
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < size; ++i) {
    const int c = std::getc(f);
    if (c == EOF) Fail("BENCH.DAT is short");
    sum += static_cast<std::uint8_t>(c ^ key);
  }
  std::fclose(f);
  return sum;
}

// With check set, every byte goes into the sum, otherwise one byte per block keeps the reads
// observable without adding a pass over the data to the time.
void AddBlock(std::uint64_t& sum, const std::uint8_t* bytes, std::size_t n, bool check) {
  if (!check) {
    sum += bytes[0];
    return;
  }
  for (std::size_t i = 0; i < n; ++i) sum = sum * 31 + bytes[i];
}

// Whole blocks of 32 KiB through the reader; check as for AddBlock.
std::uint64_t ReadBlocks(bool check) {
  constexpr std::uint16_t kBlock = 32768;
  container::DatFile d;
  OpenSub(d, kBlock);
  std::vector<std::uint8_t> buffer(kBlock);
  std::uint64_t sum = 0;
  while (!container::DatEof(d)) {
    container::DatBlockRead(d, buffer.data(), 1);
    AddBlock(sum, buffer.data(), buffer.size(), check);
  }
  container::DatClose(d);
  return sum;
}

// The checked sum of the sub-file's plain bytes, from the source file itself.
std::uint64_t SourceChecksum() {
  std::FILE* f = std::fopen(kSubName, "rb");
  if (!f) Fail(std::string("cannot open ") + kSubName);
  std::vector<std::uint8_t> buffer(1 << 16);
  std::uint64_t sum = 0;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
    AddBlock(sum, buffer.data(), n, true);
  std::fclose(f);
  return sum;
}

zelmo::EntryReader OpenApiEntry(zelmo::Container& container) {
  auto reader = container.OpenEntry(kSubName);
  if (!reader) Fail(reader.status().Message());
  return std::move(*reader);
}

zelmo::Container OpenApiContainer(const char* path) {
  auto container = zelmo::Container::Open(path);
  if (!container) Fail(container.status().Message());
  return std::move(*container);
}

// The sub-file through the application API, one Get per byte.
std::uint64_t ApiBytewise() {
  zelmo::Container container = OpenApiContainer("BENCH.DAT");
  zelmo::EntryReader reader = OpenApiEntry(container);
  std::uint64_t sum = 0;
  for (int c; (c = reader.Get()) >= 0;) sum += static_cast<std::uint8_t>(c);
  if (!reader.LastError().ok()) Fail(reader.LastError().Message());
  return sum;
}

// The same in reads of 64 KiB; check as for AddBlock.
std::uint64_t ApiBlocks(bool check, const char* path) {
  zelmo::Container container = OpenApiContainer(path);
  zelmo::EntryReader reader = OpenApiEntry(container);
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::uint64_t sum = 0;
  for (std::size_t n; (n = reader.Read(buffer.data(), buffer.size())) > 0;)
    AddBlock(sum, buffer.data(), n, check);
  if (!reader.LastError().ok()) Fail(reader.LastError().Message());
  return sum;
}

// The sums the timed runs compare: every path reads the same bytes.
bool ReadsAgree(std::uint32_t size, std::uint64_t sumBytes, std::uint64_t sumApiBytes) {
  const std::uint64_t sumGetc = ReadGetc(size);
  const std::uint64_t sumBlocks = SourceChecksum();
  return sumBytes == sumGetc && sumApiBytes == sumGetc && ReadBlocks(true) == sumBlocks &&
         ApiBlocks(true, "BENCH.DAT") == sumBlocks && ApiBlocks(true, "PLAIN.DAT") == sumBlocks;
}

// The tool's cat of the packed file delivers its bytes.
bool ToolCatAgrees(const std::string& tool) {
  RunTool({tool, "cat", "BENCH.DAT", kSubName}, "ZCAT.OUT");
  const bool same = SameBytes("ZCAT.OUT", kSubName);
  std::remove("ZCAT.OUT");
  return same;
}

}  // namespace

void MeasureReader(Run& run) {
  const std::uint32_t size = run.options.subMiB << 20;
  const std::string& tool = run.options.tool;
  WriteRandomFile(kSubName, size, 1);
  WriteContainer(kSubName, size);
  WritePlainContainer(run.dir);
  RunTool({"cat", "BENCH.DAT", "PLAIN.DAT"}, "/dev/null");  // in the page cache
  std::uint64_t sumBytes = 0, sumApiBytes = 0;
  const auto catTo = [](const char* path) { return [=] { RunTool({"cat", path}, "/dev/null"); }; };
  MeasureRows(
      run, {
               {"sub-file, DatBlockRead of 1 byte", [&] { sumBytes = ReadBytewise(); },
                [&] { ReadGetc(size); }, "getc loop", 1.0},
               {"sub-file, DatBlockRead of 32 KiB", [] { ReadBlocks(false); }, catTo("BENCH.DAT"),
                "cat >/dev/null", 1.5},
               {"sub-file, API Get per byte", [&] { sumApiBytes = ApiBytewise(); },
                [&] { ReadGetc(size); }, "getc loop", 1.0},
               {"sub-file, API Read of 64 KiB", [] { ApiBlocks(false, "BENCH.DAT"); },
                catTo("BENCH.DAT"), "cat >/dev/null", 1.2},
               // The plain form has no XOR to pay for: the same reads against cat of that file.
               {"plain sub-file, API Read of 64 KiB", [] { ApiBlocks(false, "PLAIN.DAT"); },
                catTo("PLAIN.DAT"), "cat >/dev/null", 1.2},
               // The tool's cat of the packed file, a program started for each run as cat is.
               {Format("zelmo cat of a %u MiB entry", run.options.subMiB),
                [&] {
                  RunTool({tool, "cat", "BENCH.DAT", kSubName}, "/dev/null");
                },
                catTo(kSubName), "cat >/dev/null", 1.1},
           });
  run.right = run.right && ReadsAgree(size, sumBytes, sumApiBytes) && ToolCatAgrees(tool);
}

}  // namespace bench
