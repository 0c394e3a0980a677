// The full check of a container that verify makes, for every command that must refuse a
// damaged one in the same words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zelmo/zelmo.hpp"

namespace cli {

struct ContainerCheck {
  std::optional<zelmo::Container> container;  // opened, when its structure is sound
  // The structure's problems, each on a line of its own with its entry; or, with a sound
  // structure, its names' problems: entries no name reaches, names extract does not write.
  std::vector<std::string> problems;
  // The line that says what they mean: the container is refused (damaged, or not opened at
  // all), or only its names fail; empty for a sound container with sound names.
  std::string verdict;
  bool namesOnly = false;  // a sound structure whose names fail: every entry is read by number
};

// Opens path and walks its whole structure through the layout check, then its names; the
// lines come without their line end. verify and mount show the same lines: a damaged
// structure is refused by both; where only names fail, verify ends with kNamesOnly and
// mount mounts, showing such entries under their number.
ContainerCheck CheckContainer(const std::string& path);

}  // namespace cli
