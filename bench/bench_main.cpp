// zelmo_bench: the container library and the editor against the plain tools that bound the
// same work, on the same files in one run. Every row is the median of several runs, taken in
// turn with its tool's (one of ours, one of the tool's, ...), so that a machine that changes
// speed meanwhile slows both alike. Prints the table with each ratio beside its aim; exits 1
// when a result is wrong.
//
//   zelmo_bench [--sub-mib N] [--encrypt-mib N] [--small-counts N,N,...] [--build-files N]
//               [--big-mib N] [--write-files N] [--dialog-files N] [--editor PROGRAM]
//               [--tool PROGRAM] [--runs N] [--dir FOLDER]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "build_measure.h"
#include "dialog_measure.h"
#include "dos/dos_file.h"
#include "container/container_format.h"
#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/startup.h"
#include "startup_measure.h"
#include "zelmo/zelmo.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#ifndef ZELMO_EDITOR_PROGRAM
#define ZELMO_EDITOR_PROGRAM ""
#endif
#ifndef ZELMO_TOOL_PROGRAM
#define ZELMO_TOOL_PROGRAM ""
#endif

struct Options {
  std::uint32_t subMiB = 64;
  std::uint32_t encryptMiB = 256;
  std::vector<int> smallCounts = {100, 400, 999};  // builds of files of 4 KiB each
  int buildFiles = 400;                            // of 64 KiB each
  std::uint32_t bigMiB = 256;                      // four files of this size
  int writeFiles = 999;                            // of 4 KiB each, through the API's writer
  int dialogFiles = 16380;
  std::string editor = ZELMO_EDITOR_PROGRAM;
  std::string tool = ZELMO_TOOL_PROGRAM;  // zelmo, the command-line tool
  int runs = 5;
  fs::path dir;
};

std::vector<int> ParseCounts(const std::string& text) {
  std::vector<int> counts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    counts.push_back(std::stoi(text.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return counts;
}

// The scratch folder this run made, if it made one: a few hundred MiB that must not stay
// behind when the run ends early, through Fail or through a report of the library.
fs::path ownScratch;

void RemoveScratch() {
  if (ownScratch.empty()) return;
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(ownScratch, ec);
  ownScratch.clear();
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "zelmo_bench: %s\n", what.c_str());
  RemoveScratch();
  std::exit(1);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Fail("missing value after " + arg);
    const char* value = argv[++i];
    if (arg == "--sub-mib")
      o.subMiB = static_cast<std::uint32_t>(std::stoul(value));
    else if (arg == "--encrypt-mib")
      o.encryptMiB = static_cast<std::uint32_t>(std::stoul(value));
    else if (arg == "--build-files")
      o.buildFiles = std::stoi(value);
    else if (arg == "--small-counts")
      o.smallCounts = ParseCounts(value);
    else if (arg == "--big-mib")
      o.bigMiB = static_cast<std::uint32_t>(std::stoul(value));
    else if (arg == "--write-files")
      o.writeFiles = std::stoi(value);
    else if (arg == "--dialog-files")
      o.dialogFiles = std::stoi(value);
    else if (arg == "--editor")
      o.editor = value;
    else if (arg == "--tool")
      o.tool = value;
    else if (arg == "--runs")
      o.runs = std::max(1, std::stoi(value));
    else if (arg == "--dir")
      o.dir = value;
    else
      Fail("unknown option " + arg);
  }
  if (o.subMiB == 0 || o.subMiB > 1024 || o.encryptMiB == 0 || o.encryptMiB > 1900)
    Fail("sizes must be 1..1024 MiB (sub-file) and 1..1900 MiB (encryption)");
  if (o.buildFiles < 1 || o.buildFiles > 999) Fail("a build takes 1..999 files");
  for (int n : o.smallCounts)
    if (n < 1 || n > 999) Fail("a build takes 1..999 files");
  std::sort(o.smallCounts.begin(), o.smallCounts.end());
  if (o.bigMiB == 0 || o.bigMiB > 1000)
    Fail("the big files are 1..1000 MiB (four of them in one container)");
  if (o.writeFiles < 1 || o.writeFiles > 999) Fail("a container takes 1..999 files");
  if (o.dialogFiles < 1 || o.dialogFiles > 16380) Fail("the dialog's folder holds 1..16380 files");
  if (o.tool.empty()) Fail("no command-line tool to measure (--tool)");
  return o;
}

