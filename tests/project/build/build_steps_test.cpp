// The build's header files, its command chain and the container it produces, run for real
// with the built-in interpreter in a temporary directory.
#include "project/build/build_steps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container/container_format.h"
#include "container/key_file.h"
#include "dos/command_interpreter.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "support/files/scratch_folder.h"

namespace project {

using namespace test_support;
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as no bytes, the same as an empty one. Callers that go on to
// parse a record assert the size first.
Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

void Append(Bytes& out, const container::HeaderRecord& r) {
  out.insert(out.end(), r.begin(), r.end());
}

// One file of a container. Describe writes content under name in the scratch folder, and
// ExpectedContainer puts the same two values into the expected bytes, so both sides start from one
// source.
struct Packed {
  std::string name;
  std::string content;
};

// The container as the layout of the records says it must be, built here independently of
// the build's own offset arithmetic.
Bytes ExpectedContainer(std::string_view containerName, const std::vector<Packed>& files) {
  // The size is 50 bytes for the main head, then 50 for a MainFoll and 50 for a SubHead per file,
  // then the contents. Two files of 3 and 2 bytes give 50 + 200 + 5 = 255.
  const auto n = static_cast<std::uint32_t>(files.size());
  std::uint32_t total = 50 + 100 * n;
  for (const Packed& f : files) total += static_cast<std::uint32_t>(f.content.size());
  Bytes out;
  Append(
      out,
      container::MainHead::Make(containerName, total, static_cast<std::uint16_t>(n)).Serialise());
  // The first SubHead comes after the main head and the n MainFoll records. An offset points at a
  // file's SubHead, not at its content: with two files, the first of 5 bytes, the offsets are 150
  // and 150 + 50 + 5 = 205.
  std::uint32_t offset = 50 + 50 * n;
  for (std::uint32_t i = 0; i < n; ++i) {
    // Records are numbered from 1, and the last argument is true for the final file alone. Without
    // files the loop adds nothing and the container is just its main head.
    Append(out, container::MainFoll::Make(static_cast<std::uint16_t>(i + 1), files[i].name, offset,
                                          i + 1 == n)
                    .Serialise());
    offset += 50 + static_cast<std::uint32_t>(files[i].content.size());
  }
  // The contents need a second pass because the whole run of MainFoll records comes before the
  // first SubHead; each SubHead is followed directly by its file's bytes.
  for (const Packed& f : files) {
    Append(
        out,
        container::SubHead::Make(f.name, static_cast<std::uint32_t>(f.content.size())).Serialise());
    out.insert(out.end(), f.content.begin(), f.content.end());
  }
  return out;
}

// Each case in a fresh folder that is the current directory, with the built-in interpreter.
class BuildSteps : public ::testing::Test {
 protected:
  // scratch_ is a member, so its folder has been entered by the time SetUp asks for the current
  // directory. A COMSPEC inherited from the environment could name another interpreter and has to
  // go before a command runs.
  void SetUp() override {
    dir_ = dos::CurrentDirectory();
    unsetenv("COMSPEC");
  }
  // One test sets COMSPEC to a path that does not exist; it is process-wide, so it would carry
  // over into later tests if it stayed.
  void TearDown() override { unsetenv("COMSPEC"); }
  fs::path TempDir() const { return scratch_.Path(); }

  // A description as the script reader gives it: the files are written and measured here.
  ProjectDescription Describe(std::string_view proj, const std::vector<Packed>& files,
                              bool encrypt = false) {
    // The size in each entry is taken from the string, not from the disk, so a test can change a
    // file afterwards and make the description stale. Giving the same name twice writes the file
    // twice but still adds two entries.
    ProjectDescription d;
    d.Dir = dir_ + "\\";
    d.Proj = proj;
    d.Encrypt = encrypt;
    for (const Packed& f : files) {
      WriteAll(TempDir() / f.name, f.content);
      AddFileEntry(d, f.name, static_cast<std::int32_t>(f.content.size()));
    }
    return d;
  }

  // Runs the chain with the built-in interpreter. The interpreter's output and the chain's own
  // messages share one sink, so said holds both in the order they came; it is filled whatever the
  // return code, and may be null when the text does not matter.
  int Concat(const ProjectDescription& d, std::string* said = nullptr) {
    std::string out;
    auto sink = [&out](std::string_view s) { out += s; };
    int rc = ConcatContainer(
        d, [&](std::string_view a) { return dos::RunCommandInterpreter(a, sink); }, sink);
    if (said != nullptr) *said = out;
    return rc;
  }

