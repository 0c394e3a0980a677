/*
 * Checks the one global script buffer: clearing it, inserting text, opening gaps and writing it to
 * a file. The buffer has 24001 positions, and its text ends at the first kBufFree byte or, when
 * there is none, at the buffer's end. The tests share this state, so the fixture clears it before
 * each of them. FillText brings the text close to the limit, where a position too many or too few
 * would show.
 */
#include "project/script/script_buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "container/error_report.h"
#include "support/project/script_test_support.h"

namespace project {

using namespace test_support;
namespace {

using test_support::ReadBytes;
using test_support::ScratchFolder;

std::string Text() {
  return std::string(reinterpret_cast<const char*>(ScriptBuffer.data()), BufLength());
}

// Fills the buffer's text with n bytes of 'x' (n may be all 24001 positions).
void FillText(std::size_t n) {
  // Clearing first makes the positions from n on free, so BufLength is exactly n even after a
  // longer text.
  BufClear();
  for (std::size_t i = 0; i < n; ++i) ScriptBuffer[i] = 'x';
}

class ScriptBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { BufClear(); }
};

TEST_F(ScriptBufferTest, ClearEmptiesTheWholeBuffer) {
  FillText(kScriptBufferSize);
  ASSERT_EQ(BufLength(), kScriptBufferSize);
  BufClear();
  EXPECT_EQ(BufLength(), 0);
  // A zero length proves no more than a free first byte, so each position is looked at.
  for (std::uint8_t byte : ScriptBuffer) ASSERT_EQ(byte, kBufFree);
}

TEST_F(ScriptBufferTest, LengthIsThePositionOfTheFirstFreeByte) {
  BufInsert("abc", kBufAppend, false);
  ScriptBuffer[10] = 'q';  // behind the first free byte: not part of the text
  EXPECT_EQ(BufLength(), 3);
  EXPECT_EQ(Text(), "abc");
}

TEST_F(ScriptBufferTest, InsertCases) {
  struct Case {
    const char* name;
    std::string before;
    std::string text;
    std::uint16_t pos;
    bool makeRoom;
    std::string after;
  };
  // Overwriting replaces as many bytes as the new text has and leaves the rest: "a" at 1 in "wxyz"
  // gives "wayz". A position behind the end is pulled back to it, since a hole of free bytes would
  // cut the new text off from the old.
  const Case cases[] = {
      {"make room at the start", "xyz", "abc", 0, true, "abcxyz"},
      {"overwrite at the start", "xyz", "abc", 0, false, "abc"},
      {"make room in the middle", "xyz", "ab", 1, true, "xabyz"},
      {"overwrite in the middle, longer than the rest", "xyz", "abcd", 1, false, "xabcd"},
      {"overwrite in the middle, shorter than the rest", "wxyz", "a", 1, false, "wayz"},
      {"append at the end position", "xyz", "abc", 3, false, "xyzabc"},
      {"a position behind the text appends", "xyz", "abc", 200, false, "xyzabc"},
      {"append with -1", "xyz", "abc", kBufAppend, false, "xyzabc"},
      {"append with -1 and making room", "xyz", "abc", kBufAppend, true, "xyzabc"},
      {"into an empty buffer", "", "abc", 0, true, "abc"},
      {"empty text changes nothing", "xyz", "", 1, true, "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BufClear();
    BufInsert(c.before, 0, false);
    BufInsert(c.text, c.pos, c.makeRoom);
    EXPECT_EQ(Text(), c.after);
  }
}

TEST_F(ScriptBufferTest, InsertTakesAtMost255Bytes) {
  // An insert takes no more than 255 bytes; the other 45 are dropped without an error.
  BufInsert(std::string(300, 'a'), kBufAppend, false);
  EXPECT_EQ(BufLength(), 255);
}

TEST_F(ScriptBufferTest, TextMayFillAllPositionsAndAFurtherAppendCopiesNothing) {
  // Two positions stay free, 23999 and 24000, so "a" and "b" are stored and the other four letters
  // dropped.
  FillText(kScriptBufferSize - 2);
  BufInsert("abcdef", kBufAppend, false);
  EXPECT_EQ(BufLength(), kScriptBufferSize);
  EXPECT_EQ(ScriptBuffer[kScriptBufferSize - 2], 'a');
  EXPECT_EQ(ScriptBuffer[kScriptBufferSize - 1], 'b');

  BufInsert("zz", kBufAppend, false);
  EXPECT_EQ(BufLength(), kScriptBufferSize);
  EXPECT_EQ(ScriptBuffer[kScriptBufferSize - 1], 'b');
  BufInsert("zz", kBufAppend, true);
  EXPECT_EQ(BufLength(), kScriptBufferSize);
  EXPECT_EQ(ScriptBuffer[kScriptBufferSize - 1], 'b');
}

TEST_F(ScriptBufferTest, AppendPastTheLastPositionStoresUpToIt) {
  // Positions 23990 to 24000 are 11 places, so 11 of the 20 bytes fit.
  FillText(23990);
  BufInsert(std::string(20, 'a'), kBufAppend, false);
  EXPECT_EQ(BufLength(), kScriptBufferSize);
  EXPECT_EQ(Text(), std::string(23990, 'x') + std::string(11, 'a'));
}

TEST_F(ScriptBufferTest, MakingRoomNearTheEndPushesTheTailOut) {
  // A gap of 5 at 23990 in a full buffer moves the text behind it, and what would pass the
  // buffer's end falls off.
  FillText(kScriptBufferSize);
  // The last 11 positions get the letters A to K. The gap of 5 leaves room for 6 of them, so A to
  // F move up and G to K are lost.
  for (std::size_t i = 23990; i < kScriptBufferSize; ++i)
    ScriptBuffer[i] = static_cast<std::uint8_t>('A' + (i - 23990));
  BufInsert("12345", 23990, true);
  std::string tail(reinterpret_cast<const char*>(ScriptBuffer.data()) + 23990, 11);
  EXPECT_EQ(tail, "12345ABCDEF");
  EXPECT_EQ(BufLength(), kScriptBufferSize);
}

TEST_F(ScriptBufferTest, OpenGapThatReachesTheLastPositionDoesNothing) {
  struct Case {
    std::uint16_t pos, count;
  };
  // No gap opens once pos + count reaches 24000, which 23999 + 1, 23997 + 3 and 0 + 24000 do
  // exactly. 100 + 65535 would wrap to 99 in 16 bits and look acceptable.
  const Case cases[] = {{24000, 1}, {23999, 1}, {23997, 3}, {30000, 0}, {100, 65535}, {0, 24000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pos " << c.pos << " count " << c.count);
    // The text is x throughout, so a move would be invisible inside it. The free last position is
    // where a shifted byte would appear.
    FillText(kScriptBufferSize - 1);
    const auto before = ScriptBuffer;
    BufOpenGap(c.pos, c.count);
    EXPECT_EQ(ScriptBuffer, before);
  }
}

TEST_F(ScriptBufferTest, InsertWithRoomWhereNoGapOpensOverwrites) {
  FillText(23999);
  BufInsert("ab", 23998, true);  // 23998 + 2 reaches 24000: no gap, plain overwrite
  EXPECT_EQ(BufLength(), 24000);
  EXPECT_EQ(ScriptBuffer[23997], 'x');
  EXPECT_EQ(ScriptBuffer[23998], 'a');
  EXPECT_EQ(ScriptBuffer[23999], 'b');
}

TEST_F(ScriptBufferTest, OpenGapLeavesTheGapBytesAndMovesOverlappingText) {
  BufInsert("abcdef", 0, false);
  // "bcdef" moves from 1 to 3 and overlaps its old place. Copying from the front would overwrite
  // "d" and "e" before they had been moved.
  BufOpenGap(1, 2);
  // The gap keeps its old bytes "bc" until something overwrites them.
  EXPECT_EQ(Text(), "abcbcdef");
}

TEST_F(ScriptBufferTest, OpenGapBehindTheTextMovesFreeBytesOnly) {
  BufInsert("abc", 0, false);
  BufOpenGap(10, 4);
  EXPECT_EQ(Text(), "abc");
  for (std::size_t i = 3; i < kScriptBufferSize; ++i) ASSERT_EQ(ScriptBuffer[i], kBufFree) << i;
}

TEST_F(ScriptBufferTest, WriteFileOfAnEmptyTextCreatesNothing) {
  ScratchFolder dir;
  // -1 stands for an empty text and 1 for a written file; other values are failures.
  EXPECT_EQ(BufWriteFile(dir.DosAsOnHost("EMPTY.SCT")), -1);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(ScriptBufferTest, WriteFileStoresExactlyTheTextAndReplacesALongerFile) {
  ScratchFolder dir;
  test_support::WriteBytes(dir.Host("OLD.SCT"), std::string(5000, 'o'));
  BufInsert("new text\r\n\x7F", kBufAppend, false);
  EXPECT_EQ(BufWriteFile(dir.DosAsOnHost("OLD.SCT")), 1);
  EXPECT_EQ(ReadBytes(dir.Host("OLD.SCT")), "new text\r\n\x7F");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"OLD.SCT"});  // no temporary file left
}

TEST_F(ScriptBufferTest, WriteFileReplacesAFileOfAnotherLetterCase) {
  ScratchFolder dir;
  // The host file system may tell the two spellings apart. A single entry shows that the old file
  // was found and kept its own spelling.
  test_support::WriteBytes(dir.Host("proj.sct"), "old");
  BufInsert("new", kBufAppend, false);
  EXPECT_EQ(BufWriteFile(dir.DosAsOnHost("PROJ.SCT")), 1);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"proj.sct"});
  EXPECT_EQ(ReadBytes(dir.Host("proj.sct")), "new");
}

