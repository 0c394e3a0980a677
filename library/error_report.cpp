/*
 * Turns the number in ErrorNumber into a message line and ends the program with it. Units add
 * clean-ups and text functions to two chains, both walked in the order of registration.
 * ReportError makes the line, runs the clean-ups, clears the screen, writes the line and exits.
 * StartErrorReporting enters the library's own text reset and message table.
 */
#include "library/error_report.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "dos/console.h"
#include "dos/cp437.h"
#include "library/utility.h"

namespace zelmo {

using namespace dos::literals;

// Shared by the whole report: 0 means no error, and the text functions read the number from here
// instead of taking it as an argument.
std::int16_t ErrorNumber = 0;

namespace {

// Function-local statics, so that a unit may register before this one has started (and
// before any other static object of this library is constructed).
std::vector<CleanupProcedure>& CleanupChain() {
  static std::vector<CleanupProcedure> chain;
  return chain;
}
std::vector<ErrorTextFunction>& ErrorTextChain() {
  static std::vector<ErrorTextFunction> chain;
  return chain;
}

dos::ShortString<8> Decimal(long value) {
  // ErrorNumber has 16 bits, so the longest text is "-32768" with six characters, and eight are
  // enough. to_chars writes no closing zero; the length comes from result.ptr.
  char digits[8];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return dos::ShortString<8>(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace

void RegisterCleanup(CleanupProcedure procedure) { CleanupChain().push_back(procedure); }

void RegisterErrorText(ErrorTextFunction function) { ErrorTextChain().push_back(function); }

void RunCleanups() {
  // Indexed, not iterated: a clean-up that registers another must not invalidate the walk.
  auto& chain = CleanupChain();
  // The size is read again on each pass, so a clean-up added during the walk still runs in it.
  for (std::size_t i = 0; i < chain.size(); ++i) chain[i]();
}

// The first function with a non-empty answer wins, so an earlier registration takes precedence
// over a later one for the same number.
dos::String255 ErrorText(std::string_view detail) {
  auto& chain = ErrorTextChain();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    dos::String255 answer = chain[i](detail);
    if (!answer.empty()) return answer;
  }
  return {};
}

// Both views look straight into the chains; a later registration can move the storage and leave
// them dangling.
std::span<const CleanupProcedure> RegisteredCleanups() { return CleanupChain(); }
std::span<const ErrorTextFunction> RegisteredErrorTexts() { return ErrorTextChain(); }

dos::String255 ErrorPrefix() {
  dos::String255 prefix("Fehler Nr. ");
  prefix += Decimal(ErrorNumber);
  prefix += " : ";
  return prefix;
}

std::string_view DetailSeparator(std::string_view detail) { return detail.empty() ? "" : " "; }

// Puts the upper-cased detail between two fixed texts. With number 103 and detail "a.dat" the line
// reads "Fehler Nr. 103 : Datei A.DAT nicht geöffnet."; an empty detail adds no second blank.
dos::String255 DetailMessage(std::string_view before, std::string_view detail,
                             std::string_view after) {
  dos::String255 named(detail);
  named += DetailSeparator(detail);
  dos::String255 line = ErrorPrefix();
  line += before;
  line += UpperCase(named);
  line += after;
  return line;
}

dos::String255 ReportLine(std::string_view detail) {
  dos::String255 line = ErrorText(detail);
  if (line.empty()) {
    line = ErrorPrefix();
    line += "Unbekannter Fehler.";
  }
  return line;
}

void ReportError(std::string_view detail) {
  if (ErrorNumber == 0) return;
  // Kept aside because a clean-up may change ErrorNumber before the exit.
  const std::int16_t number = ErrorNumber;
  // The detail may live in a record that a clean-up clears, so the line is made first.
  const dos::String255 line = ReportLine(detail);
  RunCleanups();
  dos::ConsoleClearScreen();
  dos::ConsoleWriteLine(line);
  dos::ConsoleFlush();
  // An exit status has eight bits: number 500 leaves as 500 - 256 = 244.
  std::exit(static_cast<std::uint8_t>(number));
}

// Holds the standard texts for files, drives and numbers. An unlisted number gives an empty line,
// which lets ErrorText ask the next function.
dos::String255 StdErrorText(std::string_view detail) {
  const std::string_view sep = DetailSeparator(detail);
  auto plain = [](std::string_view text) {
    dos::String255 line = ErrorPrefix();
    line += text;
    return line;
  };
  switch (ErrorNumber) {
    case 0: return plain("Es liegt kein Fehler vor, alles OK.");
    // Names the file without its directory, while case 3 names the directory without the file.
    case 2: {
      dos::String255 file(NamePart(detail));
      file += ExtPart(detail);
      file += sep;
      dos::String255 line = ErrorPrefix();
      line += "Datei ";
      line += UpperCase(file);
      line += "nicht gefunden.";
      return line;
    }
    case 3: {
      dos::String255 dir(DirPart(detail));
      dir += sep;
      dos::String255 line = ErrorPrefix();
      line += "Pfad ";
      line += UpperCase(dir);
      line += "nicht gefunden.";
      return line;
    }
    case 4: return plain("Zu viele offene Dateien.");
    case 5: return plain("Dateizugriff verweigert.");
    case 12: return plain("Ungültiger Zugriffscode."_cp437);
    case 15: return plain("Ungültiges Laufwerk."_cp437);
    case 16: return plain("Aktuelles Verzeichnis kann nicht gelöscht werden."_cp437);
    case 17: return plain("Umbenennen über Laufwerke hinweg nicht erlaubt."_cp437);
    case 18: return plain("Keine weiteren Dateien.");
    case 100: return plain("Fehler beim Lesen von Diskette/Festplatte.");
    case 101: return plain("Fehler beim Schreiben auf Diskette/Festplatte.");
    case 102: return plain("Datei-Variable ist keiner Datei zugeordnet.");
    case 103: return DetailMessage("Datei ", detail, "nicht geöffnet."_cp437);
    case 104:
      return DetailMessage("Datei ", detail, "wurde nicht für Leseoperationen geöffnet."_cp437);
    case 105:
      return DetailMessage("Datei ", detail,
                           "wurde nicht für Schreibeoperationen geöffnet."_cp437);
    case 106: return plain("Ungültiges numerisches Format."_cp437);
    default: return {};
  }
}

void ResetTextMode() { dos::ResetTextScreen(); }

// Meant to run once: a second call would enter both functions again, and the text reset would run
// twice.
void StartErrorReporting() {
  RegisterCleanup(ResetTextMode);
  RegisterErrorText(StdErrorText);
}

}  // namespace zelmo