  // Must run before Concat, since the chain copies these header files from disk into the
  // container.
  void WriteHeaders(const ProjectDescription& d) {
    WriteMainHead(d);
    WriteMainFoll(d);
    WriteSubHeads(d);
  }

  test_support::ScratchFolder scratch_{test_support::kEnter};
  std::string dir_;
};

TEST(BuildNames, TemporaryFileNumbers) {
  struct Case {
    int i;
    const char* number;
  };
  // The numbers sit on both sides of each change in digit count, so missing or surplus zero
  // padding would show: 9 gives 009, 10 gives 010 and 100 stays as it is.
  for (const Case& c :
       {Case{1, "001"}, Case{9, "009"}, Case{10, "010"}, Case{100, "100"}, Case{999, "999"}}) {
    EXPECT_EQ(TempNumber(c.i), c.number);
    EXPECT_EQ(MainFollFile(c.i), std::string("MAINFoll.") + c.number);
    EXPECT_EQ(SubHeadFile(c.i), std::string("SUBHead.") + c.number);
  }
}

TEST_F(BuildSteps, CommandChainOfTwoFilesStopsAtTheFirstFailedStart) {
  const ProjectDescription d =
      Describe("EXAMP001.DAT", {{"SUB01.TXT", "abc"}, {"SUB02.TXT", "de"}});
  // The DEL comes first so that the copies start without an old container. The headers follow in
  // file order, then each file's SUBHead directly before its content, which is the order of the
  // record layout.
  const std::vector<std::string> all = {
      "/C DEL EXAMP001.DAT",
      "/C COPY /B MAINHEAD.001 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ MAINFOLL.001 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ MAINFOLL.002 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ SUBHead.001 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+SUB01.TXT EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+ SUBHead.002 EXAMP001.DAT",
      "/C COPY /B EXAMP001.DAT+SUB02.TXT EXAMP001.DAT",
  };
  // A run that cannot start (8, too little memory) at position k ends the chain there; the
  // commands before it ran in order, none after it.
  for (std::size_t k = 1; k < all.size(); ++k) {
    SCOPED_TRACE("failing start " + std::to_string(k));
    std::vector<std::string> seen;
    // The runner merely records the command and copies nothing, so this test needs no header files
    // on disk.
    const int rc = ConcatContainer(
        d,
        [&](std::string_view a) {
          seen.emplace_back(a);
          // The command has already been added to seen, so its position is seen.size() - 1. With k
          // = 2 the third command answers 8, and seen must hold exactly the first three.
          return seen.size() == k + 1 ? 8 : 0;
        },
        nullptr);
    EXPECT_EQ(rc, 8);
    EXPECT_EQ(seen, std::vector<std::string>(all.begin(),
                                             all.begin() + static_cast<std::ptrdiff_t>(k + 1)));
  }
}

TEST_F(BuildSteps, HeaderFilesAreFiftyByteRecords) {
  // Contents of 5 and 1 bytes make the second offset depend on the first file's size. The name
  // LONGNAME.HTML also has to pass through the records in the same form that Make gives it.
  const ProjectDescription d =
      Describe("EXAMP001.DAT", {{"SUB01.TXT", "hello"}, {"LONGNAME.HTML", "x"}});
  // Left-overs of an interrupted build are replaced without a question.
  WriteAll(TempDir() / "MAINHEAD.001", std::string(80, 'z'));
  WriteHeaders(d);
  const Bytes head = ReadAll(TempDir() / "MAINHEAD.001");
  // The left-over had 80 bytes, so a writer that changed it in place without cutting it off would
  // leave 80 here. The size is asserted because the span below reads 50 bytes from the data.
  ASSERT_EQ(head.size(), 50u);
  EXPECT_EQ(container::MainHead::Parse(std::span<const std::uint8_t, 50>(head.data(), 50)),
            container::MainHead::Make("EXAMP001.DAT", 50 + 200 + 6, 2));
  const Bytes foll1 = ReadAll(TempDir() / "MAINFOLL.001"),
              foll2 = ReadAll(TempDir() / "MAINFOLL.002");
  ASSERT_EQ(foll1.size(), 50u);
  ASSERT_EQ(foll2.size(), 50u);
  // 150 is the main head plus two MainFoll records, 50 + 2 * 50. The second file then starts after
  // the first SubHead and its 5 bytes, at 205.
  EXPECT_EQ(container::MainFoll::Parse(std::span<const std::uint8_t, 50>(foll1.data(), 50)),
            container::MainFoll::Make(1, "SUB01.TXT", 150, false));
  EXPECT_EQ(container::MainFoll::Parse(std::span<const std::uint8_t, 50>(foll2.data(), 50)),
            container::MainFoll::Make(2, "LONGNAME.HTML", 150 + 50 + 5, true));
  const Bytes sub2 = ReadAll(TempDir() / "SUBHEAD.002");
  ASSERT_EQ(sub2.size(), 50u);
  EXPECT_EQ(container::SubHead::Parse(std::span<const std::uint8_t, 50>(sub2.data(), 50)),
            container::SubHead::Make("LONGNAME.HTML", 1));

  // The two calls with a count take the number of files and remove the files numbered 1 up to it,
  // so it must match the number written.
  DeleteMainHead();
  DeleteMainFoll(2);
  DeleteSubHeads(2);
  for (const char* gone :
       {"MAINHEAD.001", "MAINFOLL.001", "MAINFOLL.002", "SUBHEAD.001", "SUBHEAD.002"})
    EXPECT_FALSE(fs::exists(TempDir() / gone)) << gone;
}

TEST_F(BuildSteps, JoinedContainerHasTheRecordLayout) {
  struct Case {
    const char* what;
    std::vector<Packed> files;
  };
  // 70000 bytes do not fit a 16-bit size, and the empty file must still get both of its records.
  // The run of 256 byte values includes 0 and 0x1A, which a text-mode COPY takes as the end of the
  // file; the /B in the commands is what keeps the bytes after it.
  const std::vector<Case> cases = {
      {"no files", {}},
      {"one file", {{"SUB01.TXT", "eins"}}},
      {"an empty file among others",
       {{"A.TXT", "aa"}, {"EMPTY.BIN", ""}, {"C.TXT", std::string(70000, 'c')}}},
      {"the same file twice", {{"SUB01.TXT", "twice"}, {"SUB01.TXT", "twice"}}},
      {"every byte value",
       {{"BIN.DAT",
         [] {
           std::string s;
           for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
           return s;
         }()}}},
  };
  // The rounds share one folder, so from the second on the header files and OUT.DAT of the round
  // before are still there and have to be replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProjectDescription d = Describe("OUT.DAT", c.files);
    WriteHeaders(d);
    std::string said;
    EXPECT_EQ(Concat(d, &said), 0) << said;
    EXPECT_EQ(ReadAll(TempDir() / "OUT.DAT"), ExpectedContainer("OUT.DAT", c.files));
  }
}

