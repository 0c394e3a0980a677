/*
 * Carries the character rules of the header over whole texts. Going to code page 437, each UTF-8
 * sequence is decoded and its byte looked up; coming back, each byte's code point comes from the
 * table and AppendUtf8 encodes it.
 */
#include "doscore/cp437.h"

namespace zelmo::internal::doscore {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2554 becomes E2 95 94.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string AsciiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string Cp437UpperCase(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) c = Cp437Upper(c);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // DecodeUtf8 moves pos on even at malformed bytes, so the loop ends; the U+FFFD it answers has
    // no byte and is dropped.
    int b = UnicodeToCp437(DecodeUtf8(utf8, pos));
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437, bool graphic) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char ch : cp437) {
    auto b = static_cast<unsigned char>(ch);
    // 0x7F is tested apart because its table entry is a symbol, not the control character.
    if (b < 0x80 && (!graphic || (b >= 0x20 && b != 0x7F)))
      out += ch;
    else
      AppendUtf8(out, kCp437ToUnicode[b]);
  }
  return out;
}

}  // namespace zelmo::internal::doscore
