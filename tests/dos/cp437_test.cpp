// The code page 437 table checked against the C library's own converter, so a wrong entry
// cannot hide behind a test that reads the same table back. Below 0x20 the converter gives
// control characters, where the screen shows graphic forms: those are pinned by hand.
#include "dos/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Converts bytes with the C library's converter; fails the test when it refuses.
std::string Iconv(const char* from, const char* to, std::string_view in) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv knows no " << from << " to " << to;
    return {};
  }
  std::string source(in);
  std::string out(in.size() * 4 + 8, '\0');
  char* src = source.data();
  std::size_t srcLeft = source.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t done = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  const int error = errno;
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) {
    ADD_FAILURE() << "iconv " << from << " to " << to << " failed, errno " << error;
    return {};
  }
  out.resize(out.size() - dstLeft);
  return out;
}

std::string Hex(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string Byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

std::string Utf8(char32_t cp) {
  std::string out;
  dos::AppendUtf8(out, cp);
  return out;
}

// What a text-mode screen shows for the control bytes, from the font, not from the product.
struct Glyph {
  unsigned byte;
  const char* utf8;
};
constexpr Glyph kControlGlyphs[] = {
    {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x04, "♦"}, {0x05, "♣"}, {0x06, "♠"}, {0x07, "•"},
    {0x08, "◘"}, {0x09, "○"}, {0x0A, "◙"}, {0x0B, "♂"}, {0x0C, "♀"}, {0x0D, "♪"}, {0x0E, "♫"},
    {0x0F, "☼"}, {0x10, "►"}, {0x11, "◄"}, {0x12, "↕"}, {0x13, "‼"}, {0x14, "¶"}, {0x15, "§"},
    {0x16, "▬"}, {0x17, "↨"}, {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"}, {0x1C, "∟"},
    {0x1D, "↔"}, {0x1E, "▲"}, {0x1F, "▼"},
};

TEST(DosCodePage437, PrintableBytesMatchTheCLibrary) {
  for (unsigned b = 0x20; b <= 0xFF; ++b) {
    SCOPED_TRACE("byte " + Hex(b));
    const std::string expected = Iconv("CP437", "UTF-8", Byte(b));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(dos::Cp437ToUtf8(Byte(b)), expected) << "text form";
    // The screen draws from the table itself; DEL alone has a graphic form there.
    if (b != 0x7F) {
      EXPECT_EQ(dos::Cp437ToUtf8(Byte(b), true), expected) << "screen form";
      EXPECT_EQ(Utf8(dos::kCp437ToUnicode[b]), expected) << "table";
    }
  }
}

TEST(DosCodePage437, ControlBytesShowTheirGlyphsOnTheScreen) {
  static_assert(std::size(kControlGlyphs) == 0x1F);
  for (const Glyph& g : kControlGlyphs) {
    SCOPED_TRACE("byte " + Hex(g.byte));
    EXPECT_EQ(dos::Cp437ToUtf8(Byte(g.byte), true), g.utf8) << "screen form";
    EXPECT_EQ(Utf8(dos::kCp437ToUnicode[g.byte]), g.utf8) << "table";
    // Outside the screen they stay what they are, so CR, LF, TAB and the centring code work.
    EXPECT_EQ(dos::Cp437ToUtf8(Byte(g.byte)), Byte(g.byte)) << "text form";
    EXPECT_EQ(dos::Cp437ToUtf8(Byte(g.byte)), Iconv("CP437", "UTF-8", Byte(g.byte))) << "text form";
  }
}

TEST(DosCodePage437, NulShowsBlankAndDelShowsTheHouse) {
  // A cell that holds byte 0 is drawn blank; DEL is the small house of the screen font.
  EXPECT_EQ(dos::Cp437ToUtf8(Byte(0x00), true), " ");
  EXPECT_EQ(Utf8(dos::kCp437ToUnicode[0x00]), " ");
  EXPECT_EQ(dos::Cp437ToUtf8(Byte(0x7F), true), "⌂");
  EXPECT_EQ(Utf8(dos::kCp437ToUnicode[0x7F]), "⌂");
  EXPECT_EQ(dos::Cp437ToUtf8(Byte(0x00)), Byte(0x00));
  EXPECT_EQ(dos::Cp437ToUtf8(Byte(0x7F)), Byte(0x7F));
}

TEST(DosCodePage437, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (unsigned b = 0; b <= 0xFF; ++b) all += static_cast<char>(b);
  EXPECT_EQ(dos::Utf8ToCp437(dos::Cp437ToUtf8(all)), all);
  for (unsigned b = 0; b <= 0xFF; ++b) {
    SCOPED_TRACE("byte " + Hex(b));
    const std::string utf8 = dos::Cp437ToUtf8(Byte(b));
    EXPECT_EQ(dos::Utf8ToCp437(utf8), Byte(b));
    // The C library's way back must agree with ours.
    if (b >= 0x20) {
      EXPECT_EQ(dos::Utf8ToCp437(Iconv("CP437", "UTF-8", Byte(b))), Byte(b));
      EXPECT_EQ(Iconv("UTF-8", "CP437", utf8), Byte(b));
    }
    // The compile-time literal conversion uses the same mapping.
    if (b >= 0x80) {
      EXPECT_EQ(dos::UnicodeToCp437(dos::kCp437ToUnicode[b]), static_cast<int>(b));
    }
  }
}

TEST(DosCodePage437, TypedGlyphsOfControlBytesAreDropped) {
  // Text typed at a terminal must not smuggle control bytes in (CR, the centring code 3), so
  // the screen forms of 0x01-0x1F and of DEL read back as nothing; beta reads as sharp s, which
  // the screen draws alike.
  for (const Glyph& g : kControlGlyphs) EXPECT_EQ(dos::Utf8ToCp437(g.utf8), "") << Hex(g.byte);
  EXPECT_EQ(dos::Utf8ToCp437("⌂"), "");
  EXPECT_EQ(dos::Utf8ToCp437("β"), Byte(0xE1));
  EXPECT_EQ(dos::Utf8ToCp437("€"), "") << "no form in code page 437";
}

// The one upper case of stored and DOS names. Written as UTF-8 pairs, so that a wrong byte in
// the table cannot hide behind bytes read back from it.
TEST(DosCodePage437, UpperCaseOfNamesTakesEveryLetterWithACapitalInTheCodePage) {
  struct Pair {
    const char* lower;
    const char* upper;
  };
  constexpr Pair kPairs[] = {{"ä", "Ä"}, {"ö", "Ö"}, {"ü", "Ü"}, {"é", "É"},
                             {"å", "Å"}, {"ç", "Ç"}, {"æ", "Æ"}, {"ñ", "Ñ"}};
  std::string changed;
  for (unsigned b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const char up = dos::Cp437Upper(c);
    if (up != c) changed += c;
    EXPECT_EQ(dos::Cp437Upper(up), up) << Hex(b) << ": a capital stays";
  }
  std::string expected;
  for (char c = 'a'; c <= 'z'; ++c) expected += c;
  for (const Pair& p : kPairs) {
    SCOPED_TRACE(p.lower);
    const std::string lower = dos::Utf8ToCp437(p.lower);
    expected += lower;
    EXPECT_EQ(dos::Cp437UpperCase(lower), dos::Utf8ToCp437(p.upper));
    EXPECT_TRUE(dos::SameIgnoringCase(dos::Utf8ToCp437(p.upper), lower));
  }
  std::sort(changed.begin(), changed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(changed, expected) << "only these letters change";
  // ß and the accented letters whose capital the code page lacks stay as they are.
  EXPECT_EQ(dos::Cp437UpperCase(dos::Utf8ToCp437("grüße.täxt âêσ")),
            dos::Utf8ToCp437("GRÜßE.TÄXT âêσ"));
  EXPECT_FALSE(dos::SameIgnoringCase(dos::Utf8ToCp437("GRÜSSE"), dos::Utf8ToCp437("grüße")));
  EXPECT_FALSE(dos::SameIgnoringCase("AB", "ABC"));
}

}  // namespace
