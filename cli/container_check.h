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

// Opens path and walks its whole structure (code page 437 texts, lines without their end).
ContainerCheck CheckContainer(const std::string& path);

}  // namespace cli