TEST_F(BuildSteps, AsManyFilesAsTheNumbersAllow) {
  // Sizes run from 0 to 6 bytes, so every seventh file is empty and the offsets grow by uneven
  // steps. A slip in one of them would break the comparison with the expected container.
  std::vector<Packed> files;
  for (int i = 1; i <= kMaxBuildFiles; ++i)
    files.push_back(
        {"F" + std::to_string(i) + ".TXT", std::string(static_cast<std::size_t>(i % 7), 'a')});
  const ProjectDescription d = Describe("BIG.DAT", files);
  WriteHeaders(d);
  // The names check the file numbers at two and three digits and at the upper limit, where a wider
  // number would no longer fit a three-character extension.
  for (const char* name : {"MAINFOLL.010", "MAINFOLL.100", "MAINFOLL.999", "SUBHEAD.999"})
    EXPECT_TRUE(fs::exists(TempDir() / name)) << name;
  EXPECT_EQ(Concat(d), 0);
  EXPECT_EQ(ReadAll(TempDir() / "BIG.DAT"), ExpectedContainer("BIG.DAT", files));
  DeleteMainHead();
  DeleteMainFoll(kMaxBuildFiles);
  DeleteSubHeads(kMaxBuildFiles);
  EXPECT_FALSE(fs::exists(TempDir() / "SUBHEAD.999"));
}

