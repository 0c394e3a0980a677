// The chains and the report. Everything that registers or reports runs in a child process:
// registrations last until the process ends, and a report ends it.
#include <gtest/gtest.h>

#include <string>

#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/startup.h"
#include "container/utility.h"
#include "dos/console.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

using test_support::RunInChild;

// Registers clean-ups and error-text functions in a child process, lets it report or list them,
// and compares its output and exit status in the parent. The helper functions write a marker when
// they are called, so the output shows who ran and in which order. Registration order decides both
// the order of the clean-ups and the order in which the texts are asked for. A child whose
// function returns flushes the console itself; one that reports an error ends inside ReportError.
void CleanupA() { dos::ConsoleWrite("A|"); }
// Wiping the number here shows that a report takes it before the clean-ups run: the line and the
// exit status expected afterwards still belong to number 2.
void CleanupB() {
  dos::ConsoleWrite("B|");
  ErrorNumber = 0;  // as the keyboard clean-up does; the exit status must not follow it
}
// An empty string means the number is not known here, and the search goes on to the next function.
dos::String255 Silent(std::string_view) {
  dos::ConsoleWrite("silent|");
  return {};
}
// Supplies only the words around the detail. DetailMessage adds the number in front and sets the
// file name in capitals, giving "Fehler Nr. 42 : Zweiundvierzig DATEI.TXT !".
dos::String255 Knows42(std::string_view detail) {
  dos::ConsoleWrite("knows42|");
  if (ErrorNumber != 42) return {};
  return DetailMessage("Zweiundvierzig ", detail, "!");
}
// Stands behind Knows42 in the chain, so for 42 neither its marker nor its text may appear. For 43
// it is asked as the last one.
dos::String255 AlsoKnows42(std::string_view) {
  dos::ConsoleWrite("also42|");
  return ErrorNumber == 42 ? dos::String255("zu spät") : dos::String255();
}

TEST(LibraryErrorText, AsksTheChainInOrderAndStopsAtTheFirstAnswer) {
  auto child = RunInChild([] {
    RegisterErrorText(Silent);
    RegisterErrorText(Knows42);
    RegisterErrorText(AlsoKnows42);
    ErrorNumber = 42;
    dos::ConsoleWrite(ErrorText("datei.txt"));
    dos::ConsoleWrite("#");
    ErrorNumber = 43;
    // ErrorText finishes before the outer ConsoleWrite begins, so the three markers stand in front
    // of the bracket. The brackets make the empty answer visible.
    dos::ConsoleWrite("[" + ErrorText("datei.txt").str() + "]");
    dos::ConsoleFlush();
  });
  EXPECT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.output,
            "silent|knows42|Fehler Nr. 42 : Zweiundvierzig DATEI.TXT !#"
            "silent|knows42|also42|[]");
}

TEST(LibraryReportError, WithNumberZeroReturnsAndDoesNothing) {
  auto child = RunInChild([] {
    // Had the clean-ups run for number zero, "A|" would stand before "returned".
    RegisterCleanup(CleanupA);
    StartErrorReporting();
    ErrorNumber = 0;
    ReportError("c:\\daten\\brief.txt");
    dos::ConsoleWrite("returned");
    dos::ConsoleFlush();
  });
  EXPECT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.output, "returned");
}

TEST(LibraryReportError, RunsCleanupsInOrderThenWritesTheLineAndExits) {
  auto child = RunInChild([] {
    RegisterCleanup(CleanupA);
    StartErrorReporting();
    RegisterCleanup(CleanupB);
    ErrorNumber = 2;
    ReportError("c:\\daten\\brief.txt");
    // Reached only if ReportError came back; the expected output has no such word.
    dos::ConsoleWrite("returned");
  });
  EXPECT_EQ(child.exitStatus, 2);
  EXPECT_EQ(child.output, "A|B|Fehler Nr. 2 : Datei BRIEF.TXT nicht gefunden.\r\n");
}

TEST(LibraryReportError, UnknownNumberGetsTheFallbackLine) {
  auto child = RunInChild([] {
    StartErrorReporting();
    ErrorNumber = -1;
    ReportError("x");
  });
  EXPECT_EQ(child.exitStatus, 255);
  EXPECT_EQ(child.output, "Fehler Nr. -1 : Unbekannter Fehler.\r\n");
}

