#include "support/files/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <stdexcept>

#include "dos/dos_file.h"

namespace test_support {

namespace {

// $TMPDIR when it names a folder by its full path, else /tmp: where Linux programs put their
// temporary files, and so a folder that other processes change at any moment.
std::filesystem::path SharedTemporaryFolder() {
  const char* given = std::getenv("TMPDIR");
  if (given != nullptr && given[0] == '/') return given;
  return "/tmp";
}

// A new folder "<prefix>XXXXXX" in `in`, with X upper-case letters and digits. mkdir fails
// on a name that exists, so the folder is nobody else's.
std::filesystem::path MakeUniqueFolder(const std::filesystem::path& in, const char* prefix) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kDigits[random() % 36];
    const std::filesystem::path candidate = in / name;
    if (::mkdir(candidate.c_str(), 0700) == 0) return candidate;
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("no scratch folder in " + in.string() + ": " + std::strerror(errno));
}

// Makes every entry below `root` writable and searchable again, so that it can be removed.
void OpenUp(const std::filesystem::path& root) {
  std::error_code ignored;
  std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (auto& entry : std::filesystem::recursive_directory_iterator(root, ignored))
    if (!entry.is_symlink(ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
}

// Folders not yet removed, each with the process that made it. A process that ends through
// exit() without unwinding (a death test's child runs the test from its start and ends inside
// it) removes its own ones; a forked child leaves those of its parent alone.
struct Made {
  std::filesystem::path parent;
  pid_t by;
};
std::mutex& MadeLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::vector<Made>& MadeFolders() {
  static std::vector<Made>* made = new std::vector<Made>;
  return *made;
}

void RemoveOwnFoldersAtExit() {
  std::lock_guard<std::mutex> hold(MadeLock());
  for (const Made& m : MadeFolders())
    if (m.by == ::getpid()) {
      std::error_code ignored;
      OpenUp(m.parent);
      std::filesystem::remove_all(m.parent, ignored);
    }
  MadeFolders().clear();
}

void Remember(const std::filesystem::path& parent) {
  static const bool registered = std::atexit(RemoveOwnFoldersAtExit) == 0;
  (void)registered;
  std::lock_guard<std::mutex> hold(MadeLock());
  MadeFolders().push_back({parent, ::getpid()});
}

void Forget(const std::filesystem::path& parent) {
  std::lock_guard<std::mutex> hold(MadeLock());
  auto& made = MadeFolders();
  made.erase(
      std::remove_if(made.begin(), made.end(), [&](const Made& m) { return m.parent == parent; }),
      made.end());
}

}  // namespace

ScratchFolder::ScratchFolder() {
  // The folder gets a parent of its own: its ".." then changes only with the folder itself,
  // where the shared temporary folder's time and entries move with every other process.
  parent_ = MakeUniqueFolder(SharedTemporaryFolder(), "ZP");
  try {
    path_ = MakeUniqueFolder(parent_, "ZS");
  } catch (...) {
    ::rmdir(parent_.c_str());
    throw;
  }
  host_ = path_.string();
  dos_ = dos::HostToDosPath(host_);
  Remember(parent_);
  dosAsOnHost_ = "C:" + host_ + "/";
  std::replace(dosAsOnHost_.begin(), dosAsOnHost_.end(), '/', '\\');
}

ScratchFolder::ScratchFolder(EnterTag) : ScratchFolder() { Enter(); }

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (entered_) std::filesystem::current_path(previous_, ignored);
  OpenUp(parent_);
  std::filesystem::remove_all(parent_, ignored);
  Forget(parent_);
}

void ScratchFolder::Enter() {
  if (!entered_) previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
  entered_ = true;
}

void ScratchFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
  WriteBytes(Host(relative), bytes);
}

std::string ScratchFolder::ReadFile(std::string_view relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ScratchFolder::MakeDir(std::string_view relative) const {
  std::filesystem::create_directories(Host(relative));
}

bool ScratchFolder::Exists(std::string_view relative) const {
  struct stat st {};
  return ::lstat(Host(relative).c_str(), &st) == 0;
}

void ScratchFolder::MakeReadOnly(std::string_view relative) const {
  test_support::MakeReadOnly(Host(relative));
}

std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void MakeReadOnly(const std::filesystem::path& file) {
  using std::filesystem::perms;
  std::filesystem::permissions(file, perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
}

}  // namespace test_support
