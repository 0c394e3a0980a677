#include "support/files/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "dos/dos_file.h"

namespace test_support {

ScratchFolder::ScratchFolder() {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device seed;
  std::mt19937 random(seed() ^ static_cast<unsigned>(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "ZS";
    for (int i = 0; i < 6; ++i) name += kDigits[random() % 36];
    const std::filesystem::path candidate = std::filesystem::path("/tmp") / name;
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      path_ = candidate;
      host_ = candidate.string();
      dos_ = dos::HostToDosPath(host_);
      dosAsOnHost_ = "C:\\tmp\\" + name + "\\";
      return;
    }
  }
  throw std::runtime_error("no scratch folder under /tmp");
}

ScratchFolder::ScratchFolder(EnterTag) : ScratchFolder() { Enter(); }

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (entered_) std::filesystem::current_path(previous_, ignored);
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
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