void WriteRandomFile(const fs::path& path, std::uint64_t size, std::uint32_t seed) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot create " + path.string());
  std::mt19937_64 random(seed);
  std::vector<std::uint64_t> block(1 << 13);
  for (std::uint64_t done = 0; done < size;) {
    for (auto& w : block) w = random();
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, block.size() * 8));
    if (std::fwrite(block.data(), 1, n, f) != n) Fail("cannot write " + path.string());
    done += n;
  }
  std::fclose(f);
}

// The container BENCH.DAT in KEY format with one sub-file holding the bytes of source.
void WriteContainer(const fs::path& source, std::uint32_t size) {
  std::FILE* out = std::fopen("BENCH.001", "wb");
  if (!out) Fail("cannot create BENCH.001");
  const std::uint32_t sizes[] = {size};
  auto put = [&](const container::HeaderRecord& r) { std::fwrite(r.data(), 1, r.size(), out); };
  put(container::MainHead::Make("BENCH.DAT", container::ContainerSize(sizes), 1).Serialise());
  put(container::MainFoll::Make(1, "DATEN.BIN", container::EntryOffset(sizes, 1), true).Serialise());
  put(container::SubHead::Make("DATEN.BIN", size).Serialise());
  std::FILE* in = std::fopen(source.c_str(), "rb");
  std::vector<char> buffer(1 << 16);
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
    std::fwrite(buffer.data(), 1, n, out);
  std::fclose(in);
  if (std::fclose(out) != 0) Fail("cannot write BENCH.001");
  if (container::core::KeyEncryptFile("BENCH.001", "BENCH.DAT", container::EncryptionKey()).code != 0)
    Fail("cannot encrypt BENCH.001");
  fs::remove("BENCH.001");
}

double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Paired {
  double ours;   // median
  double tool;   // median
  double ratio;  // median of the ratios of the runs taken in turn
};

// Runs ours and the tool in turn, runs times each, and answers both medians; the prepare
// steps run untimed before each timing.
Paired InTurn(
    int runs, const std::function<void()>& ours, const std::function<void()>& tool,
    const std::function<void()>& prepareOurs = [] {},
    const std::function<void()>& prepareTool = [] {}) {
  std::vector<double> a, b, ratios;
  for (int i = 0; i < runs; ++i) {
    prepareOurs();
    a.push_back(Seconds(ours));
    prepareTool();
    b.push_back(Seconds(tool));
    ratios.push_back(a.back() / b.back());
  }
  return {Median(a), Median(b), Median(ratios)};
}

// As InTurn, for work that times itself (its own part of a longer run).
Paired InTurnTimed(int runs, const std::function<double()>& ours,
                   const std::function<double()>& tool) {
  std::vector<double> a, b, ratios;
  for (int i = 0; i < runs; ++i) {
    a.push_back(ours());
    b.push_back(tool());
    ratios.push_back(a.back() / b.back());
  }
  return {Median(a), Median(b), Median(ratios)};
}

void RunTool(std::vector<std::string> args, const char* stdoutPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutPath)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath,
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    Fail("cannot start " + args[0]);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(args[0] + " failed");
}

// The 2n + 1 header files of 50 bytes a build of n files writes, under names of the floors'
// own, with plain system calls; their names, in the order they were written.
std::vector<std::string> WriteHeaderFiles(const std::string& prefix, int n) {
  char bytes[50] = {};
  std::vector<std::string> names;
  for (int i = 0; i <= 2 * n; ++i) names.push_back(prefix + std::to_string(i));
  for (const std::string& name : names) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes) ||
        ::close(fd) != 0)
      Fail("cannot write " + name);
  }
  return names;
}

// What no build of n files can go below: creating the 2n + 1 header files of 50 bytes and
// removing them again, with plain system calls in the same folder.
void CreateAndRemoveHeaders(int n) {
  for (const std::string& name : WriteHeaderFiles("FLOOR.", n))
    if (::unlink(name.c_str()) != 0) Fail("cannot remove " + name);
}

