#include "script_path.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "dos/dos_file.h"
#include "locale_text.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// The characters the build refuses in the folder of an encrypted container, whose name goes
// into its commands.
constexpr std::string_view kCommandUnsafe = "*?,;=+<>|\"%";

// The first character of folder (a host path, UTF-8) that keeps a DOS path from naming it,
// as the user typed it, with the reason; nothing when there is none.
std::optional<std::string> FolderProblem(const std::string& folder, bool commandSafe) {
  const std::optional<std::string> cp437 = NameToCp437(folder);
  if (!cp437) return "hat ein Zeichen, das es in der Codepage 437 der DOS-Pfade nicht gibt";
  for (const char c : *cp437) {
    const auto b = static_cast<unsigned char>(c);
    if (b == ' ') return "hat ein Leerzeichen, an dem die DIR-Zeile des Skripts enden würde";
    if (b < 0x20 || b == 0x7F) return "hat ein Steuerzeichen, das kein DOS-Pfad enthalten kann";
    if (commandSafe && kCommandUnsafe.find(c) != std::string_view::npos)
      return std::string("hat das Zeichen ") + c +
             ", das die Befehle der verschlüsselten Erstellung anders lesen (mit --plain "
             "geht es)";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ScriptDosPath(const std::string& given, bool commandSafe,
                                         std::string* problem) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(given, ec).lexically_normal();
  if (ec) {
    *problem = "Pfad des Skripts ohne DOS-Form: " + given;
    return std::nullopt;
  }
  const std::string folder = absolute.parent_path().string();
  if (std::optional<std::string> why = FolderProblem(folder, commandSafe)) {
    *problem = "Ordner des Skripts " + folder + " " + *why + "; kein DOS-Pfad nennt ihn.";
    return std::nullopt;
  }
  const std::string dosPath = dos::HostToDosPath(absolute.string());
  // The script's path goes into the script (its DIR line) and is cut to 79 characters by
  // every reader: a longer one would name another folder.
  if (dosPath.size() > 79) {
    *problem = "Pfad des Skripts zu lang (DOS-Pfade haben höchstens 79 Zeichen): " + given;
    return std::nullopt;
  }
  return dosPath;
}

std::string FindScript(const std::string& given) {
  struct stat st {};
  if (::lstat(given.c_str(), &st) == 0) return given;
  std::error_code ec;
  const fs::path absolute = fs::absolute(given, ec).lexically_normal();
  if (ec) return given;
  // Only a folder a DOS path names exactly can be searched the DOS way: a path without a
  // DOS form would find another folder.
  if (!NameToCp437(absolute.string())) return given;
  std::string host;
  if (dos::ResolveHostPath(dos::HostToDosPath(absolute.string()), &host) != 0) return given;
  return host;
}

}  // namespace cli
