// What pack, extract and build leave behind when they are stopped or cannot finish: a signal
// at any moment, a reader that goes away, a container past the format's limit, a killed run's
// temporary file; and what a replaced container keeps of what the user set.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "project/script/script_writer.h"
#include "support/cli/cli_test_support.h"
#include "support/cli/running_tool.h"
#include "support/process/child_process.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uintmax_t kLimit = std::uintmax_t{1} << 31;

constexpr std::uintmax_t kGross = 150u << 20;  // the large file the interrupted runs write

class CliReplace : public CliTest {
 protected:
  // A file of size bytes that takes no room on the disk.
  void Sparse(std::string_view name, std::uintmax_t size) {
    folder.WriteFile(name, "");
    fs::resize_file(folder / name, size);
  }
};

// 50 signals at random moments of a pack over an old container and of an extract over an
// old file, from the first bytes to past the end of the run: each run ends either by that
// very signal (status 128 + its number in a shell) with the old file as it was, or with
// status 0 and the new file whole in place; never otherwise, and never with a temporary file
// left. A signal that comes once the new file has taken the old one's place does not make a
// done run look interrupted.
TEST_F(CliReplace, ASignalAtAnyMomentEndsTheRunOneOfTwoWays) {
  constexpr std::uintmax_t kSize = 64u << 20;
  Sparse("GROSS.BIN", kSize);
  folder.WriteFile("KLEIN.TXT", "klein");
  const std::vector<std::string> pack = {"pack", "OLD.DAT", "KLEIN.TXT", "GROSS.BIN"};
  ASSERT_EQ(Zelmo(pack).status, 0) << "the run to be interrupted must succeed on its own";
  fs::rename(folder / "OLD.DAT", folder / "NEW.DAT");
  const Bytes old = Golden("key/GOLD.DAT");  // compared as a whole: never printed
  folder.MakeDir("AUS");
  const std::vector<std::string> extract = {"extract", "NEW.DAT", "GROSS.BIN",
                                            "-C",      "AUS",     "--force"};
  // How long a whole run takes here and now, for moments up to past its end.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Zelmo(extract).status, 0);
  const auto whole = std::chrono::steady_clock::now() - started;

  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  int done = 0;
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int run = 0; run < 50; ++run) {
    const bool packing = run % 2 == 0;
    const int sig = signals[run % 3];
    const fs::path target = packing ? folder / "OLD.DAT" : folder / "AUS" / "GROSS.BIN";
    PutGolden("key/GOLD.DAT", packing ? "OLD.DAT" : "AUS/GROSS.BIN");
    // Half of the moments by how far the writing got, whatever the machine's load (up to the
    // whole file written, where the run puts it in place); half by time, up to after the end.
    const bool byBytes = std::uniform_int_distribution<int>(0, 1)(random) == 1;
    const std::uintmax_t at = std::uniform_int_distribution<std::uintmax_t>(1, kSize)(random);
    const auto after = std::chrono::duration_cast<std::chrono::microseconds>(whole) *
                       std::uniform_int_distribution<int>(0, 120)(random) / 100;
    SCOPED_TRACE(std::string(packing ? "pack" : "extract") + ", signal " + std::to_string(sig) +
                 (byBytes ? " at " + std::to_string(at) + " bytes written"
                          : " after " + std::to_string(after.count()) + " us"));
    Running running(folder.Path(), packing ? pack : extract);
    if (byBytes)
      WaitFor([&] { return running.Ended() || LargestTemporaryFile(target.parent_path()) >= at; });
    else
      std::this_thread::sleep_for(after);
    running.Signal(sig);
    const int status = running.Wait();
    if (WIFSIGNALED(status)) {
      ++interrupted;
      EXPECT_EQ(WTERMSIG(status), sig);
      EXPECT_TRUE(ReadBytes(target) == old) << "the old file must stay when the run says stopped";
    } else {
      ++done;
      EXPECT_EQ(WEXITSTATUS(status), 0) << "a run ends by the signal or as a success";
      EXPECT_TRUE(SameBytes(target, packing ? folder / "NEW.DAT" : folder / "GROSS.BIN"))
          << "a run that succeeds has put the whole new file in place";
    }
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
    EXPECT_EQ(TemporaryFiles(folder / "AUS"), std::vector<std::string>{});
  }
  std::printf("50 signals: %d runs ended by the signal, %d as a success\n", interrupted, done);
  EXPECT_GE(interrupted, 15) << "most signals must come while the run is going";
}