// The least any build of these files can do on this machine: the 2n + 1 header files written,
// joined with the files into one by 3n + 1 appends in the order the build appends them (each
// opened, copied by copy_file_range, closed), and removed again; plain system calls, no
// names looked up, no command parsed. Each append knows its size (50 bytes, fileSize), so one
// copy_file_range call does it, as the build's does.
void LeastBuild(const std::vector<std::string>& files, std::uint32_t fileSize) {
  const int n = static_cast<int>(files.size());
  const std::vector<std::string> heads = WriteHeaderFiles("LEAST.", n);
  std::vector<std::pair<const std::string*, std::size_t>> order;  // name, size
  for (int i = 0; i <= n; ++i) order.push_back({&heads[static_cast<std::size_t>(i)], 50});
  for (int i = 0; i < n; ++i) {
    order.push_back({&heads[static_cast<std::size_t>(n + 1 + i)], 50});
    order.push_back({&files[static_cast<std::size_t>(i)], fileSize});
  }
  const int out = ::open("LEAST.DAT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) Fail("cannot write LEAST.DAT");
  for (const auto& [name, size] : order) {
    const int in = ::open(name->c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("cannot read " + *name);
    std::size_t left = size;
    while (left > 0) {
      const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, left, 0);
      if (copied <= 0) Fail("cannot copy " + *name);
      left -= static_cast<std::size_t>(copied);
    }
    ::close(in);
  }
  if (::close(out) != 0) Fail("cannot write LEAST.DAT");
  for (const std::string& name : heads)
    if (::unlink(name.c_str()) != 0) Fail("cannot remove " + name);
  if (::unlink("LEAST.DAT") != 0) Fail("cannot remove LEAST.DAT");
}

// BUILD.DAT holds the headers and, behind each sub-file's header, that file's bytes: the
// bytes of CAT.OUT, which cat joined from the same files.
bool BuiltContainerMatches(const std::vector<std::string>& names, std::uint32_t fileSize) {
  const auto n = static_cast<std::uint64_t>(names.size());
  std::error_code ec;
  if (fs::file_size("BUILD.DAT", ec) != 50 + 100 * n + n * fileSize) return false;
  std::FILE* built = std::fopen("BUILD.DAT", "rb");
  std::FILE* joined = std::fopen("CAT.OUT", "rb");
  bool same = built != nullptr && joined != nullptr;
  std::vector<char> a(fileSize), b(fileSize);
  for (std::uint64_t i = 0; same && i < n; ++i) {
    const auto offset = static_cast<long>(50 + 50 * n + i * (50 + fileSize) + 50);
    same = std::fseek(built, offset, SEEK_SET) == 0 &&
           std::fread(a.data(), 1, fileSize, built) == fileSize &&
           std::fread(b.data(), 1, fileSize, joined) == fileSize && a == b;
  }
  if (built) std::fclose(built);
  if (joined) std::fclose(joined);
  return same;
}

// The sub-file through the reader API, one byte per call, as an application reads it.
std::uint64_t ReadBytewise() {
  using namespace container;
  DatFile d;
  DatAssign(d, "BENCH.DAT");
  DatReset(d);
  DatAssignSub(d, "DATEN.BIN");
  DatResetSub(d, 1);
  std::uint64_t sum = 0;
  while (!DatEof(d)) {
    std::uint8_t b;
    DatBlockRead(d, &b, 1);
    sum += b;
  }
  DatClose(d);
  return sum;
}

// The same stored bytes with getc, decrypted on the way so that the sums can be compared.
std::uint64_t ReadGetc(std::uint32_t size) {
  std::FILE* f = std::fopen("BENCH.DAT", "rb");
  if (!f) Fail("cannot open BENCH.DAT");
  std::fseek(f, 50 + 150, SEEK_SET);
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

// Whole blocks; with check set, every byte goes into the sum, otherwise one byte per block
// keeps the reads observable without adding a pass over the data to the time.
std::uint64_t ReadBlocks(std::uint16_t recSize, std::uint16_t count, bool check) {
  using namespace container;
  DatFile d;
  DatAssign(d, "BENCH.DAT");
  DatReset(d);
  DatAssignSub(d, "DATEN.BIN");
  DatResetSub(d, recSize);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(recSize) * count);
  std::uint64_t sum = 0;
  while (!DatEof(d)) {
    DatBlockRead(d, buffer.data(), count);
    if (check) {
      for (std::uint8_t b : buffer) sum = sum * 31 + b;
    } else {
      sum += buffer[0];
    }
  }
  DatClose(d);
  return sum;
}

// The checked sum of the sub-file's plain bytes, from the source file itself.
// The sub-file through the application API, one Get per byte.
std::uint64_t ApiBytewise() {
  auto container = zelmo::Container::Open("BENCH.DAT");
  if (!container) Fail(container.status().Message());
  auto reader = container->OpenEntry("DATEN.BIN");
  if (!reader) Fail(reader.status().Message());
  std::uint64_t sum = 0;
  for (int c; (c = reader->Get()) >= 0;) sum += static_cast<std::uint8_t>(c);
  if (!reader->LastError().ok()) Fail(reader->LastError().Message());
  return sum;
}

// The same in reads of 64 KiB; check as for ReadBlocks.
std::uint64_t ApiBlocks(bool check, const char* path = "BENCH.DAT") {
  auto container = zelmo::Container::Open(path);
  if (!container) Fail(container.status().Message());
  auto reader = container->OpenEntry("DATEN.BIN");
  if (!reader) Fail(reader.status().Message());
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::uint64_t sum = 0;
  for (std::size_t n; (n = reader->Read(buffer.data(), buffer.size())) > 0;) {
    if (check) {
      for (std::size_t i = 0; i < n; ++i) sum = sum * 31 + buffer[i];
    } else {
      sum += buffer[0];
    }
  }
  if (!reader->LastError().ok()) Fail(reader->LastError().Message());
  return sum;
}

// The packed files of the container, read back through the API and joined, equal what cat joined.
bool WrittenContainerMatches(std::size_t files, const char* path = "WRITE.DAT") {
  auto container = zelmo::Container::Open(path);
  if (!container || container->Entries().size() != files) return false;
  std::string joined;
  std::vector<char> block(1 << 16);
  for (const zelmo::Entry& e : container->Entries()) {
    auto reader = container->OpenEntryAt(e.number);
    if (!reader) return false;
    for (std::size_t n; (n = reader->Read(block.data(), block.size())) > 0;)
      joined.append(block.data(), n);
  }
  std::FILE* f = std::fopen("CAT999.OUT", "rb");
  if (!f) return false;
  std::string cat;
  for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;)
    cat.append(block.data(), n);
  std::fclose(f);
  return joined == cat;
}

