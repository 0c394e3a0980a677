#include "editor/app/project_state.h"

#include "dos/cp437.h"

namespace zelmo::editor {

using namespace dos::literals;

PathString ScriptPath;
bool ProjectOpen = false;

bool HasNamePart(std::string_view typed) { return !NamePart(typed).empty(); }

PathString CompleteScriptPath(std::string_view typed, std::string_view currentDirectory) {
  PathString path = UpperCase(typed);
  // Rebuilding from the parts drops whatever they cannot hold: a name of more than eight
  // characters, an extension of more than four.
  PathString rebuilt = DirPart(path);
  rebuilt += NamePart(path);
  rebuilt += ExtPart(path);
  path = rebuilt;

  if (DirPart(path).empty()) {
    PathString withDir = currentDirectory;
    if (withDir.empty() || withDir[withDir.size() - 1] != '\\') withDir += '\\';
    withDir += path;
    path = withDir;
  }
  if (ExtPart(path).view() != ".SCT") path += ".SCT";
  return path;
}

std::string MenuKeyText(std::string_view path) {
  dos::String255 upper = UpperCase(path);
  std::string text = NamePart(upper).str();
  text += ExtPart(upper).view();
  return text;
}

PathString ShortenPath(std::string_view path, std::int16_t maximum) {
  PathString p = path;
  if (static_cast<int>(p.size()) <= maximum) return p;

  std::string dir = DirPart(p).str();
  std::string rest = NamePart(p).str();
  rest += ExtPart(p).view();
  int limit = maximum - static_cast<int>(rest.size());

  // Both loops stop at an empty directory: a maximum too small for the file name, or a
  // directory part without a backslash, must not make them run on forever.
  std::size_t cut = 0;
  while (cut < dir.size() && static_cast<int>(dir.size() - cut) > limit - 4) ++cut;
  while (cut < dir.size() && dir[cut] != '\\') ++cut;

  PathString result = "\\..."_cp437;
  result += std::string_view(dir).substr(cut);
  result += rest;
  return result;
}

}  // namespace zelmo::editor
