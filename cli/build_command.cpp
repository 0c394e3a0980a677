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
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/scratch_files.h"
#include "editor/build/build_steps.h"
#include "editor/script/project_description.h"
#include "editor/script/script_buffer.h"
#include "editor/script/script_check.h"
#include "library/dat_file.h"
#include "library/error_report.h"
#include "library/key_file.h"
#include "library/utility.h"

namespace zelmo::cli {

using namespace dos::literals;

namespace {

// A failure that ends the program during the build (a header file that cannot be written, a
// failed encryption): its line on standard error, and the tool's status for a failure.
[[noreturn]] void EndBuild(std::string_view line, int /*code*/) {
  Err(std::string(line) + "\n");
  std::_Exit(kFailed);
}

// The units the build uses, with their message functions, but without the editor's screen
// reset: the tool has no screen of its own to leave, and a user's terminal is not cleared.
void StartUnits() {
  RegisterErrorText(StdErrorText);
  StartScriptBuffer();
  StartKeyFile();
  StartDatFile();
  editor::SetFatalEnd(EndBuild);
}

// Output nobody can read any more (a closed pipe, a full disk): the build stops at once and
// leaves no header files behind, as after a signal.
[[noreturn]] void EndWithoutOutput() {
  dos::RemoveScratchNow();
  Err(Str(
      "Ausgabe nicht schreibbar; Erstellung abgebrochen, die Kopfdateien sind entfernt.\n"_cp437));
  std::_Exit(kFailed);
}

}  // namespace

int BuildCommand(const Arguments& args) {
  if (args.operands.empty()) return UsageError("build: PROJEKT.SCT fehlt.");
  if (args.operands.size() > 1) return UsageError("build: zu viele Angaben.");
  const std::string& given = args.operands[0];
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(given, ec);
  const std::string script =
      ec ? std::string() : dos::HostToDosPath(absolute.lexically_normal().string());
  // Every path of the build is a DOS path of at most 79 characters: a longer one would name
  // another file.
  if (script.empty() || script.size() > 79 || dos::Cp437ToUtf8(script).empty()) {
    Err("Pfad des Skripts zu lang oder ohne DOS-Form: " + HostText(given) + "\n");
    return kFailed;
  }
  // A script written by hand is looked over first: the build's reader would pass over a
  // misspelt key or a name without $(DIR) without a word.
  if (std::FILE* in = std::fopen(given.c_str(), "rb")) {
    std::string text;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
    std::fclose(in);
    const std::vector<ScriptFault> faults = CheckScriptText(text);
    for (const ScriptFault& f : faults)
      Err("Skript " + HostText(given) +
          (f.line > 0 ? ", Zeile " + Number(static_cast<std::uint64_t>(f.line)) : std::string()) +
          ": erwartet " + f.expected + "\n");
    if (!faults.empty()) {
      Err(Str(
          "Erstellung nicht begonnen; das Skript ist unverändert, nichts wurde geschrieben.\n"_cp437));
      return kFailed;
    }
  }
  StartUnits();
  // A reader that goes away (build X.SCT | head -1) is a failed write, not the end.
  ::signal(SIGPIPE, SIG_IGN);
  std::string container;
  bool lineEnded = true;
  const int result = editor::BuildScript(
      script, [&](const ProjectDescription& desc, const editor::BuildChain& chain) {
        container = std::string(std::string_view(desc.Dir)) +
                    std::string(std::string_view(UpperCase(desc.Proj)));
        return chain([&lineEnded](std::string_view cp437) {
          if (cp437.empty()) return;
          Out(cp437);
          // As it comes: a long build is followed while it runs.
          if (!FlushOut()) EndWithoutOutput();
          lineEnded = cp437.back() == '\n';
        });
      });
  if (result == editor::kScriptNotRead) {
    Err(StatusLine(Error::FileNotFound, given) + "\n");
    return kFailed;
  }
  // The result on a line of its own, also after output whose last line has no end.
  if (!lineEnded) Out("\n");
  Out((result == 0 ? Str("Erfolgreich erstellt: "_cp437)
                   : Str("Erstellung fehlgeschlagen: "_cp437)) +
      container + "\n");
  if (result != 0) {
    Err(Str("Erstellung fehlgeschlagen: "_cp437) + container + " (Fehler Nr. " +
        Number(static_cast<std::uint64_t>(result)) + ")\n");
    return kFailed;
  }
  return kSucceeded;
}

}  // namespace zelmo::cli
