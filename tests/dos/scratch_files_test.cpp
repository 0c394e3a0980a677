// The files a writer makes beside its target: unnamed ones that take the target's name only
// when complete, and named temporary files with names of their own.
#include "dos/scratch_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/files/scratch_folder.h"

namespace {

class ScratchFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dirfd_ = ::open(dir_.Host().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirfd_, 0) << std::strerror(errno);
  }
  void TearDown() override {
    for (int fd : open_) ::close(fd);
    if (dirfd_ >= 0) ::close(dirfd_);
  }
  // An unnamed file holding bytes, or a skip where the machine has none.
  int Unnamed(const std::string& bytes) {
    const int fd = dos::CreateUnnamedBeside(dirfd_);
    if (fd < 0) return -1;
    open_.push_back(fd);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return fd;
  }

  test_support::ScratchFolder dir_;
  int dirfd_ = -1;
  std::vector<int> open_;
};

TEST_F(ScratchFiles, AnUnnamedFileAppearsOnlyWhenLinkedAndNeverReplacesUnasked) {
  const int first = Unnamed("erste");
  if (first < 0) GTEST_SKIP() << "no unnamed files here: " << std::strerror(errno);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{});
  ASSERT_EQ(dos::LinkUnnamed(first, dirfd_, "A.TXT"), 0);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(dir_.ReadFile("A.TXT"), "erste");
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(dir_.Host("A.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);

  // A taken name stays as it is, unless replacing is asked for; then in one step, and no
  // temporary name remains.
  const int second = Unnamed("zweite");
  ASSERT_GE(second, 0);
  EXPECT_EQ(dos::LinkUnnamed(second, dirfd_, "A.TXT"), EEXIST);
  EXPECT_EQ(dir_.ReadFile("A.TXT"), "erste");
  ASSERT_EQ(dos::ReplaceWithUnnamed(second, dirfd_, ".", "A.TXT"), 0);
  EXPECT_EQ(dir_.ReadFile("A.TXT"), "zweite");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"A.TXT"});
}

TEST_F(ScratchFiles, AFailedReplacementLeavesNoTemporaryName) {
  const int fd = Unnamed("inhalt");
  if (fd < 0) GTEST_SKIP() << "no unnamed files here: " << std::strerror(errno);
  dir_.MakeDir("ORDNER");
  dir_.WriteFile("ORDNER/X", "x");
  EXPECT_NE(dos::ReplaceWithUnnamed(fd, dirfd_, ".", "ORDNER"), 0);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"ORDNER"});
  EXPECT_EQ(dir_.ReadFile("ORDNER/X"), "x");
}

// Many names made one after another are all different, and each is recognised as a
// temporary file of its target.
TEST_F(ScratchFiles, NamedTemporaryFilesHaveNamesOfTheirOwn) {
  std::set<std::string> names;
  for (int i = 0; i < 200; ++i) {
    int fd = -1;
    int slot = -1;
    std::string name;
    ASSERT_EQ(dos::CreateScratchBeside(dirfd_, ".", "ZIEL.TXT", &fd, &name, &slot), 0);
    open_.push_back(fd);
    EXPECT_EQ(dos::ScratchTarget(name, "."), std::optional<std::string_view>("ZIEL.TXT")) << name;
    names.insert(name);
    ::unlinkat(dirfd_, name.c_str(), 0);
    dos::ForgetScratch(slot);
  }
  EXPECT_EQ(names.size(), 200u);
}

}  // namespace
