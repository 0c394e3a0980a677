// COPY's command line: its switches and names read into a CopyRequest, and every message a
// malformed line earns. Nothing here touches a file; copy_command.cpp does the copying.
#include "copy_request.h"

#include <string>
#include <string_view>
#include <vector>

#include "blank_words.h"
#include "builtin_commands.h"
#include "dos/cp437.h"

using namespace dos::literals;

namespace dos::detail {

bool ParseCopyRequest(std::string_view arguments, const OutputSink& sink, CopyRequest* request) {
  std::string names;
  bool asciiSwitch = false, binarySwitch = false;
  std::size_t i = 0;
  while (i < arguments.size()) {
    const char c = arguments[i];
    if (c != '/') {
      names += c;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < arguments.size() && arguments[end] != ' ' && arguments[end] != '\t' &&
           arguments[end] != '/' && arguments[end] != '+')
      ++end;
    const std::string sw = Cp437UpperCase(arguments.substr(i, end - i));
    if (sw == "/A") {
      asciiSwitch = true;
      binarySwitch = false;
    } else if (sw == "/B") {
      binarySwitch = true;
      asciiSwitch = false;
    } else if (sw != "/V" && sw != "/Y" && sw != "/-Y") {
      Say(sink, std::string("Ungültiger Schalter - "_cp437) + sw);
      return false;
    }
    names += ' ';
    i = end;
  }
  // Words separated by blanks; a "+" at the end of one word or the start of the next joins
  // them into one group.
  std::vector<std::string> groups;
  for (std::string& word : SplitOnBlanks(names)) {
    if (!groups.empty() && (groups.back().back() == '+' || word.front() == '+'))
      groups.back() += word;
    else
      groups.push_back(std::move(word));
  }
  if (groups.empty()) {
    Say(sink, "Erforderlicher Parameter fehlt");
    return false;
  }
  if (groups.size() > 2) {
    Say(sink, "Zu viele Parameter - " + Cp437UpperCase(groups[2]));
    return false;
  }
  std::string_view sourceGroup = groups[0];
  while (!sourceGroup.empty()) {
    std::size_t cut = sourceGroup.find('+');
    std::string_view part = sourceGroup.substr(0, cut);
    if (!part.empty()) request->sources.emplace_back(part);
    if (cut == std::string_view::npos) break;
    sourceGroup.remove_prefix(cut + 1);
  }
  if (request->sources.empty()) {
    Say(sink, "Erforderlicher Parameter fehlt");
    return false;
  }
  if (groups.size() == 2) request->target = groups[1];
  // Joining files is a text operation unless /B says otherwise; a single file is copied whole.
  const bool joining = request->sources.size() > 1 || HasWildcards(groups[0]);
  request->ascii = asciiSwitch || (joining && !binarySwitch);
  return true;
}

}  // namespace dos::detail
