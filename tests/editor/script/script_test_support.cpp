#include "script_test_support.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "dos/dos_file.h"
#include "editor/script/script_reader.h"

namespace zelmo::script_test {

Scratch::Scratch() {
  // Upper-case, and spelt in the DOS path as on the host, so that every lookup of the DOS
  // view finds its component at once instead of scanning the folder (and /tmp) for it.
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device seed;
  std::mt19937 random(seed() ^ static_cast<unsigned>(getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "ZS";
    for (int i = 0; i < 6; ++i) name += kDigits[random() % 36];
    const std::filesystem::path candidate = std::filesystem::path("/tmp") / name;
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      host_ = candidate;
      dos_ = "C:\\tmp\\" + name + "\\";
      return;
    }
  }
  throw std::runtime_error("no scratch folder");
}

Scratch::~Scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(host_, ignored);
}

std::vector<std::string> Scratch::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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

int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(body());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int RunWithFileSizeLimit(long limit, const std::function<int()>& body) {
  return RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = static_cast<rlim_t>(limit);
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 120;
    return body();
  });
}

std::vector<std::string> LoadNames(std::string_view path) {
  std::vector<std::string> names;
  LoadScriptFiles(path, [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

}  // namespace zelmo::script_test
