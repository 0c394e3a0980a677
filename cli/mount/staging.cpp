/*
 * Holds the changes made in a writable mount until they are written back to the container. Each
 * file is a record that reads either from its entry in the base container (slot) or, once it is
 * written to, from a scratch file of its own in a folder beside the container. Every change is
 * first checked against the container's limits. Commit turns the records into editor operations,
 * then makes the new container the base and renumbers the slots. KeepLeftovers moves what could
 * not be stored out of the way of the destructor, which deletes the remaining scratch files.
 */
#include "staging.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "cli_text.h"
#include "container/container_format.h"
#include "dos/cp437.h"
#include "dos/dos_search.h"
#include "locale_text.h"
#include "mount_names.h"

namespace cli::mount {

namespace {

namespace container = zelmo::internal::container;

// Records of the layout: the main header, and per entry its directory record and its header.
constexpr std::uint64_t kMainRecord = 50;
constexpr std::uint64_t kPerEntry = 100;
// The limit counts stored files only; files that live in the mount alone do not use it up.
constexpr std::size_t kMostEntries = 999;
constexpr std::size_t kCopyBlock = 1024 * 1024;

// Stored names (code page 437) as the library compares them, ignoring case.
std::string Folded(std::string_view stored) { return dos::Cp437UpperCase(stored); }

struct timespec Now() {
  struct timespec t {};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

// A replaced container shows another inode, one rewritten in place another size or modification
// time; Commit relies on this to notice either.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// As pack stores a host file's name (StoredNameOf), without its lines.
std::optional<std::string> StorableName(std::string_view shown) {
  if (!UsableAsFileName(shown)) return std::nullopt;
  const std::optional<std::string> cp437 = NameToCp437(shown);
  if (!cp437) return std::nullopt;
  // Upper case comes before the check, so "readme.txt" is judged and stored as "README.TXT".
  std::string stored = dos::Cp437UpperCase(*cp437);
  if (!dos::IsValidDosName(stored)) return std::nullopt;
  return stored;
}

std::unique_ptr<Staging> Staging::Start(const std::string& containerPath,
                                        std::unique_ptr<zelmo::Container> base,
                                        const struct stat& containerStat, std::string* problem) {
  std::unique_ptr<Staging> s(new Staging());
  s->path_ = containerPath;
  const std::filesystem::path p(containerPath);
  // For /data/A.ZEL this gives /data/.A.ZEL.zelmo-XXXXXX; mkdtemp replaces the six X in place, so
  // afterwards pattern is the real path.
  std::string pattern =
      (p.parent_path() / ("." + p.filename().string() + ".zelmo-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    *problem = "kein Zwischenordner neben dem Container möglich (" + pattern +
               "): " + std::strerror(errno) + ".";
    return nullptr;
  }
  s->scratchDir_ = pattern;
  // Scratch files go one level down under plain numbers, which leaves the folder itself free for
  // files that KeepLeftovers stores under their shown names.
  if (::mkdir((pattern + "/staged").c_str(), 0700) != 0) {
    *problem = "kein Zwischenordner " + Quoted(pattern) + ": " + std::strerror(errno) + ".";
    ::rmdir(pattern.c_str());
    return nullptr;
  }
  s->Rebase(std::move(base), containerStat);
  const NameTable names(s->base_->Entries());
  for (std::size_t i = 0; i < names.Size(); ++i) {
    StagedFile& f = s->NewFile(names.Shown(i));
    // Slots count from 0 like the name table, while the library numbers entries from 1: hence the
    // + 1 wherever an entry is opened.
    f.slot = i;
    f.stored = true;
    f.size = s->base_->Entries()[i].size;
    f.mtime = containerStat.st_mtim;
  }
  return s;
}

// Files that KeepLeftovers moved have no descriptor and no scratch path any more, so this loop
// passes them by.
Staging::~Staging() {
  for (auto& [ino, f] : files_) {
    if (f.fd >= 0) ::close(f.fd);
    if (!f.scratch.empty()) ::unlink(f.scratch.c_str());
  }
  ::rmdir((scratchDir_ + "/staged").c_str());
  ::rmdir(scratchDir_.c_str());  // stays where kept files lie in it
}

// The cached readers were opened on the old base and go before it does. What the file holds beyond
// the plain layout is kept as a fixed extra: one entry of 200 bytes makes 50 + 100 + 200 = 350, so
// a container of 400 bytes gives keyHeader_ 50.
void Staging::Rebase(std::unique_ptr<zelmo::Container> container, const struct stat& st) {
  readers_.clear();
  base_ = std::move(container);
  baseStat_ = st;
  std::uint64_t plain = kMainRecord;
  for (const zelmo::Entry& e : base_->Entries()) plain += kPerEntry + e.size;
  const auto onDisk = static_cast<std::uint64_t>(st.st_size);
  keyHeader_ = onDisk > plain ? onDisk - plain : 0;
}

// Inode numbers only go up, so a number the kernel still remembers never comes to mean another
// file. The order of creation is the order of the listing.
StagedFile& Staging::NewFile(std::string name) {
  const std::uint64_t ino = nextInode_++;
  StagedFile& f = files_[ino];
  f.inode = ino;
  f.name = std::move(name);
  f.mtime = Now();
  order_.push_back(ino);
  return f;
}

// An exact match anywhere in the list wins over an earlier one that differs in case. A name code
// page 437 cannot spell has no folded form and matches only exactly.
StagedFile* Staging::Find(std::string_view name) {
  const std::optional<std::string> folded = FoldCase(name);
  StagedFile* alike = nullptr;
  for (const std::uint64_t ino : order_) {
    StagedFile& f = files_.at(ino);
    if (f.name == name) return &f;
    if (alike == nullptr && folded && FoldCase(f.name) == folded) alike = &f;
  }
  return alike;
}

StagedFile* Staging::ByInode(std::uint64_t inode) {
  const auto it = files_.find(inode);
  return it == files_.end() ? nullptr : &it->second;
}

std::vector<const StagedFile*> Staging::Listed() const {
  std::vector<const StagedFile*> out;
  out.reserve(order_.size());
  for (const std::uint64_t ino : order_) out.push_back(&files_.at(ino));
  return out;
}

std::size_t Staging::StoredCount() const {
  std::size_t n = 0;
  for (const std::uint64_t ino : order_) n += files_.at(ino).stored ? 1 : 0;
  return n;
}

// The size the container would have if stored now. Without an extra header, two stored files of
// 1000 and 500 bytes make 50 + 1100 + 600 = 1750.
std::uint64_t Staging::StoredBytes() const {
  std::uint64_t total = keyHeader_ + kMainRecord;
  for (const std::uint64_t ino : order_) {
    const StagedFile& f = files_.at(ino);
    if (f.stored) total += kPerEntry + f.size;
  }
  return total;
}

// Gives the file a scratch copy of its first keep bytes and cuts its size to that; a file that has
// one already is left as it is. Returns 0 or an errno value, and on failure the record is
// unchanged. The slot stays set, since it still says which entry the copy replaces.
int Staging::Materialise(StagedFile& f, std::uint64_t keep) {
  if (f.fd >= 0) return 0;
  const std::string path = scratchDir_ + "/staged/" + std::to_string(nextScratch_++);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  keep = std::min(keep, f.size);
  if (f.slot && keep > 0) {
    auto reader = base_->OpenEntryAt(*f.slot + 1);
    if (!reader) {
      ::close(fd);
      ::unlink(path.c_str());
      return EIO;
    }
    std::vector<char> block(kCopyBlock);
    for (std::uint64_t at = 0; at < keep;) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, keep - at));
      const std::size_t got = reader->Read(block.data(), want);
      const ssize_t put =
          got == want ? ::pwrite(fd, block.data(), got, static_cast<off_t>(at)) : -1;
      if (put != static_cast<ssize_t>(want)) {
        // The error is read before close and unlink can overwrite errno. A short write sets no
        // errno, so it counts as a full disk.
        const int error = got != want ? EIO : (put < 0 ? errno : ENOSPC);
        ::close(fd);
        ::unlink(path.c_str());
        return error;
      }
      at += want;
    }
  }
  f.fd = fd;
  f.scratch = path;
  f.size = keep;
  // From here on reads go to the scratch file, so a reader on the entry would only lie idle.
  readers_.erase(f.inode);
  return 0;
}

int Staging::CheckFits(std::size_t count, std::uint64_t bytes) const {
  if (count > kMostEntries) return ENOSPC;
  if (bytes >= container::kContainerLimit) return EFBIG;
  return 0;
}

// A name the container cannot hold is no error: the file is made all the same, lives in the mount
// only and is not counted against the limits.
int Staging::Create(std::string_view name, StagedFile** made) {
  if (Find(name) != nullptr) return EEXIST;
  const bool stored = StorableName(name).has_value();
  if (stored)
    if (int e = CheckFits(StoredCount() + 1, StoredBytes() + kPerEntry)) return e;
  StagedFile& f = NewFile(std::string(name));
  f.stored = stored;
  f.changed = true;
  // NewFile put the record at the end of the order, so taking off the last element undoes exactly
  // that.
  if (int e = Materialise(f, 0)) {
    order_.pop_back();
    files_.erase(f.inode);
    return e;
  }
  *made = &f;
  return 0;
}

// Takes the file out of the listing at once, but keeps its record while the kernel knows it or a
// program has it open. The empty name marks it as removed, and slot and scratch file stay so that
// open handles can go on reading.
void Staging::Unlink(StagedFile& f) {
  f.name.clear();
  f.stored = false;
  order_.erase(std::remove(order_.begin(), order_.end(), f.inode), order_.end());
  if (f.lookups == 0 && f.opens == 0) Drop(f);
}

// Does nothing unless the file is removed, forgotten and closed, so it may be called whenever one
// of the counts falls.
void Staging::Drop(StagedFile& f) {
  if (!f.name.empty() || f.lookups > 0 || f.opens > 0) return;
  if (f.fd >= 0) ::close(f.fd);
  if (!f.scratch.empty()) ::unlink(f.scratch.c_str());
  readers_.erase(f.inode);
  files_.erase(f.inode);
}

int Staging::Remove(std::string_view name) {
  StagedFile* f = Find(name);
  if (f == nullptr) return ENOENT;
  Unlink(*f);
  return 0;
}

// All that can fail comes before the first change to either record, so a refused rename leaves
// both files under their names.
int Staging::Rename(std::string_view from, std::string_view to, bool noReplace) {
  StagedFile* s = Find(from);
  if (s == nullptr) return ENOENT;
  StagedFile* t = Find(to);
  if (t == s) t = nullptr;  // only the case of its letters changes
  if (t != nullptr && noReplace) return EEXIST;
  const std::optional<std::string> stored = StorableName(to);
  // A file saved under a temporary name and put over an entry takes that entry's place.
  const bool takesPlace = t != nullptr && t->slot && !s->slot;
  const bool willStore = takesPlace || stored.has_value();
  // The totals are worked out as they will be afterwards: both files are taken out, then the
  // source is put back if it will be stored. Saving a mount-only file over a stored one in a full
  // container thus gives 999 - 1 + 1 = 999 and passes.
  std::size_t count = StoredCount();
  std::uint64_t bytes = StoredBytes();
  if (t != nullptr && t->stored) {
    --count;
    bytes -= kPerEntry + t->size;
  }
  if (s->stored) {
    --count;
    bytes -= kPerEntry + s->size;
  }
  if (willStore) {
    ++count;
    bytes += kPerEntry + s->size;
    if (int e = CheckFits(count, bytes)) return e;
  }
  // The file is about to lose its slot, its only way to the entry's bytes, so they are copied
  // first. Commit then finds no holder for that entry and removes it.
  if (s->slot && !willStore)
    if (int e = Materialise(*s, s->size)) return e;  // its bytes stay in the mount only
  if (takesPlace) {
    s->slot = t->slot;
    // A name the format cannot hold is the one the entry shows for its own (#0007).
    s->renamed = stored ? *stored != base_->Entries()[*s->slot].name : t->renamed;
    // A file without a slot has its bytes in a scratch file; marked as changed, Commit puts them
    // in place of the entry's content.
    s->changed = true;
  } else if (s->slot && !willStore) {
    s->slot.reset();
  } else if (s->slot) {
    // Compared with the name in the base, not with the last one: A.TXT renamed to B.TXT and back
    // counts as not renamed.
    s->renamed = *stored != base_->Entries()[*s->slot].name;
  }
  // Only now, after its slot was handed on. Until the next commit both records may name the same
  // slot, but the target has left the order, so Commit sees the source alone.
  if (t != nullptr) Unlink(*t);
  s->name = std::string(to);
  s->stored = willStore;
  return 0;
}

int Staging::Truncate(StagedFile& f, std::uint64_t size) {
  if (size == f.size) return 0;
  if (f.stored && size > f.size)
    if (int e = CheckFits(StoredCount(), StoredBytes() + (size - f.size))) return e;
  // Copies only what survives: cutting 5 MB to 1 MB copies 1 MB. When growing, the whole file is
  // copied and ftruncate adds zeros.
  if (int e = Materialise(f, size)) return e;
  if (::ftruncate(f.fd, static_cast<off_t>(size)) != 0) return errno;
  f.size = size;
  f.changed = true;
  f.mtime = Now();
  return 0;
}

int Staging::Write(StagedFile& f, const char* data, std::size_t size, std::uint64_t at,
                   std::size_t* written) {
  const std::uint64_t end = at + size;
  // Only growth is checked: 50 bytes at 80 in a file of 100 end at 130 and add 30.
  if (f.stored && end > f.size)
    if (int e = CheckFits(StoredCount(), StoredBytes() + (end - f.size))) return e;
  if (int e = Materialise(f, f.size)) return e;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(f.fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // An error after some bytes went out is reported as a short write, so that the size below
      // covers what was really written.
      if (done == 0) return errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  f.size = std::max(f.size, at + done);
  f.changed = true;
  f.mtime = Now();
  *written = done;
  return 0;
}

// Returns the bytes read or a negative errno value. Untouched entries are read through one cached
// reader per file, which is why each read seeks first.
long Staging::Read(StagedFile& f, char* out, std::size_t size, std::uint64_t at) {
  if (at >= f.size) return 0;
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, f.size - at));
  if (f.fd >= 0) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pread(f.fd, out + done, size - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -errno;
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }
  if (!f.slot) return 0;
  auto it = readers_.find(f.inode);
  if (it == readers_.end()) {
    auto reader = base_->OpenEntryAt(*f.slot + 1);
    if (!reader) return -EIO;
    it = readers_.emplace(f.inode, std::move(reader).value()).first;
  }
  zelmo::EntryReader& reader = it->second;
  if (!reader.Seek(at).ok()) return -EIO;
  const std::size_t got = reader.Read(out, size);
  if (got < size && !reader.LastError().ok()) return -EIO;
  return static_cast<long>(got);
}

// A slot that no listed file holds means an entry was removed or replaced. Files that live in the
// mount only are not a change, as there is nothing of them to store.
bool Staging::HasChanges() const {
  std::vector<bool> held(base_->Entries().size(), false);
  for (const std::uint64_t ino : order_) {
    const StagedFile& f = files_.at(ino);
    if (f.slot) {
      held[*f.slot] = true;
      if (f.changed || f.renamed) return true;
    } else if (f.stored) {
      return true;
    }
  }
  return std::find(held.begin(), held.end(), false) != held.end();
}

std::vector<std::string> Staging::MountOnlyLines() const {
  std::vector<std::string> lines;
  for (const std::uint64_t ino : order_) {
    const StagedFile& f = files_.at(ino);
    if (!f.stored)
      lines.push_back(Quoted(f.name) +
                      ": kein 8.3-Name in Codepage 437, nicht im Container gespeichert; die "
                      "Datei bleibt nur im eingehängten Ordner.");
  }
  return lines;
}

CommitReport Staging::Commit(const std::function<bool()>& keepGoing) {
  CommitReport report;
  struct stat now {};
  // Checked before anything else, so that changes another program made to the container are not
  // overwritten.
  if (::stat(path_.c_str(), &now) != 0 || !SameFile(now, baseStat_)) {
    report.ok = false;
    report.lines.push_back("Container " + Quoted(path_) +
                           " wurde seit dem Einhängen ersetzt oder geändert: nichts gespeichert, "
                           "der Container bleibt, wie er ist, die Änderungen bleiben im "
                           "eingehängten Ordner.");
    return report;
  }
  if (!HasChanges()) return report;
  // The records are not touched until the editor has committed, so after a failure every change is
  // still pending and a later Commit can try again.
  auto fail = [&](const zelmo::Status& status) {
    report.ok = false;
    report.lines.push_back(StatusLine(status));
    report.lines.push_back("Nichts gespeichert: der Container " + Quoted(path_) +
                           " bleibt, wie er war, die Änderungen bleiben im eingehängten Ordner.");
    return report;
  };
  auto opened = zelmo::Editor::Open(path_);
  if (!opened) return fail(opened.status());
  zelmo::Editor editor = std::move(opened.value());

  const std::size_t n = base_->Entries().size();
  std::vector<StagedFile*> holder(n, nullptr);
  std::vector<StagedFile*> added;
  for (const std::uint64_t ino : order_) {
    StagedFile& f = files_.at(ino);
    if (f.slot)
      holder[*f.slot] = &f;
    else if (f.stored)
      added.push_back(&f);
  }
  // From the highest number down, since each removal moves the later entries up. With 1 and 3 of
  // three entries gone, 3 goes first, then 1, and the old 2 becomes number 1.
  for (std::size_t i = n; i > 0; --i)
    if (holder[i - 1] == nullptr)
      if (zelmo::Status s = editor.RemoveAt(i); !s.ok()) return fail(s);
  std::vector<std::pair<std::size_t, StagedFile*>> kept;  // new numbers from 1
  for (StagedFile* f : holder)
    if (f != nullptr) kept.emplace_back(kept.size() + 1, f);

  // Renames go through names nobody uses, so that two entries may trade theirs.
  std::set<std::string> taken;
  for (const zelmo::Entry& e : editor.Entries()) taken.insert(Folded(e.name));
  for (const auto& [number, f] : kept)
    if (f->renamed) taken.insert(Folded(StorableName(f->name).value_or(f->name)));
  for (StagedFile* f : added) taken.insert(Folded(StorableName(f->name).value_or(f->name)));
  std::size_t spare = 0;
  for (const auto& [number, f] : kept) {
    if (!f->renamed) continue;
    std::string interim;
    // Counts through ZLM0000.$$$, ZLM0001.$$$ and so on; adding 10000 and cutting the first digit
    // keeps the leading zeros.
    do interim = "ZLM" + std::to_string(10000 + spare++).substr(1) + ".$$$";
    while (taken.count(Folded(interim)) > 0);
    taken.insert(Folded(interim));
    if (zelmo::Status s = editor.RenameAt(number, interim); !s.ok()) return fail(s);
  }
  // Every renamed entry now has its interim name, so the final names are free even where A.TXT and
  // B.TXT trade places.
  for (const auto& [number, f] : kept) {
    if (f->renamed)
      if (zelmo::Status s = editor.RenameAt(number, StorableName(f->name).value_or(f->name));
          !s.ok())
        return fail(s);
    if (f->changed)
      if (zelmo::Status s = editor.ReplaceAt(number, f->scratch); !s.ok()) return fail(s);
  }
  // Files without a slot are marked as stored only when StorableName accepted their name, so it
  // has a value here.
  for (StagedFile* f : added)
    if (zelmo::Status s = editor.Add(*StorableName(f->name), f->scratch); !s.ok()) return fail(s);
  if (zelmo::Status s = editor.Commit([&](std::uint64_t, std::uint64_t) { return keepGoing(); });
      !s.ok())
    return fail(s);

  // The new container is the base from now on; a removed file still open keeps its bytes.
  auto reopened = zelmo::Container::Open(path_);
  struct stat after {};
  if (!reopened || ::stat(path_.c_str(), &after) != 0) {
    report.ok = false;
    report.lines.push_back("Container " + Quoted(path_) +
                           " gespeichert, aber nicht wieder lesbar; die eingehängten Dateien "
                           "bleiben im Zwischenordner.");
    return report;
  }
  // The slot of a removed file means an entry of the old base. Open files get their bytes copied
  // while that base is still there, and the slot is cleared before the numbers change their
  // meaning.
  for (auto& [ino, f] : files_)
    if (f.name.empty() && f.slot) {
      if (f.opens > 0) Materialise(f, f.size);
      f.slot.reset();
    }
  // Follows the order of the new container, kept entries first and added ones after them: with two
  // kept and one added, the slots are 0, 1 and 2.
  std::vector<StagedFile*> sequence;
  for (const auto& [number, f] : kept) sequence.push_back(f);
  sequence.insert(sequence.end(), added.begin(), added.end());
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    StagedFile& f = *sequence[i];
    f.slot = i;
    f.renamed = false;
    f.changed = false;
    // With nobody holding it open, the file can be read from the new container, and its scratch
    // copy is no longer needed.
    if (f.fd >= 0 && f.opens == 0) {
      ::close(f.fd);
      ::unlink(f.scratch.c_str());
      f.fd = -1;
      f.scratch.clear();
    }
  }
  Rebase(std::make_unique<zelmo::Container>(std::move(reopened.value())), after);
  return report;
}

