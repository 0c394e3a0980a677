// Names between the container's code page 437 and the user's locale: how they are shown, how
// a typed name is taken back, and which entry a typed name or "#N" finds.
#include "locale_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

using Outcome = NameLookup::Outcome;

// Of the spellings tried here, the two for UTF-8 yield Utf8. A Latin-1 locale counts as Ascii
// although it could show umlauts, and an empty codeset name falls back to Ascii as well.
TEST(CliLocaleText, CodesetNames) {
  struct Case {
    const char* codeset;
    Charset charset;
  };
  const Case cases[] = {{"UTF-8", Charset::Utf8},
                        {"utf8", Charset::Utf8},
                        {"ANSI_X3.4-1968", Charset::Ascii},
                        {"ISO-8859-1", Charset::Ascii},
                        {"", Charset::Ascii}};
  for (const Case& c : cases) EXPECT_EQ(CharsetOfCodeset(c.codeset), c.charset) << c.codeset;
}

TEST(CliLocaleText, OutputInEachCharset) {
  struct Case {
    std::string utf8;
    std::string inUtf8;
    std::string inAscii;
  };
  const Case cases[] = {
      {"Größe", "Größe", "Gr??e"},
      {"plain ASCII\n", "plain ASCII\n", "plain ASCII\n"},
      {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5", "? 5"},  // one character, one "?"
      {"bad \xFF\x81 bytes", "bad ?? bytes", "bad ?? bytes"},
      {"cut \xC3", "cut ?", "cut ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ForLocale(c.utf8, Charset::Utf8), c.inUtf8);
    EXPECT_EQ(ForLocale(c.utf8, Charset::Ascii), c.inAscii);
  }
}

TEST(CliLocaleText, StoredNamesAndTheirHostAndTypedForms) {
  struct Case {
    std::string cp437;
    std::string shown;  // UTF-8
    std::string host;
  };
  // In code page 437 the byte 0x81 is ü and 0xE1 is ß. The literal is split after \xE1 because the
  // E that follows is a hex digit and would be read as part of the escape. The control characters
  // 0x1B and 0x7F turn into "?" in the shown form, while the host form keeps them.
  const Case cases[] = {
      {"GR\x81\xE1"
       "E.TXT",
       "GRüßE.TXT", "GRüßE.TXT"},
      {"SUB01.TXT", "SUB01.TXT", "SUB01.TXT"},
      {"A\x1B[2J.TXT", "A?[2J.TXT", "A\x1B[2J.TXT"},
      {"\xB0\x7F", "░?", "░\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(StoredNameText(c.cp437), c.shown);
    EXPECT_EQ(StoredNameToHost(c.cp437), c.host);
  }
  EXPECT_EQ(NameToCp437("GRüßE.TXT"), std::optional<std::string>("GR\x81\xE1"
                                                                 "E.TXT"));
  EXPECT_EQ(NameToCp437("ab.c"), std::optional<std::string>("ab.c"));
  EXPECT_EQ(NameToCp437("EURO€.TXT"), std::nullopt) << "no code page 437 form";
  EXPECT_EQ(NameToCp437("RAW\x81.TXT"), std::nullopt) << "no UTF-8";
}

TEST(CliLocaleText, LookUpByNameAsShownOrByNumber) {
  std::vector<zelmo::Entry> entries;
  auto add = [&](std::string name) {
    zelmo::Entry e;
    // Numbers start at 1 and the vector's indices at 0, so "#5" below has to find index 4.
    e.number = static_cast<std::uint16_t>(entries.size() + 1);
    e.name = std::move(name);
    entries.push_back(e);
  };
  add("SUB01.TXT");
  add("GR\x81\xE1"
      "E.TXT");      // GRüßE.TXT
  add("sub01.txt");  // only by its exact spelling
  add("GR\x84\xE1"
      "E.TXT");      // GRäßE.TXT
  add("SUB01.TXT");  // by number only
  add("A\x1B.TXT");  // a control character, "?" in any locale
  // The number form wins over a name that looks like one: "#1" finds index 0, and this seventh
  // entry is reached as "#7".
  add("#1");

  struct Case {
    const char* typed;
    Charset charset;
    Outcome outcome;
    std::size_t index = 0;
    std::vector<std::uint16_t> candidates = {};
  };
  // An exact spelling beats an earlier entry that differs in case: "sub01.txt" finds index 2
  // although index 0 comes first. "Sub01.Txt" equals neither, so the first entry that matches
  // without regard to case is taken.
  const Case cases[] = {
      {"SUB01.TXT", Charset::Utf8, Outcome::Found, 0},
      {"sub01.txt", Charset::Utf8, Outcome::Found, 2},
      {"Sub01.Txt", Charset::Utf8, Outcome::Found, 0},
      {"GRüßE.TXT", Charset::Utf8, Outcome::Found, 1},
      {"grüße.txt", Charset::Utf8, Outcome::Found, 1},
      {"GRÜßE.TXT", Charset::Utf8, Outcome::Found, 1},  // ü and Ü are one letter's cases
      {"gräße.txt", Charset::Utf8, Outcome::Found, 3},
      {"GRÄSSE.TXT", Charset::Utf8, Outcome::NotFound},  // ß has no capital of its own
      {"GRüßE.TXT", Charset::Ascii, Outcome::Found, 1},  // typed as UTF-8 all the same
      {"GR??E.TXT", Charset::Ascii, Outcome::Ambiguous, 0, {2, 4}},
      {"GR?\xE1"
       "E.TXT",
       Charset::Ascii, Outcome::NoCp437Form},
      {"GR??E.TXT", Charset::Utf8, Outcome::NotFound},  // UTF-8 showed the umlauts
      {"A?.TXT", Charset::Utf8, Outcome::Found, 5},
      {"a?.txt", Charset::Ascii, Outcome::Found, 5},
      {"#1", Charset::Utf8, Outcome::Found, 0},
      {"#5", Charset::Ascii, Outcome::Found, 4},
      {"#7", Charset::Utf8, Outcome::Found, 6},
      {"#0", Charset::Utf8, Outcome::NoSuchNumber},
      {"#8", Charset::Utf8, Outcome::NoSuchNumber},
      {"#99999999", Charset::Utf8, Outcome::NotFound},  // too long for a number: a name
      {"#x", Charset::Utf8, Outcome::NotFound},
      {"SUB01.TXT.BAK", Charset::Utf8, Outcome::NotFound},  // never cut to a stored name
      {"EURO€.TXT", Charset::Utf8, Outcome::NoCp437Form},
      {"", Charset::Utf8, Outcome::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.charset == Charset::Utf8 ? " (UTF-8)" : " (ASCII)"));
    const NameLookup found = LookUpName(entries, c.typed, c.charset);
    EXPECT_EQ(found.outcome, c.outcome);
    // The index is compared just for Found, but the candidates in every case, so the other
    // outcomes except Ambiguous must leave that list empty.
    if (c.outcome == Outcome::Found) {
      EXPECT_EQ(found.index, c.index);
    }
    EXPECT_EQ(found.candidates, c.candidates);
  }
}

TEST(CliLocaleText, ExtractableNames) {
  for (const char* good : {"SUB01.TXT",
                           "GR\x81\xE1"
                           "E.TXT",
                           "A", "#1"})
    EXPECT_TRUE(IsExtractableName(good)) << good;
  // These hold, in turn, the parent folder, path separators, a drive prefix, a control character,
  // a second dot, nothing at all and a wildcard.
  for (const char* bad : {"..", "../X", "A\\B", "C:X", "A\x1B.TXT", "ZU.LANG.TXT", "", "?"})
    EXPECT_FALSE(IsExtractableName(bad)) << bad;
}

}  // namespace
}  // namespace cli