bool IsHeaderFile(const std::string& name) {
  return name.starts_with("MAINHEAD.") || name.starts_with("MAINFOLL.") ||
         name.starts_with("SUBHEAD.");
}

std::vector<std::string> HeaderFiles(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (IsHeaderFile(e.path().filename().string())) found.push_back(e.path().filename().string());
  return found;
}

// A build stopped by a signal while its chain copies: its header files go, and it ends by
// that signal.
TEST_F(CliReplace, ASignalDuringABuildRemovesItsHeaderFiles) {
  Sparse("GROSS.BIN", kGross);
  folder.WriteFile("KLEIN.TXT", "klein");
  std::vector<std::string_view> list = {"GROSS.BIN", "KLEIN.TXT"};
  ASSERT_TRUE(project::WriteScript(folder.Dos("OUT.SCT"), list, 0).ok());
  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    const std::uintmax_t at =
        std::uniform_int_distribution<std::uintmax_t>(kGross / 100, kGross * 8 / 10)(random);
    SCOPED_TRACE("signal " + std::to_string(sig) + " at " + std::to_string(at) +
                 " bytes of the container joined");
    Running run(folder.Path(), {"build", "OUT.SCT"});
    WaitFor([&] {
      std::error_code ec;
      const std::uintmax_t size = fs::file_size(folder / "OUT.DAT", ec);
      return !ec && size >= at;
    });
    run.Signal(sig);
    const int status = run.Wait();
    if (WIFSIGNALED(status)) {
      ++interrupted;
      EXPECT_EQ(WTERMSIG(status), sig);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(HeaderFiles(folder.Path()), std::vector<std::string>{});
  }
  EXPECT_GE(interrupted, 2);
}

// A build whose output nobody reads any more fails the write instead of dying of SIGPIPE:
// status 1, and no header file is left.
TEST_F(CliReplace, ABuildWhoseReaderWentAwayEndsCleanly) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    names.push_back("D" + std::to_string(i) + ".TXT");
    folder.WriteFile(names.back(), "Inhalt " + std::to_string(i));
  }
  std::vector<std::string_view> list(names.begin(), names.end());
  ASSERT_TRUE(project::WriteScript(folder.Dos("OUT.SCT"), list, 0).ok());

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // gone before the first line
  Running run(folder.Path(), {"build", "OUT.SCT"}, fds[1]);
  ::close(fds[1]);
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(HeaderFiles(folder.Path()), std::vector<std::string>{});

  // The same as a user writes it; the first line still arrives.
  test_support::ProgramRun shell;
  shell.program = "/bin/bash";
  shell.arguments = {
      "-c", std::string("\"$0\" build OUT.SCT | head -1; echo \"status ${PIPESTATUS[0]}\""), ZELMO};
  shell.folder = folder.Path();
  shell.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMSPEC="};
  shell.separateErrors = true;
  const test_support::ChildResult r = test_support::RunProgram(shell);
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << "one line, then the status";
  EXPECT_TRUE(r.output.ends_with("status 0\n") || r.output.ends_with("status 1\n")) << r.output;
  EXPECT_EQ(HeaderFiles(folder.Path()), std::vector<std::string>{});
}

