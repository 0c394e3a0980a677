// add, remove and rename: one table of changes and refusals with their status and lines, each
// commit checked by verify and against the bytes pack makes of the same files in the same
// order; and a signal at any moment of a commit leaves the old container or the new one.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/cli/cli_test_support.h"
#include "support/cli/running_tool.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

struct ToolCase {
  const char* what;
  std::vector<std::string> args;  // C.DAT holds A.TXT, B.TXT and C.TXT (KEY form) before each
  int status;
  std::string out;
  std::string err;
  // After a success: the files pack makes the same container of (empty: unchanged).
  std::vector<std::string> packed = {};
  bool plain = false;
};

const ToolCase kCases[] = {
    {"add", {"add", "C.DAT", "D.TXT"}, 0, "", "", {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
    {"add several, shown",
     {"add", "-v", "C.DAT", "D.TXT", "grün.txt"},
     0,
     "D.TXT <- D.TXT\nGRÜN.TXT <- grün.txt\n",
     "",
     {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "grün.txt"}},
    {"add, replacing, from a folder",
     {"add", "C.DAT", "-C", "NEU", "B.TXT", "D.TXT", "--replace", "-v"},
     0,
     "B.TXT <- NEU/B.TXT (ersetzt)\nD.TXT <- NEU/D.TXT\n",
     "",
     {"A.TXT", "NEU/B.TXT", "C.TXT", "NEU/D.TXT"}},
    {"add, written plain",
     {"add", "C.DAT", "D.TXT", "--plain"},
     0,
     "",
     "",
     {"A.TXT", "B.TXT", "C.TXT", "D.TXT"},
     true},
    {"remove by name and number",
     {"remove", "C.DAT", "b.txt", "#1", "-v"},
     0,
     "entfernt: B.TXT\nentfernt: A.TXT\n",
     "",
     {"C.TXT"}},
    {"remove one twice", {"remove", "C.DAT", "#2", "B.TXT"}, 0, "", "", {"A.TXT", "C.TXT"}},
    {"rename",
     {"rename", "C.DAT", "b.txt", "e.txt", "-v"},
     0,
     "B.TXT -> E.TXT\n",
     "",
     {"A.TXT", "E.TXT", "C.TXT"}},
    {"rename to a name with an umlaut",
     {"rename", "C.DAT", "#1", "grün.txt"},
     0,
     "",
     "",
     {"grün.txt", "B.TXT", "C.TXT"}},
    {"a taken name",
     {"add", "C.DAT", "NEU/B.TXT"},
     1,
     "",
     "Name B.TXT geh\xC3\xB6rt in C.DAT schon Eintrag 2 (B.TXT); --replace ersetzt ihn. Nichts "
     "ge\xC3\xA4ndert.\n"},
    {"renamed to a taken name",
     {"rename", "C.DAT", "A.TXT", "c.txt"},
     1,
     "",
     "Name c.txt geh\xC3\xB6rt in C.DAT schon Eintrag 3 (C.TXT). Nichts ge\xC3\xA4ndert.\n"},
    {"the same name twice",
     {"add", "C.DAT", "D.TXT", "NEU/D.TXT"},
     1,
     "",
     "D.TXT und NEU/D.TXT w\xC3\xBCrden beide als D.TXT gespeichert; nur der erste w\xC3\xA4re "
     "erreichbar. Nichts ge\xC3\xA4ndert.\n"},
    {"the 1000th entry",
     {"add", "VOLL.DAT", "D.TXT"},
     1,
     "",
     "Fehler Nr. 206 : Zu viele Dateien (h\xC3\xB6"
     "chstens 999). (VOLL.DAT)\n"},
    {"past 2 GiB",
     {"add", "C.DAT", "ZWEI.BIN"},
     1,
     "",
     "Fehler Nr. 207 : Datei C.DAT w\xC3\xBCrde 2 GiB (2147483648 Bytes) erreichen, die Grenze "
     "des Formats.\n"},
    {"past 2 GiB by a replaced entry",
     {"add", "C.DAT", "--replace", "-C", "RAND", "B.TXT"},
     1,
     "",
     "Fehler Nr. 207 : Datei C.DAT w\xC3\xBCrde 2 GiB (2147483648 Bytes) erreichen, die Grenze "
     "des Formats.\n"},
    {"a file name that is no 8.3 name",
     {"add", "C.DAT", "LANGERNAME.TXT"},
     1,
     "",
     "Fehler Nr. 205 : Name LANGERNAME.TXT ist kein g\xC3\xBCltiger DOS-Dateiname.\n"},
    {"renamed to no 8.3 name",
     {"rename", "C.DAT", "A.TXT", "langername.txt"},
     1,
     "",
     "Fehler Nr. 205 : Name langername.txt ist kein g\xC3\xBCltiger DOS-Dateiname.\n"},
    {"renamed to what code page 437 lacks",
     {"rename", "C.DAT", "A.TXT", "\xE2\x82\xAC.TXT"},
     1,
     "",
     "Name \xE2\x82\xAC.TXT hat ein Zeichen, das es in der Codepage 437 der Container nicht gibt; "
     "nichts ge\xC3\xA4ndert.\n"},
    {"a missing entry removed",
     {"remove", "C.DAT", "B.TXT", "X.TXT"},
     1,
     "",
     "Fehler Nr. 204 : Datei X.TXT ist nicht im Container. (C.DAT)\n"},
    {"a missing entry renamed",
     {"rename", "C.DAT", "#4", "D.TXT"},
     1,
     "",
     "Eintrag #4 gibt es nicht in C.DAT (Nummern 1 bis 3).\n"},
    {"a missing container",
     {"add", "NICHDA.DAT", "D.TXT"},
     1,
     "",
     "Fehler Nr. 2 : Datei NICHDA.DAT nicht gefunden.\n"},
    {"a missing file",
     {"add", "C.DAT", "NICHDA.TXT"},
     1,
     "",
     "Fehler Nr. 2 : Datei NICHDA.TXT nicht gefunden.\n"},
};

class CliEdit : public CliTest {
 protected:
  CliEdit() {
    folder.WriteFile("A.TXT", "erste Datei\r\n");
    folder.WriteFile("B.TXT", std::string(70000, 'b'));
    folder.WriteFile("C.TXT", "");
    folder.WriteFile("D.TXT", "vierte Datei\n");
    folder.WriteFile("E.TXT", folder.ReadFile("B.TXT"));
    folder.WriteFile("grün.txt", folder.ReadFile("A.TXT"));
    folder.WriteFile("LANGERNAME.TXT", "lang");
    folder.MakeDir("NEU");
    folder.WriteFile("NEU/B.TXT", "ersetzt");
    folder.WriteFile("NEU/D.TXT", "andere vierte");
    folder.WriteFile("ZWEI.BIN", "");
    fs::resize_file(folder / "ZWEI.BIN", std::uintmax_t{1} << 31);
    folder.MakeDir("RAND");
    folder.WriteFile("RAND/B.TXT", "");
    fs::resize_file(folder / "RAND/B.TXT", (std::uintmax_t{1} << 31) - 200);
    folder.MakeDir("VOLL");
    std::vector<std::string> pack = {"pack", "VOLL.DAT"};
    for (int i = 1; i <= 999; ++i) {
      const std::string name = "VOLL/F" + std::to_string(1000 + i).substr(1) + ".TXT";
      folder.WriteFile(name, name);
      pack.push_back(name);
    }
    EXPECT_EQ(Zelmo(pack).status, 0);
  }

  // What pack makes of files, as a container of that name.
  std::string Packed(const std::vector<std::string>& files, bool plain) {
    fs::remove_all(folder / "PACK");
    folder.MakeDir("PACK");
    std::vector<std::string> args = {"pack", "PACK/C.DAT"};
    args.insert(args.end(), files.begin(), files.end());
    if (plain) args.push_back("--plain");
    EXPECT_EQ(Zelmo(args).status, 0);
    return folder.ReadFile("PACK/C.DAT");
  }
};

TEST_F(CliEdit, EachChangeAndRefusal) {
  for (const ToolCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Zelmo({"pack", "C.DAT", "A.TXT", "B.TXT", "C.TXT"}).status, 0);
    const std::string before = folder.ReadFile("C.DAT");
    const std::string full = folder.ReadFile("VOLL.DAT");
    const ToolResult r = Zelmo(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err.empty() ? "" : "zelmo: " + c.err);
    const ToolResult v = Zelmo({"verify", "C.DAT"});
    EXPECT_EQ(v.status, 0) << v.out;
    if (c.packed.empty()) {
      EXPECT_EQ(folder.ReadFile("C.DAT"), before) << "a refusal changed the container";
      EXPECT_EQ(folder.ReadFile("VOLL.DAT"), full);
    } else {
      EXPECT_EQ(folder.ReadFile("C.DAT"), Packed(c.packed, c.plain)) << "not what pack makes";
    }
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
  }
}

// Wrong calls: status 2 before anything is opened.
TEST_F(CliEdit, WrongCalls) {
  for (const auto& args :
       {std::vector<std::string>{"add", "C.DAT"}, std::vector<std::string>{"remove", "C.DAT"},
        std::vector<std::string>{"rename", "C.DAT", "A.TXT"},
        std::vector<std::string>{"rename", "C.DAT", "A.TXT", "B.TXT", "C.TXT"},
        std::vector<std::string>{"remove", "C.DAT", "A.TXT", "-C", "NEU"},
        std::vector<std::string>{"pack", "C.DAT", "A.TXT", "--replace"},
        std::vector<std::string>{"add", "-", "A.TXT"}}) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const ToolResult r = Zelmo(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(r.err.ends_with("Hilfe: zelmo --help\n")) << r.err;
  }
}

// SIGINT, SIGTERM or SIGKILL at a random moment of a commit, 50 times: the container is the
// old one or the new one, whole; a run ended by SIGINT or SIGTERM leaves nothing behind, one
// killed leaves its temporary file, which the next run on the container removes.
TEST_F(CliEdit, ASignalAtAnyMomentOfACommit) {
  constexpr std::uintmax_t kLarge = 64u << 20;
  folder.WriteFile("GROSS.BIN", "");
  fs::resize_file(folder / "GROSS.BIN", kLarge);
  ASSERT_EQ(Zelmo({"pack", "C.DAT", "A.TXT", "GROSS.BIN", "C.TXT"}).status, 0);
  const fs::path old = folder / "ALT.DAT";
  fs::copy_file(folder / "C.DAT", old);
  const std::vector<std::string> change = {"add", "C.DAT", "--replace", "-C", "NEU", "B.TXT"};
  ASSERT_EQ(Zelmo(change).status, 0);
  const fs::path changed = folder / "NEU.DAT";
  fs::rename(folder / "C.DAT", changed);
  const std::uintmax_t size = fs::file_size(changed);

  std::mt19937 random(std::random_device{}());
  const int signals[] = {SIGINT, SIGTERM, SIGKILL};
  int interrupted = 0;
  for (int round = 0; round < 50; ++round) {
    fs::copy_file(old, folder / "C.DAT", fs::copy_options::overwrite_existing);
    const int sig = signals[round % 3];
    // A moment by how far the new file got, its whole size included (the flush to the disk).
    const std::uintmax_t at = std::uniform_int_distribution<std::uintmax_t>(0, size)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(sig) + " at " +
                 std::to_string(at) + " bytes written");
    const std::vector<std::string> leftBefore = TemporaryFiles(folder.Path());
    struct stat st {};
    ASSERT_EQ(::stat((folder / "C.DAT").c_str(), &st), 0);
    const ino_t oldInode = st.st_ino;
    Running run(folder.Path(), change);
    // Till its own new file got that far (not the one a killed run left), or took the old
    // one's place.
    WaitFor([&] {
      std::error_code ec;
      for (const std::string& name : TemporaryFiles(folder.Path()))
        if (std::find(leftBefore.begin(), leftBefore.end(), name) == leftBefore.end() &&
            fs::file_size(folder / name, ec) >= std::max<std::uintmax_t>(at, 1) && !ec)
          return true;
      struct stat now {};
      return ::stat((folder / "C.DAT").c_str(), &now) == 0 && now.st_ino != oldInode;
    });
    run.Signal(sig);
    const int status = run.Wait();
    const bool isOld = SameBytes(folder / "C.DAT", old);
    EXPECT_TRUE(isOld || SameBytes(folder / "C.DAT", changed)) << "neither old nor new";
    const std::vector<std::string> left = TemporaryFiles(folder.Path());
    if (WIFSIGNALED(status)) {
      ++interrupted;
      EXPECT_EQ(WTERMSIG(status), sig);
      // Each run removes what a killed one left before it.
      EXPECT_LE(left.size(), sig == SIGKILL ? 1u : 0u);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_FALSE(isOld);
      EXPECT_EQ(left, std::vector<std::string>{});
    }
    // Each run removes what a killed one left before it.
    for (const std::string& stale : leftBefore)
      EXPECT_FALSE(fs::exists(folder / stale)) << stale << " was not removed by the next run";
  }
  EXPECT_GE(interrupted, 30) << "most signals must come while the commit is going";
  fs::copy_file(old, folder / "C.DAT", fs::copy_options::overwrite_existing);
  ASSERT_EQ(Zelmo(change).status, 0);
  EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(folder / "C.DAT", changed));
}

}  // namespace
}  // namespace cli
