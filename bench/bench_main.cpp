// zelmo_bench: the container library against the plain tools that bound it, on the same
// files in one run. Prints a table of times and ratios; exits 1 when a result is wrong.
//
//   zelmo_bench [--sub-mib N] [--encrypt-mib N] [--build-files N] [--write-files N] [--runs N]
//               [--dir FOLDER]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dos/dos_file.h"
#include "library/container_format.h"
#include "library/dat_file.h"
#include "library/error_report.h"
#include "library/key_file.h"
#include "library/startup.h"
#include "zelmo/zelmo.hpp"

#include "build_measure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::uint32_t subMiB = 64;
  std::uint32_t encryptMiB = 256;
  int buildFiles = 400;  // of 64 KiB each
  int writeFiles = 999;  // of 4 KiB each, through the API's writer
  int runs = 5;
  fs::path dir;
};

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
    if (arg == "--sub-mib") o.subMiB = static_cast<std::uint32_t>(std::stoul(value));
    else if (arg == "--encrypt-mib") o.encryptMiB = static_cast<std::uint32_t>(std::stoul(value));
    else if (arg == "--build-files") o.buildFiles = std::stoi(value);
    else if (arg == "--write-files") o.writeFiles = std::stoi(value);
    else if (arg == "--runs") o.runs = std::max(1, std::stoi(value));
    else if (arg == "--dir") o.dir = value;
    else Fail("unknown option " + arg);
  }
  if (o.subMiB == 0 || o.subMiB > 1024 || o.encryptMiB == 0 || o.encryptMiB > 1900)
    Fail("sizes must be 1..1024 MiB (sub-file) and 1..1900 MiB (encryption)");
  if (o.buildFiles < 1 || o.buildFiles > 999) Fail("a build takes 1..999 files");
  if (o.writeFiles < 1 || o.writeFiles > 999) Fail("a container takes 1..999 files");
  return o;
}

void WriteRandomFile(const fs::path& path, std::uint64_t size, std::uint32_t seed) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot create " + path.string());
  std::mt19937_64 random(seed);
  std::vector<std::uint64_t> block(1 << 13);
  for (std::uint64_t done = 0; done < size;) {
    for (auto& w : block) w = random();
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, block.size() * 8));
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
  auto put = [&](const zelmo::HeaderRecord& r) { std::fwrite(r.data(), 1, r.size(), out); };
  put(zelmo::MainHead::Make("BENCH.DAT", zelmo::ContainerSize(sizes), 1).Serialise());
  put(zelmo::MainFoll::Make(1, "DATEN.BIN", zelmo::EntryOffset(sizes, 1), true).Serialise());
  put(zelmo::SubHead::Make("DATEN.BIN", size).Serialise());
  std::FILE* in = std::fopen(source.c_str(), "rb");
  std::vector<char> buffer(1 << 16);
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) std::fwrite(buffer.data(), 1, n, out);
  std::fclose(in);
  if (std::fclose(out) != 0) Fail("cannot write BENCH.001");
  if (zelmo::core::KeyEncryptFile("BENCH.001", "BENCH.DAT", zelmo::EncryptionKey()).code != 0)
    Fail("cannot encrypt BENCH.001");
  fs::remove("BENCH.001");
}

double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of runs timings of work; prepare runs untimed before each.
double Best(int runs, const std::function<void()>& work, const std::function<void()>& prepare = [] {}) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    prepare();
    best = std::min(best, Seconds(work));
  }
  return best;
}

void RunTool(std::vector<std::string> args, const char* stdoutPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutPath) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) Fail("cannot start " + args[0]);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(args[0] + " failed");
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
    same = std::fseek(built, offset, SEEK_SET) == 0 && std::fread(a.data(), 1, fileSize, built) == fileSize &&
           std::fread(b.data(), 1, fileSize, joined) == fileSize && a == b;
  }
  if (built) std::fclose(built);
  if (joined) std::fclose(joined);
  return same;
}

// The sub-file through the reader API, one byte per call, as an application reads it.
std::uint64_t ReadBytewise() {
  using namespace zelmo;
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
  const int key = zelmo::EncryptionKey();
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
  using namespace zelmo;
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

// The packed files of WRITE.DAT, read back through the API and joined, equal what cat joined.
bool WrittenContainerMatches(std::size_t files) {
  auto container = zelmo::Container::Open("WRITE.DAT");
  if (!container || container->Entries().size() != files) return false;
  std::string joined;
  std::vector<char> block(1 << 16);
  for (const zelmo::Entry& e : container->Entries()) {
    auto reader = container->OpenEntryAt(e.number);
    if (!reader) return false;
    for (std::size_t n; (n = reader->Read(block.data(), block.size())) > 0;) joined.append(block.data(), n);
  }
  std::FILE* f = std::fopen("CAT999.OUT", "rb");
  if (!f) return false;
  std::string cat;
  for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) cat.append(block.data(), n);
  std::fclose(f);
  return joined == cat;
}

