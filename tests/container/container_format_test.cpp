// The container records byte for byte, the size and offset rules and the name field rule.
#include "container/container_format.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "container/key_file.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

// A 50-byte record: the given leading bytes (numbers or the characters of strings), then
// zero bytes.
class Rec {
 public:
  // Text adds exactly the characters given and no terminating zero, so a name shorter than its
  // 12-byte field needs its padding zeros from the Byte call that follows.
  Rec& Text(std::string_view s) {
    bytes_ += s;
    return *this;
  }
  // The values are ints, so bytes from 0x80 up, such as 0x96, can stand in the braces without a
  // narrowing error; the cast then keeps the low eight bits.
  Rec& Byte(std::initializer_list<int> values) {
    for (int v : values) bytes_ += static_cast<char>(v);
    return *this;
  }
  // Fills up a copy, so trailing zero fields can be left out of the calls. Anything beyond 50
  // bytes would be cut off by the same resize.
  std::string Done() const {
    std::string r = bytes_;
    r.resize(50, '\0');
    return r;
  }

 private:
  std::string bytes_;
};

// The length is passed along because records contain zero bytes; a string built from the pointer
// alone would end at the first of them.
std::string AsString(const HeaderRecord& r) {
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

// Repeats seven consecutive characters from the seed: 'a' gives "abcdefgabc" and so on. The seeds
// 'a' and 'A' give disjoint characters, so swapped contents show up in a comparison.
std::string Pattern(std::size_t n, char seed) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(seed + static_cast<char>(i % 7));
  return s;
}

TEST(LibraryContainerFormat, WorkedLayoutByteForByte) {
  // Every header takes 50 bytes: the main head, one directory entry per sub-file and one head
  // before each sub-file's data. The first sub head is thus at 50 + 2 * 50 = 150, the second at
  // 150 + 50 + 100 = 300, and the end at 300 + 50 + 30 = 380.
  const std::vector<std::uint32_t> sizes = {100, 30};
  EXPECT_EQ(ContainerSize(sizes), 380u);
  EXPECT_EQ(EntryOffset(sizes, 1), 150u);
  EXPECT_EQ(EntryOffset(sizes, 2), 300u);

  // The total of 380 is 0x017C, stored low byte first. The 12-character name fills its field, so
  // the count follows without padding.
  const std::string mainHead = Rec()
                                   .Text("QX")
                                   .Byte({1})
                                   .Text("DAT")
                                   .Byte({0x7C, 0x01, 0, 0})
                                   .Text("EXAMP001.DAT")
                                   .Byte({2, 0})
                                   .Done();
  // The first three zeros pad the nine-character name to 12. Then come the four offset bytes, 0x96
  // for 150, and the Last flag; in the second entry 2C 01 is 300 and the flag is 1.
  const std::string foll1 =
      Rec().Byte({1, 0}).Text("SUB01.TXT").Byte({0, 0, 0, 0x96, 0, 0, 0, 0}).Done();
  const std::string foll2 =
      Rec().Byte({2, 0}).Text("SUB02.TXT").Byte({0, 0, 0, 0x2C, 0x01, 0, 0, 1}).Done();
  // The size in a sub head counts the data alone, without the head's own 50 bytes: 0x64 is 100 and
  // 0x1E is 30.
  const std::string sub1 =
      Rec().Text("QX").Byte({1}).Text("SUB").Byte({0x64, 0, 0, 0}).Text("SUB01.TXT").Done();
  const std::string sub2 =
      Rec().Text("QX").Byte({1}).Text("SUB").Byte({0x1E, 0, 0, 0}).Text("SUB02.TXT").Done();

  EXPECT_EQ(AsString(MainHead::Make("EXAMP001.DAT", 380, 2).Serialise()), mainHead);
  EXPECT_EQ(AsString(MainFoll::Make(1, "SUB01.TXT", 150, false).Serialise()), foll1);
  EXPECT_EQ(AsString(MainFoll::Make(2, "SUB02.TXT", 300, true).Serialise()), foll2);
  EXPECT_EQ(AsString(SubHead::Make("SUB01.TXT", 100).Serialise()), sub1);
  EXPECT_EQ(AsString(SubHead::Make("SUB02.TXT", 30).Serialise()), sub2);

  const std::string data1 = Pattern(100, 'a'), data2 = Pattern(30, 'A');
  const std::string plain =
      test_support::PlainContainer("EXAMP001.DAT", {{"SUB01.TXT", data1}, {"SUB02.TXT", data2}});
  EXPECT_EQ(plain, mainHead + foll1 + foll2 + sub1 + data1 + sub2 + data2);
  ASSERT_EQ(plain.size(), 380u);

  // The encrypted form: the key header in front, then the same bytes combined with the key.
  const std::string encrypted = test_support::KeyFormat(plain, 0x5A);
  // The key header moves every plain position up by 50: the second sub head from 300 to 350, its
  // data from 350 to 400.
  ASSERT_EQ(encrypted.size(), 430u);
  // XOR with the same byte undoes itself, so this turns the combined bytes back into plain ones.
  auto decrypt = [](std::string s) {
    for (char& c : s) c = static_cast<char>(c ^ 0x5A);
    return s;
  };
  EXPECT_EQ(decrypt(encrypted.substr(350, 50)), sub2);
  EXPECT_EQ(decrypt(encrypted.substr(400, 30)), data2);
}

