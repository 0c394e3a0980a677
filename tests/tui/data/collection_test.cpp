/*
 * Checks the collections that hold heap items by pointer: the string collection, a plain unsorted
 * one and the file collection. Sorted collections find the place of a new item by comparing and
 * refuse an equal one. Ownership runs through the tests: an accepted item belongs to the
 * collection, a refused or deleted one to the caller, who must dispose of it. The byte count of
 * the heap shows whether strings are given back.
 */
#include "tui/data/collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/core/heap.h"
#include "tui/data/string_collection.h"
#include "tui/files/file_collection.h"

namespace tui {
namespace {

std::vector<std::string> Contents(const TStringCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.GetCount(); ++i) out.emplace_back(StrView(c.StrAt(i)));
  return out;
}

struct CompareCase {
  std::string a, b;
  // Only the sign of a compare has a meaning, so the result is reduced to this range before it is
  // checked.
  int sign;  // -1, 0, 1
};

class CompareStringsTest : public ::testing::TestWithParam<CompareCase> {};

// Each pair is compared in both directions, because a sorted search goes wrong if swapping the
// operands does not flip the sign.
TEST_P(CompareStringsTest, ByteWiseShorterPrefixFirst) {
  const CompareCase& c = GetParam();
  int r = CompareStrings(c.a, c.b);
  EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  int back = CompareStrings(c.b, c.a);
  EXPECT_EQ((back > 0) - (back < 0), -c.sign) << "the compare must be antisymmetric";
}

INSTANTIATE_TEST_SUITE_P(
    TuiControls, CompareStringsTest,
    ::testing::Values(CompareCase{"A.TXT", "B.TXT", -1}, CompareCase{"A.TXT", "A.TXT", 0},
                      CompareCase{"A", "A.TXT", -1},  // a prefix is smaller
                      CompareCase{"", "A", -1},
                      CompareCase{"a.txt", "A.TXT", 1},  // case differs: 'a' > 'A'
                      CompareCase{"Z", "a", -1},         // byte order, not alphabet
                      CompareCase{"\x84", "z", 1},       // bytes above 127 are unsigned
                      CompareCase{"AB", "AA", 1}));

TEST(TuiControlsStringCollection, KeepsSortedOrderWithoutDuplicates) {
  TStringCollection c(5, 5);
  for (const char* s : {"B.TXT", "A.TXT", "C.TXT", "a.txt", "A"}) EXPECT_TRUE(c.Insert(NewStr(s)));
  // A refused insert leaves the string with the caller, so it has to be disposed of here.
  PString dup = NewStr("B.TXT");
  EXPECT_FALSE(c.Insert(dup)) << "an equal string is refused";
  DisposeStr(dup);
  EXPECT_EQ(Contents(c), (std::vector<std::string>{"A", "A.TXT", "B.TXT", "C.TXT", "a.txt"}));

  int index = -1;
  PString key = NewStr("B.TXT");
  EXPECT_TRUE(c.Search(key, index));
  EXPECT_EQ(index, 2);
  DisposeStr(key);
  // "BB" sorts behind "B.TXT", since '.' is smaller than 'B', and before "C.TXT", which makes 3
  // the insertion index.
  key = NewStr("BB");
  EXPECT_FALSE(c.Search(key, index));
  EXPECT_EQ(index, 3) << "where the key would go";
  DisposeStr(key);

  // Index 1 holds "A.TXT". Delete only takes the pointer out, so its text can still be read
  // afterwards and the caller disposes of it.
  PString item = c.StrAt(1);
  EXPECT_EQ(c.IndexOf(item), 1);
  c.Delete(item);  // handed back, not freed
  EXPECT_EQ(c.GetCount(), 4);
  EXPECT_EQ(c.IndexOf(item), -1);
  EXPECT_EQ(StrView(item), "A.TXT");
  DisposeStr(item);
  // Unlike Delete, Free also disposes of the string. The item at index 0 is "A", which leaves the
  // three larger names.
  c.Free(c.StrAt(0));
  EXPECT_EQ(Contents(c), (std::vector<std::string>{"B.TXT", "C.TXT", "a.txt"}));
}

TEST(TuiControlsStringCollection, HeapStringsAreCountedAndReturned) {
  std::size_t before = HeapUsed();
  {
    TStringCollection c(5, 5);
    // The fifty names differ, so no insert is refused and no string is left without an owner,
    // which would upset the byte count at the end.
    for (int i = 0; i < 50; ++i) c.Insert(NewStr("NAME" + std::to_string(i)));
    EXPECT_GT(HeapUsed(), before);
    std::size_t full = HeapUsed();
    c.AtFree(0);
    EXPECT_LT(HeapUsed(), full) << "freeing an item gives its bytes back";
  }
  EXPECT_EQ(HeapUsed(), before) << "the collection frees its strings when it goes";
  EXPECT_EQ(NewStr(""), nullptr) << "an empty text makes no heap string";
  PString longText = NewStr(std::string(300, 'x'));
  // A heap string holds at most 255 characters; the other 45 of the 300 are cut off.
  EXPECT_EQ(StrView(longText).size(), 255u);
  DisposeStr(longText);
  EXPECT_EQ(HeapUsed(), before);
}

// A plain collection of heap strings, unsorted.
class StringList : public TCollection {
 public:
  using TCollection::TCollection;
  // The items must be freed here: once the base destructor runs, a virtual call no longer reaches
  // the FreeItem of this class.
  ~StringList() override { FreeAll(); }

