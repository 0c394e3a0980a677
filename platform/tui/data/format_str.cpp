/*
 * Builds a text of at most 255 characters from a format with the directives %d, %x, %s, %c and %%.
 * FormatStr walks the format once, reading flags, width and precision before it takes the value
 * from the argument list, and Pad brings the result to its width.
 */
#include "tui/data/format_str.h"

#include <string>

namespace tui {

namespace {

// A body wider than the field is kept whole. Zeros go behind a minus sign: -5 in width 4 gives
// "-005". Left alignment always fills with blanks, since zeros at the end would change the number.
std::string Pad(std::string body, std::size_t width, bool left, char fill) {
  if (body.size() >= width) return body;
  std::size_t n = width - body.size();
  if (left) return body + std::string(n, ' ');
  if (fill == '0' && !body.empty() && body[0] == '-')
    return "-" + std::string(n, '0') + body.substr(1);
  return std::string(n, fill) + body;
}

std::string Hex(unsigned long v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  // The loop runs at least once, so that 0 gives "0" and not an empty text.
  do {
    s.insert(s.begin(), digits[v & 15]);
    v >>= 4;
  } while (v);
  return s;
}

}  // namespace

dos::String255 FormatStr(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  const FormatArg* arg = args.begin();
  // When the arguments run out the directives go on with nullptr, which shows as 0 or as empty
  // text.
  auto next = [&]() -> const FormatArg* { return arg != args.end() ? arg++ : nullptr; };

  for (std::size_t i = 0; i < format.size() && out.size() < 255; ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) break;
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    char fill = ' ';
    for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
      if (format[i] == '-')
        left = true;
      else
        fill = '0';
    }
    std::size_t width = 0;
    if (i < format.size() && format[i] == '*') {
      // The width of a "*" is taken before the value, so it has to stand first in the list; a
      // negative one counts as 0.
      const FormatArg* w = next();
      long v = w ? w->Number() : 0;
      width = v > 0 ? static_cast<std::size_t>(v) : 0;
      ++i;
    } else {
      for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
        width = width * 10 + static_cast<std::size_t>(format[i] - '0');
    }
    // npos means no limit. A point without digits gives precision 0, which leaves nothing of a %s;
    // the other directives ignore it.
    std::size_t precision = std::string::npos;
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
        precision = precision * 10 + static_cast<std::size_t>(format[i] - '0');
    }
    if (i >= format.size()) break;
    const FormatArg* a = next();
    std::string body;
    switch (format[i]) {
      case 'd':
        body = std::to_string(a ? a->Number() : 0);
        break;
      case 'x':
        // Cut to 32 bits, so -1 gives FFFFFFFF also where long has 64 bits.
        body = Hex(static_cast<unsigned long>(a ? a->Number() : 0) & 0xFFFFFFFFul);
        break;
      case 's':
        body = std::string(a ? a->Text() : std::string_view{});
        if (body.size() > precision) body.resize(precision);
        fill = ' ';
        break;
      case 'c':
        body = std::string(1, static_cast<char>(a ? a->Number() : 0));
        fill = ' ';
        break;
      default:  // an unknown directive is written as it stands
        out += '%';
        out += format[i];
        continue;
    }
    out += Pad(std::move(body), width, left, fill);
  }
  return dos::String255(out);
}

}  // namespace tui
