/*
 * Mounts containers through the zelmo program and checks the outcome against what the kernel
 * reports, in /proc/self/mountinfo for mounts and in /proc for processes. SetUp creates the folder
 * that mounting, searching and unmounting share as point; the path stays empty when SetUp skips
 * the test, which TearDown reads as nothing to undo. Background mounts come from Mount; in the
 * foreground Start spawns the child and MountOrEnd waits for it with WaitMounted. Waiting for a
 * mount or for its servers to end is polling with a limit, so one that hangs fails its test.
 */
#include "mount_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace test_support {

namespace {

namespace fs = std::filesystem;

// Why this machine cannot mount at all, or empty; asked once per test program.
const std::string& CannotMount() {
  static const std::string reason = [] {
    if (!fs::exists("/dev/fuse")) return std::string("no /dev/fuse on this machine");
    // The device node can exist and still refuse to open, for lack of rights for instance, so its
    // presence alone is not enough.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return "/dev/fuse cannot be opened: " + std::string(std::strerror(errno));
    ::close(fd);
    if (!fs::exists("/usr/bin/fusermount3") && !fs::exists("/bin/fusermount3"))
      return std::string("no fusermount3 (Debian package fuse3) on this machine");
    return std::string();
  }();
  return reason;
}

// The mount table writes a space in a path as \040, three octal digits. For "a\040b" the digits
// give 32, a space, and i moves past them to the b. A backslash with fewer than three characters
// after it is copied as it is.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

bool IsContainerMountPoint(const fs::path& path) {
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, at, field, type;
    fields >> id >> parent >> device >> root >> at;
    // A line has a varying number of optional fields, ended by a single "-"; the file system type
    // is the first field after it.
    while (fields >> field && field != "-") {}
    fields >> type;
    if (type == "fuse.zelmo" && Unescaped(at) == path.string()) return true;
  }
  return false;
}

void MountTest::SetUp() {
  if (!CannotMount().empty()) GTEST_SKIP() << CannotMount();
  point = folder / "mnt";
  fs::create_directory(point);
}

void MountTest::TearDown() {
  if (point.empty()) return;
  // Mounts can be stacked on one folder, hence several rounds. The lazy -z detaches a mount even
  // while files in it are open.
  for (int i = 0; i < 3 && IsContainerMountPoint(point); ++i) {
    ProgramRun run;
    run.program = "/usr/bin/fusermount3";
    run.arguments = {"-u", "-z", point.string()};
    run.separateErrors = true;
    RunProgram(run);
  }
  EXPECT_FALSE(IsContainerMountPoint(point)) << "the mount outlived its test";
  if (!ServersGone()) {
    for (pid_t pid : Servers()) ::kill(pid, SIGKILL);
    ADD_FAILURE() << "a process of the mount outlived its test";
  }
}

std::string AsMessages(const std::string& lines) {
  std::string messages;
  for (std::size_t at = 0; at < lines.size();) {
    // When the last line has no newline, find gives npos and the minimum picks the last character
    // instead: for "a\nb" the ends are 2 and then 3.
    const std::size_t end = std::min(lines.find('\n', at), lines.size() - 1) + 1;
    messages += "zelmo: " + lines.substr(at, end - at);
    at = end;
  }
  return messages;
}

void MountTest::Mount(const std::string& container, const std::vector<std::string>& extra,
                      const std::string& err) {
  std::vector<std::string> args = {"mount", container, point.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const ToolResult r = Zelmo(args);
  // The skip leaves this method but not the test that called it, and so do the assertions below;
  // ZELMO_MOUNT_OR_RETURN makes the caller return too.
  if (r.status != 0 && r.err.find("keine Erlaubnis") != std::string::npos)
    GTEST_SKIP() << "the kernel refuses to mount here: " << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.err, err);
  ASSERT_TRUE(IsContainerMountPoint(point));
}

ToolResult MountTest::Umount() { return Zelmo({"umount", point.string()}); }

std::vector<pid_t> MountTest::Servers() const {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    std::vector<std::string> words;
    // The arguments in cmdline are separated by NUL bytes. A process that ended meanwhile yields
    // no words and is passed over.
    for (std::string word; std::getline(file, word, '\0');) words.push_back(word);
    // Relies on the argument order that Mount and Start use: program, "mount", container, mount
    // point, with options after these.
    if (words.size() >= 4 && words[1] == "mount" && fs::path(words[0]).filename() == "zelmo" &&
        words[3] == point.string())
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

bool MountTest::ServersGone() const {
  for (int i = 0; i < 100; ++i) {
    if (Servers().empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

pid_t MountForeground::Start(const std::string& container, const std::vector<std::string>& extra) {
  std::vector<std::string> words = {ZELMO, "mount", container, point.string(), "-f"};
  words.insert(words.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must not change or grow from here until the
  // spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string errors = (folder / "stderr").string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, ZELMO, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so 0 is the one value that
  // means success.
  return rc == 0 ? pid : -1;
}

bool MountForeground::WaitMounted(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    if (IsContainerMountPoint(point)) return true;
    int status = 0;
    // With WNOHANG the call gives 0 while the child runs. Once it gives pid the child is reaped,
    // and exited is the place left to read its status from.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited = status;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

void MountForeground::MountOrEnd(pid_t pid, bool* mounted) {
  *mounted = WaitMounted(pid);
  if (*mounted) return;
  const std::string said = ReadBytes(folder / "stderr");
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  if (said.find("keine Erlaubnis") != std::string::npos)
    GTEST_SKIP() << "the kernel refuses to mount here: " << said;
  // This failure does not end the calling test; the caller has to look at *mounted and return.
  ADD_FAILURE() << "zelmo mount -f did not mount: " << said;
}

}  // namespace test_support
