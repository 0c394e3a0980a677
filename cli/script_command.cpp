// script: the script the edit dialog saves for files of one folder, so that a project can be
// started from a shell, opened in the editor and built by F9 or `zelmo build` alike. The
// editor's own writer writes it; the names are put in the order and form the dialog's list
// gives them.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "container/error_report.h"
#include "container/utility.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/dos_search.h"
#include "host_files.h"
#include "locale_text.h"
#include "project/script/script_buffer.h"
#include "project/script/script_writer.h"
#include "script_path.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, ec);
}

// The dialog's list orders its strings byte by byte (code page 437) and holds each once.
bool ListOrder(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

int ScriptCommand(const Arguments& args) {
  if (args.operands.empty()) return UsageError("script: NAME.SCT fehlt.");
  if (args.operands.size() == 1) return UsageError("script: keine DATEI angegeben.");
  const std::string& given = args.operands[0];
  const fs::path script = given;
  std::string problem;
  const std::optional<std::string> storedScript =
      StoredNameOf(given, "kein Skript geschrieben", &problem);
  if (!storedScript || std::string_view(container::ExtPart(*storedScript)) != ".SCT")
    return FailWith("Skriptname " + given + " ist kein 8.3-Name mit der Endung .SCT.");
  const fs::path folder = script.parent_path();
  if (std::optional<std::string> bad = CheckFolder(folder.empty() ? "." : folder.string()))
    return FailWith(*bad);
  // The build reads the folder from the script's DIR line, as a DOS path.
  const std::optional<std::string> dosPath = ScriptDosPath(given, !args.plain, &problem);
  if (!dosPath) return FailWith(problem);
  // Written under its upper-case name, as the editor names a script; a script the build
  // would find under the name given is there already.
  struct stat st {};
  if (::lstat(FindScript(given).c_str(), &st) == 0 && !args.force)
    return FailWith("Datei " + given +
                    " besteht bereits und wird nicht ersetzt (ersetzen mit -f).");

  std::vector<std::string> names;
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    const std::string& file = args.operands[i];
    // The build finds every file in the script's folder under its plain name.
    if (!SameFolder(fs::path(file).parent_path(), folder))
      return FailWith("Datei " + file + " liegt nicht im Ordner des Skripts.");
    if (std::optional<std::string> bad = CheckInput(file, Wanted::PackFile)) return FailWith(*bad);
    const std::optional<std::string> stored =
        StoredNameOf(file, "kein Skript geschrieben", &problem);
    if (!stored) return FailWith(problem);
    names.push_back(*stored);
  }
  std::sort(names.begin(), names.end(), ListOrder);
  names.erase(std::unique(names.begin(), names.end()), names.end());

  container::RegisterErrorText(container::StdErrorText);
  project::StartScriptBuffer();
  std::vector<std::string_view> list(names.begin(), names.end());
  const project::ScriptWriteResult result =
      project::WriteScript(*dosPath, list, args.plain ? 0 : 1);
  if (result.status == project::ScriptWriteStatus::kTooLong)
    return FailWith("Zu viele Dateien: das Skript " + given +
                    " würde länger als 24000 Bytes; nicht geschrieben.");
  if (!result.ok()) return FailWith(StatusLine(static_cast<zelmo::Error>(result.ioCode), given));
  return kSucceeded;
}

}  // namespace cli