TEST_F(ScriptBufferTest, WriteFileOfAFullBufferWritesAll24001Bytes) {
  ScratchFolder dir;
  FillText(kScriptBufferSize);
  EXPECT_EQ(BufWriteFile(dir.DosAsOnHost("FULL.SCT")), 1);
  EXPECT_EQ(ReadBytes(dir.Host("FULL.SCT")), std::string(kScriptBufferSize, 'x'));
}

TEST_F(ScriptBufferTest, WriteFileFailuresAnswerTheCodeAndKeepTheOldFile) {
  ScratchFolder dir;
  test_support::WriteBytes(dir.Host("LOCKED.SCT"), "keep me");
  test_support::MakeReadOnly(dir.Host("LOCKED.SCT"));
  BufInsert("new", kBufAppend, false);
  EXPECT_EQ(BufWriteFile(dir.DosAsOnHost("LOCKED.SCT")), 5);
  EXPECT_EQ(ReadBytes(dir.Host("LOCKED.SCT")), "keep me");
  EXPECT_EQ(BufWriteFile(dir.DosAsOnHost("MISSING\\X.SCT")), 3);
  std::filesystem::create_directory(dir.Host("FOLDER.SCT"));
  // The exact code for a folder in the way is left open; it just must not read as written or as
  // empty.
  const std::int16_t overFolder = BufWriteFile(dir.DosAsOnHost("FOLDER.SCT"));
  EXPECT_NE(overFolder, 1);
  EXPECT_NE(overFolder, -1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Host("FOLDER.SCT")));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"FOLDER.SCT", "LOCKED.SCT"}));
  EXPECT_EQ(BufWriteFile(""), 2);
}