TEST_F(BuildSteps, RebuildReplacesAnOldContainer) {
  // The old file is far longer than the new container of 50 + 100 + 3 = 153 bytes, so any bytes
  // that survived would show in the comparison.
  WriteAll(TempDir() / "OUT.DAT", std::string(5000, 'o'));
  const std::vector<Packed> files = {{"SUB01.TXT", "neu"}};
  const ProjectDescription d = Describe("OUT.DAT", files);
  WriteHeaders(d);
  EXPECT_EQ(Concat(d), 0);
  EXPECT_EQ(ReadAll(TempDir() / "OUT.DAT"), ExpectedContainer("OUT.DAT", files));
}

TEST_F(BuildSteps, EncryptedContainerIsTheKeyFormOfThePlainOne) {
  // Without files the plain container is 50 bytes and the encrypted one 100. With contents of 6
  // and 2 bytes they are 258 and 308.
  for (const std::vector<Packed>& files :
       {std::vector<Packed>{},
        std::vector<Packed>{{"SUB01.TXT", "geheim"}, {"B.BIN", "\x01\x02"}}}) {
    SCOPED_TRACE(files.size());
    const ProjectDescription d = Describe("EXAMP001.DAT", files, /*encrypt=*/true);
    WriteHeaders(d);
    std::vector<std::string> runs;
    const int rc = ConcatContainer(
        d,
        [&](std::string_view a) {
          runs.emplace_back(a);
          return dos::RunCommandInterpreter(a, [](std::string_view) {});
        },
        nullptr);
    EXPECT_EQ(rc, 0);
    // The final DEL names the intermediate file by its full path, unlike the commands that join
    // the plain container, which use bare names. CheckBuildable therefore looks at the directory
    // more strictly when encrypting.
    EXPECT_EQ(runs.back(), "/C DEL " + dir_ + "\\EXAMP001.001");
    // The main head carries the final name EXAMP001.DAT, although the plain container is kept as
    // EXAMP001.001 while it is being encrypted.
    Bytes plain = ExpectedContainer("EXAMP001.DAT", files);
    Bytes expected;
    // The key header is added as it is; the XOR with the key covers the plain container alone, its
    // main head included.
    Append(expected, container::KeyHead::Make(container::EncryptionKey()).Serialise());
    for (std::uint8_t b : plain)
      expected.push_back(static_cast<std::uint8_t>(b ^ container::EncryptionKey()));
    EXPECT_EQ(ReadAll(TempDir() / "EXAMP001.DAT"), expected);
    // 100 is the key header plus the main head, and plain.size() - 50 is everything behind the
    // main head.
    EXPECT_EQ(ReadAll(TempDir() / "EXAMP001.DAT").size(), 100u + (plain.size() - 50));
    EXPECT_FALSE(fs::exists(TempDir() / "EXAMP001.001"));
  }
}

TEST_F(BuildSteps, FinalDelThatCannotStartFailsTheEncryptedBuild) {
  const ProjectDescription d = Describe("EXAMP001.DAT", {{"SUB01.TXT", "x"}}, true);
  WriteHeaders(d);
  int count = 0;
  const int rc = ConcatContainer(
      d,
      [&](std::string_view a) {
        // The prefix with the directory matches the DEL of the intermediate file but not the first
        // DEL, which uses the bare container name. If the first one matched, the count would stop
        // at 1.
        ++count;
        return a.starts_with("/C DEL " + dir_)
                   ? 2
                   : dos::RunCommandInterpreter(a, [](std::string_view) {});
      },
      nullptr);
  EXPECT_EQ(rc, 2);
  EXPECT_EQ(count, 6);  // the five of one file, then the DEL of the intermediate file
}

TEST_F(BuildSteps, InterpreterThatCannotStartFailsWithItsCode) {
  const ProjectDescription d = Describe("OUT.DAT", {{"SUB01.TXT", "x"}});
  WriteHeaders(d);
  // The path lies inside the scratch folder, where nothing has that name, so the start itself
  // fails. It already fails at the first command, so no copy creates OUT.DAT, and Concat passes
  // the start's code on unchanged.
  setenv("COMSPEC", (TempDir() / "nothing-here").c_str(), 1);
  EXPECT_EQ(Concat(d), 2);
  EXPECT_FALSE(fs::exists(TempDir() / "OUT.DAT"));
}

