// The container reader: lookup rules, reading to the end, and what it refuses.
#include "container/dat_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/error_report.h"
#include "container/startup.h"
#include "dos/console.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

using test_support::PackedFileContent;

// Used only for writing the test containers. No test hands it to the reader, which has to take the
// key from the file's key header.
constexpr std::uint8_t kKey = 0x6B;

class LibraryDatFile : public ::testing::Test {
 protected:
  // The tests open containers by bare names such as C.DAT, so the scratch folder has to be entered
  // before the first DatAssign.
  void SetUp() override { folder.Enter(); }

  // The name serves both as the file's name on disk and as the name inside the main head.
  void Write(const std::vector<PackedFileContent>& subs, std::string_view name = "C.DAT") {
    test_support::WriteBytes(
        folder / name, test_support::KeyFormat(test_support::PlainContainer(name, subs), kKey));
  }
  // Takes the finished plain bytes, so a test can damage single fields first and still get a
  // container that decrypts properly.
  void WritePlain(std::string_view plain, std::string_view name = "C.DAT") {
    test_support::WriteBytes(folder / name, test_support::KeyFormat(plain, kKey));
  }
  // Opens C.DAT and selects name; returns the result of DatResetSub.
  int Open(std::string_view name, std::uint16_t recSize = 1) {
    // The order matters: the container must be open before a sub-file can be looked up in it. The
    // core functions hand back their error number, so a failed DatReset is returned here and the
    // lookup is not tried.
    DatAssign(d, "C.DAT");
    if (int rc = core::DatReset(d)) return rc;
    DatAssignSub(d, name);
    return core::DatResetSub(d, recSize);
  }
  // Needs a sub-file opened with record size 1, since each read asks for one record and has room
  // for one byte. The end is asked for before every read, so an empty sub-file gives an empty
  // string without a read.
  std::string ReadAll() {
    std::string bytes;
    bool atEnd = false;
    for (;;) {
      EXPECT_EQ(core::DatEof(d, &atEnd), 0);
      if (atEnd) break;
      std::uint8_t b = 0;
      // A failed read leaves the loop, because the end might never be reported afterwards.
      // ADD_FAILURE is used since the fatal ASSERT macros cannot stand in a function that returns
      // a value.
      if (core::DatBlockRead(d, &b, 1) != 0) {
        ADD_FAILURE() << "read failed after " << bytes.size() << " bytes";
        break;
      }
      bytes += static_cast<char>(b);
    }
    return bytes;
  }

  test_support::ScratchFolder folder;
  DatFile d;
};

TEST_F(LibraryDatFile, ReadsASubFileByteByByteToItsEnd) {
  Write({{"SUB01.TXT", "Hallo Welt"}, {"SUB02.TXT", "zweite Datei"}, {"SUB03.TXT", "dritte"}});
  ASSERT_EQ(Open("SUB02.TXT"), 0);
  EXPECT_EQ(d.IsOpen, 1);
  EXPECT_EQ(d.SubOpen, 1);
  EXPECT_EQ(d.SubIndex, 2);
  // SubOffset points at the sub head, not at the data: main head 50, three directory entries 150,
  // then the first sub-file's head 50 and its 10 bytes, together 260.
  EXPECT_EQ(d.SubOffset, 50 + 150 + 50 + 10);
  EXPECT_EQ(DatFileSize(d), 12);
  EXPECT_EQ(d.EofAtOpen, 0);
  EXPECT_EQ(d.Main.Count, 3);
  EXPECT_EQ(ReadAll(), "zweite Datei");
  EXPECT_EQ(DatFilePos(d), 12);
}

TEST_F(LibraryDatFile, PositionCountsRecordsTimesRecordSize) {
  Write({{"A.TXT", std::string(60, 'a')}});
  ASSERT_EQ(Open("A.TXT", 4), 0);
  char buffer[12];
  // Each call reads 3 records of 4 bytes, so the position grows by 12 and the fifth call lands
  // exactly on the size of 60. Position and size are both in bytes, whatever the record size.
  for (int k = 1; k <= 5; ++k) {
    ASSERT_EQ(core::DatBlockRead(d, buffer, 3), 0);
    EXPECT_EQ(DatFilePos(d), k * 3 * 4);
  }
  bool atEnd = false;
  ASSERT_EQ(core::DatEof(d, &atEnd), 0);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(DatFileSize(d), 60);
}

