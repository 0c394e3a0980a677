/*
 * Checks dos::File against real files in a scratch folder, comparing return codes, data and what
 * ends up on the host. The parameterised test runs short scripts of reads, seeks, writes and
 * truncations on the file and on a string that models it, and compares position, size and end
 * state after each step. The remaining tests open, rewrite, misuse and move File objects directly.
 * They share no state: each creates its own ScratchFolder, prepares host files there, and then
 * reaches them through DOS names, often in another case than the host's.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos_file.h"
#include "support/files/scratch_folder.h"

namespace {

// The values repeat after 251 bytes, and 251 does not divide 65536, so data taken from the wrong
// 64 KB block does not match: bytes 0 and 65536 differ by 7 * 25 = 175 modulo 251.
std::string Pattern(std::size_t size, int seed) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 251);
  return s;
}

// One step against the file and against a plain model of its bytes and position.
struct Op {
  // Read passes a count for the bytes delivered, while ReadExact leaves it out and so expects
  // error 100 on a short read. Truncate ignores amount and cuts at the current position.
  enum Kind { Read, ReadExact, Seek, Write, Truncate } kind;
  std::int64_t amount;  // bytes to read or write, or the seek target
};

// The label becomes part of the test name, so it must be unique in the suite and hold just
// letters, digits and underscores.
struct Script {
  const char* label;
  std::size_t initialSize;
  std::vector<Op> ops;
};

class DosFileBuffering : public ::testing::TestWithParam<Script> {};

TEST_P(DosFileBuffering, AnswersAsUnbufferedCallsWould) {
  test_support::ScratchFolder dir{test_support::kEnter};
  std::string model = Pattern(GetParam().initialSize, 1);
  dir.WriteFile("data.bin", model);
  dos::File f;
  f.Assign("DATA.BIN");
  ASSERT_EQ(f.Reset(), 0);
  std::int64_t pos = 0;
  int step = 0;
  for (const Op& op : GetParam().ops) {
    SCOPED_TRACE("step " + std::to_string(step++));
    switch (op.kind) {
      case Op::Read: {
        // The spare byte keeps got.data() a usable pointer when the script asks for 0 bytes.
        std::vector<char> got(static_cast<std::size_t>(op.amount) + 1);
        // A count no script expects, so a Read that leaves done unwritten is noticed.
        std::size_t done = 12345;
        ASSERT_EQ(f.Read(got.data(), static_cast<std::size_t>(op.amount), &done), 0);
        // The test for pos at or past the end comes first because the subtraction is unsigned:
        // with size 10 and pos 30 it would wrap to a huge number instead of giving 0.
        std::size_t expect =
            pos >= static_cast<std::int64_t>(model.size())
                ? 0
                : std::min<std::size_t>(static_cast<std::size_t>(op.amount),
                                        model.size() - static_cast<std::size_t>(pos));
        // This must stop the test on a mismatch, since the next check builds a string of done
        // bytes from got. The empty case there avoids substr, which throws when pos lies past the
        // end.
        ASSERT_EQ(done, expect);
        EXPECT_EQ(std::string(got.data(), done),
                  expect == 0 ? "" : model.substr(static_cast<std::size_t>(pos), expect));
        pos += static_cast<std::int64_t>(expect);
        break;
      }
      case Op::ReadExact: {
        // Without a count, a read that runs past the end is error 100; the bytes there still
        // arrive.
        std::vector<char> got(static_cast<std::size_t>(op.amount) + 1);
        std::size_t avail = pos >= static_cast<std::int64_t>(model.size())
                                ? 0
                                : model.size() - static_cast<std::size_t>(pos);
        int rc = f.Read(got.data(), static_cast<std::size_t>(op.amount));
        // With 10 bytes, pos 8 and a request for 5, avail is 2, so the code is 100, two bytes are
        // compared and pos becomes 10. A request for 0 at the end still succeeds, as 0 >= 0.
        EXPECT_EQ(rc, avail >= static_cast<std::size_t>(op.amount) ? 0 : 100);
        std::size_t n = std::min(avail, static_cast<std::size_t>(op.amount));
        EXPECT_EQ(std::string(got.data(), n),
                  n == 0 ? "" : model.substr(static_cast<std::size_t>(pos), n));
        pos += static_cast<std::int64_t>(n);
        break;
      }
      case Op::Seek:
        // Seeking past the end must succeed and leave the size alone; the checks after the switch
        // confirm both.
        ASSERT_EQ(f.Seek(op.amount), 0);
        pos = op.amount;
        break;
      case Op::Write: {
        // The trace line has already incremented step, so the first operation uses seed 100. The
        // seed changes with the step, which tells the bytes of different writes apart.
        std::string bytes = Pattern(static_cast<std::size_t>(op.amount), 99 + step);
        ASSERT_EQ(f.Write(bytes.data(), bytes.size()), 0);
        // A write past the end must fill the gap with zero bytes: size 10 and pos 30 grow the
        // model to 30 before the 4 new bytes make it 34. Without the resize, replace would throw.
        if (static_cast<std::size_t>(pos) > model.size())
          model.resize(static_cast<std::size_t>(pos), '\0');
        // The replaced length is clipped to what the model has left, and the rest is appended.
        // Writing 50 bytes at 90 of 100 replaces 10 and leaves a size of 140.
        model.replace(static_cast<std::size_t>(pos),
                      std::min(bytes.size(), model.size() - static_cast<std::size_t>(pos)), bytes);
        pos += op.amount;
        break;
      }
      case Op::Truncate:
        ASSERT_EQ(f.Truncate(), 0);
        // The cut follows the position the caller sees, not how far a buffer has read ahead: after
        // reading 100 of 5000 bytes the file must be 100 long.
        model.resize(static_cast<std::size_t>(pos));
        break;
    }
    // Checked after each step, so that a buffered position or size that drifts is reported at the
    // step that caused it. The -1 values cannot match a correct answer.
    std::int64_t p = -1, size = -1;
    bool atEnd = false;
    ASSERT_EQ(f.Position(&p), 0);
    ASSERT_EQ(f.Size(&size), 0);
    ASSERT_EQ(f.AtEnd(&atEnd), 0);
    EXPECT_EQ(p, pos);
    EXPECT_EQ(size, static_cast<std::int64_t>(model.size()));
    EXPECT_EQ(atEnd, pos >= static_cast<std::int64_t>(model.size()));
  }
  ASSERT_EQ(f.Close(), 0);
  // The host file is read after Close, so this also covers writes that reached the disk late or at
  // the wrong offset.
  EXPECT_EQ(dir.ReadFile("data.bin"), model);
}

// Scripts place reads around multiples of this size. In across_buffer_boundary, the first read
// stops at 65533 and the next 7 bytes run on to 65540.
constexpr std::int64_t kBig = 64 * 1024;

INSTANTIATE_TEST_SUITE_P(
    DosScripts, DosFileBuffering,
    ::testing::Values(
        Script{"bytewise_to_the_end",
               5,
               {{Op::Read, 1},
                {Op::Read, 1},
                {Op::Read, 1},
                {Op::Read, 1},
                {Op::Read, 1},
                {Op::Read, 1},
                {Op::ReadExact, 1}}},
        Script{"across_buffer_boundary",
               3 * kBig,
               {{Op::Read, kBig - 3},
                {Op::Read, 7},
                {Op::Read, 1},
                {Op::Seek, kBig - 1},
                {Op::Read, 2}}},
        Script{"large_read_bypasses_buffer",
               4 * kBig + 17,
               {{Op::Read, 3}, {Op::Read, 2 * kBig}, {Op::Read, 1}, {Op::Read, 3 * kBig}}},
        Script{"seek_within_and_outside_buffer",
               2 * kBig,
               {{Op::Read, 10},
                {Op::Seek, 2},
                {Op::Read, 4},
                {Op::Seek, kBig + 5},
                {Op::Read, 3},
                {Op::Seek, 0},
                {Op::Read, 1}}},
        Script{"write_after_buffered_read",
               1000,
               {{Op::Read, 10}, {Op::Write, 5}, {Op::Read, 10}, {Op::Seek, 12}, {Op::Read, 6}}},
        Script{"write_extends_file",
               100,
               {{Op::Read, 90}, {Op::Write, 50}, {Op::Read, 1}, {Op::Seek, 95}, {Op::Read, 100}}},
        Script{"seek_past_end_then_write",
               10,
               {{Op::Read, 2},
                {Op::Seek, 30},
                {Op::Read, 5},
                {Op::Write, 4},
                {Op::Seek, 0},
                {Op::Read, 40}}},
        Script{
            "truncate_after_read",
            5000,
            {{Op::Read, 100}, {Op::Truncate, 0}, {Op::Read, 10}, {Op::Seek, 50}, {Op::Read, 200}}},
        Script{
            "read_nothing", 10, {{Op::Read, 0}, {Op::Read, 10}, {Op::Read, 0}, {Op::ReadExact, 0}}},
        Script{"short_exact_read_at_end", 10, {{Op::Seek, 8}, {Op::ReadExact, 5}, {Op::Read, 1}}},
        Script{"empty_file",
               0,
               {{Op::Read, 1}, {Op::ReadExact, 1}, {Op::Write, 3}, {Op::Seek, 0}, {Op::Read, 3}}}),
    [](const ::testing::TestParamInfo<Script>& info) { return info.param.label; });

TEST(DosFileOpen, ResultCodes) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("ro.txt", "read only");
  dir.MakeReadOnly("ro.txt");
  dir.WriteFile("rw.txt", "rw");
  dir.MakeDir("folder");
  struct Case {
    const char* path;
    dos::OpenMode mode;
    int code;
  };
  // A missing last name gives 2, while a missing folder, a file used as a folder or an absent
  // drive gives 3. Folders and writing to a read-only file give 5.
  const Case cases[] = {
      {"RO.TXT", dos::OpenMode::ReadOnly, 0},
      {"RO.TXT", dos::OpenMode::WriteOnly, 5},  // refused for root too
      {"RO.TXT", dos::OpenMode::ReadWrite, 5},
      {"RW.TXT", dos::OpenMode::ReadWrite, 0},
      {"FOLDER", dos::OpenMode::ReadOnly, 5},
      {"FOLDER", dos::OpenMode::ReadWrite, 5},
      {"FOLDER\\", dos::OpenMode::ReadOnly, 5},
      {"MISSING.TXT", dos::OpenMode::ReadOnly, 2},
      {"NODIR\\MISSING.TXT", dos::OpenMode::ReadOnly, 3},
      {"RW.TXT\\X", dos::OpenMode::ReadOnly, 3},
      {"E:\\RW.TXT", dos::OpenMode::ReadOnly, 3},
      {"", dos::OpenMode::ReadOnly, 2},
  };
  for (const Case& c : cases) {
    dos::File f;
    f.Assign(c.path);
    EXPECT_EQ(f.Reset(c.mode), c.code) << c.path << " mode " << static_cast<int>(c.mode);
    // A refused Reset must leave the object closed, not half open.
    EXPECT_EQ(f.IsOpen(), c.code == 0) << c.path;
  }
}

TEST(DosFileRewrite, ReplacesOrCreates) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("old.txt", "old content");
  dir.WriteFile("ro.txt", "keep");
  dir.MakeReadOnly("ro.txt");
  dir.MakeDir("folder");
  {
    dos::File f;
    f.Assign("OLD.TXT");
    ASSERT_EQ(f.Rewrite(), 0);
    ASSERT_EQ(f.Write("new", 3), 0);
    ASSERT_EQ(f.Close(), 0);
  }
  // Three bytes replace eleven, so leftover old text would show here. The host entry keeps its
  // lower-case spelling, and no upper-case twin may appear beside it.
  EXPECT_EQ(dir.ReadFile("old.txt"), "new");
  EXPECT_FALSE(dir.Exists("OLD.TXT"));
  {
    dos::File f;
    f.Assign("fresh.dat");
    ASSERT_EQ(f.Rewrite(), 0);
    ASSERT_EQ(f.Close(), 0);
  }
  // A file that did not exist is created under the upper-case form of the assigned name.
  EXPECT_TRUE(dir.Exists("FRESH.DAT"));
  EXPECT_FALSE(dir.Exists("fresh.dat"));
  struct Refusal {
    const char* path;
    int code;
  };
  // Unlike Reset, Rewrite accepts a missing file, so code 3 here comes from the missing folder or
  // drive.
  for (const Refusal& r : {Refusal{"RO.TXT", 5}, Refusal{"FOLDER", 5}, Refusal{"NODIR\\X.TXT", 3},
                           Refusal{"F:\\X.TXT", 3}}) {
    dos::File f;
    f.Assign(r.path);
    EXPECT_EQ(f.Rewrite(), r.code) << r.path;
  }
  EXPECT_EQ(dir.ReadFile("ro.txt"), "keep");
  // Counting the host's entries shows that the refused calls left nothing behind.
  std::size_t entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Host())) ++entries;
  EXPECT_EQ(entries, 4u);  // old.txt, ro.txt, folder, FRESH.DAT
}

TEST(DosFileState, RunTimeCodes) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("a.txt", "abc");
  char byte = 0;
  std::int64_t value = 0;
  bool flag = false;

  dos::File unassigned;
  // Opening without a name gives 102; operations on a file that is not open give 103. Even a read
  // of 0 bytes must report it, so the state has to be checked before the length.
  EXPECT_EQ(unassigned.Reset(), 102);
  EXPECT_EQ(unassigned.Rewrite(), 102);
  EXPECT_EQ(unassigned.Read(&byte, 1), 103);
  EXPECT_EQ(unassigned.Read(&byte, 0), 103);
  EXPECT_EQ(unassigned.Write(&byte, 1), 103);
  EXPECT_EQ(unassigned.Seek(0), 103);
  EXPECT_EQ(unassigned.Position(&value), 103);
  EXPECT_EQ(unassigned.Size(&value), 103);
  EXPECT_EQ(unassigned.AtEnd(&flag), 103);
  EXPECT_EQ(unassigned.Truncate(), 103);
  EXPECT_EQ(unassigned.Close(), 103);

  dos::File readOnly;
  readOnly.Assign("A.TXT");
  ASSERT_EQ(readOnly.Reset(dos::OpenMode::ReadOnly), 0);
  EXPECT_EQ(readOnly.Write(&byte, 1), 105);
  // Truncate on a file opened for reading answers 5, whereas Write answers 105.
  EXPECT_EQ(readOnly.Truncate(), 5);
  EXPECT_EQ(readOnly.Read(&byte, 1), 0);
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(readOnly.Close(), 0);
  EXPECT_EQ(readOnly.Close(), 103);
  EXPECT_TRUE(readOnly.IsAssigned());
  EXPECT_EQ(readOnly.Read(&byte, 1), 103);  // the buffer is gone with the close

  dos::File writeOnly;
  writeOnly.Assign("A.TXT");
  // Reset for writing keeps the old content, so one byte written at the start turns "abc" into
  // "Xbc"; Rewrite would have emptied the file.
  ASSERT_EQ(writeOnly.Reset(dos::OpenMode::WriteOnly), 0);
  EXPECT_EQ(writeOnly.Read(&byte, 1), 104);
  EXPECT_EQ(writeOnly.Write("X", 1), 0);
  EXPECT_EQ(writeOnly.Close(), 0);
  EXPECT_EQ(dir.ReadFile("a.txt"), "Xbc");
}

TEST(DosFileState, MovedFileReadsOn) {
  test_support::ScratchFolder dir{test_support::kEnter};
  dir.WriteFile("a.txt", "abcdef");
  dos::File f;
  f.Assign("A.TXT");
  ASSERT_EQ(f.Reset(dos::OpenMode::ReadOnly), 0);
  char c = 0;
  ASSERT_EQ(f.Read(&c, 1), 0);
  // The position must travel with the handle and any buffered bytes: f read 'a', g goes on with
  // 'b', and h, filled by move assignment, with 'c'. The source then answers like a closed file.
  dos::File g(std::move(f));
  EXPECT_FALSE(f.IsOpen());  // NOLINT: the moved-from state is part of the contract
  EXPECT_EQ(f.Read(&c, 1), 103);
  ASSERT_EQ(g.Read(&c, 1), 0);
  EXPECT_EQ(c, 'b');
  dos::File h;
  h = std::move(g);
  ASSERT_EQ(h.Read(&c, 1), 0);
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(h.Name(), "A.TXT");
  // Reopening an open file starts it again at the beginning.
  ASSERT_EQ(h.Reset(dos::OpenMode::ReadOnly), 0);
  ASSERT_EQ(h.Read(&c, 1), 0);
  EXPECT_EQ(c, 'a');
}

}  // namespace
