// The writable mount: programs change a container through it; what the format cannot hold is
// refused with its errno or kept in the mount only; a commit writes the container as pack
// would, and one that cannot be made keeps the old container and the staged files.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "mount_fixture.h"
#include "support/process/child_process.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& program, const std::vector<std::string>& arguments,
            const fs::path& where = {}) {
  ProgramRun run;
  run.program = program;
  run.arguments = arguments;
  run.folder = where;
  run.separateErrors = true;
  return RunProgram(run).exitStatus;
}

// The container zelmo pack makes of files (name, bytes) in this order, in the folder where,
// under the file name C.DAT, so that the header's stored name is the mounted one's.
std::string Packed(const fs::path& where,
                   const std::vector<std::pair<std::string, std::string>>& files) {
  fs::create_directories(where);
  std::vector<std::string> args = {"pack", "C.DAT"};
  for (const auto& [name, bytes] : files) {
    WriteBytes(where / name, bytes);
    args.push_back(name);
  }
  EXPECT_EQ(RunTool(ZELMO, args, where), 0);
  return ReadBytes(where / "C.DAT");
}

std::vector<fs::path> ScratchFolders(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with(".C.DAT.zelmo-")) found.push_back(e.path());
  return found;
}

using MountWrite = MountTest;

TEST_F(MountWrite, ProgramsChangeTheContainerAsPackWouldWriteIt) {
  Packed(folder.Path(),
         {{"A.TXT", "eins\nzwei\n"}, {"B.TXT", "bbb\n"}, {"C.TXT", "ccc\n"}, {"D.TXT", "dddd\n"}});
  const std::string before = ReadBytes(folder / "C.DAT");
  ZELMO_MOUNT_OR_RETURN("C.DAT", {"--write"});
  WriteBytes(folder / "host.txt", "vom Rechner\n");
  EXPECT_EQ(RunTool("/bin/cp", {(folder / "host.txt").string(), (point / "new.txt").string()}), 0);
  EXPECT_EQ(RunTool("/bin/sed", {"-i", "s/zwei/drei/", (point / "A.TXT").string()}), 0);
  EXPECT_EQ(RunTool("/bin/mv", {(point / "B.TXT").string(), (point / "B2.TXT").string()}), 0);
  EXPECT_EQ(RunTool("/bin/rm", {(point / "C.TXT").string()}), 0);
  EXPECT_EQ(RunTool("/usr/bin/truncate", {"-s", "2", (point / "D.TXT").string()}), 0);
  // An editor's save: a swap file beside the text, the text written under a name of its own
  // and put in the old one's place, the swap file gone again.
  WriteBytes(point / ".B2.TXT.swp", "swap");
  WriteBytes(point / "B2.TXT.tmp12345", "neu gespeichert\n");
  ASSERT_EQ(::rename((point / "B2.TXT.tmp12345").c_str(), (point / "B2.TXT").c_str()), 0)
      << std::strerror(errno);
  ASSERT_EQ(::unlink((point / ".B2.TXT.swp").c_str()), 0);

  EXPECT_EQ(ReadBytes(point / "A.TXT"), "eins\ndrei\n");
  EXPECT_EQ(ReadBytes(point / "D.TXT"), "dd");
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), before) << "the container changed before a commit";

  const std::string expected = Packed(folder / "expected", {{"A.TXT", "eins\ndrei\n"},
                                                            {"B2.TXT", "neu gespeichert\n"},
                                                            {"D.TXT", "dd"},
                                                            {"NEW.TXT", "vom Rechner\n"}});
  const ToolResult synced = Zelmo({"sync", point.string()});
  EXPECT_EQ(synced.status, 0) << synced.err;
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), expected);
  // The mount goes on from the new container.
  EXPECT_EQ(ReadBytes(point / "B2.TXT"), "neu gespeichert\n");
  WriteBytes(point / "E.TXT", "e\n");
  const ToolResult out = Umount();
  ASSERT_EQ(out.status, 0) << out.err;
  ASSERT_TRUE(ServersGone());
  const ToolResult verified = Zelmo({"verify", "C.DAT"});
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
  EXPECT_EQ(ReadBytes(folder / "C.DAT"),
            Packed(folder / "expected2", {{"A.TXT", "eins\ndrei\n"},
                                          {"B2.TXT", "neu gespeichert\n"},
                                          {"D.TXT", "dd"},
                                          {"NEW.TXT", "vom Rechner\n"},
                                          {"E.TXT", "e\n"}}));
  EXPECT_TRUE(ScratchFolders(folder.Path()).empty()) << "the scratch folder outlived the mount";
}