TEST(LibraryContainerFormat, RecordsParseBackToThemselves) {
  // Integers such as 0xFEDCBA98 differ in every byte, so a swapped byte cannot go unnoticed. The
  // highest Reserved index used in each record is its byte 49, which shows that the tail survives
  // the round trip too.
  MainHead main = MainHead::Make("LANGNAME.TXT", 0xFEDCBA98u, 0xABCD);
  main.Reserved[0] = 0x11;
  main.Reserved[25] = 0x22;
  MainFoll entry = MainFoll::Make(0x1234, "A.B", 0x89ABCDEFu, true);
  entry.Reserved[30] = 0x33;
  SubHead sub = SubHead::Make("SUB01.TXT", 0xFFFFFFFFu);
  sub.Reserved[27] = 0x44;
  sub.Version = 9;

  EXPECT_EQ(MainHead::Parse(main.Serialise()), main);
  EXPECT_EQ(MainFoll::Parse(entry.Serialise()), entry);
  EXPECT_EQ(SubHead::Parse(sub.Serialise()), sub);
  // Little-endian whatever the host: the low byte of each integer comes first.
  EXPECT_EQ(main.Serialise()[6], 0x98);
  EXPECT_EQ(main.Serialise()[22], 0xCD);
  EXPECT_EQ(entry.Serialise()[0], 0x34);
  EXPECT_EQ(entry.Serialise()[14], 0xEF);
  EXPECT_EQ(main.Serialise()[49], 0x22);
}

struct NameCase {
  std::string name;
  // Number of leading characters kept in the field; the test expects zero bytes in the rest of the
  // 12.
  std::size_t stored;
};

class LibraryNameField : public ::testing::TestWithParam<NameCase> {};

TEST_P(LibraryNameField, StoresUpToTheThirdCharacterAfterTheFirstDot) {
  const NameCase& c = GetParam();
  EXPECT_EQ(StoredNameLength(c.name), c.stored);
  const NameField field = MakeNameField(c.name);
  // The subtraction is unsigned, so a case must not give a stored length above 12.
  const std::string expected = c.name.substr(0, c.stored) + std::string(12 - c.stored, '\0');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.data()), 12), expected);
}

