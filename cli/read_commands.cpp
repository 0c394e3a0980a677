// list, cat and extract: reading containers of both forms through the application API.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "cli_text.h"
#include "commands.h"
#include "dos/commit_hold.h"
#include "dos/dos_file.h"
#include "dos/scratch_files.h"
#include "entry_lookup.h"
#include "host_files.h"
#include "locale_text.h"
#include "progress.h"
#include "zelmo/zelmo.hpp"

namespace cli {

namespace {

// Blocks go from the container straight into this buffer and out again. Small enough to stay
// in the processor's cache between the decoding read that fills it and the write that empties
// it; large enough that the system calls do not count beside the bytes.
constexpr std::size_t kCopyBlock = 128 * 1024;
// An entry up to this size is written into an unnamed file (see PendingFile).
constexpr std::uint64_t kUnnamedUpTo = 1 << 20;

// Pads to width characters, counted as a terminal shows UTF-8 (a name shown as "GRüßE.TXT"
// takes nine columns).
std::string Padded(std::string text, std::size_t width, bool right) {
  const auto shown = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  if (shown >= width) return text;
  const std::string fill(width - shown, ' ');
  return right ? fill + text : text + fill;
}

std::string ListLine(std::string number, std::string name, std::string size, std::string offset) {
  return Padded(std::move(number), 5, true) + "  " + Padded(std::move(name), 12, false) + "  " +
         Padded(std::move(size), 10, true) + "  " + Padded(std::move(offset), 10, true) + "\n";
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Copies the whole entry to fd. Ok, or the failure: of the container's reading, or a write
// error naming written (its errno through writeError).
zelmo::Status CopyEntry(zelmo::EntryReader& reader, int fd, std::string_view written,
                        Progress* progress, int* writeError = nullptr) {
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kCopyBlock);
  for (;;) {
    const std::size_t n = reader.Read(buffer.get(), kCopyBlock);
    if (n == 0) break;
    if (const int err = WriteAll(fd, buffer.get(), n)) {
      if (writeError != nullptr) *writeError = err;
      return zelmo::Status{zelmo::Error::DiskWriteError, std::string(written)};
    }
    if (progress != nullptr) progress->Add(n);
  }
  return reader.LastError();
}

// The container the user named, opened, or the failure reported.
std::optional<zelmo::Container> OpenContainer(const std::string& given) {
  if (std::optional<std::string> problem = CheckInput(given, Wanted::Container)) {
    FailWith(*problem);
    return std::nullopt;
  }
  auto container = zelmo::Container::Open(given);
  if (!container) {
    Fail(container.status());
    return std::nullopt;
  }
  return std::move(container.value());
}

void ListOne(const zelmo::Container& container) {
  Out(ListLine("Nr.", "Name", "Größe", "Offset"));
  std::uint64_t total = 0;
  for (const zelmo::Entry& e : container.Entries()) {
    Out(ListLine(Number(e.number), Shown(e.name), Number(e.size), Number(e.offset)));
    total += e.size;
  }
  const std::size_t count = container.Entries().size();
  Out(Number(count) + (count == 1 ? " Datei, " : " Dateien, ") + Number(total) + " Bytes\n");
}

}  // namespace

int ListCommand(const Arguments& args) {
  if (int rc = Operands("list", args, 1, SIZE_MAX, "CONTAINER")) return rc;
  // Several containers one after the other, each under its name as ls shows folders; one
  // that cannot be opened does not keep the others from being shown.
  const bool several = args.operands.size() > 1;
  int status = kSucceeded;
  bool first = true;
  for (const std::string& given : args.operands) {
    std::optional<zelmo::Container> container = OpenContainer(given);
    if (!container) {
      status = kFailed;
      continue;
    }
    if (several) Out((first ? "" : "\n") + given + ":\n");
    first = false;
    ListOne(*container);
  }
  return status;
}

int CatCommand(const Arguments& args) {
  if (int rc = Operands("cat", args, 2, SIZE_MAX, args.operands.empty() ? "CONTAINER" : "NAME"))
    return rc;
  std::optional<zelmo::Container> container = OpenContainer(args.operands[0]);
  if (!container) return kFailed;
  // In the order named, as cat writes files; a name the container lacks is reported and the
  // others are still written.
  std::vector<const zelmo::Entry*> entries;
  std::uint64_t total = 0;
  bool missing = false;
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    const zelmo::Entry* entry = FindEntry(container->Entries(), args.operands[i], args.operands[0]);
    if (entry == nullptr) {
      missing = true;
      continue;
    }
    entries.push_back(entry);
    total += entry->size;
  }
  Progress progress(total);
  for (const zelmo::Entry* entry : entries) {
    auto reader = container->OpenEntryAt(entry->number);
    if (!reader) return Fail(reader.status());
    int writeError = 0;
    if (zelmo::Status s =
            CopyEntry(*reader, STDOUT_FILENO, "Standardausgabe", &progress, &writeError);
        !s.ok()) {
      if (writeError == 0) return Fail(s);
      // Said once, by the end of the program, as for every command.
      NoteOutputFailure(writeError);
      return kFailed;
    }
  }
  return missing ? kFailed : kSucceeded;
}