TEST_F(LibraryDatFile, EmptySubFileIsAtItsEndAtOnce) {
  // A second sub-file follows, so the end reported here comes from the size of 0 and not from the
  // end of the container.
  Write({{"LEER.TXT", ""}, {"B.TXT", "b"}});
  ASSERT_EQ(Open("LEER.TXT"), 0);
  EXPECT_EQ(d.EofAtOpen, 1);
  EXPECT_EQ(ReadAll(), "");
}

struct LookupCase {
  const char* what;
  std::vector<PackedFileContent> subs;
  std::string wanted;
  // Expected result of the lookup: 0 when found, 200 when the directory ends without a match.
  int code;
  std::string content;  // when found
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's description
// instead of its raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LibraryDatLookup : public LibraryDatFile, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LibraryDatLookup, FindsTheFirstEntryWithTheSame12Bytes) {
  const LookupCase& c = GetParam();
  Write(c.subs);
  ASSERT_EQ(Open(c.wanted), c.code);
  if (c.code == 0) {
    EXPECT_EQ(ReadAll(), c.content);
  } else {
    EXPECT_EQ(d.IsOpen, 0) << "a lookup that fails closes the container";
  }
}

// Both sides are compared as 12 bytes, but they are shortened differently. A wanted name is simply
// cut at 12, so "OHNEPUNKTLANGER" becomes "OHNEPUNKTLAN", just as the stored name did. "NAME.HTML"
// is stored as "NAME.HTM" while the wanted name keeps its L, so the two differ.
INSTANTIATE_TEST_SUITE_P(
    Library, LibraryDatLookup,
    ::testing::Values(
        LookupCase{"exact", {{"SUB01.TXT", "eins"}}, "SUB01.TXT", 0, "eins"},
        LookupCase{"other case", {{"SUB01.TXT", "eins"}}, "sub01.txt", 200, ""},
        LookupCase{"names differing in case are different",
                   {{"sub01.txt", "klein"}, {"SUB01.TXT", "gross"}},
                   "SUB01.TXT",
                   0,
                   "gross"},
        LookupCase{
            "wanted name cut to 12", {{"LANGNAME.TXT", "lang"}}, "LANGNAME.TXT.BAK", 0, "lang"},
        LookupCase{"first of two equal names",
                   {{"A.TXT", "erste"}, {"A.TXT", "zweite"}},
                   "A.TXT",
                   0,
                   "erste"},
        LookupCase{"last entry", {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}}, "C.TXT", 0, "c"},
        LookupCase{"not there", {{"A.TXT", "a"}, {"B.TXT", "b"}}, "SUB01.TXT", 200, ""},
        LookupCase{"prefix is not enough", {{"SUB01.TXT", "a"}}, "SUB01.TX", 200, ""},
        LookupCase{"name without a dot", {{"OHNEPUNKT", "x"}}, "OHNEPUNKT", 0, "x"},
        LookupCase{
            "long name without a dot", {{"OHNEPUNKTLANGERNAME", "y"}}, "OHNEPUNKTLANGER", 0, "y"},
        // The name field stores only three characters behind the dot.
        LookupCase{"long extension", {{"NAME.HTML", "x"}}, "NAME.HTML", 200, ""}));

TEST_F(LibraryDatFile, DirectoryEndsAtTheEntryWithLastSet) {
  // The main head still counts two sub-files after the change, so the 200 for B.TXT shows that the
  // scan goes by the Last flag and not by Count.
  std::string plain = test_support::PlainContainer("C.DAT", {{"A.TXT", "a"}, {"B.TXT", "b"}});
  plain[50 + 18] = 1;  // Last on the first entry: B.TXT is no longer in the directory
  WritePlain(plain);
  EXPECT_EQ(Open("A.TXT"), 0);
  EXPECT_EQ(Open("B.TXT"), 200);
}