// The interpreter does not report a copy that ran but failed; the chain checks the effects
// itself, so these builds are failures, not successes.
TEST_F(BuildSteps, CopiesThatRanButFailedAreNoticed) {
  // spoil gets the scratch folder and runs after the headers are written and before the chain
  // starts, so the headers describe files that have since changed.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    int code;
    const char* said;
  };
  // The measured container is 50 + 200 + 6 = 256 bytes. Growing SUB02.TXT from 3 to 10 bytes makes
  // it 263, and losing SUB01.TXT makes it 253. The locked old container has exactly 256 bytes, so
  // comparing sizes alone would take it for the new one; the failed deletion has to be noticed by
  // itself.
  const std::vector<Case> cases = {
      {"a file grew after it was measured",
       [](const fs::path& d) { WriteAll(d / "SUB02.TXT", "longer now"); }, dos::kDiskWriteError,
       "Container unvollständig - OUT.DAT"},
      {"a file vanished after it was measured",
       [](const fs::path& d) { fs::remove(d / "SUB01.TXT"); }, dos::kDiskWriteError,
       "Container unvollständig - OUT.DAT"},
      {"the old container cannot be deleted",
       [](const fs::path& d) {
         WriteAll(d / "OUT.DAT", std::string(256, 'o'));
         chmod((d / "OUT.DAT").c_str(), 0444);
       },
       dos::kAccessDenied, "Datei konnte nicht gelöscht werden - OUT.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The paths are collected before anything is removed, because it is unspecified whether a
    // directory iterator sees changes made while it runs.
    std::vector<fs::path> old;
    for (const auto& e : fs::directory_iterator(TempDir())) old.push_back(e.path());
    for (const fs::path& p : old) {
      chmod(p.c_str(), 0644);
      fs::remove(p);
    }
    // Encryption is switched on so that a chain that went on after the failure would leave a trace
    // in OUT.001.
    const ProjectDescription d =
        Describe("OUT.DAT", {{"SUB01.TXT", "one"}, {"SUB02.TXT", "two"}}, true);
    WriteHeaders(d);
    c.spoil(TempDir());
    std::string said;
    EXPECT_EQ(Concat(d, &said), c.code);
    // The expected text is UTF-8 in the source while the program speaks code page 437, where ä and
    // ö are one byte each, so it is converted before the search.
    EXPECT_NE(said.find(dos::Utf8ToCp437(c.said)), std::string::npos) << said;
    // Nothing broken is encrypted.
    EXPECT_FALSE(fs::exists(TempDir() / "OUT.001"));
  }
}