// Each file of a folder with a check of its bytes, one per line, in name order.
std::string Listing(const fs::path& folder) {
  std::vector<std::string> lines;
  for (const auto& e : fs::directory_iterator(folder)) {
    const Bytes bytes = ReadBytes(e.path());
    lines.push_back(e.path().filename().string() + " " + std::to_string(bytes.size()) + " " +
                    std::to_string(std::hash<std::string>{}(bytes)));
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The listing without the line of one file.
std::string Without(const std::string& listing, const std::string& name) {
  std::string out;
  std::size_t at = 0;
  while (at < listing.size()) {
    const std::size_t end = listing.find('\n', at) + 1;
    const std::string line = listing.substr(at, end - at);
    if (!line.starts_with(name + " ")) out += line;
    at = end;
  }
  return out;
}

// A build that runs out of room leaves the folder as it was but for the old container, which
// its DEL step removed: no header file, no container cut short or half encrypted, the sources
// untouched, status 1. Out of room for real on a small tmpfs of its own where this process may
// mount one (root, a mount namespace), else with a file size limit (SIGXFSZ ignored).
TEST_F(CliReplace, ABuildOutOfRoomLeavesTheFolderAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sources;  // sizes of A.BIN, B.BIN, ...
    int key;
    bool fill;          // the disk is full before the build begins: not even a header file fits
    std::size_t limit;  // without a tmpfs: the file size limit (0: the container's less 25)
  };
  const Case cases[] = {
      {"the join runs out", {300u << 10, 300u << 10}, 0, false, 400u << 10},
      {"the encryption runs out", {350u << 10}, 1, false, 0},
      {"no header file fits", {10u << 10}, 0, true, 20},
  };
  const fs::path point = folder / "voll";
  folder.MakeDir("voll");
  folder.MakeDir("quelle");
  bool tmpfs = true;
  std::string noTmpfs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder / "quelle");
    fs::remove_all(point);
    folder.MakeDir("quelle");
    folder.MakeDir("voll");
    std::vector<std::string> names;
    std::size_t total = 50;
    std::mt19937 random(7);
    for (std::size_t i = 0; i < c.sources.size(); ++i) {
      names.push_back(std::string(1, static_cast<char>('A' + i)) + ".BIN");
      std::string bytes(c.sources[i], '\0');
      for (char& b : bytes) b = static_cast<char>(random());
      WriteBytes(folder / "quelle" / names.back(), bytes);
      total += 100 + bytes.size();
    }
    std::vector<std::string_view> list(names.begin(), names.end());
    // The script names the folder the build runs in.
    ASSERT_TRUE(project::WriteScript(folder.Dos("voll\\OUT.SCT"), list, c.key).ok());
    fs::rename(point / "OUT.SCT", folder / "quelle" / "OUT.SCT");
    PutGolden("key/GOLD.DAT", "quelle/OUT.DAT");

    if (tmpfs) {
      ProgramRun run;
      run.program = "/usr/bin/unshare";
      const std::string shell =
          "mount -t tmpfs -o size=1m none \"$1\" || exit 99; echo mounted; "
          "cp -a \"$2\"/. \"$1\"/ || exit 98; "
          "cd \"$1\" || exit 97; if [ \"$4\" = 1 ]; then cat /dev/zero > FUELLER 2>/dev/null; fi; "
          "list() { ls -1A | LC_ALL=C sort | while read -r f; do echo \"$f $(cksum < \"$f\")\"; "
          "done; }; list; echo ---; \"$3\" build OUT.SCT >/dev/null 2>&1; echo \"status $?\"; "
          "list";
      run.arguments = {"--mount",
                       "--propagation",
                       "private",
                       "/bin/sh",
                       "-c",
                       shell,
                       "sh",
                       point.string(),
                       (folder / "quelle").string(),
                       ZELMO,
                       c.fill ? "1" : "0"};
      run.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMSPEC="};
      run.separateErrors = true;
      const ChildResult r = fs::exists(run.program) ? RunProgram(run) : ChildResult{};
      if (r.output.starts_with("mounted\n")) {
        ASSERT_EQ(r.exitStatus, 0) << r.output << r.errors;
        const std::size_t cut = r.output.find("---\n");
        ASSERT_NE(cut, std::string::npos) << r.output << r.errors;
        const std::string before = r.output.substr(8, cut - 8);
        const std::string after = r.output.substr(cut + 4);
        EXPECT_EQ(after, "status 1\n" + (c.fill ? before : Without(before, "OUT.DAT")));
        continue;
      }
      // No tmpfs of its own here (no root, no mount namespace): the size limit instead, from
      // this case on.
      tmpfs = false;
      noTmpfs = r.errors.empty() ? "no " + run.program.string() : r.errors;
      while (noTmpfs.ends_with('\n')) noTmpfs.pop_back();
    }
    fs::remove_all(point);
    fs::copy(folder / "quelle", point);
    const std::string before = Listing(point);
    ChildLimits limits;
    limits.fileSize = static_cast<long>(c.limit != 0 ? c.limit : total - 25);
    const std::string where = point.string();
    const ChildResult r = RunInChild(
        [&] {
          if (::chdir(where.c_str()) != 0) return 97;
          ::setenv("COMSPEC", "", 1);
          ::setenv("LC_ALL", "C.UTF-8", 1);
          const int null = ::open("/dev/null", O_WRONLY);
          ::dup2(null, 1);
          ::dup2(null, 2);
          ::execl(ZELMO, ZELMO, "build", "OUT.SCT", static_cast<char*>(nullptr));
          return 96;
        },
        limits);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(Listing(point), c.fill ? before : Without(before, "OUT.DAT"));
  }
  if (!tmpfs)
    std::printf("no tmpfs of its own here (%s): the builds ran under a file size limit\n",
                noTmpfs.c_str());
}

