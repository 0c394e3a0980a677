#include "dir_cache.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dos/cp437.h"
#include "dos/lookup_scope.h"
#include "host_path.h"
#include "known_sizes.h"

namespace dos::detail {

namespace {

// Enough for the folders of a path and a few projects; a program that walks more folders
// starts again with none rather than holding listings it will not need.
constexpr std::size_t kMaxFolders = 64;

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {};
  struct timespec ctime {};

  static Stamp Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim}; }
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

struct Folder {
  Stamp stamp;
  std::unordered_set<std::string> names;  // every host name
  std::unordered_map<std::string, std::vector<std::string>>
      byDosName;  // folded DOS form -> host names
};

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

std::mutex lock;
std::unordered_map<std::string, Folder> folders;
unsigned long listings = 0;

// What the innermost LookupScope of this thread knows: the folders it found unchanged, and
// those it changed itself since.
struct Scope {
  int depth = 0;
  std::unordered_set<std::string> checked;
  std::unordered_set<std::string> changed;
};
thread_local Scope scope;

// The folded DOS form of a host name; false for a name without one. ASCII names, most of
// them, fold byte by byte without a conversion.
bool DosKey(std::string_view hostName, std::string* key) {
  const bool ascii = std::none_of(hostName.begin(), hostName.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (ascii) {
    *key = Cp437UpperCase(hostName);
    return true;
  }
  std::string cp437;
  if (!HostNameToCp437(hostName, &cp437)) return false;
  *key = Cp437UpperCase(cp437);
  return true;
}

void Add(Folder& folder, std::string_view hostName) {
  auto [at, added] = folder.names.emplace(hostName);
  if (!added) return;
  std::string key;
  if (DosKey(hostName, &key)) folder.byDosName[key].push_back(*at);
}

void Remove(Folder& folder, const std::string& hostName) {
  if (folder.names.erase(hostName) == 0) return;
  std::string key;
  if (!DosKey(hostName, &key)) return;
  auto it = folder.byDosName.find(key);
  if (it == folder.byDosName.end()) return;
  std::erase(it->second, hostName);
  if (it->second.empty()) folder.byDosName.erase(it);
}

void Apply(Folder& folder, const std::string& hostName, bool added) {
  if (added)
    Add(folder, hostName);
  else
    Remove(folder, hostName);
}

// Lists the folder anew. The stamp is the one taken before the listing: a change during it
// moves the folder's times past the stamp, so the next lookup lists again.
bool List(const std::string& hostDir, const Stamp& stamp, Folder* folder) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(hostDir.c_str()));
  if (!dir) return false;
  ++listings;
  Folder fresh;
  fresh.stamp = stamp;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    Add(fresh, name);
  }
  *folder = std::move(fresh);
  return true;
}

bool EntryExists(const std::string& host) {
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0;
}

void SplitHost(const std::string& hostPath, std::string* dir, std::string* name) {
  const std::size_t cut = hostPath.find_last_of('/');
  if (cut == std::string::npos) {
    dir->clear();
    *name = hostPath;
    return;
  }
  *dir = cut == 0 ? std::string("/") : hostPath.substr(0, cut);
  *name = hostPath.substr(cut + 1);
}

// The lookup that led to the change checked the folder a moment before it; the times read here
// take the layer's change for the only one since. A change another program makes within that
// moment is taken for known as well: it is the moment in which a lookup and the create that
// follows it could always miss a twin.
void Note(const std::string& hostPath, bool added) {
  ForgetKnownFile(hostPath);
  std::string dir, name;
  SplitHost(hostPath, &dir, &name);
  if (dir.empty() || name.empty()) return;
  std::lock_guard<std::mutex> guard(lock);
  auto it = folders.find(dir);
  if (it == folders.end()) return;
  if (scope.depth > 0) {
    // A folder the scope trusts anyway takes the change, and its end forgets the folder instead
    // of taking new times; one the scope has not looked at is forgotten now.
    if (scope.checked.count(dir) == 0) {
      folders.erase(it);
      return;
    }
    Apply(it->second, name, added);
    scope.changed.insert(dir);
    return;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      Stamp::Of(st).ino != it->second.stamp.ino || Stamp::Of(st).dev != it->second.stamp.dev) {
    folders.erase(it);
    return;
  }
  Apply(it->second, name, added);
  it->second.stamp = Stamp::Of(st);
}

}  // namespace

