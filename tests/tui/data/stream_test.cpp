/*
 * Checks the streams over files, buffers and memory, and the storing of objects in them. The first
 * error sets Status and ErrorInfo and calls the error procedure once; later operations then do
 * nothing until Reset. A failed open is the exception, as it sets the status without a call. The
 * fixture logs the calls in a list shared by the tests and works in a scratch folder, so plain
 * file names lead there.
 */
#include "tui/data/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"
#include "tui/data/buf_stream.h"
#include "tui/data/dos_stream.h"
#include "tui/data/memory_stream.h"

namespace tui {

using namespace test_support;
namespace {

// Records every call of the stream-error procedure.
struct ErrorLog {
  // The error procedure is a plain function pointer without room for an object, so the log lives
  // in a static list.
  static std::vector<int>& Calls() {
    static std::vector<int> calls;
    return calls;
  }
  static void Proc(TStream& s) { Calls().push_back(s.Status); }
};

class TuiControlsStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list outlives a single test, so old entries must go before the procedure is installed.
    ErrorLog::Calls().clear();
    SetStreamErrorProc(&ErrorLog::Proc);
  }
  void TearDown() override { SetStreamErrorProc(nullptr); }
  test_support::ScratchFolder dir_{test_support::kEnter};
};

TEST_F(TuiControlsStream, AFailedOpenOnlySetsTheStatus) {
  TDosStream s("MISSING.HLP", stOpenRead);
  EXPECT_EQ(s.Status, stInitError);
  EXPECT_EQ(s.ErrorInfo, dos::kFileNotFound);
  EXPECT_TRUE(ErrorLog::Calls().empty()) << "opening is the caller's question";
  // A failed stream does nothing more, and nothing more is reported.
  EXPECT_EQ(s.ReadWord(), 0);
  // On a failed stream the size is -1, which differs from 0, the size of an empty file.
  EXPECT_EQ(s.GetSize(), -1);
  EXPECT_TRUE(ErrorLog::Calls().empty());
}

TEST_F(TuiControlsStream, ReadingPastTheEndOfAnOpenedFileCallsTheProcedure) {
  dir_.WriteFile("DATA.BIN", "\x01\x02\x03");
  TDosStream s("DATA.BIN", stOpenRead);
  ASSERT_EQ(s.Status, stOk);
  // Words are stored low byte first: 01 02 reads as 0x0201. One byte remains, too few for the next
  // word.
  EXPECT_EQ(s.ReadWord(), 0x0201);
  EXPECT_TRUE(ErrorLog::Calls().empty());
  EXPECT_EQ(s.ReadWord(), 0) << "the bytes that are not there read as zero";
  EXPECT_EQ(s.Status, stReadError);
  EXPECT_EQ(ErrorLog::Calls(), std::vector<int>{stReadError});
  // Further operations are skipped until Reset: one failure, one report.
  s.ReadLong();
  // This Seek is skipped because the error still stands; only the one after Reset moves back to
  // the first byte.
  s.Seek(0);
  EXPECT_EQ(ErrorLog::Calls().size(), 1u);
  s.Reset();
  s.Seek(0);
  EXPECT_EQ(s.ReadByte(), 1);
  EXPECT_EQ(s.Status, stOk);
}

TEST_F(TuiControlsStream, WritingToAStreamOpenedForReadingFails) {
  dir_.WriteFile("RO.BIN", "abc");
  TDosStream s("RO.BIN", stOpenRead);
  ASSERT_EQ(s.Status, stOk);
  s.WriteLong(7);
  EXPECT_EQ(s.Status, stError);
  EXPECT_NE(s.ErrorInfo, 0) << "the DOS code of the failure";
  EXPECT_EQ(ErrorLog::Calls(), std::vector<int>{stError});
}

TEST_F(TuiControlsStream, BufferedWritesReachTheFile) {
  {
    // With a buffer of 8 bytes the 20 bytes of words fill it more than once, so writing out in the
    // middle is covered too.
    TBufStream s("OUT.BIN", stCreate, 8);
    ASSERT_EQ(s.Status, stOk);
    for (int i = 0; i < 10; ++i) s.WriteWord(static_cast<std::uint16_t>(0x4100 + i));
    s.WriteStr("hello");
    // Ten words make 20 bytes, and the string adds a length byte and 5 characters: 26.
    EXPECT_EQ(s.GetPos(), 26);
    // Going back to read and then on to write must not lose or move buffered bytes.
    s.Seek(0);
    EXPECT_EQ(s.ReadWord(), 0x4100);
    s.Seek(26);
    s.WriteByte('!');
  }
  // The file is read only after the block has ended, as the destructor writes out what is still in
  // the buffer.
  std::ifstream in(dir_.Host() + "/OUT.BIN", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 27u);
  EXPECT_EQ(bytes.substr(20), std::string("\x05hello!"));
  // Byte 2 is the low byte of the second word, 0x4101.
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0x01);
  EXPECT_TRUE(ErrorLog::Calls().empty());
}