TEST_F(LibraryDatFile, WithoutLastTheScanRunsIntoTheEndOfTheFile) {
  std::string plain = test_support::PlainContainer("C.DAT", {{"A.TXT", "a"}});
  // The file is 151 plain bytes long. After the entry at 50 the scan takes the sub head at 100 for
  // another entry, which does not match, and at 150 only one byte is left of the 50 it needs,
  // hence 100 instead of 200.
  plain[50 + 18] = 0;
  WritePlain(plain);
  EXPECT_EQ(Open("B.TXT"), 100);
}

TEST_F(LibraryDatFile, SubHeadOfAnotherNameIsRefused) {
  std::string plain = test_support::PlainContainer("C.DAT", {{"A.TXT", "a"}, {"B.TXT", "b"}});
  // With two directory entries the first sub head starts at 150, and its name field at byte 10 of
  // it. The directory still says A.TXT, so the entry is found and the mismatch only appears when
  // the sub head is read.
  plain[150 + 10] = 'X';  // the SubHead of A.TXT now says X.TXT
  WritePlain(plain);
  EXPECT_EQ(Open("A.TXT"), 200);
  EXPECT_EQ(d.IsOpen, 0);
  EXPECT_EQ(Open("B.TXT"), 0);
}

// An entry's Offset is a 32-bit file position: one far behind the end of the file (a
// damaged directory) is a read past the end, whatever its top bit says.
TEST_F(LibraryDatFile, OffsetBehindTheEndOfTheFileIsAReadError) {
  // The values lie on both sides of 0x80000000, from where a signed 32-bit position would turn
  // negative and could point before the start of the file.
  for (std::uint32_t offset : {0x00100000u, 0x7FFFFFC0u, 0x80000000u, 0xFFFFFF00u}) {
    SCOPED_TRACE(offset);
    std::string plain = test_support::PlainContainer("C.DAT", {{"A.TXT", "a"}});
    // Writes the offset into bytes 14 to 17 of the first entry, low byte first as the format
    // stores it.
    for (int i = 0; i < 4; ++i) plain[50 + 14 + i] = static_cast<char>(offset >> (8 * i));
    WritePlain(plain);
    EXPECT_EQ(Open("A.TXT"), 100);
    // Closes the container before the next round writes C.DAT anew.
    DatClose(d);
  }
}

TEST_F(LibraryDatFile, NoSubFilesReadsPastTheEnd) {
  // The file ends with the main head at 50 bytes. The scan reads a first entry although Count is
  // 0, and finds nothing there to read.
  WritePlain(test_support::PlainContainer("C.DAT", {}));
  EXPECT_EQ(Open("A.TXT"), 100);
}

TEST_F(LibraryDatFile, FieldsOfHeadersAreNotChecked) {
  std::string plain = test_support::PlainContainer("C.DAT", {{"A.TXT", "inhalt"}});
  plain[0] = 'Z';        // MainHead signature
  plain[3] = 'X';        // kind
  // Count now claims nine entries where there is one; the lookup still succeeds, because it goes
  // by the entry's name.
  plain[22] = 9;         // Count
  plain[50] = 7;         // Index
  plain[100 + 2] = 5;    // SubHead version
  plain[100 + 3] = 'Q';  // SubHead kind
  WritePlain(plain);
  ASSERT_EQ(Open("A.TXT"), 0);
  EXPECT_EQ(ReadAll(), "inhalt");
}

