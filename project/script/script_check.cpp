/*
 * Goes through the text of a script line by line and answers a list of faults, each a line number
 * with a German phrase for what was expected there. CheckScriptText cuts the lines and remembers
 * whether a FILES list is still open; a Checker judges the single line, gathers the faults and
 * notes which of DIR, PROJ and FILES have come up. A fault does not end the pass, so the lines
 * behind it are still checked. Lines that are missing altogether are told last, under number 0.
 */
#include "project/script/script_check.h"

#include "dos/cp437.h"
#include "dos/dos_path.h"
#include "project/script/script_format.h"

namespace project {

using namespace dos::literals;

namespace {

// The word a line starts with, in upper case: up to the first blank, tab or "=".
std::string FirstWord(std::string_view line) {
  std::string word;
  for (char c : line) {
    // Stopping at "=" too makes "dir=C:\" yield DIR, so that the line is told as a misplaced "="
    // and not as an unknown word.
    if (c == ' ' || c == '\t' || c == '=') break;
    word += dos::AsciiUpper(c);
  }
  return word;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct Checker {
  std::vector<ScriptFault> faults;
  bool sawDir = false, sawProj = false, sawFiles = false;

  void Fault(int line, std::string expected) { faults.push_back({line, std::move(expected)}); }

  // Entries of a FILES line or of a line that continues it; answers whether the line ends in
  // a backslash, so that the next one continues the list.
  bool Entries(int number, std::string_view rest) {
    const std::string_view start = script::kEntryStart.substr(1);  // "$(DIR)"
    bool continued = false;
    std::size_t i = 0;
    for (;;) {
      i = rest.find_first_not_of(" \t", i);
      if (i == std::string_view::npos) return continued;
      std::size_t end = rest.find_first_of(" \t", i);
      if (end == std::string_view::npos) end = rest.size();
      std::string_view token = rest.substr(i, end - i);
      i = end;
      if (continued) {
        Fault(number, Str("das \\ erst am Ende der Zeile"));
        continued = false;
      }
      if (token.ends_with('\\')) {
        continued = true;
        token.remove_suffix(1);
        // A backslash standing alone leaves no name to test; one stuck to a name, as in
        // "$(DIR)A.TXT\", is cut off and the name is tested below.
        if (token.empty()) continue;
      }
      if (!token.starts_with(start) || token.size() == start.size())
        Fault(number, Str("$(DIR) und ein Dateiname (statt ") + Quoted(token) + ")");
    }
  }

  static std::string Str(std::string_view s) { return std::string(s); }

  // A key line: the key as the reader looks for it, "=" in the seventh column.
  void KeyLine(int number, std::string_view line, std::string_view word) {
    // The line is compared as written, so "dir   = " gives the word DIR but fails here. The answer
    // guards the callers' substr, which needs the whole key in front.
    auto expect = [&](std::string_view key, std::string_view sample) {
      if (!line.starts_with(key))
        Fault(number, Quoted(std::string(key) + std::string(sample)) +
                          Str(" (das = in Spalte 7, dahinter ein Leerzeichen)"_cp437));
      return line.starts_with(key);
    };
    if (word == "DIR") {
      // Set even when the line turns out malformed; otherwise the same line would also be told as
      // missing at the end.
      sawDir = true;
      if (expect(script::kDirKey, "C:\\ORDNER\\")) {
        const std::string_view value = line.substr(script::kDirKey.size());
        if (value.empty() || value.back() != '\\')
          Fault(number, Str("ein Ordner mit \\ am Ende hinter \"DIR   = \""));
      }
    } else if (word == "PROJ") {
      sawProj = true;
      if (expect(script::kProjKey, "NAME.DAT") && line.size() == script::kProjKey.size())
        Fault(number, Str("der Name des Containers hinter \"$(DIR)\""));
    } else if (word == "KEY") {
      if (expect(script::kKeyKey, "1")) {
        std::string_view value = line.substr(script::kKeyKey.size());
        // Cut at the first blank, as the build's reader does: "1 x" counts as 1, while "10" is a
        // fault.
        value = value.substr(0, value.find(' '));
        if (value != "0" && value != "1") Fault(number, Str("KEY   = 0 oder KEY   = 1"));
      }
    }
  }
};

}  // namespace

std::vector<ScriptFault> CheckScriptText(std::string_view text) {
  Checker c;
  // Only one end mark at the very end is dropped; anywhere else it is judged as part of its line.
  if (!text.empty() && text.back() == script::kEndMark) text.remove_suffix(1);
  bool continuing = false;
  int number = 0;
  while (!text.empty()) {
    ++number;
    std::size_t end = text.find(script::kLF);
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == script::kCR) line.remove_suffix(1);
    if (line.find(script::kCR) != std::string_view::npos) {
      c.Fault(number, Checker::Str("ein Zeilenende aus CR LF oder LF (ein CR allein)"));
      // The list state stays as it was, so a continuation expected here is still expected on the
      // next line.
      continue;
    }
    if (continuing) {
      // An empty line breaks the list with a fault, whereas one of blanks alone reaches Entries,
      // which finds no token and ends the list quietly.
      if (line.empty() || (line[0] != '\t' && line[0] != ' ')) {
        c.Fault(number, Checker::Str("die Fortsetzung der FILES-Liste, eingerückt"_cp437));
        continuing = false;
        continue;
      }
      continuing = c.Entries(number, line);
      continue;
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    const std::string word = FirstWord(line.substr(first));
    if (first == 0 && word == "FILES") {
      c.sawFiles = true;
      if (!line.starts_with(script::kFilesLine)) {
        c.Fault(number, Quoted(std::string(script::kFilesLine) + " $(DIR)NAME ...") +
                            Checker::Str(" (das = in Spalte 7)"_cp437));
        continue;
      }
      const std::string_view rest = line.substr(script::kFilesLine.size());
      if (rest.find_first_not_of(" \t") == std::string_view::npos)
        c.Fault(number, Checker::Str("mindestens eine Datei hinter \"FILES =\""));
      else if (rest[0] != ' ')
        c.Fault(number, Checker::Str("ein Leerzeichen hinter \"FILES =\""));
      continuing = c.Entries(number, rest);
      continue;
    }
    if (first == 0 && (word == "DIR" || word == "PROJ" || word == "KEY")) {
      c.KeyLine(number, line, word);
      continue;
    }
    c.Fault(number, Checker::Str("DIR, PROJ, KEY oder FILES am Zeilenanfang, einen Kommentar "
                                 "(#) oder eine leere Zeile"));
  }
  if (continuing)
    c.Fault(number, Checker::Str("eine Fortsetzung der FILES-Liste nach dem \\ am Zeilenende"));
  if (!c.sawDir) c.Fault(0, Checker::Str("eine Zeile \"DIR   = \" mit dem Ordner des Projekts"));
  if (!c.sawProj)
    c.Fault(0, Checker::Str("eine Zeile \"PROJ  = $(DIR)\" mit dem Namen des Containers"));
  if (!c.sawFiles) c.Fault(0, Checker::Str("eine Zeile \"FILES = \" mit den Dateien"));
  return c.faults;
}

}  // namespace project
