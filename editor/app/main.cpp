// zelmoedit: the library units start in their fixed order, the editor registers its own
// clean-up, and the application runs until the user quits. --help and --version answer on
// standard output without a screen, as every program on the system does.
#include <getopt.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "container/error_report.h"
#include "container/startup.h"
#include "editor/app/editor_app.h"
#include "project/script/script_buffer.h"
#include "tui/curses/curses_terminal.h"

#ifndef ZELMO_VERSION
#define ZELMO_VERSION "?"
#endif

namespace {

constexpr std::string_view kUsage =
    "Aufruf: zelmoedit [--help | --version]\n"
    "Der Projekteditor für zelmo-Container, im ganzen Terminal. Ein Projekt ist ein Skript\n"
    "(.SCT), das einen Ordner, den Container (.DAT) darin und die Dateien nennt, die er\n"
    "packt; der Editor legt es an, bearbeitet es und erstellt seinen Container.\n"
    "zelmoedit beginnt im aktuellen Ordner und nimmt keine Argumente. F10 öffnet die Menüs,\n"
    "F1 zeigt die Hilfe, F3 öffnet ein Projekt, F9 erstellt den Container, Alt+X beendet.\n"
    "Er braucht ein Terminal, das den Cursor setzen kann (TERM); NO_COLOR zeichnet ihn\n"
    "schwarz-weiß. Ohne Bildschirm baut zelmo build ein Projekt, zelmo script schreibt eins.\n"
    "\n"
    "  -h, --help      diese Hilfe\n"
    "  -V, --version   die Version\n"
    "\n"
    "Status: 0 beendet, 1 kein nutzbares Terminal, 2 falscher Aufruf; sonst die Nummer des\n"
    "Fehlers, den die Meldung nennt.\n";

// The program's text in the locale's character set: UTF-8 as it is, else ASCII with "?"
// for each character beyond it.
std::string ForLocale(std::string_view utf8) {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr &&
      (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
    return std::string(utf8);
  std::string out;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else if ((byte & 0xC0) != 0x80)
      out += '?';
  }
  return out;
}

// Text on standard output: 0, or 1 after saying on standard error that it was not written.
int Answer(std::string_view utf8) {
  const std::string text = ForLocale(utf8);
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  const int err = errno != 0 ? errno : EIO;
  std::fputs(ForLocale("zelmoedit: Standardausgabe nicht geschrieben: " +
                       std::string(std::strerror(err)) + "\n")
                 .c_str(),
             stderr);
  return 1;
}

int UsageError(const std::string& problem) {
  std::fputs(ForLocale("zelmoedit: " + problem + "\nHilfe: zelmoedit --help\n").c_str(), stderr);
  return 2;
}

// The answer to the arguments without the editor, or -1 where there are none and the
// editor starts.
int Arguments(int argc, char** argv) {
  static const option kLong[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  bool help = false;
  bool version = false;
  opterr = 0;
  for (;;) {
    const int at = optind;
    const int c = getopt_long(argc, argv, "+hV", kLong, nullptr);
    if (c == -1) break;
    const std::string typed = at < argc ? argv[at] : "";
    if (c == 'h') {
      help = true;
    } else if (c == 'V') {
      version = true;
    } else if (typed.starts_with("--")) {
      const std::string name = typed.substr(0, typed.find('='));
      const bool takesNone = (std::string_view("--help").starts_with(name) ||
                              std::string_view("--version").starts_with(name)) &&
                             name.size() > 2 && name != typed;
      return UsageError(takesNone ? "Option " + name + " nimmt keinen Wert: " + typed
                                  : "unbekannte Option: " + typed);
    } else {
      return UsageError("unbekannte Option: -" + (optopt > 0 && optopt < 128
                                                      ? std::string(1, static_cast<char>(optopt))
                                                      : typed.substr(1)));
    }
  }
  if (help) return Answer(kUsage);
  if (version) return Answer("zelmoedit " ZELMO_VERSION "\n");
  if (optind < argc)
    return UsageError(std::string("keine Argumente erwartet (ein Projekt öffnet F3 im Editor): ") +
                      argv[optind]);
  return -1;
}

// The editor has nothing of its own to clean up when a library error ends the program. In
// particular it leaves the screen alone, so the report's own reset shows its line.
void EditorCleanup() {}

}  // namespace

int main(int argc, char** argv) {
  {
    // Only for the answers without a screen: the editor itself keeps its own locale set-up.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");
    const int answered = Arguments(argc, argv);
    if (answered >= 0) return answered;
    std::setlocale(LC_CTYPE, before.c_str());
  }
  container::StartEditorLibraryCore();  // utility routines, error reporting
  project::StartScriptBuffer();
  container::StartEditorLibraryFiles();  // key file layer, container reader
  container::RegisterCleanup(&EditorCleanup);
  tui::UseCursesTerminal();
  {
    editor::TEditorApp app;
    app.Run();
  }
  return 0;
}
