// The message lines of the library's message functions and of ReportLine.
#include <gtest/gtest.h>

#include <string>

#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/utility.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

using test_support::Cp437;

// Feeds a table of numbers, detail texts and expected lines to the message functions and compares
// each result byte for byte. The functions read the number from the global ErrorNumber, so every
// test here stores it before the call. Texts are written in UTF-8 and turned into code page 437
// for both the call and the comparison. A second suite sends numbers through ReportLine, which
// falls back to a general line, and a last test checks the cut at 255 characters.
struct MessageCase {
  const char* function;
  ErrorTextFunction fn;
  int number;
  const char* detail;  // UTF-8
  const char* line;    // UTF-8; empty when the function does not know the number
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MessageCase. Without it a failing row is shown as the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.function << " " << c.number << " \"" << c.detail << "\"";
}

class MessageLine : public ::testing::TestWithParam<MessageCase> {};

// Checks two things for each row: the composed line, and that ErrorNumber still holds its value
// afterwards. The second matters because a chain of such functions is asked one after the other
// about the same number.
TEST_P(MessageLine, IsComposedAsTheTableSays) {
  const MessageCase& c = GetParam();
  ErrorNumber = static_cast<std::int16_t>(c.number);
  EXPECT_EQ(c.fn(Cp437(c.detail)).str(), Cp437(c.line));
  EXPECT_EQ(ErrorNumber, c.number) << "a message function only reads the number";
}

// The detail is shown in three ways. Number 2 takes name and extension cut to 8 and 3 letters, so
// langername.text becomes LANGERNA.TEX; number 3 takes only the directory; number 103 takes the
// whole text. An empty detail drops its blank too, while "brief.txt" under number 3 has an empty
// directory and leaves two blanks. A number that belongs to another function gives an empty line:
// 150 is known to KeyErrorText but not to StdErrorText or DatErrorText.
const MessageCase kMessageCases[] = {
    {"Std", StdErrorText, 0, "", "Fehler Nr. 0 : Es liegt kein Fehler vor, alles OK."},
    {"Std", StdErrorText, 2, "c:\\daten\\brief.txt",
     "Fehler Nr. 2 : Datei BRIEF.TXT nicht gefunden."},
    {"Std", StdErrorText, 2, "", "Fehler Nr. 2 : Datei nicht gefunden."},
    {"Std", StdErrorText, 2, "c:\\daten\\langername.text",
     "Fehler Nr. 2 : Datei LANGERNA.TEX nicht gefunden."},
    {"Std", StdErrorText, 2, "a:readme", "Fehler Nr. 2 : Datei README nicht gefunden."},
    {"Std", StdErrorText, 3, "c:\\daten\\brief.txt",
     "Fehler Nr. 3 : Pfad C:\\DATEN\\ nicht gefunden."},
    {"Std", StdErrorText, 3, "brief.txt", "Fehler Nr. 3 : Pfad  nicht gefunden."},
    {"Std", StdErrorText, 3, "", "Fehler Nr. 3 : Pfad nicht gefunden."},
    {"Std", StdErrorText, 4, "x", "Fehler Nr. 4 : Zu viele offene Dateien."},
    {"Std", StdErrorText, 5, "x", "Fehler Nr. 5 : Dateizugriff verweigert."},
    {"Std", StdErrorText, 12, "x", "Fehler Nr. 12 : Ungültiger Zugriffscode."},
    {"Std", StdErrorText, 15, "x", "Fehler Nr. 15 : Ungültiges Laufwerk."},
    {"Std", StdErrorText, 16, "x",
     "Fehler Nr. 16 : Aktuelles Verzeichnis kann nicht gelöscht werden."},
    {"Std", StdErrorText, 17, "x",
     "Fehler Nr. 17 : Umbenennen über Laufwerke hinweg nicht erlaubt."},
    {"Std", StdErrorText, 18, "x", "Fehler Nr. 18 : Keine weiteren Dateien."},
    {"Std", StdErrorText, 100, "x", "Fehler Nr. 100 : Fehler beim Lesen von Diskette/Festplatte."},
    {"Std", StdErrorText, 101, "x",
     "Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte."},
    {"Std", StdErrorText, 102, "x", "Fehler Nr. 102 : Datei-Variable ist keiner Datei zugeordnet."},
    {"Std", StdErrorText, 103, "c:\\daten\\brief.txt",
     "Fehler Nr. 103 : Datei C:\\DATEN\\BRIEF.TXT nicht geöffnet."},
    {"Std", StdErrorText, 103, "", "Fehler Nr. 103 : Datei nicht geöffnet."},
    {"Std", StdErrorText, 103, "übergabe", "Fehler Nr. 103 : Datei üBERGABE nicht geöffnet."},
    {"Std", StdErrorText, 104, "brief.txt",
     "Fehler Nr. 104 : Datei BRIEF.TXT wurde nicht für Leseoperationen geöffnet."},
    {"Std", StdErrorText, 105, "brief.txt",
     "Fehler Nr. 105 : Datei BRIEF.TXT wurde nicht für Schreibeoperationen geöffnet."},
    {"Std", StdErrorText, 106, "x", "Fehler Nr. 106 : Ungültiges numerisches Format."},
    {"Std", StdErrorText, 1, "x", ""},
    {"Std", StdErrorText, 7, "x", ""},
    {"Std", StdErrorText, 150, "x", ""},
    {"Std", StdErrorText, 107, "x", ""},
    {"Key", KeyErrorText, 150, "examp001.dat",
     "Fehler Nr. 150 : Datei EXAMP001.DAT hat nicht das KEY-Format."},
    {"Key", KeyErrorText, 150, "", "Fehler Nr. 150 : Datei hat nicht das KEY-Format."},
    {"Key", KeyErrorText, 200, "examp001.dat", ""},
    {"Key", KeyErrorText, 2, "examp001.dat", ""},
    {"Dat", DatErrorText, 200, "EXAMP001.DAT",
     "Fehler Nr. 200 : Datei EXAMP001.DAT hat nicht das DAT-Format."},
    {"Dat", DatErrorText, 200, "", "Fehler Nr. 200 : Datei hat nicht das DAT-Format."},
    {"Dat", DatErrorText, 150, "EXAMP001.DAT", ""},
    {"Kbd", KbdErrorText, 500, "wird nicht gezeigt",
     "Fehler Nr. 500 : Fehler beim Zugriff auf Tastaturkontroller."},
    {"Kbd", KbdErrorText, 0, "", ""},
    {"Kbd", KbdErrorText, 501, "", ""},
};

