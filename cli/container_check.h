// The full check of a container that verify makes, for every command that must refuse a
// damaged one in the same words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zelmo/zelmo.hpp"

namespace cli {

struct ContainerCheck {
  std::optional<zelmo::Container> container;  // opened, when it is sound
  std::vector<std::string> problems;  // else each problem on a line of its own, with its entry
  std::string verdict;                // and the line that says it is refused
};

// Opens path and walks its whole structure; the lines come without their line end. The
// names are left to the caller: verify counts their problems as damage, mount shows such
// entries under their number.
ContainerCheck CheckContainer(const std::string& path);

}  // namespace cli