// Renames in the folder, and the container each leaves: entries keep their places unless a
// file leaves the format's names for a while.
TEST_F(MountWrite, RenamesLeaveTheEntriesWherePackWouldPutThem) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    Files expected;
  };
  const auto move = [](const fs::path& from, const fs::path& to) {
    ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0) << from << ": " << std::strerror(errno);
  };
  const Case cases[] = {
      {"two names traded through a third",
       [&](const fs::path& p) {
         move(p / "A.TXT", p / "T");
         move(p / "B.TXT", p / "A.TXT");
         move(p / "T", p / "B.TXT");
       },
       {{"B.TXT", "a\n"}, {"A.TXT", "b\n"}, {"C.TXT", "c\n"}}},
      {"a backup under a name of the mount only, the text written anew",
       [&](const fs::path& p) {
         move(p / "A.TXT", p / "A.TXT~");
         WriteBytes(p / "A.TXT", "neu\n");
         ASSERT_EQ(::unlink((p / "A.TXT~").c_str()), 0);
       },
       {{"B.TXT", "b\n"}, {"C.TXT", "c\n"}, {"A.TXT", "neu\n"}}},
      {"a case change only, and a rename onto an entry",
       [&](const fs::path& p) {
         move(p / "A.TXT", p / "a.txt");
         move(p / "C.TXT", p / "B.TXT");
       },
       {{"A.TXT", "a\n"}, {"B.TXT", "c\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder / "C.DAT");
    Packed(folder.Path(), {{"A.TXT", "a\n"}, {"B.TXT", "b\n"}, {"C.TXT", "c\n"}});
    ZELMO_MOUNT_OR_RETURN("C.DAT", {"-w"});
    c.change(point);
    const ToolResult out = Umount();
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_TRUE(ServersGone());
    EXPECT_EQ(Zelmo({"verify", "C.DAT"}).status, 0);
    fs::remove_all(folder / "expected");
    EXPECT_EQ(ReadBytes(folder / "C.DAT"), Packed(folder / "expected", c.expected))
        << Zelmo({"list", "C.DAT"}).out;
  }
}

TEST_F(MountWrite, WhatTheFormatCannotHoldIsRefusedWithItsErrno) {
  Packed(folder.Path(), {{"A.TXT", "a\n"}});
  ZELMO_MOUNT_OR_RETURN("C.DAT", {"-o", "rw"});
  const std::string file = (point / "A.TXT").string();
  const std::string fresh = (point / "NEU.TXT").string();
  struct Case {
    const char* what;
    std::function<int()> call;
    int error;  // 0: taken
  };
  const struct timespec times[2] = {{1, 0}, {2, 0}};
  const Case cases[] = {
      {"mkdir", [&] { return ::mkdir(fresh.c_str(), 0755); }, EPERM},
      {"symlink", [&] { return ::symlink("A.TXT", fresh.c_str()); }, EPERM},
      {"link", [&] { return ::link(file.c_str(), fresh.c_str()); }, EPERM},
      {"mknod of a FIFO", [&] { return ::mknod(fresh.c_str(), S_IFIFO | 0644, 0); }, EPERM},
      {"truncate to 2 GiB", [&] { return ::truncate(file.c_str(), off_t{1} << 31); }, EFBIG},
      {"setxattr", [&] { return ::setxattr(file.c_str(), "user.x", "1", 1, 0); }, ENOTSUP},
      {"rmdir of a file", [&] { return ::rmdir(file.c_str()); }, ENOTDIR},
      {"chmod (ignored)", [&] { return ::chmod(file.c_str(), 0600); }, 0},
      {"utimensat (ignored)", [&] { return ::utimensat(AT_FDCWD, file.c_str(), times, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errno = 0;
    const int rc = c.call();
    if (c.error == 0) {
      EXPECT_EQ(rc, 0) << std::strerror(errno);
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
  }
  // A write that would take the container to 2 GiB fails at the write.
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  errno = 0;
  EXPECT_EQ(::pwrite(fd, "x", 1, (off_t{1} << 31) - 60), -1);
  EXPECT_EQ(errno, EFBIG);
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u) << "modes are not stored";
  EXPECT_EQ(st.st_size, 2);
  EXPECT_FALSE(fs::exists(fresh));
  ASSERT_EQ(Umount().status, 0);
  ASSERT_TRUE(ServersGone());
  EXPECT_EQ(Zelmo({"verify", "C.DAT"}).status, 0);
  EXPECT_EQ(Zelmo({"cat", "C.DAT", "A.TXT"}).out, "a\n");
}

TEST_F(MountWrite, NineHundredNinetyNineEntriesAndNoMore) {
  std::vector<PackedFileContent> subs;
  for (int i = 1; i <= 998; ++i) subs.push_back({"F" + std::to_string(i) + ".TXT", "x"});
  WriteBytes(folder / "C.DAT", PlainContainer("C.DAT", subs));
  ZELMO_MOUNT_OR_RETURN("C.DAT", {"-w"});
  WriteBytes(point / "LAST.TXT", "999");
  errno = 0;
  EXPECT_EQ(::open((point / "MORE.TXT").c_str(), O_WRONLY | O_CREAT, 0644), -1);
  EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
  // Nor by renaming a file of the mount only into a stored name.
  WriteBytes(point / ".more.swp", "m");
  errno = 0;
  EXPECT_EQ(::rename((point / ".more.swp").c_str(), (point / "MORE.TXT").c_str()), -1);
  EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
  ASSERT_EQ(::unlink((point / ".more.swp").c_str()), 0);
  ASSERT_EQ(Umount().status, 0);
  ASSERT_TRUE(ServersGone());
  const ToolResult verified = Zelmo({"verify", "C.DAT"});
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
  EXPECT_NE(verified.out.find("999 Dateien"), std::string::npos) << verified.out;
  EXPECT_EQ(Zelmo({"cat", "C.DAT", "LAST.TXT"}).out, "999");
}

class MountWriteForeground : public MountForeground {
 protected:
  // C.DAT of one entry A.TXT, mounted writable by a child of the test; -1 where that failed
  // or the test is skipped.
  pid_t StartWritable() {
    Packed(folder.Path(), {{"A.TXT", "a\n"}});
    const pid_t pid = Start((folder / "C.DAT").string(), {"-w"});
    EXPECT_GT(pid, 0);
    if (pid <= 0) return -1;
    bool mounted = false;
    MountOrEnd(pid, &mounted);
    return mounted ? pid : -1;
  }
};

TEST_F(MountWriteForeground, AFileTheFormatCannotNameIsKeptAndNamedAtTheEnd) {
  const pid_t pid = StartWritable();
  if (pid < 0) return;
  WriteBytes(point / "Notizen über A.txt", "nur im Ordner\n");
  WriteBytes(point / "B.TXT", "b\n");
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string said = ReadBytes(folder / "stderr");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << said;
  EXPECT_EQ(Zelmo({"cat", "C.DAT", "B.TXT"}).out, "b\n");
  const std::vector<fs::path> kept = ScratchFolders(folder.Path());
  ASSERT_EQ(kept.size(), 1u) << said;
  const fs::path file = kept[0] / "Notizen über A.txt";
  EXPECT_EQ(ReadBytes(file), "nur im Ordner\n");
  EXPECT_NE(said.find("\"Notizen über A.txt\""), std::string::npos) << said;
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
}

// A commit whose writing fails (here: the mount may write no file beyond 1 MiB, as a full
// disk would stop it) keeps the old container and the staged files, and the mount usable.
TEST_F(MountWriteForeground, AFailedWriteOfTheNewContainerKeepsTheOldOne) {
  std::string big(1536 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + i / 513);
  Packed(folder.Path(), {{"BIG.BIN", big}});
  const std::string before = ReadBytes(folder / "C.DAT");
  // The limit and the ignored SIGXFSZ pass to the mount; the test's own go back at once.
  struct rlimit had {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &had), 0);
  struct rlimit small = had;
  small.rlim_cur = 1024 * 1024;
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const pid_t pid = Start((folder / "C.DAT").string(), {"-w"});
  ::setrlimit(RLIMIT_FSIZE, &had);
  ::sigaction(SIGXFSZ, &old, nullptr);
  ASSERT_GT(pid, 0);
  bool mounted = false;
  MountOrEnd(pid, &mounted);
  if (!mounted) return;
  WriteBytes(point / "NEU.TXT", "gestaged\n");
  const ToolResult synced = Zelmo({"sync", point.string()});
  EXPECT_EQ(synced.status, 1) << synced.err;
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), before);
  EXPECT_EQ(ReadBytes(point / "NEU.TXT"), "gestaged\n") << "the mount is no longer usable";
  EXPECT_EQ(ReadBytes(point / "BIG.BIN"), big);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string said = ReadBytes(folder / "stderr");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << ": " << said;
  EXPECT_NE(said.find("Nichts gespeichert"), std::string::npos) << said;
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), before);
  EXPECT_EQ(Zelmo({"verify", "C.DAT"}).status, 0);
  const std::vector<fs::path> kept = ScratchFolders(folder.Path());
  ASSERT_EQ(kept.size(), 1u) << said;
  EXPECT_EQ(ReadBytes(kept[0] / "NEU.TXT"), "gestaged\n");
}

