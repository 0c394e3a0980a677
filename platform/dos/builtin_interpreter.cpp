#include <string>
#include <vector>

#include "builtin_commands.h"
#include "dos/command_interpreter.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/dos_path.h"
#include "dos/dos_search.h"
#include "host_path.h"

using namespace dos::literals;

namespace dos::detail {

void Say(const OutputSink& sink, std::string_view line) {
  std::string text(line);
  text += "\r\n";
  sink(text);
}

std::string FailureText(int code, std::string_view name) {
  const std::string shown = Cp437UpperCase(name);
  if (OnOtherDrive(name)) return std::string("Ungültige Laufwerksangabe"_cp437);
  switch (code) {
    case kFileNotFound:
      return "Datei nicht gefunden - " + shown;
    case kPathNotFound:
      return "Pfad nicht gefunden - " + shown;
    case kAccessDenied:
      return "Zugriff verweigert - " + shown;
    case kTooManyOpenFiles:
      return std::string("Zu viele Dateien geöffnet"_cp437);
    case kNotEnoughMemory:
      return std::string("Nicht genügend Arbeitsspeicher"_cp437);
    case kDiskWriteError:
      return std::string("Nicht genügend Speicherplatz auf dem Datenträger"_cp437);
    default:
      return std::string("Fehler beim Zugriff auf "_cp437) + shown;
  }
}

// Looks at the last part of the path alone; a * or ? in the directory does not count.
bool HasWildcards(std::string_view dosPath) {
  std::string dir, last;
  SplitLast(dosPath, &dir, &last);
  return last.find_first_of("*?") != std::string::npos;
}

bool OnOtherDrive(std::string_view dosPath) {
  return dosPath.size() >= 2 && dosPath[1] == ':' && AsciiUpper(dosPath[0]) != 'C';
}

std::vector<std::string> ExpandWildcards(std::string_view dosPath) {
  std::string dir, last;
  SplitLast(dosPath, &dir, &last);
  // The whole list is gathered before it is returned, so a caller can erase the files without
  // disturbing a running search.
  std::vector<std::string> names;
  SearchRec rec;
  for (int rc = FindFirst(dosPath, 0, rec); rc == kOk; rc = FindNext(rec))
    names.push_back(dir + rec.Name);
  return names;
}

namespace {

// Whether a name pattern covers every file name, which DEL asks about first.
bool MatchesEverything(std::string_view dosPath) {
  std::string dir, last;
  SplitLast(dosPath, &dir, &last);
  std::size_t dot = last.find('.');
  std::string_view base = std::string_view(last).substr(0, dot);
  // A pattern without a dot counts as having the extension "*", so "*" covers everything just as
  // "*.*" does. With "*." the extension is empty, and the answer is false.
  std::string_view ext =
      dot == std::string::npos ? std::string_view("*") : std::string_view(last).substr(dot + 1);
  auto all = [](std::string_view part, std::size_t width) {
    if (!part.empty() && part[0] == '*') return true;
    if (part.size() < width) return false;
    for (std::size_t i = 0; i < width; ++i)
      if (part[i] != '?') return false;
    return true;
  };
  return all(base, 8) && all(ext, 3);
}

}  // namespace

void DeleteCommand(std::string_view arguments, const OutputSink& sink) {
  ReleaseHeldTarget();
  std::vector<std::string> names;
  std::string word;
  for (std::size_t i = 0; i <= arguments.size(); ++i) {
    if (i == arguments.size() || arguments[i] == ' ' || arguments[i] == '\t') {
      if (!word.empty()) names.push_back(word);
      word.clear();
    } else {
      word += arguments[i];
    }
  }
  for (const std::string& name : names) {
    if (name[0] == '/')
      return Say(sink, std::string("Ungültiger Schalter - "_cp437) + Cp437UpperCase(name));
  }
  if (names.empty()) return Say(sink, "Erforderlicher Parameter fehlt");
  if (names.size() > 1) return Say(sink, "Zu viele Parameter - " + Cp437UpperCase(names[1]));
  const std::string& target = names[0];
  if (OnOtherDrive(target)) return Say(sink, FailureText(kInvalidDrive, target));
  if (!HasWildcards(target)) {
    if (int rc = EraseFile(target)) Say(sink, FailureText(rc, target));
    return;
  }
  if (MatchesEverything(target)) {
    // The question needs an answer nobody can give here: it is answered No.
    Say(sink, "Alle Dateien im Verzeichnis werden gelöscht!"_cp437);
    Say(sink, "Sind Sie sicher (J/N)?N");
    return;
  }
  std::string dir, last;
  SplitLast(target, &dir, &last);
  if (ResolveHostPath(dir, &word) != kOk) return Say(sink, FailureText(kPathNotFound, target));
  const std::vector<std::string> matches = ExpandWildcards(target);
  if (matches.empty()) return Say(sink, FailureText(kFileNotFound, target));
  for (const std::string& name : matches)
    if (int rc = EraseFile(name)) Say(sink, FailureText(rc, name));
}

}  // namespace dos::detail

namespace dos {

int RunBuiltinInterpreter(std::string_view arguments, const OutputSink& sink) {
  auto skipBlanks = [&arguments] {
    while (!arguments.empty() && (arguments.front() == ' ' || arguments.front() == '\t'))
      arguments.remove_prefix(1);
  };
  skipBlanks();
  // "/C" runs one command and ends; the interpreter here always does just that.
  if (arguments.size() >= 2 && arguments[0] == '/' && AsciiUpper(arguments[1]) == 'C') {
    arguments.remove_prefix(2);
    skipBlanks();
  }
  if (arguments.empty()) return kOk;
  std::size_t end = 0;
  while (end < arguments.size() && arguments[end] != ' ' && arguments[end] != '\t' &&
         arguments[end] != '/')
    ++end;
  const std::string command = Cp437UpperCase(arguments.substr(0, end));
  arguments.remove_prefix(end);
  if (command == "DEL" || command == "ERASE")
    detail::DeleteCommand(arguments, sink);
  else if (command == "COPY")
    detail::CopyCommand(arguments, sink);
  else {
    detail::ReleaseHeldTarget();
    detail::Say(sink, "Befehl oder Dateiname nicht gefunden");
  }
  return kOk;
}

}  // namespace dos
