/*
 * Gathers the names the loader passes to its callback, copying each view into a string of its own.
 */
#include "support/project/script_test_support.h"

#include "project/script/script_reader.h"

namespace test_support {

std::vector<std::string> LoadNames(std::string_view path) {
  std::vector<std::string> names;
  project::LoadScriptFiles(path, [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

}  // namespace test_support
