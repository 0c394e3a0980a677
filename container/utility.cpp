#include "container/utility.h"

#include <algorithm>

#include "container/error_report.h"
#include "container/error_table.h"
#include "dos/dos_file.h"
#include "dos/dos_path.h"

namespace zelmo::internal::container {

std::uint8_t TypematicDelay = 0;
std::uint8_t TypematicRate = 0;

namespace {

struct PathSplit {
  std::string_view dir, name, ext;
};

// One split for all three parts; each part is cut by its caller's type, so a long
// directory does not move where the name starts.
PathSplit Split(std::string_view path) {
  path = path.substr(0, PathString::kCapacity);
  std::size_t rest = dos::DirectoryEnd(path);
  PathSplit parts;
  parts.dir = path.substr(0, rest);
  std::string_view file = path.substr(rest);
  std::size_t dot = file.find('.');
  parts.name = file.substr(0, dot);
  parts.ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  return parts;
}

}  // namespace

DirString DirPart(std::string_view path) { return DirString(Split(path).dir); }
NameString NamePart(std::string_view path) { return NameString(Split(path).name); }
ExtString ExtPart(std::string_view path) { return ExtString(Split(path).ext); }

dos::String255 UpperCase(std::string_view text) {
  dos::String255 upper(text);
  for (std::size_t i = 0; i < upper.size(); ++i) upper[i] = dos::AsciiUpper(upper[i]);
  return upper;
}

bool FileExists(std::string_view path) {
  const PathString cut(path);
  if (cut.empty()) return false;
  dos::File file;
  file.Assign(cut.view());
  if (file.Reset(dos::OpenMode::ReadWrite) != Code(Error::Ok)) return false;
  file.Close();
  return true;
}

void SetTypematicDefaults(std::uint8_t& delay, std::uint8_t& rate) {
  delay = 1;
  rate = 12;
}

// A terminal offers no way to set the key repeat of the keyboard behind it, and changing a
// Linux console's rate would outlast the program for every user of that console; so the
// host counts as a machine without the AT keyboard service.
bool IsATClass() { return false; }

void SetTypematic(std::uint8_t delay, std::uint8_t rate) {
  (void)delay;
  (void)rate;
  ErrorNumber = 0;
}

void ApplyTypematic() { SetTypematic(TypematicDelay, TypematicRate); }

dos::String255 KbdErrorText(std::string_view detail) {
  return OwnedErrorLine(ErrorOwner::Keyboard, detail);
}

// The PC speaker that both variants switch off has no counterpart on a terminal.
void StartUtilityForDemo() {
  SetTypematicDefaults(TypematicDelay, TypematicRate);
  RegisterCleanup(ApplyTypematic);
  RegisterErrorText(KbdErrorText);
}

void StartUtilityForEditor() {}

}  // namespace zelmo::internal::container
