// zelmo: the command-line tool. Reads containers in both forms, writes them through the
// application API's writer, and builds a script as the editor's F9 does, without a screen.
// It never waits for a key and needs no terminal. Options follow the GNU conventions and may
// stand before or after the command word; "--" ends them.
#include <getopt.h>
#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli_text.h"
#include "commands.h"

#ifndef ZELMO_VERSION
// Has to be a string literal, because the version line joins it to its neighbours by literal
// concatenation. When the build defines no value, -V prints "zelmo ?".
#define ZELMO_VERSION "?"
#endif

namespace cli {

namespace {

// Declared ahead because the command table holds its address, while its body reads that table
// through FindCommand and ToolHelp.
int HelpCommand(const Arguments& args);

// Why "-" (standard input or output) is no container, no script and no file to pack.
constexpr std::string_view kContainerDash =
    "zelmo liest und schreibt ihn nur als Datei, in der es springen kann, nicht über die "
    "Standardein- oder -ausgabe.";
// Follows the words "geht nicht als DATEI:" in the error line, hence the lower-case start. pack
// and add use it for the operands after the container. Only the exact text "-" is refused, so ./-
// reaches the same file and passes the test.
constexpr std::string_view kPackDash =
    "jede Datei wird unter ihrem Namen gespeichert, und die Standardeingabe hat keinen; sie "
    "erst in eine Datei mit einem 8.3-Namen schreiben (etwa cat > DATEN.TXT) und diese "
    "nennen. Eine Datei, die - heißt, als ./- nennen.";
// Serves the operands of script after the first, the files that the script is to list.
constexpr std::string_view kScriptFilesDash =
    "das Skript nennt Dateien im Ordner des Skripts, die Standardeingabe ist keine. Eine "
    "Datei, die - heißt, als ./- nennen.";
// Serves the first operand of build and of script, the one that names the script file itself.
constexpr std::string_view kScriptDash =
    "das Skript nennt in DIR seinen eigenen Ordner; es ist eine Datei in diesem Ordner, nicht "
    "die Standardein- oder -ausgabe.";

// Every command, in the order the tool's help lists them.
const Command kCommands[] = {
    {"list", ListCommand, kQuiet, "CONTAINER", kContainerDash, "CONTAINER", kContainerDash,
     "list CONTAINER...", "gepackte Dateien zeigen",
     "Aufruf: zelmo list CONTAINER...\n"
     "Zeigt die gepackten Dateien in der Reihenfolge des Containers: Nummer, Name, Größe in\n"
     "Bytes und Offset, zuletzt ihre Anzahl und die Summe der Größen. Namen erscheinen im\n"
     "Zeichensatz der Umgebung (Locale); was er nicht darstellen kann, steht als \"?\".\n"
     "Mehrere Container zeigt list nacheinander, jeden unter einer Zeile mit seinem Namen\n"
     "und einem Doppelpunkt; einer, der sich nicht öffnen lässt, wird gemeldet, die anderen\n"
     "werden trotzdem gezeigt (Status 1).\n"},
    {"cat", CatCommand, kQuiet, "CONTAINER", kContainerDash, "", "", "cat CONTAINER NAME|#N...",
     "gepackte Dateien auf die Standardausgabe schreiben",
     "Aufruf: zelmo cat CONTAINER NAME|#N... [-q]\n"
     "Schreibt die Bytes der gepackten Datei NAME (oder des Eintrags Nummer N) auf die\n"
     "Standardausgabe, sonst nichts; mehrere nacheinander in der genannten Reihenfolge. Der\n"
     "Name wird so angenommen, wie list ihn zeigt: erst genau, dann ohne Rücksicht auf\n"
     "Groß- und Kleinschreibung gesucht (von a-z und den Buchstaben mit Akzent, die die\n"
     "Codepage 437 in beiden Formen hat: ü findet Ü); ein \"?\" steht für ein Zeichen, das\n"
     "die Umgebung nicht darstellen kann. Ein Name, den der Container nicht hat, wird\n"
     "gemeldet, die anderen werden trotzdem geschrieben (Status 1).\n"
     "  -q, --quiet   keine Fortschrittsanzeige\n"},
    {"extract", ExtractCommand, kForce | kFolder | kVerbose | kQuiet, "CONTAINER", kContainerDash,
     "", "", "extract CONTAINER [NAME|#N...] [-C ORDNER] [-f]",
     "gepackte Dateien in einen Ordner schreiben",
     "Aufruf: zelmo extract CONTAINER [NAME|#N...] [-C ORDNER] [-f] [-v|-q]\n"
     "Schreibt alle (oder die genannten) gepackten Dateien unter ihrem gespeicherten Namen in\n"
     "den Ordner (ohne -C den aktuellen). Namen wie bei cat, #N für den Eintrag Nummer N. Ein\n"
     "Name, den der Container nicht hat, wird gemeldet; was es gibt, wird trotzdem geschrieben\n"
     "(Status 1). Ein gespeicherter Name, der kein einfacher 8.3-Name ist, wird gemeldet und\n"
     "nicht geschrieben.\n"
     "Eine vorhandene Datei wird nur mit -f ersetzt. Jede Datei entsteht unter einem\n"
     "vorläufigen Namen und erhält ihren Namen erst, wenn sie vollständig ist.\n"
     "  -C ORDNER, --directory=ORDNER  in diesen Ordner schreiben\n"
     "  -f, --force                    vorhandene Dateien ersetzen\n"
     "  -v, --verbose                  eine Zeile je geschriebener Datei\n"
     "  -q, --quiet                    keine Fortschrittsanzeige\n"},
    {"verify", VerifyCommand, kQuiet, "CONTAINER", kContainerDash, "CONTAINER", kContainerDash,
     "verify CONTAINER...", "Container prüfen",
     "Aufruf: zelmo verify CONTAINER... [-q]\n"
     "Prüft den ganzen Aufbau des Containers und dass die Datei so lang ist, wie ihr Kopf\n"
     "sagt; ist der Aufbau intakt, dann seine Namen: ein Eintrag, den kein Name erreicht\n"
     "(derselbe Name steht schon vorher), und ein Name, den extract nicht schreiben würde.\n"
     "Nennt jedes Problem auf einer eigenen Zeile mit der Nummer des Eintrags. Mehrere\n"
     "Container prüft verify nacheinander; jede Zeile beginnt dann mit dem Namen ihres\n"
     "Containers, und der Status ist der schlechteste. Status 0: intakt, 1: Aufbau\n"
     "beschädigt, 3: Aufbau intakt, aber nicht jeder Name brauchbar.\n"
     "  -q, --quiet   nichts zeigen, wenn der Container intakt ist\n"},
    {"pack", PackCommand, kPlain | kVerbose | kQuiet, "CONTAINER", kContainerDash, "DATEI",
     kPackDash, "pack CONTAINER DATEI... [--plain]", "Container aus Dateien schreiben",
     "Aufruf: zelmo pack CONTAINER DATEI... [--plain] [-v|-q]\n"
     "Schreibt einen Container aus den Dateien in dieser Reihenfolge, in der KEY-Form oder mit\n"
     "--plain unverschlüsselt. Gespeichert wird der Name jeder Datei in Großbuchstaben wie im\n"
     "Dialog des Editors (a-z und Buchstaben mit Akzent: ü wird Ü, ß bleibt); er muss ein\n"
     "einfacher 8.3-Name aus Zeichen der Codepage 437 sein. Zwei Dateien, deren\n"
     "Namen so gleich werden, werden abgelehnt. Ein alter Container bleibt, bis der neue\n"
     "vollständig ist.\n"
     "  --plain         unverschlüsselt schreiben\n"
     "  -v, --verbose   eine Zeile je gepackter Datei\n"
     "  -q, --quiet     keine Fortschrittsanzeige\n"},
    {"add", AddCommand, kReplace | kFolder | kPlain | kVerbose | kQuiet, "CONTAINER",
     kContainerDash, "DATEI", kPackDash, "add CONTAINER DATEI... [--replace]",
     "Dateien an einen Container anfügen",
     "Aufruf: zelmo add CONTAINER DATEI... [--replace] [-C ORDNER] [--plain] [-v|-q]\n"
     "Fügt die Dateien in dieser Reihenfolge hinter dem letzten Eintrag an, gespeichert wie\n"
     "bei pack unter ihrem Namen in Großbuchstaben (ü wird Ü). Steht ein Name schon im\n"
     "Container (Groß- und Kleinschreibung gleich), wird nichts geändert, mit --replace erhält\n"
     "dieser Eintrag an seinem Platz die neuen Bytes. Form und Schlüssel bleiben, mit --plain\n"
     "wird der Container unverschlüsselt geschrieben. Unveränderte Einträge werden kopiert,\n"
     "ohne entschlüsselt zu werden, wo der Schlüssel bleibt. Der alte Container bleibt, bis\n"
     "der neue vollständig auf der Platte ist; Modus, Besitzer und ein Link bleiben wie bei pack.\n"
     "  --replace                      Einträge gleichen Namens ersetzen\n"
     "  -C ORDNER, --directory=ORDNER  die Dateien in diesem Ordner lesen\n"
     "  --plain                        unverschlüsselt schreiben\n"
     "  -v, --verbose                  eine Zeile je Datei\n"
     "  -q, --quiet                    keine Fortschrittsanzeige\n"},
    {"remove", RemoveCommand, kPlain | kVerbose | kQuiet, "CONTAINER", kContainerDash, "", "",
     "remove CONTAINER NAME|#N...", "gepackte Dateien aus einem Container entfernen",
     "Aufruf: zelmo remove CONTAINER NAME|#N... [--plain] [-v|-q]\n"
     "Entfernt die genannten Einträge; die übrigen behalten ihre Reihenfolge. Namen wie bei\n"
     "cat, #N für den Eintrag Nummer N (wie list ihn zeigt). Fehlt einer, wird nichts\n"
     "geändert. Form und Schlüssel bleiben, und der neue Container ersetzt den alten wie bei\n"
     "add.\n"
     "  --plain         unverschlüsselt schreiben\n"
     "  -v, --verbose   eine Zeile je entfernter Datei\n"
     "  -q, --quiet     keine Fortschrittsanzeige\n"},
    {"rename", RenameCommand, kPlain | kVerbose | kQuiet, "CONTAINER", kContainerDash, "", "",
     "rename CONTAINER NAME|#N NEU", "eine gepackte Datei umbenennen",
     "Aufruf: zelmo rename CONTAINER NAME|#N NEU [--plain] [-v|-q]\n"
     "Gibt dem Eintrag NAME (wie bei cat, oder #N) den Namen NEU, in Großbuchstaben (ü wird Ü); "
     "er\n"
     "behält Platz und Bytes. NEU muss ein einfacher 8.3-Name aus Zeichen der Codepage 437\n"
     "sein, den kein anderer Eintrag hat (Groß- und Kleinschreibung gleich). Form und\n"
     "Schlüssel bleiben, und der neue Container ersetzt den alten wie bei add.\n"
     "  --plain         unverschlüsselt schreiben\n"
     "  -v, --verbose   die Umbenennung zeigen\n"
     "  -q, --quiet     keine Fortschrittsanzeige\n"},
    {"build", BuildCommand, kQuiet, "PROJEKT.SCT", kScriptDash, "", "", "build PROJEKT.SCT",
     "Projekt erstellen wie F9 im Editor",
     "Aufruf: zelmo build PROJEKT.SCT [-q]\n"
     "Erstellt den Container des Projekts wie F9 im Editor, ohne Bildschirm: die Ausgabe des\n"
     "Befehlsinterpreters auf der Standardausgabe, zuletzt eine Zeile, ob die Erstellung\n"
     "gelungen ist. Status 0: erstellt, 1: fehlgeschlagen.\n"
     "  -q, --quiet   nur Fehler zeigen\n"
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
     "SIGHUP), einem Fehler oder einer Ausgabe, die niemand mehr liest, werden die Kopfdateien\n"
     "und der begonnene Container entfernt; ist der Container fertig, endet die Erstellung\n"
     "auch nach einem Signal mit Erfolg.\n"},
    {"script", ScriptCommand, kPlain | kForce, "NAME.SCT", kScriptDash, "DATEI", kScriptFilesDash,
     "script NAME.SCT DATEI... [--plain]", "Skript für Dateien schreiben wie der Editor",
     "Aufruf: zelmo script NAME.SCT DATEI... [--plain] [-f]\n"
     "Schreibt das Skript, das der Dialog \"Projekt bearbeiten\" für diese Dateien speichern\n"
     "würde: KEY-Form (mit --plain unverschlüsselt), die Namen in Großbuchstaben, sortiert\n"
     "und jeder einmal; das Skript heißt wie im Editor NAME.SCT in Großbuchstaben. Die\n"
     "Dateien müssen im Ordner des Skripts liegen, und ein DOS-Pfad muss ihn nennen (ohne\n"
     "Leerzeichen und ohne Zeichen, die die Codepage 437 nicht hat). Ein vorhandenes Skript\n"
     "(in beliebiger Schreibung) wird nur mit -f ersetzt. Danach öffnet es der Editor, und\n"
     "zelmo build oder F9 erstellen den Container.\n"
     "  --plain       unverschlüsselt (KEY   = 0)\n"
     "  -f, --force   ein vorhandenes Skript ersetzen\n"},
    {"mount", MountCommand, kForeground | kMountOptions | kWrite, "CONTAINER", kContainerDash, "",
     "", "mount CONTAINER ORDNER [-w] [-f] [-o OPTIONEN]", "Container als Ordner einhängen",
     "Aufruf: zelmo mount CONTAINER ORDNER [-w] [-f] [-o OPTIONEN]\n"
     "Zeigt den Container im leeren ORDNER als Ordner, den jedes Programm lesen kann, nur zum\n"
     "Lesen (über FUSE). Der Container wird zuerst in seinem ganzen Aufbau geprüft wie mit\n"
     "verify; einen beschädigten lehnt mount mit denselben Zeilen ab, einen, dessen Namen\n"
     "allein fehlerhaft sind, hängt mount nach denselben Zeilen ein. Danach hält der Ordner\n"
     "seine eigene offene Datei: ein später ersetzter Container ändert nicht, was er zeigt.\n"
     "Jede gepackte Datei erscheint als Datei ihrer Größe (Modus 0444, der Ordner 0555), mit\n"
     "der Zeit des Containers, unter ihrem Namen wie list ihn zeigt, in UTF-8. Ein Name wird\n"
     "erst genau, dann ohne Rücksicht auf Groß- und Kleinschreibung gesucht (wie bei cat). Ein\n"
     "Eintrag, dessen Name kein Dateiname sein kann (leer, nur Leerzeichen, \".\", \"..\", mit\n"
     "\"/\" oder einem Steuerzeichen, oder in der Form #ZAHL), oder dessen Name schon ein\n"
     "früherer Eintrag zeigt, erscheint als # und seine Nummer mit mindestens vier Ziffern,\n"
     "etwa #0007 für den Eintrag, den cat als #7 liest.\n"
     "Schreiben, Anlegen, Umbenennen, Löschen und Ändern der Attribute: Fehler EROFS.\n"
     "Mit -w (--write, oder -o rw) kann jedes Programm Dateien anlegen, schreiben, kürzen,\n"
     "umbenennen und löschen. Die Änderungen liegen bis zum Speichern in einem Zwischenordner\n"
     "neben dem Container (.NAME.zelmo-XXXXXX); gespeichert werden sie beim Aushängen, mit\n"
     "zelmo sync ORDNER oder fsync auf den Ordner, und bis dahin bleibt der Container der alte.\n"
     "Ein 1000. Eintrag: ENOSPC; ein Container von 2 GiB: EFBIG; Ordner, Links und Geräte:\n"
     "EPERM; Modus, Besitzer und Zeiten werden angenommen und nicht gespeichert. Eine Datei,\n"
     "deren Name kein 8.3-Name in Codepage 437 ist (etwa sedXXXXXX, .swp, NAME.TXT~), gibt es\n"
     "nur im Ordner; bleibt eine beim Aushängen übrig, kommt sie in den Zwischenordner, und\n"
     "mount nennt sie. Wurde der Container seit dem Einhängen ersetzt, oder schlägt das\n"
     "Speichern fehl, bleibt der alte Container, die Änderungen bleiben im Ordner, und mount\n"
     "meldet es (im Hintergrund im Systemprotokoll).\n"
     "Ohne -f läuft mount im Hintergrund weiter, bis zelmo umount ORDNER (oder\n"
     "fusermount3 -u ORDNER) den Ordner aushängt; mit -f bleibt es im Vordergrund, und\n"
     "Strg+C, SIGTERM oder SIGHUP hängen den Ordner aus.\n"
     "  -w, --write        beschreibbar einhängen\n"
     "  -f, --foreground   im Vordergrund bleiben\n"
     "  -o OPTIONEN        Einhängeoptionen, durch Kommas getrennt; ro gilt ohne -w immer:\n"
     "                     rw                         wie -w\n"
     "                     uid=BENUTZER, gid=GRUPPE   Besitzer der Dateien (Nummer oder\n"
     "                                                Name; sonst wer einhängt)\n"
     "                     allow_other                auch andere Benutzer dürfen hinein\n"
     "                     default_permissions        der Kernel prüft die Modi (immer)\n"
     "                     fsname=NAME                Quelle in der Einhängetabelle (sonst\n"
     "                                                der Pfad des Containers)\n"
     "                     und weitere Optionen von FUSE\n"
     "Ein ORDNER, in dem schon etwas eingehängt ist, wird abgelehnt (\"bereits eingehängt\").\n"
     "Status 0: eingehängt (mit -f: wieder ausgehängt), 1: Fehler, 2: falscher Aufruf.\n"},
    {"umount", UmountCommand, 0, "", "", "", "", "umount ORDNER",
     "eingehängten Container aushängen",
     "Aufruf: zelmo umount ORDNER\n"
     "Hängt einen mit zelmo mount eingehängten Container aus dem ORDNER aus; der Prozess,\n"
     "der ihn zeigte, endet damit. Status 0: ausgehängt, 1: Fehler (etwa: eine Datei darin\n"
     "ist noch offen).\n"},
    {"sync", SyncCommand, 0, "", "", "", "", "sync ORDNER",
     "Änderungen eines beschreibbaren Ordners speichern",
     "Aufruf: zelmo sync ORDNER\n"
     "Speichert die Änderungen im mit zelmo mount -w eingehängten ORDNER in den Container,\n"
     "ohne ihn auszuhängen. Status 0: gespeichert (oder nichts zu speichern), 1: Fehler; der\n"
     "Container bleibt dann, wie er war, und die Änderungen bleiben im Ordner.\n"},
    {"help", HelpCommand, 0, "", "", "", "", "help [BEFEHL]", "Hilfe zu einem Befehl",
     "Aufruf: zelmo help [BEFEHL]\n"
     "Zeigt die Hilfe zu BEFEHL, ohne BEFEHL die Hilfe des ganzen Programms. Dasselbe zeigen\n"
     "zelmo BEFEHL --help und zelmo --help.\n"},
};

// Compares the whole word: "extr" does not find extract, although long options may be shortened.
// The pointer leads into the constant table and stays good for the whole run. On nullptr the
// caller words the error, as Run and HelpCommand do.
const Command* FindCommand(std::string_view word) {
  for (const Command& c : kCommands)
    if (c.word == word) return &c;
  return nullptr;
}

// Puts the general help together from the command table and a fixed list of options. A new command
// shows up here through its synopsis and summary, but a new option has to be added to the text
// below by hand, besides its place in kLong, kShort and the switch in Run.
std::string ToolHelp() {
  std::string help =
      "Aufruf: zelmo BEFEHL [OPTIONEN] [ARGUMENTE]\n"
      "Packt Dateien in Container (.DAT), zeigt und prüft sie und holt Dateien heraus.\n"
      "\n"
      "Befehle:\n";
  // Summaries start after 34 characters. "list CONTAINER..." with its two leading spaces has 19,
  // so 15 spaces follow. A synopsis that would leave fewer than two spaces stands on a line of its
  // own, with the summary indented below it.
  constexpr std::size_t kColumn = 34;
  for (const Command& c : kCommands) {
    // Lengths count bytes, which equal columns only as long as the synopses stay ASCII; an umlaut
    // in one would pull its summary a column to the left.
    std::string line = "  " + std::string(c.synopsis);
    line += line.size() + 1 < kColumn ? std::string(kColumn - line.size(), ' ')
                                      : "\n" + std::string(kColumn, ' ');
    help += line + std::string(c.summary) + "\n";
  }
  help +=
      "\n"
      "Optionen (vor oder nach dem Befehl; -- beendet sie):\n"
      "  -C ORDNER, --directory=ORDNER  extract: in diesen Ordner schreiben; add: dort lesen\n"
      "  -f, --force                    extract, script: vorhandene Dateien ersetzen\n"
      "  -f, --foreground               mount: im Vordergrund bleiben\n"
      "  -o OPTIONEN                    mount: Einhängeoptionen für FUSE\n"
      "  -w, --write                    mount: beschreibbar einhängen\n"
      "  --plain                        pack, script, add, remove, rename: unverschlüsselt\n"
      "  --replace                      add: Einträge gleichen Namens ersetzen\n"
      "  -v, --verbose                  pack, extract, add, remove, rename: eine Zeile je Datei\n"
      "  -q, --quiet                    keine Fortschrittsanzeige; verify, build: nur Fehler\n"
      "  -h, --help                     diese Hilfe (nach einem Befehl: seine)\n"
      "  -V, --version                  die Version\n"
      "\n"
      "Ein Eintrag lässt sich statt mit seinem Namen mit #N (seine Nummer in list) nennen.\n"
      "Status: 0 Erfolg, 1 Fehler, 2 falscher Aufruf.\n";
  return help;
}

// Gives the general help without an operand and the command's own text with one, "help help"
// included. The texts are those that --help prints, because Run reads the same table and the same
// ToolHelp.
int HelpCommand(const Arguments& args) {
  if (args.operands.size() > 1) return UsageError("help nimmt einen Befehl.");
  if (args.operands.empty()) {
    Out(ToolHelp());
    return kSucceeded;
  }
  const Command* command = FindCommand(args.operands[0]);
  if (command == nullptr) return UsageError("unbekannter Befehl: " + args.operands[0]);
  Out(command->help);
  return kSucceeded;
}

// An option as read, with the text the user typed for it.
struct Given {
  // A single bit, so that it can be tested against the options mask of a command.
  Option option;
  // Holds the full name rather than the user's shortening: --qui is kept as "--quiet", and the q
  // in -vq as "-q".
  std::string typed;
};

// Options without a short letter need return values that no letter can have. Values from 256 up
// lie above the range of an unsigned char, so they meet neither a letter nor the 1, "?" and ":"
// that getopt_long returns itself. Each must differ from the others, or two options would share a
// case.
constexpr int kPlainOption = 256;
constexpr int kForegroundOption = 257;
constexpr int kReplaceOption = 258;

// What is wrong with a long option that getopt_long refused, as GNU tools say it: unknown,
// an abbreviation that fits several (with all of them), or a value for one that takes none.
std::string LongOptionProblem(std::string_view typed, const option* options) {
  // Takes off the two dashes, so typed must begin with "--"; Run tests that before it calls.
  const std::string_view word = typed.substr(2);
  // Without "=" this is npos, and substr(0, npos) then takes the whole word. From "--quiet=3" the
  // name is "quiet".
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  std::vector<std::string_view> fitting;
  // An empty name, as in "--=x", would be the beginning of every option, so the loop is skipped
  // and the text counts as unknown.
  for (const option* o = options; !name.empty() && o->name != nullptr; ++o) {
    const std::string_view candidate = o->name;
    // A full name wins over longer ones that begin with it, just as getopt_long decides, and
    // replaces what was gathered before.
    if (candidate == name) {
      fitting.assign(1, candidate);
      break;
    }
    if (candidate.starts_with(name)) fitting.push_back(candidate);
  }
  // "--ver" fits two names and ends in "--verbose, --version", in the order of the option table;
  // "--fo" likewise fits force and foreground.
  if (fitting.size() > 1) {
    std::string problem = "Option --" + std::string(name) + " ist mehrdeutig; Möglichkeiten:";
    for (std::size_t i = 0; i < fitting.size(); ++i)
      problem += (i == 0 ? " --" : ", --") + std::string(fitting[i]);
    return problem;
  }
  // A single fit that was refused all the same carries a value it does not take, as in
  // "--quiet=3". --directory does not end here: with a value it is accepted, and without one Run
  // takes the ":" case.
  if (fitting.size() == 1 && equals != std::string_view::npos)
    return "Option --" + std::string(fitting[0]) + " nimmt keinen Wert: " + std::string(typed);
  return "unbekannte Option: " + std::string(typed);
}

// Reads the whole line before any command starts: options gather in args and given, the other
// words in operands. Only then is the command looked up and each option tested against it, which
// is what lets options stand before the command word. After the loop come version, a missing or
// unknown command, help, and then wrong use, so help appears even beside options that do not fit
// the command. The result is the status for the exit.
int Run(int argc, char** argv) {
  // The last column is what getopt_long returns, so each value needs its case in the switch. The
  // row of nulls ends the table for getopt_long and for LongOptionProblem alike. A beginning that
  // fits one name only, such as --verb, is accepted by getopt_long without further work here.
  static const option kLong[] = {
      {"directory", required_argument, nullptr, 'C'},
      {"force", no_argument, nullptr, 'f'},
      {"quiet", no_argument, nullptr, 'q'},
      {"verbose", no_argument, nullptr, 'v'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"plain", no_argument, nullptr, kPlainOption},
      {"foreground", no_argument, nullptr, kForegroundOption},
      {"replace", no_argument, nullptr, kReplaceOption},
      {"write", no_argument, nullptr, 'w'},
      {nullptr, 0, nullptr, 0},
  };
  // "-": operands come back in their place, whatever POSIXLY_CORRECT says; ":": a missing
  // argument is told apart from an unknown option.
  const char* const kShort = "-:C:fo:qvwhV";
  // Holds the command word too, at index 0, wherever it stood among the options.
  std::vector<std::string> operands;
  // Kept beside args because the test against the command comes after the loop and has to name the
  // option. Its order is the order of typing, so the first option that does not fit is the one
  // reported.
  std::vector<Given> given;
  Arguments args;
  // Help and version are only noted in the loop: a faulty option further along the line still ends
  // in a usage error instead of the help or version text.
  bool help = false;
  bool version = false;
  // Keeps getopt_long from printing messages of its own; the cases below word them in the language
  // of the tool.
  opterr = 0;
  // Skips the program's name in argv[0]. Set before the loop, since its first step already reads
  // optind.
  optind = 1;
  for (;;) {
    // The call moves optind, so the word about to be read has to be noted first. In a cluster such
    // as -vq, optind stays on the word until its last letter is taken: both letters see "-vq" as
    // typed, which is why the cases spell out the short form themselves.
    const int at = optind;
    const int c = getopt_long(argc, argv, kShort, kLong, nullptr);
    // Comes at the end of the words or after "--"; optind then stands on the first word that was
    // not read.
    if (c == -1) break;
    // What the user typed for this option: the word it stood in.
    const std::string typed = at < argc ? argv[at] : "";
    switch (c) {
      // The leading "-" in kShort makes getopt_long return 1 for a word that is no option, with
      // the word in optarg. A lone "-" arrives this way too and is judged further down.
      case 1:
        operands.emplace_back(optarg);
        break;
      case 'C':
        // A second -C replaces the first, whereas -o adds up.
        args.folder = optarg;
        given.push_back({kFolder, typed.starts_with("--") ? "--directory" : "-C"});
        break;
      case 'f':
        // Provisional for the short form: whether -f means replacing files or staying in the
        // foreground is known only when the command is.
        args.force = true;
        given.push_back({kForce, typed.starts_with("--") ? "--force" : "-f"});
        break;
      case 'q':
        args.quiet = true;
        given.push_back({kQuiet, typed.starts_with("--") ? "--quiet" : "-q"});
        break;
      case 'v':
        args.verbose = true;
        given.push_back({kVerbose, typed.starts_with("--") ? "--verbose" : "-v"});
        break;
      case kForegroundOption:
        // Set here by the long option alone; the short -f gets here through the remapping after
        // the command is found.
        args.foreground = true;
        given.push_back({kForeground, "--foreground"});
        break;
      case 'o':
        // Each -o adds one element with its commas still in it; nothing is split at this point.
        args.mountOptions.emplace_back(optarg);
        given.push_back({kMountOptions, "-o"});
        break;
      case 'w':
        args.write = true;
        given.push_back({kWrite, typed.starts_with("--") ? "--write" : "-w"});
        break;
      case kReplaceOption:
        args.replace = true;
        given.push_back({kReplace, "--replace"});
        break;
      case kPlainOption:
        args.plain = true;
        given.push_back({kPlain, "--plain"});
        break;
      case 'h':
        help = true;
        break;
      case 'V':
        version = true;
        break;
      // Stands for a missing argument, thanks to the ":" in kShort. Only -o, -C and --directory
      // take one, and optopt holds 'C' for both forms of the folder option.
      case ':':
        if (optopt == 'o') return UsageError("-o ohne Optionen.");
        // In -vC the word as typed would name two options, so the short form is written out as
        // "-C"; a long one is shown as the user wrote it, even when shortened.
        return UsageError((optopt == 'C' && !typed.starts_with("--") ? std::string("-C") : typed) +
                          " ohne Ordner.");
      default:
        // For a long option optopt gives no letter to name, so the cause is worked out again from
        // the text.
        if (typed.starts_with("--")) return UsageError(LongOptionProblem(typed, kLong));
        // Only a printable ASCII character can be named by itself. For -ü, optopt is one byte of a
        // longer character and may be negative where char is signed; the whole word is shown then.
        // The range test comes first because isprint is defined only for EOF and the values of an
        // unsigned char.
        if (optopt <= 0 || optopt > 127 || !std::isprint(optopt))
          return UsageError("unbekannte Option: " + typed);
        return UsageError("unbekannte Option: -" + std::string(1, static_cast<char>(optopt)));
    }
  }
  // These are the words after "--", which the loop did not look at: they are operands even when
  // they begin with a dash.
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);

