#include "editor/app/project_state.h"

#include "dos/cp437.h"

namespace editor {

using namespace dos::literals;

container::PathString ScriptPath;
bool ProjectOpen = false;

bool HasNamePart(std::string_view typed) { return !container::NamePart(typed).empty(); }

container::PathString CompleteScriptPath(std::string_view typed,
                                         std::string_view currentDirectory) {
  container::PathString path = container::UpperCase(typed);
  // Rebuilding from the parts drops whatever they cannot hold: a name of more than eight
  // characters, an extension of more than four.
  container::PathString rebuilt = container::DirPart(path);
  rebuilt += container::NamePart(path);
  rebuilt += container::ExtPart(path);
  path = rebuilt;

  if (container::DirPart(path).empty()) {
    container::PathString withDir = currentDirectory;
    if (withDir.empty() || withDir[withDir.size() - 1] != '\\') withDir += '\\';
    withDir += path;
    path = withDir;
  }
  if (container::ExtPart(path).view() != ".SCT") path += ".SCT";
  return path;
}

std::string MenuKeyText(std::string_view path) {
  dos::String255 upper = container::UpperCase(path);
  std::string text = container::NamePart(upper).str();
  text += container::ExtPart(upper).view();
  return text;
}

container::PathString ShortenPath(std::string_view path, std::int16_t maximum) {
  container::PathString p = path;
  if (static_cast<int>(p.size()) <= maximum) return p;

  std::string dir = container::DirPart(p).str();
  std::string rest = container::NamePart(p).str();
  rest += container::ExtPart(p).view();
  int limit = maximum - static_cast<int>(rest.size());

  // Both loops stop at an empty directory: a maximum too small for the file name, or a
  // directory part without a backslash, must not make them run on forever.
  std::size_t cut = 0;
  while (cut < dir.size() && static_cast<int>(dir.size() - cut) > limit - 4) ++cut;
  while (cut < dir.size() && dir[cut] != '\\') ++cut;

  container::PathString result = "\\..."_cp437;
  result += std::string_view(dir).substr(cut);
  result += rest;
  return result;
}

}  // namespace editor