class ReportExitStatus : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ReportExitStatus, IsTheLowEightBitsOfTheNumber) {
  const auto [number, status] = GetParam();
  // C++17 does not let a lambda capture a structured binding by its plain name, so an init-capture
  // copies it.
  auto child = RunInChild([number = number] {
    StartLibraryForDemo();  // its keyboard clean-up sets ErrorNumber to 0 on the way
    ErrorNumber = static_cast<std::int16_t>(number);
    ReportError("");
  });
  EXPECT_EQ(child.exitStatus, status) << child.output;
}

// A process hands only eight bits of its status to the parent: 500 = 256 + 244 gives 244, 8002 =
// 31 * 256 + 66 gives 66, and -1 has all bits set and gives 255.
INSTANTIATE_TEST_SUITE_P(Library, ReportExitStatus,
                         ::testing::Values(std::pair{2, 2}, std::pair{150, 150},
                                           std::pair{200, 200}, std::pair{500, 244},
                                           std::pair{8002, 66}, std::pair{-1, 255},
                                           std::pair{101, 101}));

// Compares function pointers. A procedure missing from the list becomes "?" and so fails the
// comparison of the order instead of being passed over.
template <typename Fn>
std::string NameOf(Fn fn, std::initializer_list<std::pair<Fn, const char*>> names) {
  for (const auto& [f, name] : names)
    if (f == fn) return name;
  return "?";
}

// Has to be called inside the child, where the registrations were made. Each name is followed by a
// blank, which is why the expected texts have one before the slash and at the end.
std::string CleanupNames() {
  std::string names;
  for (CleanupProcedure p : RegisteredCleanups())
    names += NameOf<CleanupProcedure>(p, {{ApplyTypematic, "ApplyTypematic"},
                                          {ResetTextMode, "ResetTextMode"},
                                          {KeyCleanup, "KeyCleanup"},
                                          {DatCleanup, "DatCleanup"},
                                          {CleanupA, "Editor"}}) +
             " ";
  return names;
}

std::string ErrorTextNames() {
  std::string names;
  for (ErrorTextFunction f : RegisteredErrorTexts())
    names += NameOf<ErrorTextFunction>(f, {{KbdErrorText, "KbdErrorText"},
                                           {StdErrorText, "StdErrorText"},
                                           {KeyErrorText, "KeyErrorText"},
                                           {DatErrorText, "DatErrorText"}}) +
             " ";
  return names;
}

TEST(LibraryStartup, EditorOrderLeavesRoomForTheEditorsOwnUnit) {
  auto child = RunInChild([] {
    StartEditorLibraryCore();
    RegisterCleanup(CleanupA);  // stands for the editor's unit started in between
    StartEditorLibraryFiles();
    dos::ConsoleWrite(CleanupNames() + "/ " + ErrorTextNames());
    dos::ConsoleFlush();
  });
  // The editor's entry lands between the two halves of the startup. Unlike the demo order below,
  // there is no keyboard entry in either chain.
  EXPECT_EQ(child.output,
            "ResetTextMode Editor KeyCleanup DatCleanup / StdErrorText KeyErrorText DatErrorText ");
}

TEST(LibraryStartup, DemoOrderOfTheLibraryUnits) {
  auto child = RunInChild([] {
    StartLibraryForDemo();
    dos::ConsoleWrite(CleanupNames() + "/ " + ErrorTextNames());
    dos::ConsoleFlush();
  });
  EXPECT_EQ(child.output,
            "ApplyTypematic ResetTextMode KeyCleanup DatCleanup / "
            "KbdErrorText StdErrorText KeyErrorText DatErrorText ");
}

TEST(LibraryStartup, ZeroFillsTheDefaultFiles) {
  auto child = RunInChild([] {
    // Values other than zero go in first; fields that were zero already would pass the check even
    // if the startup cleared nothing.
    DefaultKeyFile.Assigned = 1;
    DefaultKeyFile.RecSize = 9;
    DefaultDatFile.Assigned = 1;
    DefaultDatFile.Pos = 5;
    DefaultDatFile.SubName = "X";
    StartLibraryForDemo();
    // Looks only at the five fields set above, so other fields of the two records are not covered.
    const bool clear = DefaultKeyFile.Assigned == 0 && DefaultKeyFile.RecSize == 0 &&
                       DefaultDatFile.Assigned == 0 && DefaultDatFile.Pos == 0 &&
                       DefaultDatFile.SubName.empty();
    dos::ConsoleWrite(clear ? "clear" : "dirty");
    dos::ConsoleFlush();
  });
  EXPECT_EQ(child.output, "clear");
}

}  // namespace
}  // namespace zelmo::internal::container