std::uint64_t ReadBlocksChecked(std::uint32_t size) {
  std::FILE* f = std::fopen("DATEN.BIN", "rb");
  if (!f) Fail("cannot open DATEN.BIN");
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < size; ++i) sum = sum * 31 + static_cast<std::uint8_t>(std::getc(f));
  std::fclose(f);
  return sum;
}

// The encrypted file against its source: the header, then every byte combined with the key.
// Two files with the same bytes.
bool SameBytes(const char* a, const char* b) {
  std::FILE* x = std::fopen(a, "rb");
  std::FILE* y = std::fopen(b, "rb");
  bool same = x != nullptr && y != nullptr;
  std::vector<char> p(1 << 16), q(1 << 16);
  while (same) {
    const std::size_t n = std::fread(p.data(), 1, p.size(), x);
    same = std::fread(q.data(), 1, q.size(), y) == n && std::memcmp(p.data(), q.data(), n) == 0;
    if (n == 0) break;
  }
  if (x) std::fclose(x);
  if (y) std::fclose(y);
  return same;
}

bool EncryptedMatches(const char* source, const char* encrypted) {
  std::FILE* a = std::fopen(source, "rb");
  std::FILE* b = std::fopen(encrypted, "rb");
  if (!a || !b) Fail("cannot open the encryption files");
  char head[50];
  bool same = std::fread(head, 1, 50, b) == 50 && std::memcmp(head, "QX\x01KEY", 6) == 0 &&
              static_cast<std::uint8_t>(head[6]) == container::EncryptionKey();
  std::vector<unsigned char> x(1 << 16), y(1 << 16);
  for (std::size_t n; same && (n = std::fread(x.data(), 1, x.size(), a)) > 0;) {
    same = std::fread(y.data(), 1, n, b) == n;
    for (std::size_t i = 0; same && i < n; ++i) same = (x[i] ^ container::EncryptionKey()) == y[i];
  }
  same = same && std::fgetc(b) == EOF;
  std::fclose(a);
  std::fclose(b);
  return same;
}