TEST_F(BuildSteps, DescriptionsThatCannotBeBuiltAreRefused) {
  // CheckBuildable gets a description built from these values alone. The files need not exist,
  // which is how sizes near 2 GiB can be tried without writing them.
  struct Case {
    const char* what;
    std::string proj;
    std::vector<std::pair<std::string, std::int32_t>> files;
    bool encrypt;
    std::string dir;
    int code;
    const char* message;
  };
  // One list is just over the limit of 999 entries and the other exactly on it. Repeating one name
  // is allowed, so the count alone decides.
  std::vector<std::pair<std::string, std::int32_t>> many(1000, {"A.TXT", 1});
  std::vector<std::pair<std::string, std::int32_t>> most(999, {"A.TXT", 1});
  // The case past 32 bits adds up to 2 * 2147483647 + 10 + 350 = 4294967654, which a 32-bit sum
  // would wrap to a harmless 358. Around 2 GiB, 2147483497 bytes fit a plain container, one byte
  // more reaches 2^31, and so does the same file with the 50 bytes of the key header. A directory
  // with a blank or wildcard is refused when encrypting, where the path enters a DEL command,
  // while the plain build accepts the blank.
  const std::vector<Case> cases = {
      {"buildable", "OUT.DAT", {{"A.TXT", 3}}, true, "C:\\WORK\\", 0, ""},
      {"999 files", "OUT.DAT", most, false, "", 0, ""},
      {"1000 files", "OUT.DAT", many, false, "", dos::kInvalidFormat,
       "Zu viele Dateien im Projekt (höchstens 999)"},
      {"unmeasured file",
       "OUT.DAT",
       {{"A.TXT", 3}, {"gone.txt", kSizeUnknown}},
       false,
       "",
       dos::kFileNotFound,
       "Datei nicht gefunden - GONE.TXT"},
      {"file name that would change the command",
       "OUT.DAT",
       {{"A.TXT X.TXT", 3}},
       false,
       "",
       dos::kInvalidFormat,
       "Ungültiger Dateiname - A.TXT X.TXT"},
      {"file name with a switch",
       "OUT.DAT",
       {{"/Y", 3}},
       false,
       "",
       dos::kInvalidFormat,
       "Ungültiger Dateiname - /Y"},
      {"file in another directory",
       "OUT.DAT",
       {{"..\\A.TXT", 3}},
       false,
       "",
       dos::kInvalidFormat,
       "Ungültiger Dateiname - ..\\A.TXT"},
      {"container name with a plus",
       "A+B.DAT",
       {},
       false,
       "",
       dos::kInvalidFormat,
       "Ungültiger Dateiname - A+B.DAT"},
      {"no container name", "", {}, false, "", dos::kInvalidFormat, "Ungültiger Dateiname - "},
      {"container past 32 bits",
       "OUT.DAT",
       {{"A.BIN", 0x7FFFFFFF}, {"B.BIN", 0x7FFFFFFF}, {"C.BIN", 10}},
       false,
       "",
       dos::kInvalidFormat,
       "Container zu groß (2 GiB oder mehr, die Grenze des Formats liegt darunter) - OUT.DAT"},
      // 50 + 100 + 2147483497 = 2^31 - 1: the largest plain container the format holds.
      {"plain container one byte below 2 GiB",
       "OUT.DAT",
       {{"A.BIN", 2147483497}},
       false,
       "",
       0,
       ""},
      {"encrypted container, its key header taking it to 2 GiB",
       "OUT.DAT",
       {{"A.BIN", 2147483497}},
       true,
       "C:\\WORK\\",
       dos::kInvalidFormat,
       "Container zu groß (2 GiB oder mehr, die Grenze des Formats liegt darunter) - OUT.DAT"},
      {"plain container of exactly 2 GiB",
       "OUT.DAT",
       {{"A.BIN", 2147483498}},
       false,
       "",
       dos::kInvalidFormat,
       "Container zu groß (2 GiB oder mehr, die Grenze des Formats liegt darunter) - OUT.DAT"},
      {"encrypted in a directory with a blank",
       "OUT.DAT",
       {},
       true,
       "C:\\MY WORK\\",
       dos::kPathNotFound,
       "Ungültiger Verzeichnisname - C:\\MY WORK\\"},
      {"encrypted in a directory with a wildcard",
       "OUT.DAT",
       {},
       true,
       "C:\\W*\\",
       dos::kPathNotFound,
       "Ungültiger Verzeichnisname - C:\\W*\\"},
      {"encrypted in a directory with a long name",
       "OUT.DAT",
       {},
       true,
       "C:\\TMP\\ZELMO-APP-AB12CD\\",
       0,
       ""},
      {"plain in a directory with a blank", "OUT.DAT", {}, false, "C:\\MY WORK\\", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectDescription d;
    d.Proj = c.proj;
    d.Dir = c.dir;
    d.Encrypt = c.encrypt;
    for (const auto& [name, size] : c.files) AddFileEntry(d, name, size);
    std::string message;
    EXPECT_EQ(CheckBuildable(d, &message), c.code);
    // For a description that can be built the expected text is empty, so this also checks that
    // success leaves no message behind.
    EXPECT_EQ(message, dos::Utf8ToCp437(c.message));
  }
}

TEST_F(BuildSteps, OffsetsAndSizeFollowTheMeasuredSizes) {
  ProjectDescription d;
  d.Proj = "OUT.DAT";
  // The middle entry is empty, so the third offset must grow by the record alone.
  for (std::int32_t size : {10, 0, 7}) AddFileEntry(d, "A.TXT", size);
  EXPECT_EQ(ContainerSize(d), 50u + 300u + 17u);
  // Entries count from 1. The first SubHead is at 50 + 3 * 50 = 200, the second at 200 + 50 + 10 =
  // 260 and the third at 260 + 50 + 0 = 310.
  EXPECT_EQ(EntryOffset(d, 1), 200u);
  EXPECT_EQ(EntryOffset(d, 2), 260u);
  EXPECT_EQ(EntryOffset(d, 3), 310u);
}

using BuildStepsDeathTest = BuildSteps;

// A temporary file that cannot be written or deleted ends the program with the I/O error.
TEST_F(BuildStepsDeathTest, TemporaryFileFailuresEndTheProgramWithTheIoCode) {
  // In this style the child starts the test program again and repeats the test up to the statement
  // that must exit, so it makes its own scratch folder and read-only file. The exit ends the child
  // and the test itself goes on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ProjectDescription d = Describe("OUT.DAT", {{"SUB01.TXT", "x"}});
  WriteAll(TempDir() / "MAINHEAD.001", "old");
  chmod((TempDir() / "MAINHEAD.001").c_str(), 0444);
  EXPECT_EXIT(WriteMainHead(d), ::testing::ExitedWithCode(dos::kAccessDenied), "");
  // WriteSubHeads has not run here, so SUBHEAD.001 does not exist and the deletion itself fails.
  EXPECT_EXIT(DeleteSubHeads(1), ::testing::ExitedWithCode(dos::kFileNotFound), "");
}

}  // namespace
}  // namespace project

