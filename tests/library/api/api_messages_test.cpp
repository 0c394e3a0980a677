// The one message table: the API's UTF-8 lines and the programs' code page 437 lines come from
// the same entries.
#include <gtest/gtest.h>

#include "dos/cp437.h"
#include "library/dat_file.h"
#include "library/error_report.h"
#include "library/error_table.h"
#include "library/key_file.h"
#include "library/utility.h"
#include "zelmo/error.hpp"

namespace zelmo::test {
namespace {

// Each row pairs a number and a file detail with the exact line expected. The rows fix which part
// of a path is shown: number 2 keeps only the name after the last slash, number 3 only the folder,
// and number 103 the whole detail. Only ASCII letters are raised, so übergabe.dat becomes
// üBERGABE.DAT. A detail without a folder leaves two blanks in the line for number 3.
TEST(LibraryApiMessages, LinesNameTheFileAsTheProgramsDo) {
  struct {
    int code;
    const char* file;
    const char* line;
  } const cases[] = {
      {0, "", "Fehler Nr. 0 : Es liegt kein Fehler vor, alles OK."},
      {2, "/home/anna/brief.txt", "Fehler Nr. 2 : Datei BRIEF.TXT nicht gefunden."},
      {2, "", "Fehler Nr. 2 : Datei nicht gefunden."},
      {3, "/home/anna/brief.txt", "Fehler Nr. 3 : Pfad /HOME/ANNA/ nicht gefunden."},
      {3, "brief.txt", "Fehler Nr. 3 : Pfad  nicht gefunden."},
      {103, "daten/brief.txt", "Fehler Nr. 103 : Datei DATEN/BRIEF.TXT nicht geöffnet."},
      {150, "übergabe.dat", "Fehler Nr. 150 : Datei üBERGABE.DAT hat nicht das KEY-Format."},
      {200, "a.dat", "Fehler Nr. 200 : Datei A.DAT hat nicht das DAT-Format."},
      {201, "a.dat", "Fehler Nr. 201 : Datei A.DAT ist unvollständig."},
      {202, "a.dat", "Fehler Nr. 202 : Datei A.DAT hat ein beschädigtes Verzeichnis."},
      {203, "a.dat",
       "Fehler Nr. 203 : Datei A.DAT hat einen beschädigten Kopf einer gepackten Datei."},
      {205, "langername.txt",
       "Fehler Nr. 205 : Name LANGERNAME.TXT ist kein gültiger DOS-Dateiname."},
      {206, "a.dat", "Fehler Nr. 206 : Zu viele Dateien (höchstens 999)."},
      {207, "a.dat", "Fehler Nr. 207 : Datei A.DAT würde größer als 4 GiB."},
      {500, "", "Fehler Nr. 500 : Fehler beim Zugriff auf Tastaturkontroller."},
      {7, "a.dat", "Fehler Nr. 7 : Unbekannter Fehler."},
      {-1, "", "Fehler Nr. -1 : Unbekannter Fehler."},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.code, c.file), c.line) << c.code;
}

// For a detail without a folder the programs' line and the API's line agree, for every number
// a program's chain answers.
TEST(LibraryApiMessages, ProgramsAndApiShareEveryText) {
  // The programs' text functions take no number as an argument; the test passes it through the
  // global ErrorNumber, which has to be put back for the tests that follow in this process.
  const std::int16_t saved = ErrorNumber;
  for (const ErrorTableEntry& e : ErrorTable()) {
    // Entries owned by the API have no matching text function among the programs, so there is
    // nothing to compare.
    if (e.owner == ErrorOwner::Api) continue;
    ErrorNumber = static_cast<std::int16_t>(Code(e.code));
    dos::String255 line;
    switch (e.owner) {
      case ErrorOwner::Standard:
        line = StdErrorText("brief.txt");
        break;
      case ErrorOwner::KeyFile:
        line = KeyErrorText("brief.txt");
        break;
      case ErrorOwner::DatFile:
        line = DatErrorText("brief.txt");
        break;
      default:
        line = KbdErrorText("brief.txt");
        break;
    }
    // The program line holds umlauts as single code page 437 bytes, so it is converted before it
    // can equal the UTF-8 message.
    EXPECT_EQ(dos::Cp437ToUtf8(line.view()), Message(Code(e.code), "brief.txt")) << Code(e.code);
  }
  ErrorNumber = saved;
}

// The public list is part of the table; the numbers only the programs meet are not in it.
TEST(LibraryApiMessages, EachNumberOnceAndThePublicListKnown) {
  // Comparing addresses catches duplicates: if two entries shared a number, the lookup could
  // return only one of them and the other would fail.
  for (const ErrorTableEntry& e : ErrorTable())
    EXPECT_EQ(FindErrorEntry(Code(e.code)), &e) << Code(e.code);
  // The macro list expands to its bare numbers, so a code added to it is checked here without a
  // change to the test.
  const int listed[] = {
#define ZELMO_LISTED(name, cname, number) number,
      ZELMO_ERROR_CODES(ZELMO_LISTED)
#undef ZELMO_LISTED
  };
  for (int code : listed) {
    EXPECT_TRUE(IsKnownError(code)) << code;
    EXPECT_NE(FindErrorEntry(code), nullptr) << code;
  }
  for (int code : {7, 8000, Code(ErrorCode::NotKeyFormat), Code(ErrorCode::KeyboardController),
                   Code(ErrorCode::InvalidAccessCode), Code(ErrorCode::FileNotOpen)})
    EXPECT_FALSE(IsKnownError(code)) << code;
}

}  // namespace
}  // namespace zelmo::test