// ValuesIn takes the length from the array type, so a new row joins the suite without another
// edit.
INSTANTIATE_TEST_SUITE_P(Library, MessageLine, ::testing::ValuesIn(kMessageCases));

struct ReportLineCase {
  int number;
  const char* line;
};

void PrintTo(const ReportLineCase& c, std::ostream* os) { *os << c.number; }

class ReportLineOfUnknownNumber : public ::testing::TestWithParam<ReportLineCase> {};

// The tests of this process register nothing (those that do run in a child), so every
// number gets the fallback line here.
TEST_P(ReportLineOfUnknownNumber, SaysUnbekannterFehler) {
  ErrorNumber = static_cast<std::int16_t>(GetParam().number);
  EXPECT_EQ(ReportLine("c:\\x.txt").str(), GetParam().line);
}

// Both ends of the 16-bit range are here, so the cast to ErrorNumber keeps each value and the sign
// has to be printed. 150 is a number KeyErrorText can explain, yet the fallback is expected,
// because ReportLine asks only registered functions.
INSTANTIATE_TEST_SUITE_P(
    Library, ReportLineOfUnknownNumber,
    ::testing::Values(ReportLineCase{7, "Fehler Nr. 7 : Unbekannter Fehler."},
                      ReportLineCase{-1, "Fehler Nr. -1 : Unbekannter Fehler."},
                      ReportLineCase{-32768, "Fehler Nr. -32768 : Unbekannter Fehler."},
                      ReportLineCase{32767, "Fehler Nr. 32767 : Unbekannter Fehler."},
                      ReportLineCase{150, "Fehler Nr. 150 : Unbekannter Fehler."}));

TEST(LibraryMessageLine, IsCutAt255Characters) {
  // Number 103 puts the detail in uncut. Under number 2 the name would shrink to eight letters and
  // the line would never reach the limit.
  ErrorNumber = 103;
  const std::string detail(300, 'a');
  const dos::String255 line = StdErrorText(detail);
  const std::string prefix = "Fehler Nr. 103 : Datei ";
  ASSERT_EQ(line.size(), 255u);
  // The prefix has 23 characters, so 255 - 23 = 232 of the 300 letters remain and the closing
  // words of the message fall away.
  EXPECT_EQ(line.str(), prefix + std::string(255 - prefix.size(), 'A'));
}

}  // namespace
}  // namespace zelmo::internal::container
