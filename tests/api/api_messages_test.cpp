// The one message table: the API's UTF-8 lines and the programs' code page 437 lines come from
// the same entries.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/error_table.h"
#include "container/key_file.h"
#include "container/utility.h"
#include "dos/cp437.h"
#include "zelmo/error.hpp"

namespace zelmo {
namespace {

TEST(LibraryApiMessages, LinesNameTheSubjectAsGiven) {
  struct {
    int code;
    std::string subject;
    int systemError;
    std::string line;
  } const cases[] = {
      {0, "", 0, "Fehler Nr. 0 : Es liegt kein Fehler vor, alles OK."},
      {2, "/home/anna/brief.txt", 0, "Fehler Nr. 2 : Datei /home/anna/brief.txt nicht gefunden."},
      {2, "", 0, "Fehler Nr. 2 : Datei nicht gefunden."},
      {3, "/home/anna/brief.txt", 0, "Fehler Nr. 3 : Pfad /home/anna/ nicht gefunden."},
      {3, "brief.txt", 0, "Fehler Nr. 3 : Pfad brief.txt nicht gefunden."},
      {150, "übergabe.dat", 0, "Fehler Nr. 150 : Datei übergabe.dat hat nicht das KEY-Format."},
      {200, "a.dat", 0, "Fehler Nr. 200 : Datei a.dat hat nicht das DAT-Format."},
      {201, "a.dat", 0, "Fehler Nr. 201 : Datei a.dat ist unvollständig."},
      {203, "a.dat", 0,
       "Fehler Nr. 203 : Datei a.dat hat einen beschädigten Kopf einer gepackten Datei."},
      {205, "langername.txt", 0,
       "Fehler Nr. 205 : Name langername.txt ist kein gültiger DOS-Dateiname."},
      {206, "a.dat", 0, "Fehler Nr. 206 : Zu viele Dateien (höchstens 999): a.dat."},
      {207, "a.dat", 0,
       "Fehler Nr. 207 : Datei a.dat würde 2 GiB (2147483648 Bytes) erreichen, die Grenze des "
       "Formats."},
      {208, "", 0, "Fehler Nr. 208 : Ungültiger Parameter."},
      {500, "", 0, "Fehler Nr. 500 : Fehler beim Zugriff auf Tastaturkontroller."},
      {7, "a.dat", 0, "Fehler Nr. 7 : Unbekannter Fehler."},
      {-1, "", 0, "Fehler Nr. -1 : Unbekannter Fehler."},
      // The system's reason, where an errno caused the failure.
      {101, "/srv/out.dat", ENOSPC,
       "Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte: /srv/out.dat (" +
           std::string(std::strerror(ENOSPC)) + ")."},
      {2, "/srv/x", ENOENT,
       "Fehler Nr. 2 : Datei /srv/x nicht gefunden (" + std::string(std::strerror(ENOENT)) + ")."},
      {5, "/srv/x", EACCES,
       "Fehler Nr. 5 : Dateizugriff verweigert: /srv/x (" + std::string(std::strerror(EACCES)) +
           ")."},
      // Control characters and bytes that are no UTF-8 are escaped, the rest stays as it is.
      {2, "a\x1B[2Jb\tc\x7F.dat", 0,
       "Fehler Nr. 2 : Datei a\\x1B[2Jb\\x09c\\x7F.dat nicht gefunden."},
      {2, "gr\xFC\xDF.dat", 0, "Fehler Nr. 2 : Datei gr\\xFC\\xDF.dat nicht gefunden."},
      {2, "\xC0\xAF\xED\xA0\x80\xC2\x85.dat", 0,
       "Fehler Nr. 2 : Datei \\xC0\\xAF\\xED\\xA0\\x80\\xC2\\x85.dat nicht gefunden."},
      {2, "grüße €𝄞.dat", 0, "Fehler Nr. 2 : Datei grüße €𝄞.dat nicht gefunden."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Message(c.code, c.subject, c.systemError), c.line) << c.code << " " << c.subject;
  EXPECT_EQ(Message(Error::DiskWriteError, "x", ENOSPC),
            Status(Error::DiskWriteError, "x", ENOSPC).Message());
}

// For an upper-case detail without a folder the programs' line and the API's line agree, for every
// number a program's chain answers.
TEST(LibraryApiMessages, ProgramsAndApiShareEveryText) {
  const std::int16_t saved = container::ErrorNumber;
  for (const container::ErrorTableEntry& e : container::ErrorTable()) {
    // The API's own numbers never reach a program's chain; and for 3 a program shows the
    // folder of a DOS path (up to its "\\"), the API that of a host path.
    if (e.owner == container::ErrorOwner::Api || e.shape == container::DetailShape::Folder)
      continue;
    container::ErrorNumber = static_cast<std::int16_t>(Code(e.code));
    // The programs upper-case a file's name and name none in a text without one.
    const std::string subject = e.shape == container::DetailShape::None ? "" : "BRIEF.TXT";
    dos::String255 line;
    switch (e.owner) {
      case container::ErrorOwner::Standard:
        line = container::StdErrorText(subject);
        break;
      case container::ErrorOwner::KeyFile:
        line = container::KeyErrorText(subject);
        break;
      case container::ErrorOwner::DatFile:
        line = container::DatErrorText(subject);
        break;
      default:
        line = container::KbdErrorText(subject);
        break;
    }
    EXPECT_EQ(dos::Cp437ToUtf8(line.view()), Message(container::Code(e.code), subject))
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