// The checked sum of the sub-file's plain bytes, from the source file itself.
std::uint64_t ReadBlocksChecked(std::uint32_t size) {
  std::FILE* f = std::fopen("DATEN.BIN", "rb");
  if (!f) Fail("cannot open DATEN.BIN");
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < size; ++i) sum = sum * 31 + static_cast<std::uint8_t>(std::getc(f));
  std::fclose(f);
  return sum;
}

// The encrypted file against its source: the header, then every byte combined with the key.
bool EncryptedMatches(const char* source, const char* encrypted) {
  std::FILE* a = std::fopen(source, "rb");
  std::FILE* b = std::fopen(encrypted, "rb");
  if (!a || !b) Fail("cannot open the encryption files");
  char head[50];
  bool same = std::fread(head, 1, 50, b) == 50 && std::memcmp(head, "QX\x01KEY", 6) == 0 &&
              static_cast<std::uint8_t>(head[6]) == zelmo::EncryptionKey();
  std::vector<unsigned char> x(1 << 16), y(1 << 16);
  for (std::size_t n; same && (n = std::fread(x.data(), 1, x.size(), a)) > 0;) {
    same = std::fread(y.data(), 1, n, b) == n;
    for (std::size_t i = 0; same && i < n; ++i) same = (x[i] ^ zelmo::EncryptionKey()) == y[i];
  }
  same = same && std::fgetc(b) == EOF;
  std::fclose(a);
  std::fclose(b);
  return same;
}

struct Row {
  const char* what;
  double ours;
  double reference;
  const char* referenceName;
  double aim;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  zelmo::StartLibraryForDemo();

  zelmo::RegisterCleanup(RemoveScratch);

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
  if (dos::ChangeDirectory(dos::HostToDosPath(dir.string())) != 0) Fail("cannot enter " + dir.string());

  const std::uint32_t subSize = options.subMiB << 20;
  const std::uint64_t encryptSize = static_cast<std::uint64_t>(options.encryptMiB) << 20;
  WriteRandomFile("DATEN.BIN", subSize, 1);
  WriteContainer("DATEN.BIN", subSize);
  WriteRandomFile("ENC.SRC", encryptSize, 2);
  RunTool({"cat", "BENCH.DAT", "ENC.SRC"}, "/dev/null");  // both files in the page cache

  std::uint64_t sumBytes = 0, sumGetc = 0, sumBlocks = 0;
  std::vector<Row> rows;
  const double bytewise = Best(options.runs, [&] { sumBytes = ReadBytewise(); });
  const double getcLoop = Best(options.runs, [&] { sumGetc = ReadGetc(subSize); });
  rows.push_back({"sub-file, DatBlockRead of 1 byte", bytewise, getcLoop, "getc loop", 2.0});

  sumBlocks = ReadBlocks(32768, 1, true);
  const double blocks = Best(options.runs, [&] { ReadBlocks(32768, 1, false); });
  const double cat = Best(options.runs, [&] { RunTool({"cat", "BENCH.DAT"}, "/dev/null"); });
  rows.push_back({"sub-file, DatBlockRead of 32 KiB", blocks, cat, "cat >/dev/null", 1.5});

  // The same sub-file through the application API.
  std::uint64_t sumApiBytes = 0;
  const double apiBytewise = Best(options.runs, [&] { sumApiBytes = ApiBytewise(); });
  rows.push_back({"sub-file, API Get per byte", apiBytewise, getcLoop, "getc loop", 1.0});
  const std::uint64_t sumApiBlocks = ApiBlocks(true);
  const double apiBlocks = Best(options.runs, [&] { ApiBlocks(false); });
  rows.push_back({"sub-file, API Read of 64 KiB", apiBlocks, cat, "cat >/dev/null", 1.2});
  // The plain form has no XOR to pay for: the same reads against cat of that file.
  {
    zelmo::WriteOptions plain;
    plain.form = zelmo::Form::Plain;
    if (zelmo::Status s = zelmo::WriteContainer(dir / "PLAIN.DAT", std::vector<zelmo::PackItem>{{"DATEN.BIN", dir / "DATEN.BIN"}}, plain); !s.ok())
      Fail(s.Message());
  }
  RunTool({"cat", "PLAIN.DAT"}, "/dev/null");
  const std::uint64_t sumApiPlain = ApiBlocks(true, "PLAIN.DAT");
  const double apiPlain = Best(options.runs, [&] { ApiBlocks(false, "PLAIN.DAT"); });
  const double catPlain = Best(options.runs, [&] { RunTool({"cat", "PLAIN.DAT"}, "/dev/null"); });
  rows.push_back({"plain sub-file, API Read of 64 KiB", apiPlain, catPlain, "cat >/dev/null", 1.2});