TEST_F(MountWriteForeground, ACommitAgainstAReplacedContainerIsRefusedAndTheFilesKept) {
  const pid_t pid = StartWritable();
  if (pid < 0) return;
  WriteBytes(point / "NEU.TXT", "gestaged\n");
  // Someone else puts another container in its place.
  const std::string other = Packed(folder / "other", {{"X.TXT", "x\n"}});
  WriteBytes(folder / "C.DAT.new", other);
  ASSERT_EQ(::rename((folder / "C.DAT.new").c_str(), (folder / "C.DAT").c_str()), 0);

  const ToolResult synced = Zelmo({"sync", point.string()});
  EXPECT_EQ(synced.status, 1);
  EXPECT_NE(synced.err.find("nicht gespeichert"), std::string::npos) << synced.err;
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), other);
  EXPECT_EQ(ReadBytes(point / "NEU.TXT"), "gestaged\n") << "the mount is no longer usable";
  // zelmo umount stores first and, where that fails, leaves the folder mounted.
  const ToolResult out = Umount();
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(IsContainerMountPoint(point));

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string said = ReadBytes(folder / "stderr");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << ": " << said;
  EXPECT_NE(said.find("ersetzt"), std::string::npos) << said;
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), other);
  const std::vector<fs::path> kept = ScratchFolders(folder.Path());
  ASSERT_EQ(kept.size(), 1u) << said;
  EXPECT_EQ(ReadBytes(kept[0] / "NEU.TXT"), "gestaged\n");
  EXPECT_NE(said.find((kept[0] / "NEU.TXT").string()), std::string::npos) << said;
}

