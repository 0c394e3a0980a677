// build: the editor's F9 without the screen. The same steps run (zelmo_build); what the
// command interpreter and the programs it starts print goes to standard output as it comes,
// and a last line says whether the build succeeded.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli_text.h"
#include "commands.h"
#include "container/dat_file.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/utility.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "host_files.h"
#include "project/build/build_steps.h"
#include "project/script/project_description.h"
#include "project/script/script_buffer.h"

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

}  // namespace

int BuildCommand(const Arguments& args) {
  if (int rc = Operands("build", args, 1, 1, "PROJEKT.SCT")) return rc;
  const std::string& given = args.operands[0];
  if (std::optional<std::string> problem = CheckInput(given, Wanted::Script))
    return FailWith(*problem);
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(given, ec);
  const std::string script =
      ec ? std::string() : dos::HostToDosPath(absolute.lexically_normal().string());
  // Every path of the build is a DOS path of at most 79 characters: a longer one would name
  // another file.
  if (script.empty() || script.size() > 79 || dos::Cp437ToUtf8(script).empty()) {
    Err("Pfad des Skripts zu lang oder ohne DOS-Form: " + given + "\n");
    return kFailed;
  }
  StartUnits();
  std::string container;
  bool lineEnded = true;
  // On a terminal a long build is followed while it runs; into a file or a pipe the lines go
  // in large writes (Out's buffer, emptied by Err, by the end and on exit).
  const bool live = ::isatty(STDOUT_FILENO) == 1;
  const int result = project::BuildScript(script, [&](const project::ProjectDescription& desc,
                                                      const project::BuildChain& chain) {
    container = dos::Cp437ToUtf8(std::string(std::string_view(desc.Dir)) +
                                 std::string(std::string_view(container::UpperCase(desc.Proj))));
    return chain([&lineEnded, live](std::string_view cp437) {
      if (cp437.empty() || Quiet()) return;
      Out(dos::Cp437ToUtf8(cp437));
      if (live) FlushOut();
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
