/*
 * Gives tests a disposable folder, builds container bytes in memory and runs code or whole
 * programs in a forked child. The folder has to be entered in two places, the process and the DOS
 * view, and the destructor leaves both before it deletes anything. Both ways of starting a child
 * share the same path: a pipe is opened, the child's streams are redirected, and the parent reads
 * to the end of the output before it collects the exit status.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "library/container_format.h"
#include "library/key_file.h"

// POSIX leaves the declaration of this variable to the program; RunProgram copies the environment
// from it.
extern char** environ;

namespace zelmo::test {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelmo-test-XXXXXX").string();
  // mkdtemp creates the folder and replaces the X characters in place, so pattern holds the real
  // path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Leaves the folder before deleting it. The filesystem calls here report through error codes,
// because an exception leaving a destructor would end the test program.
ScratchFolder::~ScratchFolder() {
  if (entered_) {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    dos::ChangeDirectory(dos::HostToDosPath(previous_.string()));
  }
  std::error_code ec;
  // Read-only files made by a test must not keep their folder alive.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::DosPath() const { return dos::HostToDosPath(path_.string()); }

void ScratchFolder::Enter() {
  // Only the first call records the old directory; a second one would otherwise record the scratch
  // folder itself as the place to return to.
  if (!entered_) previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
  if (dos::ChangeDirectory(DosPath()) != 0) throw std::runtime_error("cannot enter " + DosPath());
  entered_ = true;
}

Bytes ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The order is main header, one directory entry per file, then each file's own header followed by
// its bytes. Two files give: main, entry 1, entry 2, header 1, bytes 1, header 2, bytes 2.
Bytes PlainContainer(std::string_view containerName, const std::vector<SubFileSpec>& subs) {
  std::vector<std::uint32_t> sizes;
  for (const auto& s : subs) sizes.push_back(static_cast<std::uint32_t>(s.bytes.size()));
  const auto count = static_cast<std::uint16_t>(subs.size());
  Bytes out;
  auto put = [&](const HeaderRecord& r) { out.append(reinterpret_cast<const char*>(r.data()), r.size()); };
  put(MainHead::Make(containerName, ContainerSize(sizes), count).Serialise());
  // Entries are numbered from 1, hence the index i - 1, and the last argument is true only for the
  // final entry.
  for (std::uint16_t i = 1; i <= count; ++i)
    put(MainFoll::Make(i, subs[i - 1].name, EntryOffset(sizes, i), i == count).Serialise());
  for (const auto& s : subs) {
    put(SubHead::Make(s.name, static_cast<std::uint32_t>(s.bytes.size())).Serialise());
    out += s.bytes;
  }
  return out;
}

// The header stays unencoded in front. With key 0x20 the byte 0x41 becomes 0x61, and a second XOR
// with the same key restores it.
Bytes KeyFormat(std::string_view plain, std::uint8_t key) {
  const HeaderRecord head = KeyHead::Make(key).Serialise();
  Bytes out(reinterpret_cast<const char*>(head.data()), head.size());
  for (char c : plain) out += static_cast<char>(static_cast<std::uint8_t>(c) ^ key);
  return out;
}

namespace {

// Reads until end of file before waiting. In the other order, a child that fills the pipe would
// block on writing while the parent blocks on waitpid.
ChildResult Collect(pid_t pid, int readEnd) {
  ChildResult result;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(readEnd, buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      // Zero means that no write end is open any more; an interrupted read is simply repeated.
      break;
    }
  }
  close(readEnd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// Standard error is left alone, so the child's messages there go where the parent's go and are not
// part of the captured output.
void RedirectChildStreams(int writeEnd) {
  int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  close(null);
  dup2(writeEnd, STDOUT_FILENO);
  close(writeEnd);
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  // Text still buffered at the fork would exist in both processes, and the child would flush its
  // copy into the captured output.
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    RedirectChildStreams(fds[1]);
    body();
    dos::ConsoleFlush();
    std::fflush(stdout);
    // _exit skips the exit handlers and static destructors inherited from the test program, and
    // also stdio's flushing, which is why both flushes come first.
    _exit(0);
  }
  // While the parent keeps its write end open, the read in Collect never sees end of file.
  close(fds[1]);
  return Collect(pid, fds[0]);
}

ChildResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                       std::initializer_list<std::string> environment,
                       std::initializer_list<std::string> arguments) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& setting : environment) {
    // The name keeps its equals sign, so setting PATH= does not remove a variable such as
    // PATHEXT=. The inherited value is dropped before the new one is added.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
    env.push_back(setting);
  }
  std::vector<char*> envp;
  // The pointers borrow the strings' storage, so env must not change from here until execve.
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  std::vector<std::string> args(arguments);
  std::vector<char*> argv = {path.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    RedirectChildStreams(fds[1]);
    // Changing directory in the child leaves the parent's directory as it was. A relative program
    // path is therefore looked up from folder.
    if (chdir(folder.c_str()) != 0) _exit(127);
    execve(path.c_str(), argv.data(), envp.data());
    // Reached only when execve fails; 127 is also the shell's status for a command it cannot find.
    _exit(127);
  }
  close(fds[1]);
  return Collect(pid, fds[0]);
}

std::string Cp437(std::string_view utf8) { return dos::Utf8ToCp437(utf8); }

}  // namespace zelmo::test