TEST_F(ScriptBufferTest, WriteThatFailsPartWayLeavesTheOldScriptWhole) {
  ScratchFolder dir;
  const std::string old = "# the user's only copy\r\n\x7F";
  test_support::WriteBytes(dir.Host("PROJ.SCT"), old);
  // 20000 bytes go well past the child's file size limit of 4096, so the write starts and breaks
  // off in the middle.
  FillText(20000);
  const std::string path = dir.DosAsOnHost("PROJ.SCT");
  // The child answers 0 when the write reported its failure.
  const int result = test_support::RunInChild(
                         [&] {
                           // The code is reduced to 0, 1 or 2 because an exit status keeps just 8
                           // bits and could not carry -1.
                           const std::int16_t code = BufWriteFile(path);
                           return code == 1 ? 1 : code == -1 ? 2 : 0;
                         },
                         {.fileSize = 4096})
                         .exitStatus;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(dir.Host("PROJ.SCT")), old);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"PROJ.SCT"});
}

TEST_F(ScriptBufferTest, StartUpEmptiesTheBufferAndRegistersNothing) {
  FillText(100);
  // Other parts of the program may already have registered something, so the counts are compared
  // with those before the call and not with zero.
  const std::size_t cleanups = container::RegisteredCleanups().size();
  const std::size_t texts = container::RegisteredErrorTexts().size();
  StartScriptBuffer();
  EXPECT_EQ(BufLength(), 0);
  EXPECT_EQ(container::RegisteredCleanups().size(), cleanups);
  EXPECT_EQ(container::RegisteredErrorTexts().size(), texts);
}

}  // namespace
}  // namespace project
