#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "dos/dos_file.h"
#include "temp_dir.h"

namespace {

// Results of the writes in the child: code and stored count of each.
struct ChildResults {
  int withCountCode, withoutCountCode, atLimitCode, atLimitWithCountCode;
  std::size_t withCountDone, atLimitDone;
  std::int64_t sizeAfter;
};

// A full disk, for root too: a child lowers its file size limit and ignores the signal the
// kernel would send.
ChildResults WriteInLimitedChild(rlim_t limit) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ChildResults r{};
    std::string block(5000, 'x');
    dos::File f;
    f.Assign("FULL.BIN");
    if (f.Rewrite() != 0) ::_exit(2);
    r.withCountCode = f.Write(block.data(), block.size(), &r.withCountDone);
    r.withoutCountCode = f.Write(block.data(), block.size());
    r.atLimitWithCountCode = f.Write(block.data(), 10, &r.atLimitDone);
    r.atLimitCode = f.Write(block.data(), 10);
    f.Size(&r.sizeAfter);
    f.Close();
    ssize_t n = ::write(fds[1], &r, sizeof r);
    ::_exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 3);
  }
  ::close(fds[1]);
  ChildResults r{};
  ssize_t n = ::read(fds[0], &r, sizeof r);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(n, static_cast<ssize_t>(sizeof r));
  return r;
}

TEST(DosShortWrite, FullDiskGivesShortCountOr101) {
  dos_test::TempDir dir;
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
  const Row rows[] = {{ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},  {EACCES, 5},
                      {EPERM, 5},   {EISDIR, 5},  {EROFS, 5},   {EBADF, 6},   {ENOMEM, 8},
                      {EXDEV, 17},  {ENOSPC, 101}, {EFBIG, 101}, {EIO, 100}};
  for (const Row& row : rows) EXPECT_EQ(dos::IoCodeFromErrno(row.err), row.code) << row.err;
}

}  // namespace