  // Stands before the command is looked at, so "zelmo -V" needs none and ignores one that is
  // there.
  if (version) {
    Out("zelmo " ZELMO_VERSION "\n");
    return kSucceeded;
  }
  // Without a command word, --help means the general help; without --help either there is nothing
  // to run.
  if (operands.empty()) {
    if (help) {
      Out(ToolHelp());
      return kSucceeded;
    }
    return UsageError("Befehl fehlt.");
  }
  // The first operand, not the first word, is the command: in "zelmo -q verify A.DAT" it is
  // verify.
  const Command* command = FindCommand(operands[0]);
  if (command == nullptr) return UsageError("unbekannter Befehl: " + operands[0]);
  // Comes before the tests of options and operands, so "zelmo pack --help" works without a
  // container.
  if (help) {
    Out(command->help);
    return kSucceeded;
  }
  const std::string word(command->word);
  // Where a command stays in the foreground instead of replacing files, -f says so.
  if ((command->options & kForeground) != 0)
    for (Given& g : given)
      if (g.option == kForce && g.typed == "-f") {
        // Turns the short -f into the option that this command knows, so that the test below lets
        // it pass. A typed --force stays kForce and is refused there, since mount has no such bit
        // in its mask.
        g.option = kForeground;
        // Undoes what the loop set before the command was known. When --force was typed as well,
        // its own item in given still makes the test below refuse the line.
        args.force = false;
        args.foreground = true;
      }
  // Has to follow the remapping above, or mount would refuse its own -f. An option that does not
  // fit is an error and not ignored: "zelmo list A.DAT --plain" ends in "list: Option --plain gilt
  // hier nicht." Commands with the mask 0, such as umount, take no option that gets this far.
  for (const Given& g : given)
    if ((command->options & g.option) == 0)
      return UsageError(word + ": Option " + g.typed + " gilt hier nicht.");
  // After the test above, so that "list -v -q" complains that -v does not belong there and not
  // that the two exclude each other.
  if (args.verbose && args.quiet) return UsageError(word + ": -v und -q schließen sich aus.");
  // An unset folder means that no -C was given; an empty one comes from --directory= or -C "" and
  // names nothing.
  if (args.folder && args.folder->empty()) return UsageError(word + ": -C ohne Ordner.");
  // Leaves out the command word. begin() + 1 is valid because an empty list has already returned
  // above.
  args.operands.assign(operands.begin() + 1, operands.end());
  // "-" would be standard input or output, which the command cannot take there: said with
  // the reason rather than as a missing file of that name.
  for (std::size_t i = 0; i < args.operands.size(); ++i) {
    // The first operand and the later ones have reasons of their own. An empty reason lets "-"
    // through to the command: after the container, cat and remove take names of entries, where "-"
    // is a word like another.
    const std::string_view why = i == 0 ? command->firstDash : command->restDash;
    if (args.operands[i] == "-" && !why.empty())
      return UsageError(word + ": \"-\" geht nicht als " +
                        std::string(i == 0 ? command->firstOperand : command->restOperand) + ": " +
                        std::string(why));
  }
  // The quiet setting is passed on only after all the tests above; a line refused by them never
  // gets here.
  SetQuiet(args.quiet);
  return command->run(args);
}

}  // namespace

