#include "fuse_setup.h"

#include <cstdio>

namespace cli::mount {

namespace {

std::string& LibraryWords() {
  static std::string words;
  return words;
}

}  // namespace

void KeepLibraryWords(enum fuse_log_level, const char* format, va_list ap) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, ap);
  std::string& words = LibraryWords();
  words += line;
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
  words += words.empty() ? "" : " ";
}

std::string TakeLibraryWords() {
  std::string words = std::move(LibraryWords());
  LibraryWords().clear();
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

std::string OptionValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ',' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace cli::mount