 protected:
  void FreeItem(void* item) override { DisposeStr(static_cast<PString>(item)); }
};

TEST(TuiControlsCollection, StopsAtTheLimitAndKeepsTheRefusedItemWithTheCaller) {
  StringList c(10, 10);
  // Equal strings are accepted here, since this collection neither sorts nor looks for duplicates.
  for (int i = 0; i < MaxCollectionSize; ++i) ASSERT_TRUE(c.Insert(NewStr("X"))) << i;
  EXPECT_EQ(c.GetCount(), MaxCollectionSize);
  EXPECT_EQ(c.GetLimit(), MaxCollectionSize);
  PString extra = NewStr("Y");
  EXPECT_FALSE(c.Insert(extra));
  // The limit holds for an insert at a given index as well as for one at the end.
  EXPECT_FALSE(c.AtInsert(0, extra));
  EXPECT_EQ(c.GetCount(), MaxCollectionSize);
  EXPECT_EQ(c.IndexOf(extra), -1);
  DisposeStr(extra);
}

TEST(TuiControlsCollection, IndexedOperations) {
  StringList c(2, 0);  // delta 0: the collection does not grow
  // a and b end up in the collection while z is refused twice, which decides who disposes of what
  // at the end.
  PString a = NewStr("a"), b = NewStr("b"), z = NewStr("z");
  EXPECT_TRUE(c.Insert(a));
  EXPECT_TRUE(c.AtInsert(0, b));
  EXPECT_FALSE(c.Insert(z)) << "a full collection that cannot grow refuses";
  EXPECT_FALSE(c.AtInsert(5, z)) << "an index outside is refused";
  EXPECT_EQ(c.At(0), b);
  EXPECT_EQ(c.At(1), a);
  EXPECT_EQ(c.At(2), nullptr);
  EXPECT_EQ(c.At(-1), nullptr);
  EXPECT_EQ(c.FirstThat([](void* p) { return StrView(static_cast<PString>(p)) == "a"; }), a);
  // AtDelete removes b without freeing it, so b is disposed of below; a stays inside and goes with
  // the collection.
  c.AtDelete(0);
  EXPECT_EQ(c.At(0), a);
  DisposeStr(b);
  DisposeStr(z);
}

// Builds a heap record from a name and attributes alone. The collection owns it once inserted; a
// refused one goes back through FreeSearchRec.
TSearchRec* Rec(const char* name, std::uint8_t attr) {
  dos::SearchRec found;
  found.Name = name;
  found.Attr = attr;
  return NewSearchRec(found);
}

TEST(TuiControlsFileCollection, FilesFirstThenDirectoriesEachByNameThenTheParent) {
  TFileCollection c(5, 5);
  // The order mixes files, directories and the parent entry, so the expected list can only come
  // from sorting. Files lead whatever their name: "Z" stands before "AAA".
  for (auto [name, attr] :
       std::vector<std::pair<const char*, std::uint8_t>>{{"SUB", dos::kDirectory},
                                                         {"B.TXT", dos::kArchive},
                                                         {"..", dos::kDirectory},
                                                         {"A.TXT", dos::kReadOnly},
                                                         {"AAA", dos::kDirectory},
                                                         {"Z", dos::kArchive}})
    ASSERT_TRUE(c.Insert(Rec(name, attr)));
  std::vector<std::string> names;
  for (int i = 0; i < c.GetCount(); ++i) names.emplace_back(c.RecAt(i)->NameView());
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT", "Z", "AAA", "SUB", ".."}))
      << "the way up last";

  // An equal name counts as present (other attributes than the entry's: a DOS directory
  // cannot hold a file and a directory of one name, so the search never needs to find one).
  TSearchRec* same = Rec("SUB", dos::kDirectory | dos::kHidden);
  EXPECT_FALSE(c.Insert(same));
  FreeSearchRec(same);
  EXPECT_EQ(c.GetCount(), 6);
}

}  // namespace
}  // namespace tui
