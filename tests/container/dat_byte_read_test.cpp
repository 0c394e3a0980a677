// The reader's byte path: DatEof and a DatBlockRead of one record answer from the key file's
// buffer without a call, and must give what the reading core gives, byte for byte, also across
// the buffer's refills and past the sub-file's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/dat_file.h"
#include "container/error_report.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

using test_support::PackedFileContent;

constexpr std::uint8_t kKey = 0x5A;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class LibraryDatByteRead : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Enter();
    // Larger than the file layer's buffer, so that byte reads cross several refills; the
    // container goes on behind the sub-file, so reads past its end find bytes.
    test_support::WriteBytes(
        folder / "C.DAT",
        test_support::KeyFormat(
            test_support::PlainContainer(
                "C.DAT", {{"BIG.BIN", Pattern(200 * 1024 + 3)}, {"TAIL.BIN", "tail"}}),
            kKey));
  }
  void Open(DatFile& d, std::uint16_t recSize) {
    DatAssign(d, "C.DAT");
    DatReset(d);
    DatAssignSub(d, "BIG.BIN");
    DatResetSub(d, recSize);
  }
  test_support::ScratchFolder folder;
};

TEST_F(LibraryDatByteRead, DeliversWhatTheCoreDelivers) {
  DatFile fast, core;
  Open(fast, 1);
  Open(core, 1);
  std::string a, b;
  bool coreAtEnd = false;
  while (true) {
    ASSERT_EQ(core::DatEof(core, &coreAtEnd), 0);
    ASSERT_EQ(DatEof(fast), coreAtEnd) << "at " << fast.Pos;
    if (coreAtEnd) break;
    char x = 0, y = 0;
    DatBlockRead(fast, &x, 1);
    ASSERT_EQ(core::DatBlockRead(core, &y, 1), 0);
    a += x;
    b += y;
    ASSERT_EQ(fast.Pos, core.Pos);
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, Pattern(200 * 1024 + 3));
  DatClose(fast);
  DatClose(core);
}

TEST_F(LibraryDatByteRead, AByteReadClearsAPendingErrorNumber) {
  DatFile d;
  Open(d, 1);
  ErrorNumber = 100;
  char b = 0;
  DatBlockRead(d, &b, 1);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(b, Pattern(1)[0]);
  EXPECT_EQ(d.Pos, 1);
  DatClose(d);
}

// Records of two bytes on an odd size step over the end: DatEof then asks the file, and stays
// false until the container's physical end, while the reads deliver the bytes behind.
TEST_F(LibraryDatByteRead, PastTheSizeTheFileAnswers) {
  DatFile d;
  Open(d, 2);
  std::vector<char> pair(2);
  for (int i = 0; i < (200 * 1024 + 4) / 2; ++i) {
    ASSERT_FALSE(DatEof(d)) << i;
    DatBlockRead(d, pair.data(), 1);
  }
  EXPECT_GT(d.Pos, d.Size);
  EXPECT_FALSE(DatEof(d));
  DatClose(d);
}

}  // namespace
}  // namespace zelmo::internal::container
