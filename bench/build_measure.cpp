#include "build_measure.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "container/container_format.h"
#include "dos/dos_file.h"
#include "least_build.h"
#include "project/build/build_steps.h"
#include "project/script/script_writer.h"
#include "support.h"
#include "syscall_count.h"
#include "timing.h"

namespace bench {

namespace {

std::string ScriptPath() {
  std::string dir = dos::CurrentDirectory();
  if (dir.back() != '\\') dir += '\\';
  return dir + "BUILD.SCT";
}

struct BuildSet {
  char prefix;  // of the files' names
  int count;
  std::uint32_t size;  // of each file
  double aim;          // against cat
  bool leastAim;       // held against the least build too
};

// What the build rows print below the table, gathered over every set.
struct BuildNotes {
  std::vector<std::pair<int, double>> perFile;  // file count, seconds per file (4 KiB files)
  std::vector<std::string> floors, leasts, syscalls;
};

// The aim of a small-file build against the least build.
constexpr double kLeastAim = 1.25;

std::vector<BuildSet> BuildSets(const Options& o) {
  std::vector<BuildSet> sets;
  const int smallMax = o.smallCounts.back();  // sorted
  for (int n : o.smallCounts) sets.push_back({'S', n, 4 * 1024, 5.0, n == smallMax});
  sets.push_back({'M', o.buildFiles, 64 * 1024, 3.0, true});
  sets.push_back({'L', 4, o.bigMiB << 20, 1.3, false});
  return sets;
}

std::string RowName(const BuildSet& set) {
  if (set.size >= (1u << 20))
    return Format("build of %d files of %u MiB", set.count, set.size >> 20);
  return Format("build of %d files of %u KiB", set.count, set.size >> 10);
}

// The set's files; the 4 KiB builds share theirs: the larger ones take the smaller ones' and
// more.
std::vector<std::string> MakeFiles(const BuildSet& set) {
  std::vector<std::string> names;
  for (int i = 1; i <= set.count; ++i) {
    names.push_back(Format("%c%04d.BIN", set.prefix, i));
    if (!std::filesystem::exists(names.back()))
      WriteRandomFile(names.back(), set.size,
                      100 + static_cast<std::uint32_t>(i) + set.prefix * 1000u);
  }
  return names;
}

// BUILD.DAT holds the headers and, behind each sub-file's header, that file's bytes: the
// bytes of CAT.OUT, which cat joined from the same files.
bool BuiltContainerMatches(const std::vector<std::string>& names, std::uint32_t fileSize) {
  const auto n = static_cast<std::uint32_t>(names.size());
  std::error_code ec;
  if (std::filesystem::file_size("BUILD.DAT", ec) != container::ContainerSize(n, n * fileSize))
    return false;
  std::FILE* built = std::fopen("BUILD.DAT", "rb");
  std::FILE* joined = std::fopen("CAT.OUT", "rb");
  bool same = built != nullptr && joined != nullptr;
  std::vector<char> a(fileSize), b(fileSize);
  for (std::uint32_t i = 0; same && i < n; ++i) {
    const auto offset =
        container::EntryOffset(n, i + 1, i * fileSize) + container::kHeaderRecordSize;
    same = std::fseek(built, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(a.data(), 1, fileSize, built) == fileSize &&
           std::fread(b.data(), 1, fileSize, joined) == fileSize && a == b;
  }
  if (built) std::fclose(built);
  if (joined) std::fclose(joined);
  return same;
}

// The build in a child, as counted: the parent's folder and exit handlers stay its own.
SyscallCount CountBuild() {
  return CountSyscalls([] {
    ActAsChild();
    return BuildAsF9().empty();
  });
}

SyscallCount CountLeastBuild(const std::vector<std::string>& names, std::uint32_t size) {
  return CountSyscalls([&] {
    ActAsChild();
    LeastBuild(names, size);
    return true;
  });
}

// "system calls per packed file, <row>: build X (...), least build Y (...)", counted once,
// outside the timed runs; a refused count says why it was skipped.
std::string SyscallNote(Run& run, const std::string& what, const std::vector<std::string>& names,
                        std::uint32_t size) {
  const SyscallCount build = CountBuild();
  const SyscallCount least = CountLeastBuild(names, size);
  const std::string head = "system calls per packed file, " + what + ": ";
  for (const SyscallCount* c : {&build, &least}) {
    if (c->outcome == SyscallCount::Outcome::WorkFailed) run.right = false;
    if (c->outcome != SyscallCount::Outcome::Counted) return head + "count skipped: " + c->why;
  }
  const double n = static_cast<double>(names.size());
  return head + "build " + DescribePerFile(build, least, n) + ", least build " +
         DescribePerFile(least, build, n);
}

std::string LeastNote(Run& run, const BuildSet& set, const std::string& what, double leastRatio,
                      double buildToLeast) {
  std::string note = Format("least %s: %.2fx cat; build / least build %.2f", what.c_str(),
                            leastRatio, buildToLeast);
  if (!set.leastAim) return note;
  const bool within = buildToLeast <= kLeastAim;
  run.notesWithinAim = run.notesWithinAim && within;
  return note + Format(", aim %.2fx%s", kLeastAim, within ? "" : "  (over)");
}

// The floors and the least build of a set, with the system calls of it and of the build.
void MeasureFloors(Run& run, const BuildSet& set, const std::vector<std::string>& names,
                   const std::vector<std::string>& catArgs, double buildSeconds,
                   BuildNotes& notes) {
  const std::string what = RowName(set);
  const auto cat = [&] { RunTool(catArgs, "CAT.OUT"); };
  if (set.prefix == 'S') {
    notes.perFile.push_back({set.count, buildSeconds / set.count});
    const Paired floor = InTurn(
        run.options.runs, [&] { CreateAndRemoveHeaders(set.count); }, cat);
    notes.floors.push_back(Format(
        "floor at %4d files: creating and removing %d files of 50 bytes alone takes %.2fx cat",
        set.count, 2 * set.count + 1, floor.ratio));
  }
  const Paired least = InTurn(
      run.options.runs, [&] { LeastBuild(names, set.size); }, cat);
  notes.leasts.push_back(LeastNote(run, set, what, least.ratio, buildSeconds / least.ours));
  notes.syscalls.push_back(SyscallNote(run, what, names, set.size));
}

void MeasureSet(Run& run, const BuildSet& set, bool keepFiles, BuildNotes& notes) {
  const std::vector<std::string> names = MakeFiles(set);
  std::vector<std::string> catArgs = {"cat"};
  catArgs.insert(catArgs.end(), names.begin(), names.end());
  RunTool(catArgs, "/dev/null");
  const bool big = set.size >= (16u << 20);
  const auto settle = [big] {
    if (big) sync();
  };
  // F9 builds from the script as it stands: it is written once, before the runs.
  if (std::string e = WriteBuildScript(names, false); !e.empty()) Fail(e);
  std::string buildError;
  const Paired build = InTurn(
      run.options.runs,
      [&] {
        if (std::string e = BuildAsF9(); !e.empty()) buildError = e;
      },
      [&] { RunTool(catArgs, "CAT.OUT"); }, settle, settle);
  if (!buildError.empty()) Fail("build: " + buildError);
  run.right = run.right && BuiltContainerMatches(names, set.size);
  run.rows.push_back(MakeRow(RowName(set), build, "cat >file", set.aim));
  if (!big) MeasureFloors(run, set, names, catArgs, build.ours, notes);
  std::remove("BUILD.DAT");
  std::remove("CAT.OUT");
  if (!keepFiles)
    for (const std::string& name : names) std::remove(name.c_str());
}

void AddNotes(Run& run, const BuildNotes& notes) {
  for (const auto& [count, seconds] : notes.perFile)
    run.notes.push_back(
        Format("build cost per file of 4 KiB at %4d files: %.1f us", count, seconds * 1e6));
  for (const auto* lines : {&notes.floors, &notes.leasts, &notes.syscalls})
    run.notes.insert(run.notes.end(), lines->begin(), lines->end());
  if (notes.perFile.size() < 2) return;
  double low = 1e30, high = 0;
  for (const auto& entry : notes.perFile) {
    low = std::min(low, entry.second);
    high = std::max(high, entry.second);
  }
  run.notes.push_back(Format("largest to smallest cost per file: %.2f (linear within 1.5x: %s)",
                             high / low, high / low <= 1.5 ? "yes" : "no"));
}

}  // namespace

std::string WriteBuildScript(const std::vector<std::string>& names, bool encrypt) {
  const std::string script = ScriptPath();
  if (script.size() > 79)
    return "the scratch folder's DOS path is too long for a script: " + script;
  std::vector<std::string_view> list(names.begin(), names.end());
  if (!project::WriteScript(script, std::span<const std::string_view>(list), encrypt ? 1 : 0).ok())
    return "cannot write " + script;
  return {};
}

std::string BuildAsF9() {
  const std::string script = ScriptPath();
  const auto discard = [](std::string_view) {};
  const int rc = project::BuildScript(
      script, [&](const project::ProjectDescription&, const project::BuildChain& chain) {
        return chain(discard);
      });
  if (rc == project::kScriptNotRead) return "cannot read " + script;
  return rc == 0 ? std::string() : "the build failed with " + std::to_string(rc);
}

// Containers built the way F9 builds them, against cat joining the same files. The files of
// every build stay in the folder while the later builds run, so that each build also meets a
// folder of other files.
void MeasureBuilds(Run& run) {
  BuildNotes notes;
  const std::vector<BuildSet> sets = BuildSets(run.options);
  const int smallMax = run.options.smallCounts.back();
  for (const BuildSet& set : sets)
    MeasureSet(run, set, set.prefix == 'S' && set.count != smallMax, notes);
  AddNotes(run, notes);
}

}  // namespace bench
