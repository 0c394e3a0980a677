// The one message table: the API's UTF-8 lines and the programs' code page 437 lines come from
// the same entries.
#include <gtest/gtest.h>

#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/error_table.h"
#include "container/key_file.h"
#include "container/utility.h"
#include "dos/cp437.h"
#include "zelmo/error.hpp"

namespace zelmo {
namespace {

// Checks the error texts from two sides: the lines Message gives for fixed codes and files, and
// its agreement with the text functions in container, which answer for the number held in the
// global container::ErrorNumber. That shared number has to be set before a text function is called
// and put back afterwards. The last test ties the table's numbers, the lookup by number and the
// public code list together.
TEST(LibraryApiMessages, LinesNameTheFileAsTheProgramsDo) {
  struct {
    int code;
    const char* file;
    // Which part of the path appears depends on the code: 2 shows the last part, 3 the folder with
    // its closing slash, 103 the whole path. Upper-casing touches a to z alone, so the ü of
    // übergabe.dat stays small.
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
      {207, "a.dat",
       "Fehler Nr. 207 : Datei A.DAT würde 2 GiB (2147483648 Bytes) erreichen, die Grenze des "
       "Formats."},
      {500, "", "Fehler Nr. 500 : Fehler beim Zugriff auf Tastaturkontroller."},
      {7, "a.dat", "Fehler Nr. 7 : Unbekannter Fehler."},
      {-1, "", "Fehler Nr. -1 : Unbekannter Fehler."},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.code, c.file), c.line) << c.code;
}

// For a detail without a folder the programs' line and the API's line agree, for every number
// a program's chain answers.
TEST(LibraryApiMessages, ProgramsAndApiShareEveryText) {
  // Later tests in this process would see the last number set here. The checks in the loop are
  // EXPECTs, which do not leave the test, so the restoring line is reached.
  const std::int16_t saved = container::ErrorNumber;
  for (const container::ErrorTableEntry& e : container::ErrorTable()) {
    // Without this skip an Api entry would land in the default branch and be compared with the
    // keyboard text.
    if (e.owner == container::ErrorOwner::Api) continue;
    container::ErrorNumber = static_cast<std::int16_t>(Code(e.code));
    dos::String255 line;
    switch (e.owner) {
      case container::ErrorOwner::Standard:
        line = container::StdErrorText("brief.txt");
        break;
      case container::ErrorOwner::KeyFile:
        line = container::KeyErrorText("brief.txt");
        break;
      case container::ErrorOwner::DatFile:
        line = container::DatErrorText("brief.txt");
        break;
      default:
        line = container::KbdErrorText("brief.txt");
        break;
    }
    // The programs' line is in code page 437, so an ö is a different byte there and has to be
    // converted before comparing.
    EXPECT_EQ(dos::Cp437ToUtf8(line.view()), Message(container::Code(e.code), "brief.txt"))
        << container::Code(e.code);
  }
  container::ErrorNumber = saved;
}

// The public list is part of the table; the numbers only the programs meet are not in it.
TEST(LibraryApiMessages, EachNumberOnceAndThePublicListKnown) {
  // Comparing addresses finds duplicates: of two entries sharing a number, the lookup can return
  // just one, and the other fails.
  for (const container::ErrorTableEntry& e : container::ErrorTable())
    EXPECT_EQ(container::FindErrorEntry(container::Code(e.code)), &e) << container::Code(e.code);
  const int listed[] = {
#define ZELMO_LISTED(name, cname, number) number,
      ZELMO_ERROR_CODES(ZELMO_LISTED)
#undef ZELMO_LISTED
  };
  for (int code : listed) {
    EXPECT_TRUE(IsKnownError(code)) << code;
    EXPECT_NE(container::FindErrorEntry(code), nullptr) << code;
  }
  using container::Error;
  for (int code :
       {7, 8000, container::Code(Error::NotKeyFormat), container::Code(Error::KeyboardController),
        container::Code(Error::InvalidAccessCode), container::Code(Error::FileNotOpen)})
    EXPECT_FALSE(IsKnownError(code)) << code;
}

}  // namespace
}  // namespace zelmo