TEST_F(LibraryDatFile, RecordSizeTwoOnAnOddSizeStepsOverTheEnd) {
  Write({{"UNGERADE.TXT", "abcde"}, {"B.TXT", "XYZ"}});
  ASSERT_EQ(Open("UNGERADE.TXT", 2), 0);
  char pair[2];
  // Starts as true so that the assertions below hold only if DatEof really writes false.
  bool atEnd = true;
  std::string got;
  // Three reads of two bytes take six from a sub-file of five. The position goes from 4 to 6 and
  // never equals the size, so the end is not reported, and the sixth byte is the Q that opens the
  // next sub head.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(core::DatEof(d, &atEnd), 0);
    ASSERT_FALSE(atEnd) << "after " << DatFilePos(d) << " bytes";
    ASSERT_EQ(core::DatBlockRead(d, pair, 1), 0);
    got.append(pair, 2);
  }
  EXPECT_EQ(got, "abcdeQ") << "reads go on into the next header";
  EXPECT_EQ(DatFilePos(d), 6);
  // Pos has passed Size: only the physical end of the container ends it now.
  for (int read = 0; read < 200; ++read) {
    ASSERT_EQ(core::DatEof(d, &atEnd), 0);
    if (atEnd) break;
    ASSERT_EQ(core::DatBlockRead(d, pair, 1), 0);
  }
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(DatFilePos(d), 5 + 50 + 3) << "every byte up to the end of the file";
}

TEST_F(LibraryDatFile, CutShortInsideTheSubFileFailsInsteadOfEndingEarly) {
  std::string plain = test_support::PlainContainer("C.DAT", {{"SUB01.TXT", "Hallo Welt"}});
  // Removes the last four of the ten data bytes, while the sub head still gives the size as 10.
  plain.resize(plain.size() - 4);
  WritePlain(plain);
  ASSERT_EQ(Open("SUB01.TXT"), 0);
  bool atEnd = true;
  std::string got;
  int rc = 0;
  while (rc == 0) {
    // At position 6 the file is used up, but the position is still below the size, so DatEof must
    // say false. The seventh read then fails with 100, and the caller learns of the loss instead
    // of taking "Hallo " for the whole content.
    ASSERT_EQ(core::DatEof(d, &atEnd), 0);
    ASSERT_FALSE(atEnd) << "the container ended after " << got << " although the sub-file goes on";
    char b;
    rc = core::DatBlockRead(d, &b, 1);
    if (rc == 0) got += b;
  }
  EXPECT_EQ(rc, 100);
  EXPECT_EQ(got, "Hallo ");
}

TEST_F(LibraryDatFile, CloseSubThenTheNextLookupStartsFromTheTopAgain) {
  Write({{"A.TXT", "aaa"}, {"B.TXT", "bb"}, {"C.TXT", "c"}});
  // The last entry is chosen first, so the scan has gone through the whole directory. Finding
  // A.TXT afterwards on the same open container works only if the next lookup goes back to the
  // first entry.
  ASSERT_EQ(Open("C.TXT", 1), 0);
  EXPECT_EQ(ReadAll(), "c");
  DatCloseSub(d);
  EXPECT_EQ(d.SubOpen, 0);
  EXPECT_EQ(d.SubAssigned, 0);
  EXPECT_TRUE(d.SubName.empty());
  EXPECT_EQ(d.Pos, 0);
  EXPECT_EQ(d.Entry, MainFoll{});
  EXPECT_EQ(d.RecSize, 1) << "RecSize keeps its value";
  EXPECT_EQ(d.IsOpen, 1) << "the container stays open";

  DatAssignSub(d, "A.TXT");
  ASSERT_EQ(core::DatResetSub(d, 1), 0);
  EXPECT_EQ(ReadAll(), "aaa");
  EXPECT_EQ(core::DatClose(d), 0);
  EXPECT_EQ(d.IsOpen, 0);
  EXPECT_EQ(d.SubName.size(), 12u) << "DatClose leaves the sub-file state";
  EXPECT_EQ(core::DatClose(d), 0) << "closing again does nothing";
}

TEST_F(LibraryDatFile, AssignSubPadsTheNameWithZeroBytes) {
  DatAssignSub(d, "SUB01.TXT");
  // The length of 12 is given because the zeros belong to the expected value; without it the
  // string would stop before them.
  EXPECT_EQ(d.SubName.str(), std::string("SUB01.TXT\0\0\0", 12));
  // The cut is plainly at 12 characters. The rule for stored names, three characters after the
  // first dot, would keep only "VIEL.ZU." here.
  DatAssignSub(d, "VIEL.ZU.LANGER.NAME");
  EXPECT_EQ(d.SubName.str(), "VIEL.ZU.LANG");
}

