// Formatting of short texts from a format string and a list of arguments, as the views use it
// for their lines ("%-12s %-9d %3s %2d, %4d  %2d:%02d%cm").
//
// Directives: %[-][0][width][.precision]type with type d (signed decimal), x (hexadecimal,
// upper case), s (string; precision cuts it), c (one character) and %% for a percent sign.
// "-" justifies to the left, "0" fills numbers with zeros, a width of "*" takes the next
// argument. A field wider than its width is written whole. An argument missing for a
// directive counts as 0 or empty; the result is cut to 255 characters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dos/short_string.h"

namespace tui {

class FormatArg {
 public:
  FormatArg(long value) : number_(value) {}      // NOLINT: arguments convert implicitly
  FormatArg(int value) : number_(value) {}       // NOLINT
  FormatArg(unsigned value) : number_(value) {}  // NOLINT
  FormatArg(char c) : number_(static_cast<unsigned char>(c)) {}  // NOLINT
  FormatArg(std::string_view text) : text_(text) {}              // NOLINT
  FormatArg(const char* text) : text_(text) {}                   // NOLINT
  FormatArg(const std::string& text) : text_(text) {}  // NOLINT: the text must outlive the call

  long Number() const { return number_; }
  std::string_view Text() const { return text_; }

 private:
  long number_ = 0;
  std::string_view text_;
};

dos::String255 FormatStr(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace tui
