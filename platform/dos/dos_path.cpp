/*
 * Turns a typed DOS path into a full one and cuts paths into directory, name and extension,
 * working on the text alone except for asking the current directory. FExpand settles the drive
 * first, puts that drive's directory before a relative path, then folds the dot components. FSplit
 * and HasWildcards both rely on DirectoryEnd for where the last component starts.
 */
#include "dos/dos_path.h"

#include <string>
#include <vector>

#include "dos/dos_file.h"

namespace dos {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The current directory of a drive without its drive and colon, always starting with "\".
// Only the current drive has a directory of its own; any other drive sits at its root.
std::string DirectoryOfDrive(char drive) {
  std::string current = CurrentDirectory();
  // The drive must arrive in upper case, since only the current directory's letter is folded here.
  if (current.size() >= 2 && current[1] == ':' && AsciiUpper(current[0]) == drive) {
    std::string rest = current.substr(2);
    if (rest.empty() || rest[0] != '\\') rest.insert(rest.begin(), '\\');
    return rest;
  }
  return "\\";
}

char CurrentDrive() {
  std::string current = CurrentDirectory();
  if (current.size() >= 2 && current[1] == ':') return AsciiUpper(current[0]);
  return 'C';
}

}  // namespace

PathString FExpand(std::string_view input) {
  PathString cut(input);
  std::string path = AsciiUpperCase(cut.view());

  char drive;
  std::string rest;
  if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
    drive = path[0];
    rest = path.substr(2);
  } else {
    drive = CurrentDrive();
    rest = path;
  }
  // A drive without a leading "\" is still relative: with C:\WORK current, "C:A.TXT" becomes
  // "\WORK\A.TXT", while "D:A.TXT" becomes "\A.TXT".
  if (rest.empty() || rest[0] != '\\') {
    std::string base = DirectoryOfDrive(drive);
    if (base.back() != '\\') base += '\\';
    rest = base + rest;
  }

  // Resolve "." and ".." the way DOS does: ".." at the root stays at the root.
  bool closingSlash = rest.size() > 1 && rest.back() == '\\';
  std::vector<std::string> parts;
  // Starts past the leading "\" that the step above guarantees.
  std::size_t pos = 1;
  bool lastWasDots = false;
  while (pos <= rest.size()) {
    std::size_t next = rest.find('\\', pos);
    if (next == std::string::npos) next = rest.size();
    std::string part = rest.substr(pos, next - pos);
    lastWasDots = false;
    if (part == ".") {
      lastWasDots = true;
    } else if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      lastWasDots = true;
    } else if (!part.empty()) {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::string result(1, drive);
  result += ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) result += '\\';
    result += parts[i];
  }
  // The root already ends in "\", so "C:\A\.." gives "C:\", while "C:\A\B\" keeps its closing
  // slash.
  if (closingSlash && !lastWasDots && !parts.empty()) result += '\\';
  return PathString(result);
}

void FSplit(std::string_view path, DirString& dir, NameString& name, ExtString& ext) {
  std::size_t dirEnd = DirectoryEnd(path);
  std::string_view rest = path.substr(dirEnd);
  std::size_t dot = rest.rfind('.');
  // "." and ".." are names, not extensions.
  if (rest == "." || rest == "..") dot = std::string_view::npos;
  dir = path.substr(0, dirEnd);
  if (dot == std::string_view::npos) {
    name = rest;
    ext.clear();
  } else {
    // Splits at the last dot, which stays with the extension: "A.B.C" gives "A.B" and ".C".
    name = rest.substr(0, dot);
    ext = rest.substr(dot);
  }
}

bool HasWildcards(std::string_view path) {
  return path.find_first_of("*?", DirectoryEnd(path)) != std::string_view::npos;
}

}  // namespace dos