struct Row {
  std::string what;
  double ours;
  double reference;
  double ratio;
  const char* referenceName;
  double aim;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  container::StartLibraryForDemo();
  // The build rows measure the built-in interpreter, which a build uses when no COMSPEC names
  // another one.
  ::unsetenv("COMSPEC");

  container::RegisterCleanup(RemoveScratch);

  fs::path dir = options.dir;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "zelmo-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder");
    dir = pattern;
    ownScratch = dir;
  }
  fs::create_directories(dir);
  dir = fs::absolute(dir);
  fs::current_path(dir);
  if (dos::ChangeDirectory(dos::HostToDosPath(dir.string())) != 0)
    Fail("cannot enter " + dir.string());

  const std::uint32_t subSize = options.subMiB << 20;
  const std::uint64_t encryptSize = static_cast<std::uint64_t>(options.encryptMiB) << 20;
  WriteRandomFile("DATEN.BIN", subSize, 1);
  WriteContainer("DATEN.BIN", subSize);
  WriteRandomFile("ENC.SRC", encryptSize, 2);
  RunTool({"cat", "BENCH.DAT", "ENC.SRC"}, "/dev/null");  // both files in the page cache

  std::uint64_t sumBytes = 0, sumGetc = 0, sumBlocks = 0;
  std::vector<Row> rows;
  const Paired bytewise = InTurn(
      options.runs, [&] { sumBytes = ReadBytewise(); }, [&] { sumGetc = ReadGetc(subSize); });
  rows.push_back({"sub-file, DatBlockRead of 1 byte", bytewise.ours, bytewise.tool, bytewise.ratio,
                  "getc loop", 1.0});

  sumBlocks = ReadBlocks(32768, 1, true);
  const Paired blocks = InTurn(
      options.runs, [&] { ReadBlocks(32768, 1, false); },
      [&] {
        RunTool({"cat", "BENCH.DAT"}, "/dev/null");
      });
  rows.push_back({"sub-file, DatBlockRead of 32 KiB", blocks.ours, blocks.tool, blocks.ratio,
                  "cat >/dev/null", 1.5});

  // The same sub-file through the application API.
  std::uint64_t sumApiBytes = 0;
  const Paired apiBytewise = InTurn(
      options.runs, [&] { sumApiBytes = ApiBytewise(); }, [&] { ReadGetc(subSize); });
  rows.push_back({"sub-file, API Get per byte", apiBytewise.ours, apiBytewise.tool,
                  apiBytewise.ratio, "getc loop", 1.0});
  const std::uint64_t sumApiBlocks = ApiBlocks(true);
  const Paired apiBlocks = InTurn(
      options.runs, [&] { ApiBlocks(false); },
      [&] {
        RunTool({"cat", "BENCH.DAT"}, "/dev/null");
      });
  rows.push_back({"sub-file, API Read of 64 KiB", apiBlocks.ours, apiBlocks.tool, apiBlocks.ratio,
                  "cat >/dev/null", 1.2});
  // The plain form has no XOR to pay for: the same reads against cat of that file.
  {
    zelmo::WriteOptions plain;
    plain.form = zelmo::Form::Plain;
    if (zelmo::Status s = zelmo::WriteContainer(
            dir / "PLAIN.DAT", std::vector<zelmo::PackItem>{{"DATEN.BIN", dir / "DATEN.BIN"}},
            plain);
        !s.ok())
      Fail(s.Message());
  }
  RunTool({"cat", "PLAIN.DAT"}, "/dev/null");
  const std::uint64_t sumApiPlain = ApiBlocks(true, "PLAIN.DAT");
  const Paired apiPlain = InTurn(
      options.runs, [&] { ApiBlocks(false, "PLAIN.DAT"); },
      [&] {
        RunTool({"cat", "PLAIN.DAT"}, "/dev/null");
      });
  rows.push_back({"plain sub-file, API Read of 64 KiB", apiPlain.ours, apiPlain.tool,
                  apiPlain.ratio, "cat >/dev/null", 1.2});

  // The tool's cat of the packed file, a program started for each run as cat is.
  RunTool({options.tool, "cat", "BENCH.DAT", "DATEN.BIN"}, "ZCAT.OUT");
  const bool toolCatRight = SameBytes("ZCAT.OUT", "DATEN.BIN");
  fs::remove("ZCAT.OUT");
  const Paired toolCat = InTurn(
      options.runs,
      [&] {
        RunTool({options.tool, "cat", "BENCH.DAT", "DATEN.BIN"}, "/dev/null");
      },
      [&] {
        RunTool({"cat", "DATEN.BIN"}, "/dev/null");
      });
  {
    char what[48];
    std::snprintf(what, sizeof what, "zelmo cat of a %u MiB entry", options.subMiB);
    rows.push_back({what, toolCat.ours, toolCat.tool, toolCat.ratio, "cat >/dev/null", 1.2});
  }

  // Both write a new file: removing the old one, and writing back what earlier runs left in
  // the page cache, is not part of the time.
  const Paired encrypt = InTurn(
      options.runs,
      [&] {
        if (container::core::KeyEncryptFile("ENC.SRC", "ENC.KEY", container::EncryptionKey()).code != 0)
          Fail("KeyEncryptFile failed");
      },
      [&] {
        RunTool({"cp", "ENC.SRC", "ENC.CP"}, nullptr);
      },
      [] {
        fs::remove("ENC.KEY");
        sync();
      },
      [] {
        fs::remove("ENC.CP");
        sync();
      });
  rows.push_back({"KeyEncryptFile", encrypt.ours, encrypt.tool, encrypt.ratio, "cp", 1.5});
  bool right = toolCatRight && sumBytes == sumGetc && sumApiBytes == sumGetc &&
               sumBlocks == ReadBlocksChecked(subSize) && sumApiBlocks == sumBlocks &&
               sumApiPlain == sumBlocks && EncryptedMatches("ENC.SRC", "ENC.KEY");
  fs::remove("ENC.SRC");
  fs::remove("ENC.KEY");
  fs::remove("ENC.CP");

  // Containers built the way F9 builds them, against cat joining the same files. The files of
  // every build stay in the folder, so that each build also meets a folder of other files.
  struct BuildSet {
    char prefix;
    int count;
    std::uint32_t size;
    double aim;
  };
  std::vector<BuildSet> sets;
  int smallMax = 0;
  for (int n : options.smallCounts) smallMax = std::max(smallMax, n);
  for (int n : options.smallCounts) sets.push_back({'S', n, 4 * 1024, 5.0});
  sets.push_back({'M', options.buildFiles, 64 * 1024, 3.0});
  sets.push_back({'L', 4, options.bigMiB << 20, 1.3});
  std::vector<std::pair<int, double>> perFile;  // file count, our seconds per file (4 KiB files)
  std::vector<std::pair<int, double>> floors;   // file count, the headers' floor against cat
  struct Least {
    std::string what;  // the build's row
    double ratio;      // the least build against cat
    double ours;       // the build against the least build (medians)
  };
  std::vector<Least> leasts;
  for (const BuildSet& set : sets) {
    std::vector<std::string> buildNames;
    std::vector<std::string> catArgs = {"cat"};
    for (int i = 1; i <= set.count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%04d.BIN", set.prefix, i);
      buildNames.push_back(name);
      catArgs.push_back(name);
      // The 4 KiB builds share their files: the larger ones take the smaller ones' and more.
      if (!fs::exists(name))
        WriteRandomFile(name, set.size, 100 + static_cast<std::uint32_t>(i) + set.prefix * 1000u);
    }
    RunTool(catArgs, "/dev/null");
    std::string buildError;
    const bool big = set.size >= (16u << 20);
    const auto settle = [big] {
      if (big) sync();
    };
    // F9 builds from the script as it stands: it is written once, before the runs.
    if (std::string e = bench::WriteBuildScript(buildNames, false); !e.empty()) Fail(e);
    const Paired build = InTurn(
        options.runs,
        [&] {
          if (std::string e = bench::BuildAsF9(); !e.empty()) buildError = e;
        },
        [&] { RunTool(catArgs, "CAT.OUT"); }, settle, settle);
    if (!buildError.empty()) Fail("build: " + buildError);
    right = right && BuiltContainerMatches(buildNames, set.size);
    char what[48];
    if (set.size >= (1u << 20))
      std::snprintf(what, sizeof what, "build of %d files of %u MiB", set.count, set.size >> 20);
    else
      std::snprintf(what, sizeof what, "build of %d files of %u KiB", set.count, set.size >> 10);
    rows.push_back({what, build.ours, build.tool, build.ratio, "cat >file", set.aim});
    if (set.prefix == 'S') {
      perFile.push_back({set.count, build.ours / set.count});
      const Paired floor = InTurn(
          options.runs, [&] { CreateAndRemoveHeaders(set.count); },
          [&] { RunTool(catArgs, "CAT.OUT"); });
      floors.push_back({set.count, floor.ratio});
    }
    if (!big) {
      const Paired least = InTurn(
          options.runs, [&] { LeastBuild(buildNames, set.size); },
          [&] { RunTool(catArgs, "CAT.OUT"); });
      leasts.push_back({what, least.ratio, build.ours / least.ours});
    }
    fs::remove("BUILD.DAT");
    fs::remove("CAT.OUT");
    if (set.prefix != 'S' || set.count == smallMax)
      for (const std::string& name : buildNames) fs::remove(name);
  }

  // A container of many small files written by the API, against cat joining the same files.
  {
    std::vector<zelmo::PackItem> writeItems;
    std::vector<std::string> catArgs = {"cat"};
    for (int i = 1; i <= options.writeFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "W%04d.BIN", i);
      writeItems.push_back({name, dir / name});
      catArgs.push_back(name);
      WriteRandomFile(name, 4096, 5000 + static_cast<std::uint32_t>(i));
    }
    RunTool(catArgs, "/dev/null");
    std::string writeError;
    const auto settle = [] { sync(); };
    const Paired write = InTurn(
        options.runs,
        [&] {
          if (zelmo::Status s = zelmo::WriteContainer(dir / "WRITE.DAT", writeItems); !s.ok())
            writeError = s.Message();
        },
        [&] { RunTool(catArgs, "CAT999.OUT"); }, settle, settle);
    if (!writeError.empty()) Fail("write: " + writeError);
    char what[48];
    std::snprintf(what, sizeof what, "API write of %d files of 4 KiB", options.writeFiles);
    rows.push_back({what, write.ours, write.tool, write.ratio, "cat >file", 1.5});
    // The writer flushes the new container to the disk before it replaces the old one; cat
    // does not, so the same join followed by a flush of its output shows that share.
    const Paired synced = InTurn(
        options.runs,
        [&] {
          if (zelmo::Status s = zelmo::WriteContainer(dir / "WRITE.DAT", writeItems); !s.ok())
            writeError = s.Message();
        },
        [&] {
          RunTool(catArgs, "CAT999.OUT");
          RunTool({"sync", "CAT999.OUT"}, nullptr);
        },
        settle, settle);
    rows.push_back({what, synced.ours, synced.tool, synced.ratio, "cat >f; sync f", 1.5});
    right = right && WrittenContainerMatches(writeItems.size());
    // The same through the command-line tool: the program, its argument list and the API's
    // writer behind them.
    std::vector<std::string> packArgs = {options.tool, "pack", "PACK.DAT"};
    packArgs.insert(packArgs.end(), catArgs.begin() + 1, catArgs.end());
    const Paired pack = InTurn(
        options.runs, [&] { RunTool(packArgs, nullptr); }, [&] { RunTool(catArgs, "CAT999.OUT"); },
        settle, settle);
    std::snprintf(what, sizeof what, "zelmo pack of %d files of 4 KiB", options.writeFiles);
    rows.push_back({what, pack.ours, pack.tool, pack.ratio, "cat >file", 1.5});
    right = right && WrittenContainerMatches(writeItems.size(), "PACK.DAT");
    fs::remove("PACK.DAT");
    for (const auto& item : writeItems) fs::remove(item.hostFile);
    fs::remove("WRITE.DAT");
    fs::remove("CAT999.OUT");
  }

  // "Projekt bearbeiten" on a large folder, against ls listing it.
  {
    const fs::path big = dir / "GROSS";
    fs::create_directories(big);
    for (int i = 1; i < options.dialogFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "D%05d.TXT", i);
      std::FILE* f = std::fopen((big / name).c_str(), "wb");
      if (!f || std::fclose(f) != 0) Fail("cannot create the dialog's files");
    }
    std::FILE* script = std::fopen((big / "GROSS.SCT").c_str(), "wb");
    if (!script || std::fclose(script) != 0) Fail("cannot create GROSS.SCT");
    const std::string scriptPath = dos::HostToDosPath(big.string()) + "\\GROSS.SCT";
    if (scriptPath.size() > 79)
      Fail("the scratch folder's DOS path is too long for a script: " + scriptPath);
    int listed = 0;
    bool shown = true;
    // Ours is timed from the key to the drawn dialog, as the editor's user waits for it; the
    // editor's start and end around it are not part of the row.
    const Paired dialog = InTurnTimed(
        options.runs,
        [&] {
          const double seconds = bench::OpenEditDialog(scriptPath, &listed);
          shown = seconds >= 0 && shown;
          return seconds;
        },
        [&] { return Seconds([&] { RunTool({"ls", "-f", big.string()}, "/dev/null"); }); });
    // The editor leaves for its own folder when it ends.
    fs::current_path(dir);
    if (dos::ChangeDirectory(dos::HostToDosPath(dir.string())) != 0)
      Fail("cannot enter " + dir.string());
    right = right && shown && listed == options.dialogFiles;
    char what[48];
    std::snprintf(what, sizeof what, "edit dialog, folder of %d files", options.dialogFiles);
    rows.push_back({what, dialog.ours, dialog.tool, dialog.ratio, "ls -f", 5.0});
    fs::remove_all(big);
  }

  // The editor's start in a terminal; its bound is a time, not a tool.
  double startup = -1;
  if (!options.editor.empty()) {
    std::vector<double> starts;
    for (int i = 0; i < options.runs; ++i) {
      std::string why;
      const double s = bench::StartToFirstFrame(options.editor, dir.string(), &why);
      if (s < 0) Fail("editor start: " + why);
      starts.push_back(s);
    }
    startup = Median(starts);
  }

  std::printf(
      "zelmo_bench: sub-file %u MiB, encryption %u MiB, median of %d runs in turn with the tool "
      "(ratio: median of the runs' ratios), in %s\n",
      options.subMiB, options.encryptMiB, options.runs, dir.c_str());
  std::printf("%-36s %10s %10s  %-15s %7s %6s\n", "measure", "zelmo s", "tool s", "tool", "ratio",
              "aim");
  bool allWithinAim = true;
  for (const Row& r : rows) {
    const double ratio = r.ratio;
    allWithinAim = allWithinAim && ratio <= r.aim;
    std::printf("%-36s %10.4f %10.4f  %-15s %7.2f %5.1fx%s\n", r.what.c_str(), r.ours, r.reference,
                r.referenceName, ratio, r.aim, ratio <= r.aim ? "" : "  (over)");
  }
  if (startup >= 0) {
    const bool within = startup <= 0.050;
    allWithinAim = allWithinAim && within;
    std::printf("%-36s %10.4f %10s  %-15s %7s %6s%s\n", "start to first frame, 80x25", startup, "-",
                "-", "-", "50 ms", within ? "" : "  (over)");
  }
  for (const auto& [count, seconds] : perFile)
    std::printf("build cost per file of 4 KiB at %4d files: %.1f us\n", count, seconds * 1e6);
  for (const auto& [count, ratio] : floors)
    std::printf(
        "floor at %4d files: creating and removing %d files of 50 bytes alone takes %.2fx cat\n",
        count, 2 * count + 1, ratio);
  for (const Least& least : leasts)
    std::printf("least %s: %.2fx cat; the build takes %.2fx the least\n", least.what.c_str(),
                least.ratio, least.ours);
  if (perFile.size() >= 2) {
    double low = 1e30, high = 0;
    for (const auto& entry : perFile) {
      low = std::min(low, entry.second);
      high = std::max(high, entry.second);
    }
    std::printf("largest to smallest cost per file: %.2f (linear within 1.5x: %s)\n", high / low,
                high / low <= 1.5 ? "yes" : "no");
  }
  std::printf("results %s; %s\n", right ? "agree" : "DIFFER",
              allWithinAim ? "every ratio within its aim" : "a ratio is over its aim");

  RemoveScratch();
  return right ? 0 : 1;
}
