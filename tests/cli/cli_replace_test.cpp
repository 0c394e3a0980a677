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
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "project/script/script_writer.h"
#include "support/cli/cli_test_support.h"
#include "support/cli/running_tool.h"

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

// A signal at a random moment of a pack over an old container, and of an extract: the old
// container stays byte for byte, no temporary file and no half-written file remains, and the
// run ends by that very signal (status 128 + its number in a shell).
TEST_F(CliReplace, ASignalAtAnyMomentLeavesNothingBehind) {
  Sparse("GROSS.BIN", kGross);
  folder.WriteFile("KLEIN.TXT", "klein");
  PutGolden("key/GOLD.DAT", "OLD.DAT");
  const Bytes old = Golden("key/GOLD.DAT");  // compared as a whole: never printed
  const std::vector<std::string> pack = {"pack", "OLD.DAT", "KLEIN.TXT", "GROSS.BIN"};
  ASSERT_EQ(Zelmo(pack).status, 0) << "the run to be interrupted must succeed on its own";
  fs::copy_file(folder / "OLD.DAT", folder / "NEW.DAT");
  PutGolden("key/GOLD.DAT", "OLD.DAT");
  folder.MakeDir("AUS");
  const std::vector<std::string> extract = {"extract", "NEW.DAT", "-C", "AUS"};
  ASSERT_EQ(Zelmo(extract).status, 0);
  fs::remove_all(folder / "AUS");
  folder.MakeDir("AUS");

  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int round = 0; round < 2; ++round) {
      for (bool packing : {true, false}) {
        // A random moment of its writing, by how far it got, whatever the machine's load.
        const std::uintmax_t at =
            std::uniform_int_distribution<std::uintmax_t>(kGross / 100, kGross * 8 / 10)(random);
        SCOPED_TRACE(std::string(packing ? "pack" : "extract") + ", signal " + std::to_string(sig) +
                     " at " + std::to_string(at) + " bytes written");
        Running run(folder.Path(), packing ? pack : extract);
        WaitFor([&] { return LargestTemporaryFile(folder / (packing ? "" : "AUS")) >= at; });
        run.Signal(sig);
        const int status = run.Wait();
        if (WIFSIGNALED(status)) {
          ++interrupted;
          EXPECT_EQ(WTERMSIG(status), sig);
          if (packing) {
            // The old one, or the new one whole when the signal came after the replacement.
            EXPECT_TRUE(ReadBytes(folder / "OLD.DAT") == old ||
                        SameBytes(folder / "OLD.DAT", folder / "NEW.DAT"))
                << "a half-written container took the old one's place";
          } else {
            // Only files that are whole: each as it was packed.
            for (const auto& e : fs::directory_iterator(folder / "AUS"))
              EXPECT_TRUE(SameBytes(e.path(), folder.Path() / e.path().filename())) << e.path();
          }
        } else {
          // Done before the signal came: then the whole result is there.
          EXPECT_EQ(WEXITSTATUS(status), 0);
          if (packing) {
            EXPECT_TRUE(SameBytes(folder / "OLD.DAT", folder / "NEW.DAT"));
          }
        }
        EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
        EXPECT_EQ(TemporaryFiles(folder / "AUS"), std::vector<std::string>{});
        PutGolden("key/GOLD.DAT", "OLD.DAT");
        fs::remove_all(folder / "AUS");
        folder.MakeDir("AUS");
      }
    }
  }
  EXPECT_GE(interrupted, 9) << "most signals must come while the run is going";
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