namespace {

// One folder that files are written into, by names that are single components only.
class Folder {
 public:
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  zelmo::Status Open(const std::string& path) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) return {};
    const int code =
        errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound : dos::IoCodeFromErrno(errno);
    // The library's text shows only the folder part of the path it is given.
    return zelmo::Status{static_cast<zelmo::Error>(code), path + "/"};
  }
  bool Exists(const std::string& name) const {
    struct stat st {};
    return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  }
  const std::string& Path() const { return path_; }
  std::string Shown(const std::string& name) const {
    return path_ == "." ? name : path_ + "/" + name;
  }
  int Fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// The file being written beside the target, which takes the target's name only when it is
// whole (see dos/scratch_files.h). An entry up to kUnnamedUpTo is written into an unnamed file
// where the folder's file system has them: the fewest system calls, and nothing to remove after any
// end of the run. A larger one is written under a name of its own: its few more calls do not count
// beside its bytes, and a long run shows its progress and the room it takes as a file that grows.
// Removed again unless it was put in place.
class PendingFile {
 public:
  explicit PendingFile(const Folder& folder) : folder_(folder) {}
  ~PendingFile() {
    if (!name_.empty()) ::unlinkat(folder_.Fd(), name_.c_str(), 0);
    dos::ForgetScratch(slot_);
    if (fd_ >= 0) ::close(fd_);
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Exclusive and never through a link: the file is ours alone. 0666 and the umask.
  int Create(const std::string& target, std::uint64_t size) {
    if (size <= kUnnamedUpTo) {
      fd_ = dos::CreateUnnamedBeside(folder_.Fd());
      if (fd_ >= 0) return 0;
    }
    const int err = dos::CreateScratchBeside(folder_.Fd(), ".", target, &fd_, &name_, &slot_);
    return err == 0 ? 0 : dos::IoCodeFromErrno(err);
  }
  int Fd() const { return fd_; }

  // Gives the file the target's name, then closes it: until then the lock of a named one tells
  // other runs that it is in use. Without replace an existing target stays and the answer is
  // EEXIST's code through existed.
  int PutInPlace(const std::string& target, bool replace, bool* existed) {
    *existed = false;
    const int err =
        name_.empty() ? PutUnnamedInPlace(target, replace) : PutNamedInPlace(target, replace);
    if (err != 0) {
      *existed = err == EEXIST;
      return dos::IoCodeFromErrno(err);
    }
    name_.clear();
    dos::ForgetScratch(slot_);
    slot_ = -1;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) != 0 ? dos::kDiskWriteError : 0;
  }

 private:
  int PutUnnamedInPlace(const std::string& target, bool replace) {
    const int err = dos::LinkUnnamed(fd_, folder_.Fd(), target.c_str());
    if (err != EEXIST || !replace) return err;
    return dos::ReplaceWithUnnamed(fd_, folder_.Fd(), ".", target.c_str());
  }

  int PutNamedInPlace(const std::string& target, bool replace) {
    int rc = 0;
    if (replace) {
      rc = ::renameat(folder_.Fd(), name_.c_str(), folder_.Fd(), target.c_str());
    } else {
      rc = ::renameat2(folder_.Fd(), name_.c_str(), folder_.Fd(), target.c_str(), RENAME_NOREPLACE);
      if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link fails on an existing name
        // just as well.
        rc = ::linkat(folder_.Fd(), name_.c_str(), folder_.Fd(), target.c_str(), 0);
        if (rc == 0) ::unlinkat(folder_.Fd(), name_.c_str(), 0);
      }
    }
    return rc == 0 ? 0 : errno;
  }

  const Folder& folder_;
  std::string name_;
  int fd_ = -1;
  int slot_ = -1;
};

std::string AlreadyThere(const std::string& shown) {
  return "Datei " + shown + " besteht bereits und wird nicht ersetzt (ersetzen mit --force).\n";
}

}  // namespace