// A last commit that fails keeps the bytes of changed files; renames and removals have none,
// so the mount names each that the container does not have.
TEST_F(MountWriteForeground, AFailedLastCommitNamesTheRenamesAndRemovalsItDrops) {
  Packed(folder.Path(), {{"A.TXT", "a\n"}, {"B.TXT", "b\n"}});
  const pid_t pid = Start((folder / "C.DAT").string(), {"-w"});
  ASSERT_GT(pid, 0);
  bool mounted = false;
  MountOrEnd(pid, &mounted);
  if (!mounted) return;
  ASSERT_EQ(::unlink((point / "B.TXT").c_str()), 0);
  ASSERT_EQ(::rename((point / "A.TXT").c_str(), (point / "D.TXT").c_str()), 0);
  const std::string other = Packed(folder / "other", {{"X.TXT", "x\n"}});
  WriteBytes(folder / "C.DAT.new", other);
  ASSERT_EQ(::rename((folder / "C.DAT.new").c_str(), (folder / "C.DAT").c_str()), 0);

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string said = ReadBytes(folder / "stderr");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << ": " << said;
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), other);
  EXPECT_NE(said.find("\"D.TXT\": umbenannt von \"A.TXT\", im Container nicht."), std::string::npos)
      << said;
  EXPECT_NE(said.find("\"B.TXT\": entfernt, im Container aber noch da."), std::string::npos)
      << said;
}

// Killed at any moment of a commit, the mount leaves the old container or the new one, whole.
TEST_F(MountWriteForeground, SigkillDuringACommitLeavesTheOldContainerOrTheNew) {
  std::string big(2 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 13 + i / 7001);
  Packed(folder.Path(), {{"BIG.BIN", big}});
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string before = ReadBytes(folder / "C.DAT");
    const pid_t pid = Start((folder / "C.DAT").string(), {"-w"});
    ASSERT_GT(pid, 0);
    bool mounted = false;
    MountOrEnd(pid, &mounted);
    if (!mounted) return;
    const std::string text = "Runde " + std::to_string(round) + "\n";
    WriteBytes(point / "R.TXT", text);
    std::thread syncing([&] {
      const int fd = ::open(point.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(1500 * round));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    syncing.join();
    EXPECT_EQ(RunTool("/usr/bin/fusermount3", {"-u", "-z", point.string()}), 0);
    for (const fs::path& p : ScratchFolders(folder.Path())) fs::remove_all(p);
    const std::string after = ReadBytes(folder / "C.DAT");
    const ToolResult verified = Zelmo({"verify", "C.DAT"});
    ASSERT_EQ(verified.status, 0) << verified.out << verified.err;
    if (after == before) {
      ++sawOld;
    } else {
      ++sawNew;
      EXPECT_EQ(Zelmo({"cat", "C.DAT", "R.TXT"}).out, text);
      EXPECT_EQ(Zelmo({"cat", "C.DAT", "BIG.BIN"}).out, big);
    }
  }
  // Both ends are reached, or the kill never fell inside a commit.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace cli