// In "NAME.HTML" the dot and three characters after it end at 8. "A.B.C.D" keeps "A.B.C", because
// later dots count as ordinary characters. "LANGERNAME.TXT" would reach 14 and is capped at 12, as
// is a long name without a dot.
INSTANTIATE_TEST_SUITE_P(Library, LibraryNameField,
                         ::testing::Values(NameCase{"EXAMP001.DAT", 12}, NameCase{"SUB01.TXT", 9},
                                           NameCase{"A.B", 3}, NameCase{"NAME.HTML", 8},
                                           NameCase{"A.B.C.D", 5}, NameCase{".PROFILE", 4},
                                           NameCase{"LANGERNAME.TXT", 12}, NameCase{"NAME", 4},
                                           NameCase{"OHNEPUNKTLANGERNAME", 12}, NameCase{"", 0},
                                           NameCase{"x.txt", 5}));

TEST(LibraryContainerFormat, OneSubFile) {
  const std::vector<std::uint32_t> sizes = {7};
  EXPECT_EQ(EntryOffset(sizes, 1), 100u);
  EXPECT_EQ(ContainerSize(sizes), 157u);
  const std::string plain = test_support::PlainContainer("EINS.DAT", {{"A.TXT", "1234567"}});
  // The only directory entry starts at byte 50, right behind the main head.
  const MainFoll entry = MainFoll::Parse(std::span<const std::uint8_t, 50>(
      reinterpret_cast<const std::uint8_t*>(plain.data()) + 50, 50));
  EXPECT_EQ(entry.Index, 1);
  EXPECT_EQ(entry.Last, 1);
  EXPECT_EQ(entry.Offset, 100u);
  EXPECT_EQ(plain.substr(150), "1234567");
}

TEST(LibraryContainerFormat, NoSubFilesIsTheMainHeadAlone) {
  EXPECT_EQ(ContainerSize(std::span<const std::uint32_t>()), 50u);
  EXPECT_EQ(test_support::PlainContainer("LEER.DAT", {}).size(), 50u);
}

TEST(LibraryContainerFormat, EmptySubFileIsFollowedDirectlyByTheNextHeader) {
  // The data area starts at 50 + 3 * 50 = 200. An empty sub-file still takes its 50-byte head, so
  // the second starts at 250 and the third at 250 + 50 + 5 = 305.
  const std::vector<std::uint32_t> sizes = {0, 5, 0};
  EXPECT_EQ(EntryOffset(sizes, 1), 200u);
  EXPECT_EQ(EntryOffset(sizes, 2), 250u);
  EXPECT_EQ(EntryOffset(sizes, 3), 305u);
  EXPECT_EQ(ContainerSize(sizes), 355u);
  // The incremental form the build uses gives the same offsets.
  EXPECT_EQ(EntryOffset(3, 3, 5), 305u);
  EXPECT_EQ(ContainerSize(3, 5), 355u);
}

// The second name fills all 12 bytes and leaves no zero, so the text must also end at the field's
// end.
TEST(LibraryContainerFormat, NameFieldTextStopsAtTheFirstZero) {
  EXPECT_EQ(NameFieldText(MakeNameField("SUB01.TXT")), "SUB01.TXT");
  EXPECT_EQ(NameFieldText(MakeNameField("EXAMP001.DAT")), "EXAMP001.DAT");
}

TEST(LibraryKeyHead, LayoutAndParse) {
  const std::string expected = Rec().Text("QX").Byte({1}).Text("KEY").Byte({0xA5}).Done();
  EXPECT_EQ(AsString(KeyHead::Make(0xA5).Serialise()), expected);
  KeyHead head = KeyHead::Make(0x01);
  // Index 42 is the last reserved byte: seven bytes of fields come before it, which puts it at
  // byte 49 of the record.
  head.Reserved[42] = 0x77;
  EXPECT_EQ(KeyHead::Parse(head.Serialise()), head);
  EXPECT_EQ(head.Serialise()[49], 0x77);
}

}  // namespace
}  // namespace zelmo::internal::container
