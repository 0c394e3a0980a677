// script: the script the edit dialog saves for files of one folder, so that a project can be
// started from a shell, opened in the editor and built by F9 or `zelmo build` alike. The
// editor's own writer writes it; the names are put in the order and form the dialog's list
// gives them.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/dos_search.h"
#include "editor/script/script_buffer.h"
#include "editor/script/script_writer.h"
#include "library/error_report.h"
#include "library/utility.h"

namespace zelmo::cli {

using namespace dos::literals;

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
  const fs::path script = args.operands[0];
  const std::string scriptName = script.filename().string();
  const std::string storedScript(std::string_view(UpperCase(dos::Utf8ToCp437(scriptName))));
  if (!dos::IsValidDosName(storedScript) ||
      std::string_view(ExtPart(storedScript)) != std::string_view(".SCT")) {
    Err("Skriptname " + HostText(args.operands[0]) +
        Str(" ist kein 8.3-Name mit der Endung .SCT.\n"_cp437));
    return kFailed;
  }
  const fs::path folder = script.parent_path();
  std::error_code ec;
  const fs::path absolute = fs::absolute(script, ec);
  const std::string dosPath =
      ec ? std::string() : dos::HostToDosPath(absolute.lexically_normal().string());
  // The script's path goes into the script (its DIR line) and is cut to 79 characters by
  // every reader: a longer one would name another folder.
  if (dosPath.empty() || dosPath.size() > 79 || dos::Cp437ToUtf8(dosPath).empty()) {
    Err("Pfad des Skripts zu lang oder ohne DOS-Form: " + HostText(args.operands[0]) + "\n");
    return kFailed;
  }
  // Written under its upper-case name, as the editor names a script; either spelling that is
  // there already is an existing script.
  const fs::path written = folder / dos::Cp437ToUtf8(storedScript);
  struct stat st {};
  if ((::lstat(script.c_str(), &st) == 0 || ::lstat(written.c_str(), &st) == 0) && !args.force) {
    Err("Datei " + HostText(args.operands[0]) +
        " besteht bereits und wird nicht ersetzt (ersetzen mit --force).\n");
    return kFailed;
  }

  std::vector<std::string> names;
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    const std::string& given = args.operands[i];
    const fs::path file = given;
    // The build finds every file in the script's folder under its plain name.
    if (!SameFolder(file.parent_path(), folder)) {
      Err("Datei " + HostText(given) + " liegt nicht im Ordner des Skripts.\n");
      return kFailed;
    }
    const std::string host = file.filename().string();
    const std::string stored(std::string_view(UpperCase(dos::Utf8ToCp437(host))));
    if (host.empty() || dos::Cp437ToUtf8(dos::Utf8ToCp437(host)) != host ||
        !dos::IsValidDosName(stored)) {
      Err(StatusLine(Error::InvalidName, given) + "\n");
      return kFailed;
    }
    struct stat fileStat {};
    if (::stat(file.c_str(), &fileStat) != 0) {
      Err(StatusLine(Error::FileNotFound, given) + "\n");
      return kFailed;
    }
    if (!S_ISREG(fileStat.st_mode)) {
      Err("Datei " + HostText(given) + Str(" ist keine gewöhnliche Datei.\n"_cp437));
      return kFailed;
    }
    names.push_back(stored);
  }
  std::sort(names.begin(), names.end(), ListOrder);
  names.erase(std::unique(names.begin(), names.end()), names.end());

  RegisterErrorText(StdErrorText);
  StartScriptBuffer();
  std::vector<std::string_view> list(names.begin(), names.end());
  const ScriptWriteResult result = WriteScript(dosPath, list, args.plain ? 0 : 1);
  if (result.status == ScriptWriteStatus::kTooLong) {
    Err("Zu viele Dateien: das Skript " + HostText(args.operands[0]) +
        Str(" würde länger als 24000 Bytes; nicht geschrieben.\n"_cp437));
    return kFailed;
  }
  if (!result.ok()) {
    Err(StatusLine(static_cast<Error>(result.ioCode), args.operands[0]) + "\n");
    return kFailed;
  }
  return kSucceeded;
}

}  // namespace zelmo::cli