// Tests how many operands a command was given, the command word not counted. least and most are
// both still allowed. kSucceeded means that the number fits and the command can go on; otherwise
// the result is the status of a usage error. With command "cat" and missing "CONTAINER", too few
// operands give "cat: CONTAINER fehlt."
int Operands(std::string_view command, const Arguments& args, std::size_t least, std::size_t most,
             std::string_view missing) {
  // The same text serves for any shortage, so missing has to read well whether one operand is
  // absent or several.
  if (args.operands.size() < least)
    return UsageError(std::string(command) + ": " + std::string(missing) + " fehlt.");
  if (args.operands.size() > most) return UsageError(std::string(command) + ": zu viele Angaben.");
  return kSucceeded;
}

}  // namespace cli

// Fixes the order of the run: locale, character set, command, and last FinishOutput, which
// receives the status from Run and whose result becomes the exit status.
int main(int argc, char** argv) {
  // nl_langinfo answers for the locale set here. Without this call the program would stay in the
  // "C" locale, and the codeset would not be the user's.
  std::setlocale(LC_ALL, "");
  // Set before Run, so that the character set is in place for the first message, usage errors
  // included.
  cli::SetCharset(cli::CharsetOfCodeset(nl_langinfo(CODESET)));
  return cli::FinishOutput(cli::Run(argc, argv));
}
