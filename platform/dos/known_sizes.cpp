#include "known_sizes.h"

#include <mutex>
#include <unordered_map>

namespace dos::detail {

namespace {

// More than a build of the largest project names (999 files and their 1999 header files); a
// program that learns more starts again with nothing known rather than growing without end.
constexpr std::size_t kMaxKnown = 8192;

std::mutex lock;
std::unordered_map<std::string, KnownFile> known;

void Note(const std::string& hostPath, std::int64_t size, bool created) {
  std::lock_guard<std::mutex> guard(lock);
  if (known.size() >= kMaxKnown && known.find(hostPath) == known.end()) known.clear();
  known[hostPath] = KnownFile{size, created};
}

}  // namespace

void NoteCreatedFile(const std::string& hostPath, std::int64_t size) { Note(hostPath, size, true); }

void NoteMeasuredFile(const std::string& hostPath, std::int64_t size) {
  std::lock_guard<std::mutex> guard(lock);
  auto it = known.find(hostPath);
  // A measure of a file the layer made keeps what it knows of the name.
  if (it != known.end()) {
    it->second.size = size;
    return;
  }
  if (known.size() >= kMaxKnown) known.clear();
  known.emplace(hostPath, KnownFile{size, false});
}

void ForgetKnownFile(const std::string& hostPath) {
  std::lock_guard<std::mutex> guard(lock);
  known.erase(hostPath);
}

bool FindKnownFile(const std::string& hostPath, KnownFile* found) {
  std::lock_guard<std::mutex> guard(lock);
  auto it = known.find(hostPath);
  if (it == known.end()) return false;
  *found = it->second;
  return true;
}

}  // namespace dos::detail