namespace project {
namespace {

// A link planted under the name of a header file or of the encryption's intermediate file:
// the build removes the link and writes a file of its own; the link's target stays as it was.
TEST_F(BuildSteps, LinksUnderTheBuildsOwnNamesAreRemovedNeverFollowed) {
  fs::create_directory(TempDir() / "OUTSIDE");
  const fs::path target = TempDir() / "OUTSIDE" / "target.txt";
  const char* names[] = {"MAINHEAD.001", "MAINFOLL.001", "SUBHEAD.001", "OUT.001"};
  // The links may be made before their target exists. The target is filled afterwards and
  // directly, so its content is known before the build starts.
  for (const char* name : names) fs::create_symlink(target, TempDir() / name);
  WriteAll(target, "precious");
  const ProjectDescription d = Describe("OUT.DAT", {{"A.TXT", "abc"}}, true);
  WriteHeaders(d);
  for (const char* name : {"MAINHEAD.001", "MAINFOLL.001", "SUBHEAD.001"}) {
    // symlink_status looks at the name itself. A plain is_regular_file on the path would follow a
    // link and accept one that still points at the target.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(TempDir() / name))) << name;
    EXPECT_EQ(fs::file_size(TempDir() / name), 50u) << name;
  }
  EXPECT_EQ(Concat(d), 0);
  // Asking symlink_status makes even a dangling link count as existing, so the name must really be
  // gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(TempDir() / "OUT.001")));
  // Key header, main head, the two records of the one file and its 3 bytes: 203.
  EXPECT_EQ(ReadAll(TempDir() / "OUT.DAT").size(), 50u + 50u + 100u + 3u);
  EXPECT_EQ(ReadAll(target), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
}

// KeyEncryptFile writes its destination as a file of its own, also where a link stood.
TEST_F(BuildSteps, EncryptionReplacesALinkAtTheDestinationWithoutFollowingIt) {
  fs::create_directory(TempDir() / "OUTSIDE");
  WriteAll(TempDir() / "PLAIN.BIN", "plain");
  WriteAll(TempDir() / "OUTSIDE" / "target.txt", "precious");
  fs::create_symlink(TempDir() / "OUTSIDE" / "target.txt", TempDir() / "KEYED.DAT");
  // This link points at a file that does not exist. Opening it for writing the ordinary way would
  // create OUTSIDE/new.txt, which the last check rules out.
  fs::create_symlink(TempDir() / "OUTSIDE" / "new.txt", TempDir() / "DANGLE.DAT");
  for (const char* dest : {"KEYED.DAT", "DANGLE.DAT"}) {
    EXPECT_EQ(container::core::KeyEncryptFile("PLAIN.BIN", dest, 7).code, 0) << dest;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(TempDir() / dest))) << dest;
    // The 50 bytes of the key header and the 5 of "plain".
    EXPECT_EQ(fs::file_size(TempDir() / dest), 55u) << dest;
  }
  // Still the 8 bytes of "precious"; a write through the link would have left 55.
  EXPECT_EQ(ReadAll(TempDir() / "OUTSIDE" / "target.txt").size(), 8u);
  EXPECT_FALSE(fs::exists(TempDir() / "OUTSIDE" / "new.txt"));
}

// A file that could not be measured is refused for the reason the user can act on.
TEST_F(BuildSteps, UnmeasuredFilesAreRefusedForTheirRealReason) {
  WriteAll(TempDir() / "HUGE.BIN", "");
  // 5 GiB cut to 32 bits is 1 GiB, which would look like an acceptable size.
  fs::resize_file(TempDir() / "HUGE.BIN", 5ull << 30);  // sparse: no blocks are written
  WriteAll(TempDir() / "TWO.BIN", "");
  // 2^31 bytes is one more than a signed 32-bit size can hold, so this is the smallest file
  // refused for its own size.
  fs::resize_file(TempDir() / "TWO.BIN", 0x80000000ull);
  fs::create_directory(TempDir() / "DIR.TXT");
  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  // two.bin is stored as TWO.BIN, so the file has to be found regardless of letter case; the
  // message gives the name in capitals.
  const Case cases[] = {
      {"GONE.TXT", dos::kFileNotFound, "Datei nicht gefunden - GONE.TXT"},
      {"DIR.TXT", dos::kAccessDenied, "Datei nicht lesbar (Zugriff verweigert) - DIR.TXT"},
      {"HUGE.BIN", dos::kInvalidFormat, "Datei zu groß für den Container (ab 2 GiB) - HUGE.BIN"},
      {"two.bin", dos::kInvalidFormat, "Datei zu groß für den Container (ab 2 GiB) - TWO.BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectDescription d;
    d.Dir = dir_ + "\\";
    d.Proj = "OUT.DAT";
    // Each entry carries the same kSizeUnknown, so the entry cannot tell the cases apart and the
    // reason has to come from the file on disk.
    AddFileEntry(d, c.name, kSizeUnknown);
    std::string message;
    EXPECT_EQ(CheckBuildable(d, &message), c.code);
    EXPECT_EQ(message, dos::Utf8ToCp437(c.message));
  }
}

// The build works only in the folder that holds the script, whatever the spelling of it.
TEST_F(BuildSteps, OnlyTheScriptsOwnFolderIsBuiltIn) {
  fs::create_directory(TempDir() / "OTHER");
  // DOS paths ignore letter case, so the lower-case spelling must count as the same folder.
  std::string lower = dir_;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  struct Case {
    std::string dir;
    int code;
  };
  // The first four are spellings of the script's folder, also by way of "." and "..". The others
  // lead to a subfolder, the parent, the root, another path or nothing that exists; an empty DIR
  // is refused too and does not stand for the current directory.
  const Case cases[] = {
      {dir_ + "\\", 0},
      {lower + "\\", 0},
      {dir_ + "\\.\\", 0},
      {dir_ + "\\OTHER\\..\\", 0},
      {dir_ + "\\OTHER\\", dos::kPathNotFound},
      {"\\", dos::kPathNotFound},
      {"C:\\ETC\\", dos::kPathNotFound},
      {dir_ + "\\..\\", dos::kPathNotFound},
      {dir_ + "\\MISSING\\", dos::kPathNotFound},
      {"", dos::kPathNotFound},
  };
  // Built from somewhere else: the working directory does not decide.
  fs::current_path(TempDir() / "OTHER");
  // OTHER is the current directory from here on, yet its case must still be refused, and the
  // script's folder accepted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    ProjectDescription d;
    d.Dir = c.dir;
    std::string message;
    // TEST.SCT is never created: its path serves to tell which folder the script is in.
    EXPECT_EQ(CheckProjectFolder(d, dir_ + "\\TEST.SCT", &message), c.code);
    if (c.code == 0) {
      EXPECT_TRUE(message.empty());
    } else {
      // The refusal quotes DIR as the description has it, with (keines) in place of an empty one
      // so that the line is not left blank.
      EXPECT_NE(message.find("DIR: " + (c.dir.empty() ? std::string("(keines)") : c.dir)),
                std::string::npos)
          << message;
      // The line end right after the backslash shows that the folder alone is named, without
      // TEST.SCT.
      EXPECT_NE(message.find("Skript: " + dir_ + "\\\r\n"), std::string::npos) << message;
      EXPECT_NE(message.find("\"Projekt bearbeiten\" und OK"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace project
