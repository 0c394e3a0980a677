#include "dos/dos_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>
#include <vector>

#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "host_path.h"

namespace dos {

struct SearchRec::Cursor {
  struct Entry {
    std::uint8_t attr;
    std::uint32_t time;
    std::int32_t size;
    std::string name;
  };
  std::vector<Entry> entries;
  std::size_t next = 0;
};

namespace {

// The 11 characters of the name and extension fields, blank-padded; a "*" fills the rest of
// its field with "?", as the directory search matched names.
std::string ExpandToFields(std::string_view name) {
  std::string fields(11, ' ');
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto fill = [&fields](std::string_view part, std::size_t start, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) fields[start + j] = '?';
        return;
      }
      fields[start + i] = part[i];
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return fields;
}

bool MatchesPattern(const std::string& patternFields, std::string_view dosName) {
  std::string nameFields = ExpandToFields(dosName);
  for (std::size_t i = 0; i < 11; ++i)
    if (patternFields[i] != '?' && patternFields[i] != nameFields[i]) return false;
  return true;
}

// A pattern with "." names all entries of a directory; with ".." its parent's too, and both
// are listed by those names.
bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

std::uint8_t AttributesOf(std::string_view hostName, const struct stat& st) {
  std::uint8_t attr = 0;
  if (S_ISDIR(st.st_mode))
    attr |= kDirectory;
  else if (S_ISREG(st.st_mode))
    attr |= kArchive;
  else
    attr |= kSysFile;  // sockets, devices, FIFOs
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr |= kReadOnly;
  if (!hostName.empty() && hostName.front() == '.' && !IsDotEntry(hostName)) attr |= kHidden;
  return attr;
}

std::uint32_t PackedLocalTime(std::time_t when) {
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr) return PackTime({1980, 1, 1, 0, 0, 0});
  DateTime t{static_cast<std::uint16_t>(local.tm_year + 1900),
             static_cast<std::uint16_t>(local.tm_mon + 1),
             static_cast<std::uint16_t>(local.tm_mday),
             static_cast<std::uint16_t>(local.tm_hour),
             static_cast<std::uint16_t>(local.tm_min),
             static_cast<std::uint16_t>(local.tm_sec)};
  // The packed form holds 1980 to 2107; times outside are shown at the nearest end.
  if (t.Year < 1980) t = {1980, 1, 1, 0, 0, 0};
  if (t.Year > 2107) t = {2107, 12, 31, 23, 59, 58};
  return PackTime(t);
}

// Whether an entry with these attributes is listed for the search mask: read-only and
// archive files always are, hidden, system and directory entries only when asked for.
bool AttributesAllowed(std::uint8_t attr, std::uint8_t mask) {
  const std::uint8_t special = attr & (kHidden | kSysFile | kDirectory);
  return (special & ~mask) == 0;
}

struct Candidate {
  std::string hostName;
  std::string dosName;
};

// Prefers the entry the path resolution would reach for this DOS name: the one already in
// upper-case form, else the smallest host name.
bool Preferred(const Candidate& a, const Candidate& b) {
  const bool aUpper = a.hostName == Cp437ToUtf8(a.dosName);
  const bool bUpper = b.hostName == Cp437ToUtf8(b.dosName);
  if (aUpper != bUpper) return aUpper;
  return a.hostName < b.hostName;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

int Deliver(SearchRec& rec) {
  SearchRec::Cursor& cursor = *rec.cursor;
  if (cursor.next >= cursor.entries.size()) {
    rec.cursor.reset();
    return kNoMoreFiles;
  }
  const SearchRec::Cursor::Entry& e = cursor.entries[cursor.next++];
  rec.Attr = e.attr;
  rec.Time = e.time;
  rec.Size = e.size;
  rec.Name = e.name;
  return kOk;
}

}  // namespace