bool InLookupScope() { return scope.depth > 0; }

namespace {

// Whether what is known of hostDir may answer without a look at the folder: the caller's
// command or this thread's LookupScope found it unchanged. Under the lock.
bool TrustedLocked(const std::string& hostDir, const std::string* checked) {
  if (folders.find(hostDir) == folders.end()) return false;
  return (checked != nullptr && *checked == hostDir) ||
         (scope.depth > 0 && scope.checked.count(hostDir) != 0);
}

}  // namespace

bool FolderTrusted(const std::string& hostDir, const std::string* checked) {
  std::lock_guard<std::mutex> guard(lock);
  return TrustedLocked(hostDir, checked);
}

FolderLookup LookupInFolder(const std::string& hostDir, std::string_view wanted,
                            const std::string& exact, const std::string& upperForm,
                            std::string* hostName, std::string* checked) {
  std::unique_lock<std::mutex> guard(lock);
  auto it = folders.find(hostDir);
  if (!TrustedLocked(hostDir, checked)) {
    guard.unlock();
    struct stat st {};
    const bool isFolder = ::stat(hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    guard.lock();
    it = folders.find(hostDir);
    if (!isFolder) {
      if (it != folders.end()) folders.erase(it);
      return FolderLookup::kNoFolder;
    }
    const Stamp stamp = Stamp::Of(st);
    if (it == folders.end() || !(it->second.stamp == stamp)) {
      if (it == folders.end() && folders.size() >= kMaxFolders) folders.clear();
      Folder listed;
      if (!List(hostDir, stamp, &listed)) {
        // A folder that may be passed but not listed: only the two spellings that need no
        // listing can be found in it.
        if (it != folders.end()) folders.erase(it);
        for (const std::string* name : {&exact, &upperForm}) {
          if (EntryExists(JoinHost(hostDir, *name))) {
            *hostName = *name;
            return FolderLookup::kFound;
          }
        }
        return FolderLookup::kMissing;
      }
      it = folders.insert_or_assign(hostDir, std::move(listed)).first;
    }
    if (checked != nullptr) *checked = hostDir;
    if (scope.depth > 0) scope.checked.insert(hostDir);
  }
  const Folder& folder = it->second;
  if (folder.names.count(exact) != 0) {
    *hostName = exact;
    return FolderLookup::kFound;
  }
  auto match = folder.byDosName.find(std::string(wanted));
  if (match == folder.byDosName.end()) return FolderLookup::kMissing;
  const std::vector<std::string>& spellings = match->second;
  if (std::find(spellings.begin(), spellings.end(), upperForm) != spellings.end()) {
    *hostName = upperForm;
    return FolderLookup::kFound;
  }
  *hostName = *std::min_element(spellings.begin(), spellings.end());
  return FolderLookup::kFound;
}

void NoteEntryAdded(const std::string& hostPath) { Note(hostPath, true); }
void NoteEntryRemoved(const std::string& hostPath) { Note(hostPath, false); }

void EnterLookupScope() {
  std::lock_guard<std::mutex> guard(lock);
  ++scope.depth;
}

namespace {

void EndTrust() {
  for (const std::string& dir : scope.changed) folders.erase(dir);
  scope.checked.clear();
  scope.changed.clear();
}

}  // namespace

void LeaveLookupScope() {
  std::lock_guard<std::mutex> guard(lock);
  if (--scope.depth == 0) EndTrust();
}

void ForgetLookupTrust() {
  std::lock_guard<std::mutex> guard(lock);
  EndTrust();
}

unsigned long FolderListings() {
  std::lock_guard<std::mutex> guard(lock);
  return listings;
}

}  // namespace dos::detail

namespace dos {

LookupScope::LookupScope() {
  detail::EnterLookupScope();
  detail::PinCurrentDirectory();
}

LookupScope::~LookupScope() {
  detail::UnpinCurrentDirectory();
  detail::LeaveLookupScope();
}

}  // namespace dos
