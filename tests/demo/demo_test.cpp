// zelmodemo run as a program in a scratch folder, and its message function and start-up.
#include <gtest/gtest.h>

#include <string>

#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/startup.h"
#include "container/utility.h"
#include "dos/console.h"
#include "run_demo.h"
#include "support/container/container_test_support.h"

namespace demo {

using namespace test_support;
namespace {

using test_support::Cp437;
using test_support::PackedFileContent;

// Runs the demo program on containers written into a scratch folder and compares its whole output
// and, in most tests, its exit status. The fixture writes the container and starts the program; a
// table of damaged containers reuses it to check which library report ends the run. A good run
// prints the bytes of SUB01.TXT in decimal, then the prompt, then this report, while a failing run
// ends with the library's message and no prompt. The last tests call the demo's message function
// directly and check the registration order in a child process.
const std::string kReport =
    "Fehler Nr. 8002 : Test-Fehler 03 erzeugt, String ÜBERGABESTRING übergeben.\r\n";
const std::string kPrompt = "\r\n\r\n<Taste!>";

class DemoProgram : public ::testing::Test {
 protected:
  // The default environment asks for UTF-8 output, which matches the UTF-8 text of kReport. A test
  // that passes its own list replaces both settings.
  test_support::ChildResult Run(std::initializer_list<std::string> env = {"LANG=C.UTF-8",
                                                                          "LC_ALL=C.UTF-8"}) {
    test_support::ProgramRun run;
    run.program = ZELMODEMO;
    run.folder = folder.Path();
    run.environment = env;
    return test_support::RunProgram(run);
  }
  // Builds the plain container first and applies the key format to the whole of it. The name
  // passed to PlainContainer is the same as that of the file on disk.
  void WriteContainer(const std::vector<PackedFileContent>& subs, std::uint8_t key = 0x5A) {
    test_support::WriteBytes(
        folder / "EXAMP001.DAT",
        test_support::KeyFormat(test_support::PlainContainer("EXAMP001.DAT", subs), key));
  }
  test_support::ScratchFolder folder;
};

TEST_F(DemoProgram, PrintsTheBytesOfSub01AndEndsWithItsTestReport) {
  WriteContainer({{"SUB01.TXT", "Hi"}, {"SUB02.TXT", "zweite Datei"}});
  const auto result = Run();
  EXPECT_EQ(result.output, "72\r\n105\r\n" + kPrompt + kReport);
  // An exit status keeps only the low eight bits of the error number: 8002 - 31 * 256 = 66.
  // Numbers below 256, as in the failure table, come through unchanged.
  EXPECT_EQ(result.exitStatus, 66);
}

TEST_F(DemoProgram, ReadsTheSampleContainerThatTheBuildMakes) {
  test_support::ProgramRun makeExample;
  makeExample.program = ZELMO_MAKE_EXAMPLE;
  makeExample.arguments = {folder.Host()};
  // The working folder differs from the target folder, so the sample can only land in the right
  // place if the program follows its argument.
  makeExample.folder = "/";
  const auto made = test_support::RunProgram(makeExample);
  ASSERT_EQ(made.exitStatus, 0) << made.output;
  EXPECT_FALSE(std::filesystem::exists(folder / "EXAMP001.001"))
      << "the plain intermediate is removed";
  const std::string bytes = test_support::ReadBytes(folder / "EXAMP001.DAT");
  // An assertion, not an expectation, because the lines below take a substring and index byte 6,
  // which a shorter file might not have.
  ASSERT_GE(bytes.size(), 50u);
  EXPECT_EQ(bytes.substr(0, 6), "QX\x01KEY");
  // The key is stored in the byte right behind the six-byte mark.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[6]), container::EncryptionKey());

  const auto result = Run();
  EXPECT_EQ(result.output, "72\r\n105\r\n" + kPrompt + kReport);
  EXPECT_EQ(result.exitStatus, 66);
}

TEST_F(DemoProgram, WritesCodePage437WhereTheLocaleIsNotUtf8) {
  WriteContainer({{"SUB01.TXT", "A"}});
  const auto result = Run({"LANG=C", "LC_ALL=C"});
  // The same report is expected in code page 437, where each umlaut is one byte and not two; the
  // digits and the prompt are plain ASCII and do not change.
  EXPECT_EQ(result.output, "65\r\n" + kPrompt + Cp437(kReport));
  EXPECT_EQ(result.exitStatus, 66);
}

TEST_F(DemoProgram, EmptySub01PrintsNoNumber) {
  // SUB01.TXT stands second, so the program must pass over the first entry, and none of the bytes
  // of xyz may appear.
  WriteContainer({{"ANDERE.TXT", "xyz"}, {"SUB01.TXT", ""}});
  const auto result = Run();
  EXPECT_EQ(result.output, kPrompt + kReport);
  EXPECT_EQ(result.exitStatus, 66);
}

TEST_F(DemoProgram, EveryByteValueIsPrintedInDecimal) {
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    expected += std::to_string(b) + "\r\n";
  }
  // The content includes 0, 10, 13 and 26, so none of these may end the reading or be changed on
  // the way.
  WriteContainer({{"SUB01.TXT", all}}, 0xFF);
  const auto result = Run();
  EXPECT_EQ(result.output, expected + kPrompt + kReport);
}

struct FailureCase {
  const char* what;
  // Called only when present is true, which is why the missing case can hold nullptr here.
  std::function<std::string()> container;  // empty optional: no file at all
  bool present;
  std::string line;
  int status;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

// Gives the container without the key format, so that a test can cut or leave it before KeyFormat
// is applied.
std::string Plain(const std::vector<PackedFileContent>& subs) {
  return test_support::PlainContainer("EXAMP001.DAT", subs);
}

// DemoProgram already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DemoFailure : public DemoProgram, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DemoFailure, EndsWithTheLibrarysReport) {
  const FailureCase& c = GetParam();
  if (c.present) test_support::WriteBytes(folder / "EXAMP001.DAT", c.container());
  const auto result = Run();
  // Nothing is printed before the report: the failure comes before the first byte.
  EXPECT_EQ(result.output, c.line + "\r\n");
  EXPECT_EQ(result.exitStatus, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoFailure,
    ::testing::Values(
        FailureCase{"missing", nullptr, false, "Fehler Nr. 2 : Datei EXAMP001.DAT nicht gefunden.",
                    2},
        FailureCase{"built without encryption",
                    [] {
                      return Plain({{"SUB01.TXT", "Hi"}});
                    },
                    true, "Fehler Nr. 150 : Datei EXAMP001.DAT hat nicht das KEY-Format.", 150},
        FailureCase{"wrong key header",
                    [] {
                      std::string s = test_support::KeyFormat(Plain({{"SUB01.TXT", "Hi"}}), 1);
                      // Bytes 3 to 5 hold KEY in a good file; this makes them KEX and leaves the
                      // rest as it was, which is enough for error 150.
                      s[3] = 'K', s[4] = 'E', s[5] = 'X';
                      return s;
                    },
                    true, "Fehler Nr. 150 : Datei EXAMP001.DAT hat nicht das KEY-Format.", 150},
        FailureCase{"no SUB01.TXT",
                    [] {
                      return test_support::KeyFormat(Plain({{"SUB02.TXT", "Hi"}}), 1);
                    },
                    true, "Fehler Nr. 200 : Datei EXAMP001.DAT hat nicht das DAT-Format.", 200},
        FailureCase{"SUB01.TXT in other case",
                    [] {
                      // The container lookup respects case, so sub01.txt counts as a missing entry
                      // and gives the same error 200.
                      return test_support::KeyFormat(Plain({{"sub01.txt", "Hi"}}), 1);
                    },
                    true, "Fehler Nr. 200 : Datei EXAMP001.DAT hat nicht das DAT-Format.", 200},
        FailureCase{"cut short inside the directory",
                    [] {
                      // The cut is made before KeyFormat, so the key header stays whole and the
                      // failure comes from reading the content, not from the format check.
                      return test_support::KeyFormat(
                          Plain({{"A.TXT", "a"}, {"SUB01.TXT", "Hi"}}).substr(0, 120), 1);
                    },
                    true, "Fehler Nr. 100 : Fehler beim Lesen von Diskette/Festplatte.", 100},
        FailureCase{"cut short inside the main header",
                    [] {
                      return test_support::KeyFormat(Plain({{"SUB01.TXT", "Hi"}}).substr(0, 20), 1);
                    },
                    true, "Fehler Nr. 100 : Fehler beim Lesen von Diskette/Festplatte.", 100},
        FailureCase{
            "cut right after the sub-file header",
            [] {
              // With one entry, the content of the sub-file starts at offset 150, so both bytes of
              // Hi are gone.
              return test_support::KeyFormat(Plain({{"SUB01.TXT", "Hi"}}).substr(0, 150), 1);
            },
            true, "Fehler Nr. 100 : Fehler beim Lesen von Diskette/Festplatte.", 100}));

TEST_F(DemoProgram, CutShortInsideTheSubFilePrintsWhatThereIsThenFails) {
  // 150 + 3 leaves the first three bytes of Hallo, printed as 72, 97 and 108. The read error comes
  // only after them, so the output already written stays in front of the report.
  test_support::WriteBytes(
      folder / "EXAMP001.DAT",
      test_support::KeyFormat(Plain({{"SUB01.TXT", "Hallo"}}).substr(0, 150 + 3), 0x21));
  const auto result = Run();
  EXPECT_EQ(result.output,
            "72\r\n97\r\n108\r\nFehler Nr. 100 : Fehler beim Lesen von Diskette/Festplatte.\r\n");
  EXPECT_EQ(result.exitStatus, 100);
}

TEST_F(DemoProgram, ContainerNameFromAnotherFolderIsNotSeen) {
  std::filesystem::create_directory(folder / "UNTER");
  test_support::WriteBytes(folder / "UNTER" / "EXAMP001.DAT",
                           test_support::KeyFormat(Plain({{"SUB01.TXT", "Hi"}}), 1));
  const auto result = Run();
  EXPECT_EQ(result.output, "Fehler Nr. 2 : Datei EXAMP001.DAT nicht gefunden.\r\n");
  EXPECT_EQ(result.exitStatus, 2);
}

struct DemoTextCase {
  int number;
  // Written in UTF-8 like the expected line; the test converts both to code page 437 before
  // comparing.
  const char* detail;
  const char* line;
};

void PrintTo(const DemoTextCase& c, std::ostream* os) {
  *os << c.number << " \"" << c.detail << '"';
}

class DemoErrorTextLine : public ::testing::TestWithParam<DemoTextCase> {};

TEST_P(DemoErrorTextLine, AnswersTheDemosOwnNumbers) {
  // DemoErrorText takes the number from this global and only the detail as its argument, so it
  // must be set first.
  container::ErrorNumber = static_cast<std::int16_t>(GetParam().number);
  EXPECT_EQ(DemoErrorText(Cp437(GetParam().detail)).str(), Cp437(GetParam().line));
}

// 8000 ignores the detail, while 8001 and 8002 show it in upper case. An empty detail leaves no
// double space before the next word. Other numbers give an empty line.
INSTANTIATE_TEST_SUITE_P(
    Demo, DemoErrorTextLine,
    ::testing::Values(
        DemoTextCase{8000, "wird nicht gezeigt",
                     "Fehler Nr. 8000 : Test-Fehler 01 erzeugt, kein String übergeben."},
        DemoTextCase{8001, "Übergabestring",
                     "Fehler Nr. 8001 : Test-Fehler 02 erzeugt, String ÜBERGABESTRING übergeben."},
        DemoTextCase{8001, "", "Fehler Nr. 8001 : Test-Fehler 02 erzeugt, String übergeben."},
        DemoTextCase{8002, "Übergabestring",
                     "Fehler Nr. 8002 : Test-Fehler 03 erzeugt, String ÜBERGABESTRING übergeben."},
        DemoTextCase{8002, "übergabe",
                     "Fehler Nr. 8002 : Test-Fehler 03 erzeugt, String üBERGABE übergeben."},
        DemoTextCase{8003, "x", ""}, DemoTextCase{200, "x", ""}, DemoTextCase{0, "", ""}));

TEST(DemoStartup, ChainsStandInTheDemosOrder) {
  // The registration runs in a child process, so the chains of the test process stay untouched.
  // The library starts before the demo, which puts the demo's own entries last.
  auto child = test_support::RunInChild([] {
    container::StartLibraryForDemo();
    StartDemo();
    const container::CleanupProcedure cleanups[] = {container::ApplyTypematic,
                                                    container::ResetTextMode, container::KeyCleanup,
                                                    container::DatCleanup, DemoCleanup};
    const container::ErrorTextFunction texts[] = {container::KbdErrorText, container::StdErrorText,
                                                  container::KeyErrorText, container::DatErrorText,
                                                  DemoErrorText};
    // Both ends of each chain are passed, so a missing or additional entry fails the comparison as
    // well as a wrong order.
    const bool same =
        std::equal(std::begin(cleanups), std::end(cleanups),
                   container::RegisteredCleanups().begin(),
                   container::RegisteredCleanups().end()) &&
        std::equal(std::begin(texts), std::end(texts), container::RegisteredErrorTexts().begin(),
                   container::RegisteredErrorTexts().end());
    // The verdict travels back as the child's output, which the parent compares.
    dos::ConsoleWrite(same ? "in order" : "out of order");
    dos::ConsoleFlush();
  });
  EXPECT_EQ(child.output, "in order");
}

}  // namespace
}  // namespace demo