TEST_F(LibraryDatFile, ContainerNameIsCutTo12CharactersBeforeOpening) {
  Write({{"A.TXT", "a"}}, "EXAMP001.DAT");
  DatAssign(d, "EXAMP001.DAT.ALT");
  EXPECT_EQ(d.Name.str(), "EXAMP001.DAT");
  EXPECT_EQ(core::DatReset(d), 0);
  DatFile other;
  // The cut applies to the whole path and not just to its last part, so the file name at its end
  // is lost. The codes 2 and 3 are the DOS errors for a file and a path not found.
  DatAssign(other, folder.Dos() + "\\EXAMP001.DAT");
  const int rc = core::DatReset(other);
  EXPECT_TRUE(rc == 2 || rc == 3)
      << rc;  // the cut path names a file of the temporary folder's parent
  EXPECT_EQ(other.IsOpen, 0);
}

struct OpenCase {
  const char* what;
  std::string fileBytes;
  int code;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

class LibraryDatReset : public LibraryDatFile, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(LibraryDatReset, RefusesWhatIsNotAContainerInKeyFormat) {
  test_support::WriteBytes(folder / "C.DAT", GetParam().fileBytes);
  DatAssign(d, "C.DAT");
  EXPECT_EQ(core::DatReset(d), GetParam().code);
}

// This container is 151 bytes long; its first 49 bytes make a main head that is one byte short.
const std::string kPlainOne = test_support::PlainContainer("C.DAT", {{"A.TXT", "a"}});

// A file too short for the header being read gives 100, and one long enough but without a key
// header gives 150. The 30 bytes of Q fail on length first, so they give 100 although they are no
// key header either.
INSTANTIATE_TEST_SUITE_P(
    Library, LibraryDatReset,
    ::testing::Values(OpenCase{"KEY format", test_support::KeyFormat(kPlainOne, 1), 0},
                      OpenCase{"not encrypted", kPlainOne, 150},
                      OpenCase{"key header only", test_support::KeyFormat("", 1), 100},
                      OpenCase{"MainHead cut short",
                               test_support::KeyFormat(kPlainOne.substr(0, 49), 1), 100},
                      OpenCase{"shorter than a key header", std::string(30, 'Q'), 100}));

TEST_F(LibraryDatFile, MissingContainerIsError2) {
  DatAssign(d, "FEHLT.DAT");
  EXPECT_EQ(core::DatReset(d), 2);
  EXPECT_EQ(d.IsOpen, 0);
}

TEST_F(LibraryDatFile, ReportingLayerEndsWith200AndTheContainerName) {
  Write({{"A.TXT", "a"}}, "EXAMP001.DAT");
  // The reporting functions end the program on an error, so they run in a child process, whose
  // exit status then carries the error number.
  auto child = test_support::RunInChild([] {
    StartLibraryForDemo();
    DatAssign(DefaultDatFile, "examp001.dat");
    DatReset(DefaultDatFile);
    DatAssignSub(DefaultDatFile, "SUB01.TXT");
    DatResetSub(DefaultDatFile, 1);
    // Reached only if DatResetSub comes back; the exact comparison of the output below would then
    // fail on the extra text.
    dos::ConsoleWrite("returned");
  });
  EXPECT_EQ(child.exitStatus, 200);
  EXPECT_EQ(child.output, "Fehler Nr. 200 : Datei EXAMP001.DAT hat nicht das DAT-Format.\r\n");
}

// The reporting functions used here give no error code to check, so success shows in the bytes
// read and in ErrorNumber still being 0 at the end.
TEST_F(LibraryDatFile, ReportingLayerReadsLikeTheCore) {
  Write({{"SUB01.TXT", "Hi"}});
  DatAssign(d, "C.DAT");
  DatReset(d);
  DatAssignSub(d, "SUB01.TXT");
  DatResetSub(d, 1);
  std::string got;
  while (!DatEof(d)) {
    char b;
    DatBlockRead(d, &b, 1);
    got += b;
  }
  DatCloseSub(d);
  DatClose(d);
  EXPECT_EQ(got, "Hi");
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(d.IsOpen, 0);
}

}  // namespace
}  // namespace zelmo::internal::container
