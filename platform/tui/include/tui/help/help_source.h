// The readable source of a help file, as the help compiler reads it (UTF-8 text):
//
//   ; a comment line
//   .topic 5013 Contents          one or more help contexts (comma-separated), then an
//   .topic 5014, 5015 Index       optional name that cross references may use
//   Lines of text. Lines that follow each other form one paragraph, which the help window
//   wraps to its width; an empty line ends it and shows as an empty line.
//     A line that starts with a blank is shown as it stands (no wrapping).
//   A cross reference is {shown text:target}, the target a help context or a topic name;
//   "{{" stands for a "{" of the text.
//
// Every character must have a code page 437 form; the file is turned into code page 437.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/help/help_file.h"

namespace tui {

struct HelpSourceResult {
  std::vector<THelpFileEntry> Entries;
  std::vector<std::string> Errors;  // "line N: text", empty when the source is good
};

HelpSourceResult ParseHelpSource(std::string_view utf8Source);

}  // namespace tui
