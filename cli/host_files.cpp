/*
 * Judges host paths by stat before a command uses them, and turns a host file's name into the one
 * stored in a container. The three Check functions return nothing when the path will do and a
 * finished message otherwise: Missing words a failed stat, NotWanted and KindOf what stands there
 * instead. stat follows links, so a link counts as its target. An answer describes the moment of
 * the call; a later open can still fail.
 */
#include "host_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "cli_text.h"
#include "dos/cp437.h"
#include "dos/dos_search.h"
#include "locale_text.h"

namespace cli {

namespace {

// What stands at a path, for "X ist ...".
std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "eine Datei";
  if (S_ISDIR(mode)) return "ein Ordner";
  if (S_ISFIFO(mode)) return "eine Pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "ein Gerät";
  if (S_ISSOCK(mode)) return "ein Socket";
  return "keine gewöhnliche Datei";
}

// The line for a path whose stat failed with err: the first folder on the way that is
// missing or is none, else the path itself.
std::string Missing(const std::string& given, int err, bool isFolder) {
  // Starts at 1 so that the leading slash of an absolute path gives no empty folder. For
  // "/a/b/C.DAT" the loop tests "/a", then "/a/b"; what follows the last slash is left to err
  // below.
  for (std::size_t slash = given.find('/', 1); slash != std::string::npos;
       slash = given.find('/', slash + 1)) {
    const std::string folder = given.substr(0, slash);
    struct stat st {};
    // A failure here overwrites errno, which is why the caller's value comes in as err.
    if (::stat(folder.c_str(), &st) != 0) {
      if (errno == ENOENT) return StatusLine(zelmo::Error::PathNotFound, folder + "/");
      if (errno == EACCES) return StatusLine(zelmo::Error::AccessDenied, folder);
      break;
    }
    if (!S_ISDIR(st.st_mode))
      return StatusLine(zelmo::Error::PathNotFound, folder + "/") + " (" + folder + " ist " +
             KindOf(st.st_mode) + ", kein Ordner)";
  }
  // No folder on the way explained the failure, so the error of the caller's own stat decides.
  if (err == EACCES) return StatusLine(zelmo::Error::AccessDenied, given);
  if (err != ENOENT && err != ENOTDIR) return StatusLine(zelmo::Error::DiskReadError, given);
  if (isFolder)
    return StatusLine(zelmo::Error::PathNotFound, given.ends_with('/') ? given : given + "/");
  return StatusLine(zelmo::Error::FileNotFound, given);
}

std::string NotWanted(const std::string& given, mode_t mode, Wanted wanted) {
  const std::string is = given + " ist " + KindOf(mode);
  // Only a folder gets an answer that depends on wanted; a pipe, device or socket gets the general
  // line at the end.
  if (S_ISDIR(mode)) {
    switch (wanted) {
      case Wanted::Container:
        return is + ", kein Container.";
      case Wanted::Script:
        return is + ", kein Skript.";
      case Wanted::PackFile:
        return is + "; pack nimmt Dateien (alle Dateien darin etwa mit " + given + "/*).";
    }
  }
  return is + ", keine gewöhnliche Datei; gelesen werden nur gewöhnliche Dateien.";
}

}  // namespace

std::optional<std::string> CheckInput(const std::string& given, Wanted wanted) {
  struct stat st {};
  if (::stat(given.c_str(), &st) != 0) return Missing(given, errno, false);
  if (S_ISREG(st.st_mode)) return std::nullopt;
  return NotWanted(given, st.st_mode, wanted);
}

std::optional<std::string> CheckTarget(const std::string& given) {
  struct stat st {};
  if (::stat(given.c_str(), &st) != 0) {
    // Only ENOENT can mean a file still to be made. A regular file used as a folder on the way
    // gives ENOTDIR and is reported at once.
    if (errno != ENOENT) return Missing(given, errno, false);
    // Nothing there yet: its folder must be.
    const std::size_t slash = given.rfind('/');
    // Without a slash the folder is the current one, and slash 0 means the root; the latter would
    // otherwise give stat an empty path.
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    const std::string folder = given.substr(0, slash);
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::nullopt;
    // The added slash makes Missing test the folder itself: "out/X.DAT" gives "out/", whose slash
    // ends "out".
    return Missing(folder + "/", ENOENT, true);
  }
  if (S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISDIR(st.st_mode))
    return given + " ist ein Ordner; der Container braucht einen Dateinamen (etwa " + given +
           "/NAME.DAT).";
  return given + " ist " + KindOf(st.st_mode) +
         ", keine gewöhnliche Datei; ein Container wird nur als gewöhnliche Datei geschrieben.";
}

std::optional<std::string> CheckFolder(const std::string& given) {
  struct stat st {};
  if (::stat(given.c_str(), &st) != 0) return Missing(given, errno, true);
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  return given + " ist " + KindOf(st.st_mode) + ", kein Ordner.";
}

// The name a host file is stored under, or the line that says why it has none. The name
// goes into the container in code page 437 and the DOS upper case, as the edit dialog
// stores it.
std::optional<std::string> StoredNameOf(const std::string& given, std::string_view refused,
                                        std::string* problem) {
  const std::string host = std::filesystem::path(given).filename().string();
  // A path that ends in a slash, such as "dir/", has an empty filename().
  if (host.empty()) {
    *problem = StatusLine(zelmo::Error::InvalidName, given);
    return std::nullopt;
  }
  const std::string where = host == given ? std::string() : " (" + given + ")";
  const std::optional<std::string> cp437 = NameToCp437(host);
  if (!cp437) {
    *problem = "Name " + host + where +
               " hat ein Zeichen, das es in der Codepage 437 der Container nicht gibt; " +
               std::string(refused) + ".";
    return std::nullopt;
  }
  const std::string stored = dos::Cp437UpperCase(*cp437);
  // Tested after the upper-casing, because this form is the one returned for storing.
  if (!dos::IsValidDosName(stored)) {
    *problem = StatusLine(zelmo::Error::InvalidName, host) + where;
    return std::nullopt;
  }
  return stored;
}

}  // namespace cli