  // Both write a new file: removing the old one, and writing back what earlier runs left in
  // the page cache, is not part of the time.
  const double encrypt = Best(
      options.runs,
      [&] {
        if (zelmo::core::KeyEncryptFile("ENC.SRC", "ENC.KEY", zelmo::EncryptionKey()).code != 0)
          Fail("KeyEncryptFile failed");
      },
      [] {
        fs::remove("ENC.KEY");
        sync();
      });
  const double copy = Best(
      options.runs, [&] { RunTool({"cp", "ENC.SRC", "ENC.CP"}, nullptr); }, [] {
        fs::remove("ENC.CP");
        sync();
      });
  rows.push_back({"KeyEncryptFile", encrypt, copy, "cp", 1.5});

  // A container of many files, built the way F9 builds it, against cat joining the same files.
  constexpr std::uint32_t kBuildFileSize = 64 * 1024;
  std::vector<std::string> buildNames;
  std::vector<std::string> catArgs = {"cat"};
  for (int i = 1; i <= options.buildFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.BIN", i);
    buildNames.push_back(name);
    catArgs.push_back(name);
    WriteRandomFile(name, kBuildFileSize, 100 + static_cast<std::uint32_t>(i));
  }
  RunTool(catArgs, "/dev/null");
  std::string buildError;
  const double build = Best(options.runs, [&] {
    if (std::string e = bench::BuildWithEditorSteps(buildNames, false); !e.empty()) buildError = e;
  });
  const double join = Best(options.runs, [&] { RunTool(catArgs, "CAT.OUT"); });
  if (!buildError.empty()) Fail("build: " + buildError);
  char buildWhat[48];
  std::snprintf(buildWhat, sizeof buildWhat, "build of %d files of 64 KiB", options.buildFiles);
  rows.push_back({buildWhat, build, join, "cat >file", 3.0});

  // A container of many small files written by the API, against cat joining the same files.
  std::vector<zelmo::PackItem> writeItems;
  std::vector<std::string> cat999Args = {"cat"};
  for (int i = 1; i <= options.writeFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "W%04d.BIN", i);
    writeItems.push_back({name, dir / name});
    cat999Args.push_back(name);
    WriteRandomFile(name, 4096, 5000 + static_cast<std::uint32_t>(i));
  }
  RunTool(cat999Args, "/dev/null");
  std::string writeError;
  const double write = Best(
      options.runs,
      [&] {
        if (zelmo::Status s = zelmo::WriteContainer(dir / "WRITE.DAT", writeItems); !s.ok()) writeError = s.Message();
      },
      [] { sync(); });
  const double cat999 = Best(options.runs, [&] { RunTool(cat999Args, "CAT999.OUT"); }, [] { sync(); });
  if (!writeError.empty()) Fail("write: " + writeError);
  char writeWhat[48];
  std::snprintf(writeWhat, sizeof writeWhat, "API write of %d files of 4 KiB", options.writeFiles);
  rows.push_back({writeWhat, write, cat999, "cat >file", 1.5});
  // The writer flushes the new container to the disk before it replaces the old one; cat
  // does not, so the same join followed by a flush of its output shows that share.
  const double cat999Synced = Best(
      options.runs,
      [&] {
        RunTool(cat999Args, "CAT999.OUT");
        RunTool({"sync", "CAT999.OUT"}, nullptr);
      },
      [] { sync(); });
  rows.push_back({writeWhat, write, cat999Synced, "cat >f; sync f", 1.5});

  bool right = sumBytes == sumGetc && sumApiBytes == sumGetc && sumBlocks == ReadBlocksChecked(subSize) &&
               sumApiBlocks == sumBlocks && sumApiPlain == sumBlocks && WrittenContainerMatches(writeItems.size()) &&
               EncryptedMatches("ENC.SRC", "ENC.KEY") && BuiltContainerMatches(buildNames, kBuildFileSize);
  std::printf("zelmo_bench: sub-file %u MiB, encryption %u MiB, best of %d runs, in %s\n", options.subMiB,
              options.encryptMiB, options.runs, dir.c_str());
  std::printf("%-34s %10s %10s  %-15s %7s %6s\n", "measure", "zelmo s", "tool s", "tool", "ratio", "aim");
  bool allWithinAim = true;
  for (const Row& r : rows) {
    const double ratio = r.ours / r.reference;
    allWithinAim = allWithinAim && ratio <= r.aim;
    std::printf("%-34s %10.3f %10.3f  %-15s %7.2f %5.1fx%s\n", r.what, r.ours, r.reference, r.referenceName, ratio,
                r.aim, ratio <= r.aim ? "" : "  (over)");
  }
  std::printf("results %s; %s\n", right ? "agree" : "DIFFER",
              allWithinAim ? "every ratio within its aim" : "a ratio is over its aim");

  RemoveScratch();
  return right ? 0 : 1;
}
