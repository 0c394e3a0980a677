/*
 * Checks what File::Write reports once a file can grow no further, and how errno values turn into
 * DOS codes. A child process runs into a file-size limit, sends its results as raw bytes through
 * standard output, and the parent unpacks and compares them. The limit belongs to the child alone,
 * so the test program itself keeps writing normally.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "dos/dos_file.h"
#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"

namespace {

// Results of the writes in the child: code and stored count of each.
struct ChildResults {
  // The struct crosses the process border as plain bytes, so it must stay trivially copyable,
  // without strings or pointers.
  int withCountCode, withoutCountCode, atLimitCode, atLimitWithCountCode;
  std::size_t withCountDone, atLimitDone;
  std::int64_t sizeAfter;
};

// A full disk, for root too: a child lowers its file size limit and ignores the signal the
// kernel would send; it hands its results back on its standard output.
ChildResults WriteInLimitedChild(long limit) {
  const auto child = test_support::RunInChild(
      [] {
        ChildResults r{};
        std::string block(5000, 'x');
        dos::File f;
        f.Assign("FULL.BIN");
        if (f.Rewrite() != 0) return 2;
        // With a limit of 1000, this write stores 1000 of its 5000 bytes. The writes after it
        // depend on the file being full by then.
        r.withCountCode = f.Write(block.data(), block.size(), &r.withCountDone);
        r.withoutCountCode = f.Write(block.data(), block.size());
        r.atLimitWithCountCode = f.Write(block.data(), 10, &r.atLimitDone);
        r.atLimitCode = f.Write(block.data(), 10);
        f.Size(&r.sizeAfter);
        f.Close();
        ssize_t n = ::write(STDOUT_FILENO, &r, sizeof r);
        return n == static_cast<ssize_t>(sizeof r) ? 0 : 3;
      },
      {.fileSize = limit});
  EXPECT_EQ(child.exitStatus, 0) << "signal " << child.signal;
  ChildResults r{};
  EXPECT_EQ(child.output.size(), sizeof r);
  if (child.output.size() == sizeof r) std::memcpy(&r, child.output.data(), sizeof r);
  return r;
}

// A caller that asks for the count gets 0 and a short count, even a count of 0; without it the
// same shortage gives 101.
TEST(DosShortWrite, FullDiskGivesShortCountOr101) {
  test_support::ScratchFolder dir{test_support::kEnter};
  ChildResults r = WriteInLimitedChild(1000);
  EXPECT_EQ(r.withCountCode, 0);
  EXPECT_EQ(r.withCountDone, 1000u);
  EXPECT_EQ(r.withoutCountCode, 101);
  EXPECT_EQ(r.atLimitWithCountCode, 0);
  EXPECT_EQ(r.atLimitDone, 0u);
  EXPECT_EQ(r.atLimitCode, 101);
  EXPECT_EQ(r.sizeAfter, 1000);
  EXPECT_EQ(dir.ReadFile("FULL.BIN"), std::string(1000, 'x'));
}

TEST(DosErrnoTable, MapsErrnoToDosCodes) {
  struct Row {
    int err;
    int code;
  };
  // Several errno values share a code. EFBIG, which a write past the size limit sets, maps to 101
  // just as ENOSPC does.
  const Row rows[] = {{ENOENT, 2}, {ENOTDIR, 3},  {EMFILE, 4},  {ENFILE, 4}, {EACCES, 5},
                      {EPERM, 5},  {EISDIR, 5},   {EROFS, 5},   {EBADF, 6},  {ENOMEM, 8},
                      {EXDEV, 17}, {ENOSPC, 101}, {EFBIG, 101}, {EIO, 100}};
  for (const Row& row : rows) EXPECT_EQ(dos::IoCodeFromErrno(row.err), row.code) << row.err;
}

}  // namespace