class Point : public TStreamable {
 public:
  static constexpr std::uint16_t kType = 4711;
  explicit Point(std::uint16_t x = 0) : x_(x) {}
  std::uint16_t StreamType() const override { return kType; }
  void Store(TStream& s) const override { s.WriteWord(x_); }
  static std::unique_ptr<TStreamable> Load(TStream& s) {
    return std::make_unique<Point>(s.ReadWord());
  }
  std::uint16_t x() const { return x_; }

 private:
  std::uint16_t x_;
};

// Stores like Point but under a number that has no loader, so Put has to refuse it.
class Unregistered : public Point {
 public:
  std::uint16_t StreamType() const override { return 4712; }
};

TEST_F(TuiControlsStream, ObjectsTravelByRegisteredTypeOnly) {
  ASSERT_TRUE(RegisterType(TStreamRec{Point::kType, &Point::Load}));
  EXPECT_TRUE(RegisterType(TStreamRec{Point::kType, &Point::Load}))
      << "the same record again is fine";
  EXPECT_FALSE(RegisterType(TStreamRec{Point::kType, nullptr}))
      << "another loader for a taken number";

  TMemoryStream s;
  Point p(99);
  s.Put(&p);
  // A null object is written as type 0, which Get returns as null without an error.
  s.Put(nullptr);
  s.Seek(0);
  std::unique_ptr<TStreamable> back = s.Get();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(static_cast<Point*>(back.get())->x(), 99);
  EXPECT_EQ(s.Get(), nullptr) << "type 0 is no object";
  EXPECT_TRUE(ErrorLog::Calls().empty());

  Unregistered u;
  s.Put(&u);
  EXPECT_EQ(s.Status, stPutError);
  EXPECT_EQ(s.ErrorInfo, 4712);

  // The type is stored low byte first, so 68 12 is 0x1268, or 4712. The length is given because
  // the zero bytes would otherwise end the text early.
  TMemoryStream in(std::string("\x68\x12\x00\x00", 4));  // type 4712
  EXPECT_EQ(in.Get(), nullptr);
  EXPECT_EQ(in.Status, stGetError);
  EXPECT_EQ(ErrorLog::Calls(), (std::vector<int>{stPutError, stGetError}));
}

TEST_F(TuiControlsStream, OpenModes) {
  dir_.WriteFile("A.BIN", "xyz");
  {
    // Opening for writing keeps the content: after 'Q' replaces the first byte the size is still
    // 3. The block closes this stream before the file is opened again.
    TDosStream w("A.BIN", stOpenWrite);
    ASSERT_EQ(w.Status, stOk);
    w.WriteByte('Q');
  }
  TDosStream r("A.BIN", stOpen);
  EXPECT_EQ(r.GetSize(), 3);
  EXPECT_EQ(r.ReadByte(), 'Q');
  r.Seek(1);
  // Truncate cuts at the current position, so after Seek(1) one byte is left.
  r.Truncate();
  EXPECT_EQ(r.GetSize(), 1);
  EXPECT_TRUE(ErrorLog::Calls().empty());

  TDosStream created("NEW.BIN", stCreate);
  EXPECT_EQ(created.Status, stOk);
  EXPECT_EQ(created.GetSize(), 0);
}

}  // namespace
}  // namespace tui

namespace tui {
namespace {

// A full disk, for root too: a child process whose file size limit is lower than what it writes.
int WriteInChildWithFileSizeLimit(bool buffered) {
  const auto child = test_support::RunInChild(
      [buffered] {
        ErrorLog::Calls().clear();
        SetStreamErrorProc(&ErrorLog::Proc);
        std::string bytes(40, 'x');
        if (buffered) {
          TBufStream s("FULL.BIN", stCreate, 8);
          s.Write(bytes.data(), bytes.size());
          // Write may leave bytes in the buffer, so Flush forces them out while the log can still
          // be checked.
          s.Flush();
        } else {
          TDosStream s("FULL.BIN", stCreate);
          s.Write(bytes.data(), bytes.size());
        }
        return ErrorLog::Calls() == std::vector<int>{stWriteError}
                   ? 0
                   : 10 + static_cast<int>(ErrorLog::Calls().size());
      },
      {.fileSize = 16});
  return child.exitStatus;
}

TEST_F(TuiControlsStream, AWriteThatDoesNotFitIsAWriteError) {
  EXPECT_EQ(WriteInChildWithFileSizeLimit(false), 0)
      << "one call of the procedure with stWriteError";
  EXPECT_EQ(WriteInChildWithFileSizeLimit(true), 0) << "the same when the buffer is written out";
}

}  // namespace
}  // namespace tui
