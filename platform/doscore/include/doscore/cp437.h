// Code page 437: every text inside the programs and the library is single-byte code page
// 437. Conversion to and from UTF-8 happens only where bytes meet a person.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmo::internal::doscore {

// Unicode code point of each code page 437 byte (the graphic forms of 0x00-0x1F and 0x7F,
// as a text-mode screen shows them).
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Byte for a code point, or -1 when code page 437 has no form for it. Control characters
// below 0x20 map to themselves, so CR, LF, TAB and the centring code 3 pass through.
constexpr int UnicodeToCp437(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int b = 0x80; b < 0x100; ++b)
    if (kCp437ToUnicode[static_cast<std::size_t>(b)] == cp) return b;
  if (cp == 0x03B2) return 0xE1;  // beta is drawn like sharp s
  return -1;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Malformed bytes give U+FFFD and
// advance by one: a stray continuation byte, a lead byte that cannot start a sequence (C0, C1,
// F5-FF), a sequence cut short, an overlong form (C0 AF would be '/', which must not slip past
// a check of the decoded text), a surrogate, or a code point past U+10FFFF.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t cp = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = byte(pos + static_cast<std::size_t>(i));
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// a-z to A-Z and nothing else: the rule of the DOS services (drive letters, paths, switches).
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// AsciiUpper over a whole text.
std::string AsciiUpperCase(std::string_view text);

// Upper case as DOS file names know it: a-z, and the accented letters code page 437 holds in
// both cases (ä/Ä, ö/Ö, ü/Ü, é/É, å/Å, ç/Ç, æ/Æ, ñ/Ñ). Every other byte stays, ß and the
// accented letters without a capital of their own included. The one rule by which a host
// name becomes a stored name and by which names are found ignoring case, in every program
// and in the library alike.
constexpr char Cp437Upper(char c) {
  constexpr unsigned char kLower[] = {0x81, 0x84, 0x94, 0x82, 0x86, 0x87, 0x91, 0xA4};
  constexpr unsigned char kUpper[] = {0x9A, 0x8E, 0x99, 0x90, 0x8F, 0x80, 0x92, 0xA5};
  const auto b = static_cast<unsigned char>(c);
  if (const char upper = AsciiUpper(c); upper != c) return upper;
  for (std::size_t i = 0; i < sizeof kLower; ++i)
    if (kLower[i] == b) return static_cast<char>(kUpper[i]);
  return c;
}

std::string Cp437UpperCase(std::string_view cp437);

// Whether two code page 437 texts are the same but for the case of their letters.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Cp437Upper(a[i]) != Cp437Upper(b[i])) return false;
  return true;
}

// UTF-8 to code page 437; characters without a code page 437 form are dropped.
std::string Utf8ToCp437(std::string_view utf8);
// Code page 437 to UTF-8. Bytes below 0x20 stay control characters unless graphic is set,
// in which case they become the symbols a text-mode screen shows for them.
std::string Cp437ToUtf8(std::string_view cp437, bool graphic = false);
void AppendUtf8(std::string& out, char32_t cp);

// A literal's bytes as a string of their own: LiteralString("Größe"_cp437). clang 14 crashes on a
// string variable made straight from such a literal (std::string s("..."_cp437)) while it
// tries to evaluate the initialiser at compile time; this function is not constexpr, so it
// never does.
inline std::string LiteralString(std::string_view cp437) { return std::string(cp437); }

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Cp437Buffer {
  char bytes[N]{};
  std::size_t length = 0;
};

template <std::size_t N>
consteval Cp437Buffer<N> ConvertLiteral(const Utf8Literal<N>& lit) {
  Cp437Buffer<N> out;
  std::string_view text(lit.text, N - 1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = DecodeUtf8(text, pos);
    int b = UnicodeToCp437(cp);
    if (b < 0) throw "character without a code page 437 form in a literal";
    out.bytes[out.length++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kCp437Literal = ConvertLiteral(S);

}  // namespace detail

namespace literals {
// "Schließen"_cp437: readable German in the source, code page 437 bytes in the program.
template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp437() {
  return std::string_view(detail::kCp437Literal<S>.bytes, detail::kCp437Literal<S>.length);
}
}  // namespace literals

}  // namespace zelmo::internal::doscore

namespace doscore = zelmo::internal::doscore;
