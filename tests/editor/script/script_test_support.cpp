/*
 * Gathers the names a callback receives during loading, copying each because a string_view owns no
 * text.
 */
#include "script_test_support.h"

#include "editor/script/script_reader.h"

namespace zelmo::script_test {

std::vector<std::string> LoadNames(std::string_view path) {
  std::vector<std::string> names;
  LoadScriptFiles(path, [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

}  // namespace zelmo::script_test