int ExtractCommand(const Arguments& args) {
  // Nothing half-written stays behind when the user stops the run (only the writing commands
  // take the terminating signals: mount leaves them to its own unmounting).
  dos::RemoveScratchOnSignal();
  dos::EndRunWithCommit();
  if (int rc = Operands("extract", args, 1, SIZE_MAX, "CONTAINER")) return rc;
  const std::string& given = args.operands[0];
  std::optional<zelmo::Container> container = OpenContainer(given);
  if (!container) return kFailed;
  const std::string folderGiven = args.folder.value_or(".");
  if (std::optional<std::string> problem = CheckFolder(folderGiven)) return FailWith(*problem);
  Folder folder;
  if (zelmo::Status s = folder.Open(folderGiven); !s.ok()) return Fail(s);

  // As tar does: a name the container lacks is reported, what it has is still written, and
  // the run ends as a failure.
  std::vector<const zelmo::Entry*> chosen;
  std::vector<std::string> missing;  // said last, after what was written
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    std::string problem;
    if (const zelmo::Entry* e =
            LookUpEntry(container->Entries(), args.operands[i], given, &problem))
      chosen.push_back(e);
    else
      missing.push_back(problem);
  }
  if (args.operands.size() == 1)
    for (const zelmo::Entry& e : container->Entries()) chosen.push_back(&e);

  std::uint64_t total = 0;
  std::set<std::string> targets;
  for (const zelmo::Entry* e : chosen) {
    total += e->size;
    targets.insert(StoredNameToHost(e->name));
  }
  // What a killed run on the same files left behind goes first; a run still going keeps its.
  dos::RemoveStaleScratch(folder.Fd(), ".", [&targets](std::string_view target) {
    return targets.count(std::string(target)) != 0;
  });
  Progress progress(total);
  bool failed = !missing.empty();
  std::set<std::string> written;
  std::set<const zelmo::Entry*> done;
  const std::size_t toWrite = std::set<const zelmo::Entry*>(chosen.begin(), chosen.end()).size();
  for (const zelmo::Entry* e : chosen) {
    if (!done.insert(e).second) continue;  // the same entry named twice
    const bool lastToWrite = done.size() == toWrite;
    const std::string number = Number(e->number);
    if (!IsExtractableName(e->name)) {
      Err("Eintrag " + number + ": gespeicherter Name \"" + Shown(e->name) +
          "\" ist kein einfacher 8.3-Name; nicht geschrieben.\n");
      failed = true;
      continue;
    }
    const std::string host = StoredNameToHost(e->name);
    const std::string shown = folder.Shown(host);
    if (!written.insert(host).second) {
      Err("Eintrag " + number + ": Datei " + shown +
          " kam schon mit einem früheren Eintrag; nicht geschrieben.\n");
      failed = true;
      continue;
    }
    // A small entry is linked into place from an unnamed file, which refuses an existing
    // target by itself (existed, below); a larger one is not written in vain.
    if (!args.force && e->size > kUnnamedUpTo && folder.Exists(host)) {
      Err(AlreadyThere(shown));
      failed = true;
      continue;
    }
    auto reader = container->OpenEntryAt(e->number);
    if (!reader) {
      Fail(reader.status());
      failed = true;
      continue;
    }
    PendingFile out(folder);
    if (int rc = out.Create(host, e->size)) {
      Fail(zelmo::Status{static_cast<zelmo::Error>(rc), shown});
      failed = true;
      continue;
    }
    if (zelmo::Status s = CopyEntry(*reader, out.Fd(), shown, &progress); !s.ok()) {
      Fail(s);
      failed = true;
      continue;
    }
    bool existed = false;
    // The last file in place ends the run as a success whatever signal comes. An earlier one
    // needs no hold: its name appears in one step (a link or a rename), and a signal before or
    // after that step ends the run by the signal either way.
    std::optional<dos::CommitHold> commit;
    if (lastToWrite) commit.emplace();
    const int put = out.PutInPlace(host, args.force, &existed);
    if (put == 0 && commit) commit->Committed();
    if (int rc = put) {
      if (existed)
        Err(AlreadyThere(shown));
      else
        Fail(zelmo::Status{static_cast<zelmo::Error>(rc), shown});
      failed = true;
      continue;
    }
    if (args.verbose) Out(Shown(e->name) + " -> " + shown + "\n");
  }
  for (const std::string& problem : missing) FailWith(problem);
  return failed ? kFailed : kSucceeded;
}

}  // namespace cli
