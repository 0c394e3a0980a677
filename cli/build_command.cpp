// build: the editor's F9 without the screen. The same steps run (zelmo_build); what the
// command interpreter and the programs it starts print goes to standard output as it comes,
// and a last line says whether the build succeeded.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/utility.h"
#include "dos/commit_hold.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/scratch_files.h"
#include "host_files.h"
#include "project/build/build_steps.h"
#include "project/script/project_description.h"
#include "project/script/script_buffer.h"
#include "project/script/script_check.h"
#include "script_path.h"

namespace cli {

namespace {

// A failure that ends the program during the build (a header file that cannot be written, a
// failed encryption): its line on standard error, and the tool's status for a failure.
[[noreturn]] void EndBuild(std::string_view line, int /*code*/) {
  Err(dos::Cp437ToUtf8(line) + "\n");
  std::_Exit(kFailed);
}

// The units the build uses, with their message functions, but without the editor's screen
// reset: the tool has no screen of its own to leave, and a user's terminal is not cleared.
void StartUnits() {
  container::RegisterErrorText(container::StdErrorText);
  project::StartScriptBuffer();
  container::StartKeyFile();
  container::StartDatFile();
  project::SetFatalEnd(EndBuild);
}

// Output nobody can read any more (a closed pipe, a full disk): the build stops at once and
// leaves no header files behind, as after a signal.
[[noreturn]] void EndWithoutOutput() {
  dos::RemoveScratchNow();
  Err("Ausgabe nicht schreibbar; Erstellung abgebrochen, die Kopfdateien sind entfernt.\n");
  std::_Exit(kFailed);
}

// A script written by hand is looked over first: the build's reader would pass over a
// misspelt key or a name without $(DIR) without a word. False after naming each fault.
bool ScriptLooksRight(const std::string& path, const std::string& given) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return true;  // the build's own reading says what is wrong
  std::string text;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
  std::fclose(in);
  const std::vector<project::ScriptFault> faults = project::CheckScriptText(text);
  for (const project::ScriptFault& f : faults)
    Err("Skript " + given +
        (f.line > 0 ? ", Zeile " + Number(static_cast<std::uint64_t>(f.line)) : std::string()) +
        ": erwartet " + dos::Cp437ToUtf8(f.expected) + "\n");
  if (faults.empty()) return true;
  Err("Erstellung nicht begonnen; das Skript ist unverändert, nichts wurde geschrieben.\n");
  return false;
}

}  // namespace

int BuildCommand(const Arguments& args) {
  // Nothing half-written stays behind when the user stops the run (only the writing commands
  // take the terminating signals: mount leaves them to its own unmounting).
  dos::RemoveScratchOnSignal();
  dos::EndRunWithCommit();
  if (int rc = Operands("build", args, 1, 1, "PROJEKT.SCT")) return rc;
  const std::string& given = args.operands[0];
  // The script `zelmo script` wrote for the name given, whatever case it was typed in.
  const std::string found = FindScript(given);
  if (std::optional<std::string> problem = CheckInput(found, Wanted::Script))
    return FailWith(found == given ? *problem : *problem + " (" + given + ")");
  // Every path of the build is a DOS path of at most 79 characters: a longer one would name
  // another file. The form of the container is the script's to say: the folder's characters
  // are checked for both, and an encrypted build refuses the rest itself.
  std::string problem;
  const std::optional<std::string> script = ScriptDosPath(found, false, &problem);
  if (!script) return FailWith(problem);
  if (!ScriptLooksRight(found, given)) return kFailed;
  StartUnits();
  // A reader that goes away (build X.SCT | head -1) is a failed write, not the end.
  ::signal(SIGPIPE, SIG_IGN);
  std::string container;
  bool lineEnded = true;
  // On a terminal a long build is followed while it runs; into a file or a pipe the lines go
  // in large writes (Out's buffer, emptied by Err, by the end and on exit).
  const bool live = ::isatty(STDOUT_FILENO) == 1;
  const int result = project::BuildScript(*script, [&](const project::ProjectDescription& desc,
                                                       const project::BuildChain& chain) {
    container = dos::Cp437ToUtf8(std::string(std::string_view(desc.Dir)) +
                                 std::string(std::string_view(container::UpperCase(desc.Proj))));
    return chain([&lineEnded, live](std::string_view cp437) {
      if (cp437.empty() || Quiet()) return;
      Out(dos::Cp437ToUtf8(cp437));
      if (live) FlushOut();
      // Output nobody reads any more ends the build here, not after all its copies.
      if (OutputFailed()) EndWithoutOutput();
      lineEnded = cp437.back() == '\n';
    });
  });
  if (result == project::kScriptNotRead) {
    Err(StatusLine(zelmo::Error::FileNotFound, given) + "\n");
    return kFailed;
  }
  // The result on a line of its own, also after output whose last line has no end.
  if (!lineEnded) Out("\n");
  if (!Quiet())
    Out((result == 0 ? "Erfolgreich erstellt: " : "Erstellung fehlgeschlagen: ") + container +
        "\n");
  if (result != 0) {
    Err("Erstellung fehlgeschlagen: " + container + " (Fehler Nr. " +
        Number(static_cast<std::uint64_t>(result)) + ")\n");
    return kFailed;
  }
  return kSucceeded;
}

}  // namespace cli