// A temporary file that a killed run could not remove goes with the next run on the same
// target; one whose writer still holds it stays, as do files that only look alike.
TEST_F(CliReplace, AStaleTemporaryFileGoesALiveOneStays) {
  PutGolden("sources/SUB01.TXT", "SUB01.TXT");
  Sparse("GROSS.BIN", 300u << 20);
  // A real one: pack killed without a chance to clean up.
  {
    Running run(folder.Path(), {"pack", "OUT.DAT", "GROSS.BIN"});
    for (int i = 0; i < 400 && TemporaryFiles(folder.Path()).empty(); ++i)
      std::this_thread::sleep_for(1ms);
    run.Signal(SIGKILL);
    run.Wait();
  }
  const std::vector<std::string> killed = TemporaryFiles(folder.Path());
  ASSERT_EQ(killed.size(), 1u) << "SIGKILL during the pack leaves its temporary file";
  EXPECT_TRUE(killed[0].starts_with("OUT.DAT.zelmo-")) << killed[0];

  // A live one: its writer (this test) holds the lock.
  const std::string live = "OUT.DAT.zelmo-" + std::to_string(::getpid()) + "-0000beef.tmp";
  folder.WriteFile(live, "in Arbeit");
  const int fd = ::open((folder / live).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Look-alikes that are not temporary files of OUT.DAT.
  folder.WriteFile("OUT.DAT.tmp", "fremd");
  folder.WriteFile("ANDERS.DAT.zelmo-1-00000001.tmp", "anderes Ziel");

  const ToolResult r = Zelmo({"pack", "OUT.DAT", "SUB01.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> left = TemporaryFiles(folder.Path());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {"ANDERS.DAT.zelmo-1-00000001.tmp", live, "OUT.DAT.tmp"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(folder.ReadFile(live), "in Arbeit");
  ::close(fd);

  // The same for extract, whose temporary files are hidden beside each file.
  ASSERT_EQ(Zelmo({"pack", "A.DAT", "SUB01.TXT"}).status, 0);
  folder.MakeDir("AUS");
  const std::string stale = ".SUB01.TXT.zelmo-1-0000dead.tmp";
  folder.WriteFile("AUS/" + stale, "alt");
  const ToolResult x = Zelmo({"extract", "A.DAT", "-C", "AUS"});
  EXPECT_EQ(x.status, 0) << x.err;
  EXPECT_EQ(folder.ReadFile("AUS/SUB01.TXT"), folder.ReadFile("SUB01.TXT"));
  EXPECT_FALSE(folder.Exists("AUS/" + stale));
}

// Past the format's limit: refused before anything is written, with the limit named; verify
// names a container past it. Sparse files: nothing of it takes room on the disk.
TEST_F(CliReplace, TheFormatsLimitIsNeverPassed) {
  folder.WriteFile("OUT.DAT", "alter Container");
  Sparse("ZWEI.BIN", kLimit);
  Sparse("HALB1.BIN", kLimit / 2);
  Sparse("HALB2.BIN", kLimit / 2);
  // 50 + 100 + size = 2^31 - 1 is the largest plain container; the key header counts.
  Sparse("RAND.BIN", kLimit - 151);
  const std::vector<std::string> before = folder.Entries();
  for (const auto& args : {std::vector<std::string>{"pack", "OUT.DAT", "ZWEI.BIN"},
                           std::vector<std::string>{"pack", "OUT.DAT", "HALB1.BIN", "HALB2.BIN"},
                           std::vector<std::string>{"pack", "OUT.DAT", "RAND.BIN"}}) {
    SCOPED_TRACE(args[2]);
    const ToolResult r = Zelmo(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "zelmo: Fehler Nr. 207 : Datei OUT.DAT würde 2 GiB (2147483648 Bytes) erreichen, die "
              "Grenze "
              "des Formats.\n");
    EXPECT_EQ(folder.ReadFile("OUT.DAT"), "alter Container");
    EXPECT_EQ(folder.Entries(), before);
  }

  // build: the same refusal before a header file is written.
  std::vector<std::string_view> list = {"HALB1.BIN", "HALB2.BIN"};
  ASSERT_TRUE(project::WriteScript(folder.Dos("OUT.SCT"), list, 0).ok());
  const std::vector<std::string> withScript = folder.Entries();
  const ToolResult build = Zelmo({"build", "OUT.SCT"});
  EXPECT_EQ(build.status, 1);
  EXPECT_NE(build.out.find("Container zu gro\xC3\x9F (2 GiB oder mehr"), std::string::npos)
      << build.out;
  EXPECT_EQ(folder.ReadFile("OUT.DAT"), "alter Container");
  EXPECT_EQ(folder.Entries(), withScript);

  // verify: a container grown past the limit is named as such, its other faults too.
  PutGolden("plain/GOLD.DAT", "GROSS.DAT");
  fs::resize_file(folder / "GROSS.DAT", 3000ull << 20);
  const ToolResult v = Zelmo({"verify", "GROSS.DAT"});
  EXPECT_EQ(v.status, 1);
  EXPECT_TRUE(
      v.out.starts_with("Container: 3145728000 Bytes, \xC3\xBC"
                        "ber der Grenze des "
                        "Formats (unter 2 GiB, h\xC3\xB6"
                        "chstens 2147483647 Bytes).\n"))
      << v.out;
}

// Replacing keeps what the user set: the mode, and a link stays a link to the new container.
TEST_F(CliReplace, ReplacingKeepsModeAndLinks) {
  PutGolden("sources/SUB01.TXT", "SUB01.TXT");
  folder.WriteFile("OUT.DAT", "alt");
  ASSERT_EQ(::chmod((folder / "OUT.DAT").c_str(), 0600), 0);
  ASSERT_EQ(Zelmo({"pack", "OUT.DAT", "SUB01.TXT"}).status, 0);
  struct stat st {};
  ASSERT_EQ(::stat((folder / "OUT.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ASSERT_EQ(::chmod((folder / "OUT.DAT").c_str(), 0640), 0);
  folder.MakeDir("echt");
  fs::rename(folder / "OUT.DAT", folder / "echt" / "OUT.DAT");
  fs::create_symlink("echt/OUT.DAT", folder / "LINK.DAT");
  fs::create_symlink("LINK.DAT", folder / "KETTE.DAT");  // a link to a link
  PutGolden("sources/SUB02.TXT", "SUB02.TXT");
  const ToolResult r = Zelmo({"pack", "KETTE.DAT", "SUB02.TXT", "--plain"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(folder / "KETTE.DAT"));
  EXPECT_TRUE(fs::is_symlink(folder / "LINK.DAT"));
  EXPECT_EQ(fs::read_symlink(folder / "LINK.DAT"), "echt/OUT.DAT");
  const ToolResult listed = Zelmo({"list", "echt/OUT.DAT"});
  EXPECT_NE(listed.out.find("SUB02.TXT"), std::string::npos) << listed.out;
  ASSERT_EQ(::stat((folder / "echt" / "OUT.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(TemporaryFiles(folder / "echt"), std::vector<std::string>{});

  // A new container gets the usual mode: 0666 less the umask.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_EQ(Zelmo({"pack", "NEU.DAT", "SUB01.TXT"}).status, 0);
  ASSERT_EQ(::stat((folder / "NEU.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

}  // namespace
}  // namespace cli