// Meant for the end of the mount: the moved files can no longer be read through their records. The
// argument says whether the last commit failed.
std::vector<std::string> Staging::KeepLeftovers(bool failed) {
  std::vector<std::string> lines;
  for (const std::uint64_t ino : order_) {
    StagedFile& f = files_.at(ino);
    // Mount-only files are always kept. Stored ones are kept only after a failure, and then only
    // if their bytes are not in the container: changed or new.
    if (f.stored && !(failed && (f.changed || !f.slot))) continue;
    const std::string kept = scratchDir_ + "/" + f.name;
    if (Materialise(f, f.size) != 0 || ::rename(f.scratch.c_str(), kept.c_str()) != 0) {
      lines.push_back(Quoted(f.name) + ": konnte nicht aufbewahrt werden (" + std::strerror(errno) +
                      ").");
      continue;
    }
    ::close(f.fd);
    // Without descriptor and scratch path the destructor leaves the moved file alone, and its
    // folder stays because it is not empty.
    f.fd = -1;
    f.scratch.clear();
    lines.push_back(Quoted(f.name) +
                    (f.stored ? ": nicht im Container gespeichert, liegt in "
                              : ": kein 8.3-Name in Codepage 437, nicht im Container gespeichert, "
                                "liegt in ") +
                    Quoted(kept) + ".");
  }
  if (!failed) return lines;
  // Renames and removals have no bytes to keep: they are named, so that none is lost unsaid.
  const NameTable names(base_->Entries());
  // Marks the entries a listed file still stands for; those left unmarked were removed, replaced
  // by nothing, or moved to a name that lives in the mount only.
  std::vector<bool> standing(names.Size(), false);
  for (const std::uint64_t ino : order_) {
    const StagedFile& f = files_.at(ino);
    if (!f.slot || *f.slot >= names.Size()) continue;
    standing[*f.slot] = true;
    if (f.renamed)
      lines.push_back(Quoted(f.name) + ": umbenannt von " + Quoted(names.Shown(*f.slot)) +
                      ", im Container nicht.");
  }
  for (std::size_t i = 0; i < standing.size(); ++i)
    if (!standing[i])
      lines.push_back(Quoted(names.Shown(i)) + ": entfernt, im Container aber noch da.");
  return lines;
}

}  // namespace cli::mount
