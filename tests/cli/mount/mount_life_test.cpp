// A mount's life: refused before it starts (damaged container, unusable folder, no FUSE
// device, options libfuse does not take), every writing call answered EROFS, ended by
// zelmo umount or, in the foreground, by a signal.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "mount_fixture.h"

extern char** environ;

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

using MountLife = MountTest;

TEST_F(MountLife, EveryWritingCallAnswersReadOnly) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  const std::string before = ReadBytes(folder / "GOLD.DAT");
  // The bytes to compare with were read before this line, so they show the container as it was
  // before it was mounted.
  ZELMO_MOUNT_OR_RETURN("GOLD.DAT");
  const std::string file = (point / "SUB01.TXT").string();
  const std::string fresh = (point / "NEU.TXT").string();
  const std::string elsewhere = (folder / "other").string();
  WriteBytes(elsewhere, "x");
  // Each call returns what the system call returned: a descriptor or -1 from open, 0 or -1 from
  // the others.
  struct Case {
    const char* what;
    std::function<int()> call;
  };
  const Case cases[] = {
      {"open for writing", [&] { return ::open(file.c_str(), O_WRONLY); }},
      {"open for reading and writing", [&] { return ::open(file.c_str(), O_RDWR); }},
      {"open truncating", [&] { return ::open(file.c_str(), O_RDONLY | O_TRUNC); }},
      {"create", [&] { return ::open(fresh.c_str(), O_WRONLY | O_CREAT, 0644); }},
      {"create exclusively",
       [&] { return ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644); }},
      {"truncate", [&] { return ::truncate(file.c_str(), 0); }},
      {"unlink", [&] { return ::unlink(file.c_str()); }},
      {"rename inside", [&] { return ::rename(file.c_str(), fresh.c_str()); }},
      {"mkdir", [&] { return ::mkdir(fresh.c_str(), 0755); }},
      {"rmdir", [&] { return ::rmdir(file.c_str()); }},
      {"symlink", [&] { return ::symlink("SUB01.TXT", fresh.c_str()); }},
      {"link", [&] { return ::link(file.c_str(), fresh.c_str()); }},
      {"mknod", [&] { return ::mknod(fresh.c_str(), S_IFIFO | 0644, 0); }},
      {"chmod", [&] { return ::chmod(file.c_str(), 0666); }},
      {"chmod of the folder", [&] { return ::chmod(point.c_str(), 0777); }},
      {"chown", [&] { return ::chown(file.c_str(), 1, 1); }},
      {"utimes", [&] { return ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0); }},
      {"setxattr", [&] { return ::setxattr(file.c_str(), "user.x", "1", 1, 0); }},
      {"removexattr", [&] { return ::removexattr(file.c_str(), "user.x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that EROFS left over from the case before cannot pass for this one's answer.
    errno = 0;
    const int rc = c.call();
    // A call that wrongly succeeds is caught by the checks below, but a descriptor it opened must
    // still be closed, or it would keep the mount busy. A result of 0 is the plain success of
    // calls such as unlink and is no descriptor to close.
    if (rc >= 0 && rc != 0) ::close(rc);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(errno, EROFS) << std::strerror(errno);
  }
  // Through a file opened for reading, and from outside into the folder.
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The kernel refuses this write because the descriptor was opened for reading, before the file
  // system is asked; hence EBADF and not EROFS.
  EXPECT_EQ(::write(fd, "x", 1), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(::ftruncate(fd, 0), -1);
  // ftruncate on a descriptor not open for writing may report EINVAL or EBADF, depending on which
  // check comes first, so all three answers count.
  EXPECT_TRUE(errno == EROFS || errno == EINVAL || errno == EBADF) << std::strerror(errno);
  ::close(fd);
  EXPECT_EQ(::rename(elsewhere.c_str(), fresh.c_str()), -1);
  // Source and target lie on different file systems, so the kernel may answer EXDEV before it
  // looks at whether the target is read-only.
  EXPECT_TRUE(errno == EROFS || errno == EXDEV) << std::strerror(errno);
  EXPECT_EQ(ReadBytes(point / "SUB01.TXT"), Golden("sources/SUB01.TXT"));
  EXPECT_EQ(ReadBytes(folder / "GOLD.DAT"), before);
}

// Only -w and -o rw make a mount writable; ro beside either is a contradiction.
TEST_F(MountLife, OtherOptionsCannotMakeTheMountWritable) {
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  // The first pair spreads the contradiction over two options, the second puts it into a single -o
  // list. Both must end as usage errors, status 2, with nothing mounted, so that the same folder
  // can take the mount further down.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"-w", "-o", "ro"}, {"-o", "noatime,rw,ro"}}) {
    std::vector<std::string> args = {"mount", "GOLD.DAT", point.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolResult r = Zelmo(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(IsContainerMountPoint(point));
  }
  ZELMO_MOUNT_OR_RETURN("GOLD.DAT", {"-o", "noatime,nodev"});
  EXPECT_EQ(::open((point / "SUB01.TXT").c_str(), O_WRONLY), -1);
  EXPECT_EQ(errno, EROFS);
  EXPECT_EQ(::unlink((point / "SUB01.TXT").c_str()), -1);
  EXPECT_EQ(errno, EROFS);
}

// Status 2 marks a wrong command line, as against 1 for a mount that failed. The message has to
// repeat the option, or the user could not tell which one of a longer list was refused.
TEST_F(MountLife, AnOptionLibfuseDoesNotTakeIsAUsageError) {
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  const ToolResult r = Zelmo({"mount", "GOLD.DAT", point.string(), "-o", "gibtsnicht"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Optionen nicht angenommen"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("gibtsnicht"), std::string::npos) << r.err;
  EXPECT_FALSE(IsContainerMountPoint(point));
}

// The options a user reaches for: who owns what the mount shows, who may enter it, whether
// the kernel checks the modes, and what the mount table calls it. The rest goes to libfuse.
TEST_F(MountLife, OwnerAccessAndNameOptionsReachTheMount) {
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  // Others may be let in only by root, or where /etc/fuse.conf allows it to every user.
  const bool root = ::geteuid() == 0;
  // Two -o lists are given and both must take effect. The C++ literal \\, reaches the program as
  // \, and keeps the comma inside the name: the mount table then shows the source as gold,dat,
  // with ro as an option of its own.
  ZELMO_MOUNT_OR_RETURN("GOLD.DAT", {"-o",
                                     std::string("uid=4321,gid=8765,") +
                                         (root ? "allow_other," : "") + "default_permissions",
                                     "-o", "fsname=gold\\,dat,ro"});
  // The owner given by number has to appear on the mounted folder itself as well as on a file
  // inside it.
  for (const fs::path& shown : {point, point / "SUB01.TXT"}) {
    SCOPED_TRACE(shown.string());
    struct stat st {};
    ASSERT_EQ(::stat(shown.c_str(), &st), 0) << std::strerror(errno);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
  }
  EXPECT_EQ(ReadBytes(point / "SUB01.TXT"), Golden("sources/SUB01.TXT"));
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  // The spaces around the path keep a longer path that merely contains it from matching. When no
  // line matches, the last getline leaves line empty, which the assertion below catches.
  while (std::getline(table, line) && line.find(" " + point.string() + " ") == std::string::npos) {}
  ASSERT_FALSE(line.empty()) << "no line of the mount table names " << point;
  // After " - " come the file system type, the source and the options of the file system. Adding 3
  // skips the separator itself, so the text starts with the type.
  const std::string after = line.substr(line.find(" - ") + 3);
  EXPECT_TRUE(after.starts_with("fuse.zelmo gold,dat ro,")) << line;
  EXPECT_NE(after.find(",default_permissions"), std::string::npos) << line;
  if (root) {
    EXPECT_NE(after.find(",allow_other"), std::string::npos) << line;
  }

  // The folder x was never made, yet the answer is about the unknown user: options are checked
  // before the mount folder is.
  const ToolResult wrong =
      Zelmo({"mount", "GOLD.DAT", (folder / "x").string(), "-o", "uid=niemand.da"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err,
            "zelmo: mount: uid=niemand.da: weder eine Nummer noch ein Benutzer des Systems.\n"
            "Hilfe: zelmo --help\n");
}

// A folder something is mounted on already is named so, not as a folder that is not empty,
// also while the mount's server is gone and the folder answers nothing.
TEST_F(MountLife, AFolderAlreadyMountedIsNamedSo) {
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  ZELMO_MOUNT_OR_RETURN("GOLD.DAT");
  const ToolResult again = Zelmo({"mount", "GOLD.DAT", point.string()});
  EXPECT_EQ(again.status, 1);
  // The container was given as the relative name GOLD.DAT, but the message shows its full path
  // with links resolved.
  EXPECT_EQ(again.err, "zelmo: in \"" + point.string() +
                           "\" ist bereits ein Container eingehängt (" +
                           fs::canonical(folder / "GOLD.DAT").string() + "); zelmo umount " +
                           point.string() + " hängt ihn aus.\n");
  // Killing the servers leaves the mount in the system's table with nobody to answer for it. The
  // wait after it matters, since a server still alive would make the next attempt a repeat of the
  // first.
  for (pid_t pid : Servers()) ::kill(pid, SIGKILL);
  ASSERT_TRUE(ServersGone());
  const ToolResult dead = Zelmo({"mount", "GOLD.DAT", point.string()});
  EXPECT_EQ(dead.status, 1);
  // The text must be the same as with a living server, so it cannot depend on reading anything
  // through the mount.
  EXPECT_EQ(dead.err, again.err);
  EXPECT_EQ(Umount().status, 0);
  EXPECT_FALSE(IsContainerMountPoint(point));
}

TEST_F(MountLife, ADamagedContainerIsRefusedWithVerifysWords) {
  // Cut short, and a directory entry with a wrong number.
  std::string cut = Golden("key/GOLD.DAT");
  // Without its last 20 bytes the container is shorter than its own directory says.
  cut.resize(cut.size() - 20);
  WriteBytes(folder / "KAPUTT.DAT", cut);
  std::string renumbered = PlainContainer("WRONG.DAT", {{"A.TXT", "a"}, {"B.TXT", "b"}});
  // The main header and the first entry take 50 bytes each, so byte 100 begins the second entry,
  // whose number should be 2.
  renumbered[50 * 2] = 9;  // the second entry's number: its record follows the main header
  WriteBytes(folder / "WRONG.DAT", renumbered);
  for (const char* name : {"KAPUTT.DAT", "WRONG.DAT"}) {
    SCOPED_TRACE(name);
    const ToolResult verify = Zelmo({"verify", name});
    // Makes sure that verify really objects; otherwise the comparison below could match two empty
    // texts.
    ASSERT_EQ(verify.status, 1);
    const ToolResult r = Zelmo({"mount", name, point.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The same lines verify shows: its findings, then its verdict, each as a message of the
    // tool.
    EXPECT_EQ(r.err, AsMessages(verify.out) + verify.err);
    EXPECT_FALSE(IsContainerMountPoint(point));
  }
}

TEST_F(MountLife, AFolderThatCannotTakeTheMountIsNamed) {
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  fs::create_directory(folder / "voll");
  WriteBytes(folder / "voll" / "drin.txt", "x");
  WriteBytes(folder / "datei", "x");
  struct Case {
    const char* folder;
    const char* message;
  };
  // A path that leads through a plain file, datei/unter, is reported as not being a folder, unlike
  // fehlt, which is reported as not found.
  for (const Case& c : {Case{"fehlt", "Ordner \"fehlt\" nicht gefunden.\n"},
                        Case{"datei", "\"datei\" ist kein Ordner.\n"},
                        Case{"voll", "Ordner \"voll\" ist nicht leer.\n"},
                        Case{"datei/unter", "\"datei/unter\" ist kein Ordner.\n"}}) {
    SCOPED_TRACE(c.folder);
    const ToolResult r = Zelmo({"mount", "GOLD.DAT", c.folder});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("zelmo: ") + c.message);
  }
  const ToolResult missing = Zelmo({"mount", "FEHLT.DAT", point.string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("FEHLT.DAT"), std::string::npos) << missing.err;
  EXPECT_EQ(ReadBytes(folder / "voll" / "drin.txt"), "x");
}

TEST_F(MountLife, WithoutAFuseDeviceTheMountSaysSo) {
  // A mount namespace of its own with an empty /dev: the device is missing for real.
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  ProgramRun run;
  run.program = "/usr/bin/unshare";
  // After the script, "sh" becomes $0, the scratch folder $1 and the tool $2. Private propagation
  // keeps the empty /dev out of the rest of the system. Status 99 stands for a tmpfs that could
  // not be mounted, and exec makes the tool's own status the one that is returned.
  run.arguments = {
      "--mount", "--propagation",
      "private", "/bin/sh",
      "-c",      "mount -t tmpfs none /dev || exit 99; cd \"$1\" && exec \"$2\" mount GOLD.DAT mnt",
      "sh",      folder.Path().string(),
      ZELMO};
  run.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  run.separateErrors = true;
  const ChildResult r = RunProgram(run);
  if (r.exitStatus == 99 || !fs::exists(run.program))
    GTEST_SKIP() << "no mount namespace of its own here: " << r.errors;
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.errors.find("kein FUSE-Gerät: /dev/fuse fehlt"), std::string::npos) << r.errors;
  EXPECT_FALSE(IsContainerMountPoint(point));
}

// SetUp has made the folder but mounted nothing on it, so the first message is about the missing
// mount and the second about a missing folder.
TEST_F(MountLife, UmountOfAFolderWithoutAMountIsRefused) {
  const ToolResult r = Umount();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelmo: in \"" + point.string() + "\" ist kein Container eingehängt.\n");
  const ToolResult gone = Zelmo({"umount", "fehlt"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.err, "zelmo: Ordner \"fehlt\" nicht gefunden.\n");
}

TEST_F(MountLife, UmountWhileAFileIsOpenFailsAndNamesTheCause) {
  PutGolden("plain/GOLD.DAT", "GOLD.DAT");
  ZELMO_MOUNT_OR_RETURN("GOLD.DAT");
  // The open descriptor keeps the mount in use, so an ordinary unmount fails, and the mount must
  // still stand afterwards. Once it is closed, the same command succeeds.
  const int fd = ::open((point / "SUB01.TXT").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const ToolResult busy = Umount();
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("konnte nicht ausgehängt werden"), std::string::npos) << busy.err;
  EXPECT_TRUE(IsContainerMountPoint(point));
  ::close(fd);
  EXPECT_EQ(Umount().status, 0);
  EXPECT_FALSE(IsContainerMountPoint(point));
  // The table entry goes before the server has finished, so its process is waited for separately.
  EXPECT_TRUE(ServersGone());
}

TEST_F(MountForeground, EachEndingSignalUnmountsCleanly) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  // The three passes use the same mount point, so each one also depends on the one before having
  // left the folder free.
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // WaitMounted sets this only when a child ends early, so a value from an earlier pass would
    // otherwise stay.
    exited.reset();
    // Start does not change the working folder, so the container needs its full path here, unlike
    // in Mount.
    const pid_t pid = Start((folder / "GOLD.DAT").string());
    ASSERT_GT(pid, 0);
    bool mounted = false;
    MountOrEnd(pid, &mounted);
    if (!mounted) return;
    EXPECT_EQ(ReadBytes(point / "SUB01.TXT"), Golden("sources/SUB01.TXT"));
    ProgramRun mountpoint;
    mountpoint.program = "/usr/bin/mountpoint";
    mountpoint.arguments = {"-q", point.string()};
    EXPECT_EQ(RunProgram(mountpoint).exitStatus, 0) << "mountpoint -q does not see the mount";
    ASSERT_EQ(::kill(pid, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WIFEXITED is the point of the check: a program that the signal simply killed would not have
    // exited by itself, and its mount could be left behind.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": " << ReadBytes(folder / "stderr");
    EXPECT_NE(RunProgram(mountpoint).exitStatus, 0) << "mountpoint -q still sees the mount";
    EXPECT_FALSE(IsContainerMountPoint(point));
  }
}

TEST_F(MountForeground, AnEndingSignalWhileAFileIsReadUnmountsCleanly) {
  // Larger than the kernel's reads, so that the mount is filling the cache ahead of them.
  std::string big(16 * 1024 * 1024, '\0');
  // i * 7 repeats every 256 bytes, and i / 4099 shifts the pattern by one every 4099 bytes, so the
  // blocks differ. Byte 4099 is 28693 + 1, which is 22 modulo 256.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4099);
  WriteBytes(folder / "BIG.DAT", PlainContainer("BIG.DAT", {{"BIG.BIN", big}}));
  const pid_t pid = Start((folder / "BIG.DAT").string());
  ASSERT_GT(pid, 0);
  bool mounted = false;
  MountOrEnd(pid, &mounted);
  if (!mounted) return;
  // Reads the file from its start, again and again, each time from an empty cache.
  std::atomic<bool> stop{false};
  // Set by the reader when it leaves its loop, so that the wait below need not run to its deadline
  // after a failed open.
  std::atomic<bool> readerGone{false};
  std::atomic<int> wholeReads{0};
  std::thread reader([&] {
    std::vector<char> block(128 * 1024);
    while (!stop) {
      const int fd = ::open((point / "BIG.BIN").c_str(), O_RDONLY);
      // Also the way out once the mount is gone: the bare folder has no BIG.BIN to open.
      if (fd < 0) break;
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      std::size_t got = 0;
      for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;)
        got += static_cast<std::size_t>(n);
      ::close(fd);
      // A read that fails ends the inner loop like the end of the file does, so a pass broken off
      // by the unmount falls short of the full size and is not counted.
      if (got == big.size()) ++wholeReads;
    }
    readerGone = true;
  });
  // Bounded: a reader that cannot open or never reads the file whole fails the test, not CI's
  // time limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Two whole passes show that the reader is at work in its loop when the signal is sent.
  while (wholeReads < 2 && !readerGone && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (wholeReads < 2) {
    stop = true;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The server is killed first so that a read waiting on it returns and the thread can end. The
    // join has to come before FAIL, which returns: destroying a thread that can still be joined
    // ends the whole program.
    reader.join();
    FAIL() << "the file was read whole " << wholeReads << " times before the reader "
           << (readerGone ? "could not open it" : "ran out of time") << ": "
           << ReadBytes(folder / "stderr");
  }
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  bool ended = false;
  // Polls instead of blocking so that a server stuck on the pending reads is noticed: 1000 rounds
  // of 10 ms make 10 s.
  for (int i = 0; i < 1000 && !ended; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  // From here on the server has ended, on its own or killed, so no read can hang on it and the
  // join returns. The result is asserted only after that, as an assertion that fails leaves the
  // function.
  stop = true;
  reader.join();
  ASSERT_TRUE(ended) << "zelmo mount -f still ran 10 s after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << ": " << ReadBytes(folder / "stderr");
  EXPECT_FALSE(IsContainerMountPoint(point));
}

}  // namespace
}  // namespace cli
