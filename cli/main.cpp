// zelmo: the command-line tool. Reads containers in both forms, writes them through the
// application API's writer, and builds a script as the editor's F9 does, without a screen.
// It never waits for a key and needs no terminal.
#include <string>
#include <string_view>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "dos/cp437.h"
#include "dos/scratch_files.h"

#ifndef ZELMO_VERSION
#define ZELMO_VERSION "?"
#endif

namespace zelmo::cli {

using namespace dos::literals;

namespace {

struct Command {
  std::string_view word;
  int (*run)(const Arguments&);
  OptionSet options;
  std::string_view help;
};

const Command kCommands[] = {
    {"list",
     ListCommand,
     {},
     "Aufruf: zelmo list CONTAINER\n"
     "Zeigt die gepackten Dateien in der Reihenfolge des Containers: Nummer, Name, Größe in\n"
     "Bytes und Offset, zuletzt ihre Anzahl und die Summe der Größen.\n"_cp437},
    {"cat",
     CatCommand,
     {},
     "Aufruf: zelmo cat CONTAINER NAME\n"
     "Schreibt die Bytes der gepackten Datei NAME auf die Standardausgabe, sonst nichts.\n"
     "Der Name wird erst genau, dann ohne Rücksicht auf Groß- und Kleinschreibung gesucht.\n"_cp437},
    {"extract",
     ExtractCommand,
     {.force = true, .folder = true},
     "Aufruf: zelmo extract CONTAINER [NAME...] [-C ORDNER] [--force]\n"
     "Schreibt alle (oder die genannten) gepackten Dateien unter ihrem gespeicherten Namen in\n"
     "den Ordner (ohne -C den aktuellen). Ein gespeicherter Name, der kein einfacher 8.3-Name\n"
     "ist, wird gemeldet und nicht geschrieben. Eine vorhandene Datei wird nur mit --force\n"
     "ersetzt. Jede Datei entsteht unter einem vorläufigen Namen und erhält ihren Namen erst,\n"
     "wenn sie vollständig ist.\n"_cp437},
    {"verify",
     VerifyCommand,
     {},
     "Aufruf: zelmo verify CONTAINER\n"
     "Prüft den ganzen Aufbau des Containers und dass die Datei so lang ist, wie ihr Kopf\n"
     "sagt. Nennt jedes Problem mit der Nummer des Eintrags. Status 0: intakt, 1: nicht.\n"_cp437},
    {"pack",
     PackCommand,
     {.plain = true},
     "Aufruf: zelmo pack CONTAINER DATEI... [--plain]\n"
     "Schreibt einen Container aus den Dateien in dieser Reihenfolge, in der KEY-Form oder mit\n"
     "--plain unverschlüsselt. Gespeichert wird der Name jeder Datei in Großbuchstaben; er muss\n"
     "ein einfacher 8.3-Name sein. Ein alter Container bleibt, bis der neue vollständig ist.\n"_cp437},
    {"build",
     BuildCommand,
     {},
     "Aufruf: zelmo build PROJEKT.SCT\n"
     "Erstellt den Container des Projekts wie F9 im Editor, ohne Bildschirm: die Ausgabe des\n"
     "Befehlsinterpreters auf der Standardausgabe, zuletzt eine Zeile, ob die Erstellung\n"
     "gelungen ist. Status 0: erstellt, 1: fehlgeschlagen.\n"
     "\n"
     "Das Skript (so schreibt es der Editor und zelmo script; Zeilenende CR LF oder LF):\n"
     "  DIR   = C:\\TMP\\PROJEKT\\            Ordner des Projekts, mit \\ am Ende\n"
     "  PROJ  = $(DIR)PROJEKT.DAT          der Container, im Ordner DIR\n"
     "  KEY   = 1                          1: KEY-Form, jeder andere Wert: unverschlüsselt\n"
     "  FILES = $(DIR)A.TXT $(DIR)B.BIN \\  die Dateien in dieser Reihenfolge; ein \\ am\n"
     "          $(DIR)C.TXT                Zeilenende setzt die Liste in der nächsten fort\n"
     "Das = steht in Spalte 7 (die Schlüssel mit Leerzeichen aufgefüllt), jeder Name ist ein\n"
     "8.3-Name im Ordner DIR, $(DIR) steht vor jedem. Zeilen mit # sind Kommentare; das\n"
     "Zeichen DEL (0x7F) am Ende ist erlaubt. Ein Fehler wird mit seiner Zeile gemeldet.\n"
     "Ein DOS-Pfad ist ein Pfad des Rechners: C:\\ ist /, \\ trennt die Ordner, Groß- und\n"
     "Kleinschreibung zählt nicht (C:\\TMP\\PROJEKT\\ ist /tmp/projekt/). DIR muss der Ordner\n"
     "des Skripts sein.\n"
     "\n"
     "Wie F9 löscht die Erstellung den alten Container, bevor sie den neuen zusammensetzt:\n"
     "schlägt sie fehl oder wird sie abgebrochen, ist der alte fort. zelmo pack ersetzt einen\n"
     "Container erst, wenn der neue vollständig ist. Bei einem Abbruch (Strg+C, SIGTERM,\n"
     "SIGHUP) oder einer Ausgabe, die niemand mehr liest, werden die Kopfdateien entfernt.\n"_cp437},
    {"script",
     ScriptCommand,
     {.force = true, .plain = true},
     "Aufruf: zelmo script NAME.SCT DATEI... [--plain] [--force]\n"
     "Schreibt das Skript, das der Dialog \"Projekt bearbeiten\" für diese Dateien speichern\n"
     "würde: KEY-Form (mit --plain unverschlüsselt), die Namen in Großbuchstaben, sortiert\n"
     "und jeder einmal; das Skript heißt wie im Editor NAME.SCT in Großbuchstaben. Die\n"
     "Dateien müssen im Ordner des Skripts liegen. Ein vorhandenes Skript wird nur mit\n"
     "--force ersetzt. Danach öffnet es der Editor, und zelmo build oder F9 erstellen den\n"
     "Container.\n"_cp437},
};

const std::string_view kToolHelp =
    "Aufruf: zelmo BEFEHL [ARGUMENTE]\n"
    "Packt Dateien in Container (.DAT), zeigt und prüft sie und holt Dateien heraus.\n"
    "\n"
    "Befehle:\n"
    "  list CONTAINER                  gepackte Dateien zeigen\n"
    "  cat CONTAINER NAME              eine gepackte Datei auf die Standardausgabe schreiben\n"
    "  extract CONTAINER [NAME...] [-C ORDNER] [--force]\n"
    "                                  gepackte Dateien in einen Ordner schreiben\n"
    "  verify CONTAINER                Container prüfen\n"
    "  pack CONTAINER DATEI... [--plain]\n"
    "                                  Container aus Dateien schreiben\n"
    "  build PROJEKT.SCT               Projekt erstellen wie F9 im Editor\n"
    "  script NAME.SCT DATEI... [--plain]\n"
    "                                  Skript für Dateien schreiben wie der Editor\n"
    "  help BEFEHL                     Hilfe zu einem Befehl\n"
    "\n"
    "  --help                          diese Hilfe\n"
    "  --version                       die Version\n"
    "\n"
    "Status: 0 Erfolg, 1 Fehler, 2 falscher Aufruf.\n"_cp437;

const Command* FindCommand(std::string_view word) {
  for (const Command& c : kCommands)
    if (c.word == word) return &c;
  return nullptr;
}

int Run(const std::vector<std::string>& words) {
  if (words.empty()) return UsageError("Befehl fehlt.");
  const std::string& first = words[0];
  if (first == "--help" || first == "-h") {
    Out(kToolHelp);
    return kSucceeded;
  }
  if (first == "--version") {
    Out("zelmo " ZELMO_VERSION "\n");
    return kSucceeded;
  }
  if (first == "help") {
    if (words.size() == 1) {
      Out(kToolHelp);
      return kSucceeded;
    }
    if (words.size() > 2) return UsageError("help nimmt einen Befehl.");
    const Command* command = FindCommand(words[1]);
    if (command == nullptr) return UsageError("unbekannter Befehl: " + Shown(HostText(words[1])));
    Out(command->help);
    return kSucceeded;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) return UsageError("unbekannter Befehl: " + Shown(HostText(first)));
  Arguments args;
  int status = kUsage;
  if (!ParseArguments(command->word, std::vector<std::string>(words.begin() + 1, words.end()),
                      command->options, &args, &status))
    return status;
  if (args.help) {
    Out(command->help);
    return kSucceeded;
  }
  return command->run(args);
}

}  // namespace

std::string_view CommandHelp(std::string_view command) {
  const Command* c = FindCommand(command);
  return c == nullptr ? std::string_view() : c->help;
}

std::string_view ToolHelp() { return kToolHelp; }

bool ParseArguments(std::string_view command, const std::vector<std::string>& words,
                    const OptionSet& known, Arguments* args, int* status) {
  bool options = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (options && w == "--") {
      options = false;
    } else if (options && (w == "--help" || w == "-h")) {
      args->help = true;
    } else if (options && known.force && w == "--force") {
      args->force = true;
    } else if (options && known.plain && w == "--plain") {
      args->plain = true;
    } else if (options && known.folder && w == "-C") {
      if (i + 1 == words.size()) {
        *status = UsageError(std::string(command) + ": -C ohne Ordner.");
        return false;
      }
      args->folder = words[++i];
    } else if (options && w.size() > 1 && w[0] == '-') {
      *status = UsageError(std::string(command) + ": unbekannte Option: " + Shown(HostText(w)));
      return false;
    } else {
      args->operands.push_back(w);
    }
  }
  return true;
}

}  // namespace zelmo::cli

int main(int argc, char** argv) {
  dos::RemoveScratchOnSignal();  // nothing half-written stays behind when the user stops a run
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = zelmo::cli::Run(words);
  zelmo::cli::FlushOut();
  return status;
}