namespace {

struct FolderHandle {
  int fd = -1;
  ~FolderHandle() {
    if (fd >= 0) ::close(fd);
  }
};

// The folder a search pattern's directory part names, opened for listing and for stats
// relative to it. A code as FindFirst answers it, or 0.
int OpenSearchFolder(std::string_view dirPart, std::string* host, FolderHandle* folder) {
  detail::Resolved dir;
  if (detail::Resolve(dirPart, false, &dir) != kOk) return kPathNotFound;
  folder->fd = ::open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder->fd < 0) {
    // A folder that cannot be listed still exists for the search: it finds nothing in it.
    struct stat st {};
    if (::stat(dir.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  }
  *host = std::move(dir.host);
  return kOk;
}

// Whether an entry of this listed type can never be listed for the mask, so that it needs no
// stat: hidden entries and devices unless asked for. Unknown types and links are looked at.
bool NeverListed(unsigned char type, std::string_view hostName, std::uint8_t mask) {
  if (!hostName.empty() && hostName.front() == '.' && !IsDotEntry(hostName) &&
      (mask & kHidden) == 0)
    return true;
  switch (type) {
    case DT_DIR:
      return (mask & kDirectory) == 0;
    case DT_CHR:
    case DT_BLK:
    case DT_FIFO:
    case DT_SOCK:
      return (mask & kSysFile) == 0;
    default:
      return false;
  }
}

struct ListedCandidate {
  Candidate names;
  unsigned char type;
};

// One pass over the folder: every entry with a valid DOS name (and the dot entries outside
// the root), in the order the search lists them, one per DOS name.
std::vector<ListedCandidate> ReadCandidates(int folderFd, bool isRoot) {
  std::vector<ListedCandidate> candidates;
  const int listFd = folderFd >= 0 ? ::dup(folderFd) : -1;
  if (listFd < 0) return candidates;
  std::unique_ptr<DIR, DirCloser> handle(::fdopendir(listFd));
  if (!handle) {
    ::close(listFd);
    return candidates;
  }
  std::string converted;
  while (dirent* entry = ::readdir(handle.get())) {
    std::string_view hostName(entry->d_name);
    if (IsDotEntry(hostName)) {
      // Listed in every directory but the root, as DOS did.
      if (!isRoot)
        candidates.push_back({{std::string(hostName), std::string(hostName)}, entry->d_type});
      continue;
    }
    if (!detail::HostNameToCp437(hostName, &converted)) continue;
    std::string dosName = Cp437UpperCase(converted);
    if (!IsValidDosName(dosName)) continue;
    candidates.push_back({{std::string(hostName), std::move(dosName)}, entry->d_type});
  }
  // One entry per DOS name; the listing is in name order, which makes it the same run by run.
  std::sort(candidates.begin(), candidates.end(),
            [](const ListedCandidate& a, const ListedCandidate& b) {
              const int order = a.names.dosName.compare(b.names.dosName);
              return order != 0 ? order < 0 : Preferred(a.names, b.names);
            });
  auto twin = std::unique(candidates.begin(), candidates.end(),
                          [](const ListedCandidate& a, const ListedCandidate& b) {
                            return a.names.dosName == b.names.dosName;
                          });
  candidates.erase(twin, candidates.end());
  return candidates;
}

// What the listing alone tells of an entry: its type, when the listing reports one that needs
// no stat to be listed or left out (a plain file, a directory).
bool TypeFromListing(const ListedCandidate& c, std::uint8_t* attr) {
  if (c.type == DT_REG)
    *attr = kArchive;
  else if (c.type == DT_DIR)
    *attr = kDirectory;
  else
    return false;
  const std::string& name = c.names.hostName;
  if (!name.empty() && name.front() == '.' && !IsDotEntry(name)) *attr |= kHidden;
  return true;
}

void FillFromStat(std::string_view hostName, const struct stat& st, std::uint8_t* attr,
                  std::uint32_t* time, std::int32_t* size) {
  *attr = AttributesOf(hostName, st);
  *time = PackedLocalTime(st.st_mtime);
  *size = S_ISDIR(st.st_mode)      ? 0
          : st.st_size > INT32_MAX ? INT32_MAX
                                   : static_cast<std::int32_t>(st.st_size);
}

// The record of one chosen entry, or false when it vanished or the mask leaves it out.
bool Describe(int folderFd, const std::string& folderHost, const ListedCandidate& c,
              std::uint8_t mask, SearchRec::Cursor::Entry* out) {
  if (NeverListed(c.type, c.names.hostName, mask)) return false;
  struct stat st {};
  bool found;
  if (folderFd >= 0) {
    found = ::fstatat(folderFd, c.names.hostName.c_str(), &st, 0) == 0 ||
            ::fstatat(folderFd, c.names.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  } else {
    const std::string host = detail::JoinHost(folderHost, c.names.hostName);
    found = ::stat(host.c_str(), &st) == 0 || ::lstat(host.c_str(), &st) == 0;
  }
  if (!found) return false;  // vanished
  std::uint8_t entryAttr = 0;
  std::uint32_t time = 0;
  std::int32_t size = 0;
  FillFromStat(c.names.hostName, st, &entryAttr, &time, &size);
  if (!AttributesAllowed(entryAttr, mask)) return false;
  *out = {entryAttr, time, size, c.names.dosName};
  return true;
}

SearchRec Record(const SearchRec::Cursor::Entry& e) {
  SearchRec rec;
  rec.Attr = e.attr;
  rec.Time = e.time;
  rec.Size = e.size;
  rec.Name = e.name;
  return rec;
}

}  // namespace

int FindFirst(std::string_view pattern, std::uint8_t attr, SearchRec& rec) {
  rec.cursor.reset();
  std::string dirPart, namePattern;
  detail::SplitLast(pattern, &dirPart, &namePattern);
  std::string host;
  FolderHandle folder;
  if (int rc = OpenSearchFolder(dirPart, &host, &folder)) return rc;
  // A closing "\" searches for nothing, as on DOS; "." and ".." stand for the directory itself.
  if (namePattern.empty()) return kNoMoreFiles;
  // Only the volume label was asked for: there is none.
  if (attr == kVolumeId) return kNoMoreFiles;
  if (folder.fd < 0) return kPathNotFound;

  const std::string wanted = Cp437UpperCase(namePattern);
  const bool dotPattern = IsDotEntry(wanted);
  const std::string patternFields = ExpandToFields(wanted);

  auto cursor = std::make_shared<SearchRec::Cursor>();
  for (const ListedCandidate& c : ReadCandidates(folder.fd, host == "/")) {
    const bool dotEntry = IsDotEntry(c.names.hostName);
    if (dotPattern ? !(dotEntry && c.names.hostName == wanted)
                   : !MatchesPattern(patternFields, c.names.dosName))
      continue;
    SearchRec::Cursor::Entry entry;
    if (Describe(folder.fd, host, c, attr, &entry)) cursor->entries.push_back(std::move(entry));
  }
  rec.cursor = std::move(cursor);
  return Deliver(rec);
}

int ListFolder(std::string_view pattern, std::uint8_t fileAttr, std::uint8_t dirAttr,
               std::vector<SearchRec>* files, std::vector<SearchRec>* dirs, ListDetail detail) {
  files->clear();
  dirs->clear();
  std::string dirPart, namePattern;
  detail::SplitLast(pattern, &dirPart, &namePattern);
  std::string host;
  FolderHandle folder;
  if (int rc = OpenSearchFolder(dirPart, &host, &folder)) return rc;
  if (folder.fd < 0) return kPathNotFound;
  const std::string wanted = Cp437UpperCase(namePattern);
  const bool dotPattern = IsDotEntry(wanted);
  const std::string patternFields = ExpandToFields(wanted);
  const bool filesWanted = !namePattern.empty() && fileAttr != kVolumeId;
  const bool dirsWanted = dirAttr != kVolumeId;
  for (const ListedCandidate& c : ReadCandidates(folder.fd, host == "/")) {
    const bool dotEntry = IsDotEntry(c.names.hostName);
    const bool asFile =
        filesWanted && (dotPattern ? dotEntry && c.names.hostName == wanted
                                   : MatchesPattern(patternFields, c.names.dosName));
    // Directories are listed by "*.*", which every name matches.
    if (!asFile && !dirsWanted) continue;
    // One stat serves both lists: the masks differ only in which entries they let through.
    const auto mask =
        static_cast<std::uint8_t>((asFile ? fileAttr : 0) | (dirsWanted ? dirAttr : 0));
    SearchRec::Cursor::Entry entry;
    std::uint8_t typeAttr = 0;
    if (detail == ListDetail::kWhereNeeded && TypeFromListing(c, &typeAttr)) {
      if (!AttributesAllowed(typeAttr, mask)) continue;
      entry = {typeAttr, 0, kDetailsNotRead, c.names.dosName};
    } else if (!Describe(folder.fd, host, c, mask, &entry)) {
      continue;
    }
    if (asFile && AttributesAllowed(entry.attr, fileAttr) && (entry.attr & kDirectory) == 0)
      files->push_back(Record(entry));
    if (dirsWanted && AttributesAllowed(entry.attr, dirAttr) && (entry.attr & kDirectory) != 0)
      dirs->push_back(Record(entry));
  }
  return kOk;
}

int DescribeEntry(std::string_view dosPath, SearchRec* rec) {
  detail::Resolved resolved;
  if (int rc = detail::Resolve(dosPath, false, &resolved)) return rc;
  struct stat st {};
  if (::stat(resolved.host.c_str(), &st) != 0 && ::lstat(resolved.host.c_str(), &st) != 0)
    return kFileNotFound;
  const std::size_t cut = resolved.host.find_last_of('/');
  const std::string_view hostName = std::string_view(resolved.host).substr(cut + 1);
  FillFromStat(hostName, st, &rec->Attr, &rec->Time, &rec->Size);
  return kOk;
}

int FindNext(SearchRec& rec) {
  if (!rec.cursor) return kNoMoreFiles;
  return Deliver(rec);
}

}  // namespace dos
