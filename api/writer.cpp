// Writing a container in process: the records the editor's build writes as header files, the
// packed files behind them, and for the KEY form the key header and the XOR of the rest,
// into a new file that replaces the target only when it is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <system_error>

#include "container/container_format.h"
#include "container/key_head.h"
#include "container_file.h"
#include "container_output.h"
#include "doscore/cp437.h"
#include "doscore/dos_name.h"
#include "doscore/scratch_file.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

namespace {

using detail::FromErrno;
using detail::IoError;
using doscore::IoDirection;

constexpr std::size_t kMaxItems = 999;  // the build numbers its header files with three digits
constexpr std::size_t kOutBuffer = 1 << 20;

IoError OpenRead(const std::filesystem::path& path, int* fd) {
  int f;
  do {
    f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (f < 0 && errno == EINTR);
  if (f < 0) return FromErrno(errno, IoDirection::None, path);
  *fd = f;
  return {};
}

// The file a link names, followed to its end as cp does: the link stays, and the new
// container replaces the file it points to. A link that points nowhere names the file to
// make.
std::filesystem::path FollowLinks(std::filesystem::path target) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return target;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;  // a loop: the rename then fails as any write into it would
}

// The new file beside the target, under a name that tells whose it is (see
// dos/scratch_files.h); closed and removed again unless Commit ran. A stale one of a killed
// run on the same target goes first.
class TempOutput {
 public:
  explicit TempOutput(const std::filesystem::path& target)
      : target_(FollowLinks(target)), name_(target_.filename().string()) {}
  ~TempOutput() {
    if (!path_.empty()) ::unlinkat(dirfd_, path_.c_str(), 0);
    Forget();
    if (fd_ >= 0) ::close(fd_);
    if (dirfd_ >= 0) ::close(dirfd_);
  }
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;

  IoError Create() {
    const std::filesystem::path folder =
        target_.parent_path().empty() ? "." : target_.parent_path();
    dirfd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd_ < 0) return FromErrno(errno, IoDirection::Write, folder / name_);
    doscore::RemoveStaleScratch(dirfd_, "", [this](std::string_view t) { return t == name_; });
    if (int err = doscore::CreateScratchBeside(dirfd_, "", name_, notes_, &fd_, &path_, &slot_))
      return FromErrno(err, IoDirection::Write);
    KeepWhatTheUserSet();
    return {};
  }

  IoError Write(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t whole = count;
    while (count > 0) {
      const ssize_t n = ::write(fd_, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      // A write that stores nothing and names no error: the disk is full.
      if (n <= 0) return FromErrno(n < 0 ? errno : ENOSPC, IoDirection::Write);
      bytes += n;
      count -= static_cast<std::size_t>(n);
    }
    Wrote(whole);
    return {};
  }

  // The whole file's room in one piece, before it is written: the disk then takes it in
  // long runs. Only a hint; the size stays as written, and a full disk still fails a write.
  void Reserve(std::uint64_t bytes) {
    (void)!::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
  }

  // bytes more were put into the file behind the earlier ones (by write or by the kernel's
  // copy). They start on their way to the disk at once, so that the flush of Commit waits
  // for little more than the last of them.
  void Wrote(std::uint64_t bytes) {
    if (bytes == 0) return;  // a length of 0 would mean all up to the end
    (void)!::sync_file_range(fd_, static_cast<off_t>(position_), static_cast<off_t>(bytes),
                             SYNC_FILE_RANGE_WRITE);
    position_ += bytes;
  }

  int Fd() const { return fd_; }

  // On the disk before it replaces the old container: after a crash there is the old one or
  // the new one, never a new name on lost data.
  IoError Sync() {
    if (::fsync(fd_) != 0) return FromErrno(errno, IoDirection::Write);
    return {};
  }

  // Closed only after the rename, so that its lock tells every other run until then that the
  // file is in use.
  IoError Commit() {
    if (::renameat(dirfd_, path_.c_str(), dirfd_, name_.c_str()) != 0)
      return FromErrno(errno, IoDirection::Write);
    path_.clear();
    Forget();
    const int f = fd_;
    fd_ = -1;
    if (::close(f) != 0) return FromErrno(errno, IoDirection::Write);
    return {};
  }

 private:
  void Forget() {
    if (notes_ != nullptr && slot_ >= 0) notes_->forget(slot_);
    slot_ = -1;
  }

  // A container that is replaced keeps its mode, and its owner and group where this
  // process may give them; a new one gets 0666 and the umask.
  void KeepWhatTheUserSet() {
    struct stat old {};
    if (::fstatat(dirfd_, name_.c_str(), &old, 0) != 0 || !S_ISREG(old.st_mode)) return;
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0)
      (void)!::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd_, old.st_mode & 07777);
  }

  std::filesystem::path target_;
  std::string name_;  // the target's name in its folder
  std::string path_;  // the temporary file's name in that folder, while it exists
  int dirfd_ = -1;
  int fd_ = -1;
  const doscore::ScratchNotes* notes_ = detail::TemporaryFileNotes();
  int slot_ = -1;               // in notes_, while the temporary file exists
  std::uint64_t position_ = 0;  // bytes written so far
};

// Collects the plain container's bytes and writes them in large blocks, XORed with the key in
// the KEY form; bytes that need no change move from file to file in the kernel.
class Sink {
 public:
  Sink(TempOutput& out, std::uint8_t key, const detail::OutputPlan& plan, std::uint64_t fileSize)
      : out_(out), key_(key), buffer_(kOutBuffer), progress_(plan.progress), fileSize_(fileSize) {}

  IoError Put(const container::HeaderRecord& record) {
    return PutBytes(record.data(), record.size());
  }

  IoError PutBytes(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
      if (used_ == kOutBuffer)
        if (auto rc = Flush()) return rc;
      const std::size_t n = std::min(count, kOutBuffer - used_);
      std::memcpy(buffer_.data() + used_, bytes, n);
      used_ += n;
      bytes += n;
      count -= n;
    }
    return {};
  }

  // Appends exactly size bytes of the open file fd; a file that is shorter or longer than
  // it was when measured is a read error, since the headers already promised its size.
  // *failedOn tells a failure to write apart from one to read.
  IoError PutFile(int fd, std::uint64_t size, IoDirection* failedOn) {
    std::uint64_t got = 0;
    *failedOn = IoDirection::Read;
    for (;;) {
      if (used_ == kOutBuffer) {
        if (auto rc = Flush()) {
          *failedOn = IoDirection::Write;
          return rc;
        }
      }
      const std::size_t room = kOutBuffer - used_;
      const ssize_t n = ::read(fd, buffer_.data() + used_, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FromErrno(errno, IoDirection::Read);
      if (n == 0) break;
      used_ += static_cast<std::size_t>(n);
      got += static_cast<std::uint64_t>(n);
      if (got > size) return {Code(Error::DiskReadError), 0};
    }
    return got == size ? IoError{} : IoError{Code(Error::DiskReadError), 0};
  }

  // Appends count bytes of the plain container old at plainOffset. Under the same key the
  // stored bytes are the new ones already: the kernel copies them (copy_file_range) without
  // their passing through here; else they are read, decrypted and encrypted anew.
  IoError PutOld(const detail::ContainerFile& old, std::uint64_t plainOffset, std::uint64_t count,
                 IoDirection* failedOn) {
    *failedOn = IoDirection::Read;
    if (old.key == key_ && copyInKernel_) {
      if (used_ > 0)
        if (auto rc = Flush()) {
          *failedOn = IoDirection::Write;
          return rc;
        }
      auto in = static_cast<off_t>(old.base + plainOffset);
      while (count > 0) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyPiece));
        const ssize_t n = ::copy_file_range(old.fd, &in, out_.Fd(), nullptr, piece, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                      errno == EBADF)) {
          copyInKernel_ = false;  // this file system cannot: the bytes pass through here
          break;
        }
        if (n < 0) {
          if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) *failedOn = IoDirection::Write;
          return FromErrno(errno, *failedOn);
        }
        if (n == 0) return {Code(Error::Truncated), 0};  // the old container was cut meanwhile
        count -= static_cast<std::uint64_t>(n);
        out_.Wrote(static_cast<std::uint64_t>(n));
        written_ += static_cast<std::uint64_t>(n);
        if (written_ != fileSize_)
          if (auto rc = Tell()) return rc;
      }
      if (count == 0) return {};
      plainOffset = static_cast<std::uint64_t>(in) - old.base;
    }
    while (count > 0) {
      if (used_ == kOutBuffer) {
        if (auto rc = Flush()) {
          *failedOn = IoDirection::Write;
          return rc;
        }
      }
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(count, kOutBuffer - used_));
      if (auto rc = old.ReadPlain(plainOffset, buffer_.data() + used_, n)) return rc;
      used_ += n;
      plainOffset += n;
      count -= n;
    }
    return {};
  }

  // Writes what is collected; told tells the caller's progress function of it, which may
  // answer that the write is to stop.
  IoError Flush(bool told = true) {
    detail::Decrypt(buffer_.data(), used_, key_);
    const IoError rc = out_.Write(buffer_.data(), used_);
    written_ += used_;
    used_ = 0;
    // The complete container is told of by the caller of Tell, once it is on the disk.
    if (rc || !told || written_ == fileSize_) return rc;
    return Tell();
  }

  IoError Tell() const {
    if (progress_ && !progress_(written_, fileSize_)) return {Code(Error::Cancelled), 0};
    return {};
  }

 private:
  static constexpr std::uint64_t kCopyPiece = 8u << 20;  // between two reports of progress

  TempOutput& out_;
  std::uint8_t key_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  const std::function<bool(std::uint64_t, std::uint64_t)>& progress_;
  std::uint64_t fileSize_;
  std::uint64_t written_ = 0;  // of the plain part, after the key header
  bool copyInKernel_ = true;
};

// name in code page 437, or the refusal of a UTF-8 name code page 437 cannot spell.
Status StoredForm(std::string_view name, NameEncoding encoding, std::string* stored) {
  if (encoding == NameEncoding::Cp437) {
    *stored = std::string(name);
    return {};
  }
  return Utf8ToCp437(name, stored);
}

// The name an item is stored under: the one it gives, or for none its host file's own name
// (UTF-8) in code page 437 and the DOS upper case, as the edit dialog and `zelmo pack` store
// it. *subject: what a refusal of it names.
Status StoredNameOf(const PackItem& item, NameEncoding encoding, std::string* stored,
                    std::string* subject) {
  if (!item.storedName.empty()) {
    *subject = item.storedName;
    return StoredForm(item.storedName, encoding, stored);
  }
  *subject = item.hostFile.filename().string();
  if (Status s = Utf8ToCp437(*subject, stored); !s.ok()) return s;
  *stored = doscore::Cp437UpperCase(*stored);
  return {};
}

// The place of the first stored name that an earlier one already has, compared as the
// reader's lookup compares names (ignoring case): its entry could never be found by name.
// stored.size() when each is unique.
std::size_t FirstDuplicate(const std::vector<std::string>& stored) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (!seen.insert(doscore::Cp437UpperCase(stored[i])).second) return i;
  return stored.size();
}

}  // namespace

Status WriteContainer(const std::filesystem::path& target, const PackItem* itemArray,
                      std::size_t count, const WriteOptions& options) {
  const std::span<const PackItem> items(itemArray, count);
  if (items.size() > kMaxItems) return Status(Error::TooManyFiles, target.string());
  // Without a name of its own the container is named after the target's file name, spelled
  // as the stored names are: in UTF-8 it is converted like them.
  const std::string given =
      options.containerName.empty() ? target.filename().string() : options.containerName;
  std::string containerName;
  if (Status s = StoredForm(given, options.names, &containerName); !s.ok()) return s;
  if (!doscore::IsValidDosName(containerName)) return Status(Error::InvalidName, given);
  std::vector<std::string> stored(items.size());
  std::vector<std::string> subjects(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Status s = StoredNameOf(items[i], options.names, &stored[i], &subjects[i]); !s.ok())
      return s;
    if (!doscore::IsValidDosName(stored[i])) return Status(Error::InvalidName, subjects[i]);
  }
  if (const std::size_t twice = FirstDuplicate(stored); twice < items.size())
    return Status(Error::DuplicateName, subjects[twice]);

  std::vector<detail::OutputEntry> entries(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::uint64_t size = 0;
    if (auto rc = detail::MeasureFile(items[i].hostFile, &size))
      return detail::Failure(rc, items[i].hostFile.string());
    // Past the format's limit at once; CheckSize names it for the sum.
    if (size >= container::kContainerLimit) return Status(Error::TooLarge, target.string());
    entries[i].stored = std::move(stored[i]);
    entries[i].size = static_cast<std::uint32_t>(size);
    entries[i].hostFile = items[i].hostFile;
    entries[i].subject = items[i].hostFile.string();
  }
  detail::OutputPlan plan;
  plan.containerName = std::move(containerName);
  plan.form = options.form;
  plan.key = options.key;
  plan.progress = options.progress;
  return detail::WriteEntries(target, entries, plan);
}

namespace detail {

IoError MeasureFile(const std::filesystem::path& path, std::uint64_t* size) {
  int fd = -1;
  if (auto rc = OpenRead(path, &fd)) return rc;
  struct stat st {};
  IoError rc;
  if (::fstat(fd, &st) != 0)
    rc = FromErrno(errno, IoDirection::None);
  else if (!S_ISREG(st.st_mode))
    rc = detail::NotAFile(fd, st.st_mode);
  else
    *size = static_cast<std::uint64_t>(st.st_size);
  ::close(fd);
  return rc;
}

Status CheckSize(const std::filesystem::path& target, const std::vector<OutputEntry>& entries,
                 Form form, std::uint64_t* total) {
  std::uint64_t sum = container::kHeaderRecordSize;
  for (const OutputEntry& e : entries) sum += 2 * container::kHeaderRecordSize + e.size;
  // The format's positions are signed 32-bit values: every reader relies on a container
  // below 2 GiB, the key header included.
  if (sum + (form == Form::Key ? container::kHeaderRecordSize : 0) >= container::kContainerLimit)
    return Status(Error::TooLarge, target.string());
  *total = sum;
  return {};
}

Status WriteEntries(const std::filesystem::path& target, const std::vector<OutputEntry>& entries,
                    const OutputPlan& plan) {
  if (entries.size() > kMaxItems) return Status(Error::TooManyFiles, target.string());
  std::uint64_t total = 0;
  if (Status s = CheckSize(target, entries, plan.form, &total); !s.ok()) return s;
  const bool encrypted = plan.form == Form::Key;

  TempOutput out(target);
  if (auto rc = out.Create()) return detail::Failure(rc, target.string());
  out.Reserve(total + (encrypted ? container::kHeaderRecordSize : 0));
  if (encrypted)
    if (auto rc = out.Write(container::KeyHead::Make(plan.key).Serialise().data(),
                            container::kHeaderRecordSize))
      return detail::Failure(rc, target.string());
  Sink sink(out, encrypted ? plan.key : 0, plan, total);
  // A failure to write, and a cancel, name the container that stays as it was.
  auto failed = [&](IoError rc) { return detail::Failure(rc, target.string()); };

  const auto n = static_cast<std::uint32_t>(entries.size());
  if (auto rc =
          sink.Put(container::MainHead::Make(plan.containerName, static_cast<std::uint32_t>(total),
                                             static_cast<std::uint16_t>(n))
                       .Serialise()))
    return failed(rc);
  std::uint32_t before = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    const std::uint32_t offset = container::EntryOffset(n, i, before);
    if (auto rc = sink.Put(container::MainFoll::Make(static_cast<std::uint16_t>(i),
                                                     entries[i - 1].stored, offset, i == n)
                               .Serialise()))
      return failed(rc);
    before += entries[i - 1].size;
  }
  // Unchanged entries that lay one after another in the old container are copied as one run.
  std::uint64_t runStart = 0;
  std::uint64_t runLength = 0;
  auto copyRun = [&]() -> Status {
    if (runLength == 0) return {};
    IoDirection failedOn = IoDirection::Read;
    const IoError rc = sink.PutOld(*plan.old, runStart, runLength, &failedOn);
    runLength = 0;
    if (rc && failedOn != IoDirection::Write && rc.code != Code(Error::Cancelled))
      return detail::Failure(rc, plan.old->path.string());
    if (rc) return failed(rc);
    return {};
  };
  for (const OutputEntry& e : entries) {
    const std::uint64_t head = container::kHeaderRecordSize;
    if (e.source == OutputEntry::Source::Old && e.withHead) {
      if (runLength > 0 && runStart + runLength == e.oldOffset) {
        runLength += head + e.size;
        continue;
      }
      if (Status s = copyRun(); !s.ok()) return s;
      runStart = e.oldOffset;
      runLength = head + e.size;
      continue;
    }
    if (Status s = copyRun(); !s.ok()) return s;
    if (auto rc = sink.Put(container::SubHead::Make(e.stored, e.size).Serialise()))
      return failed(rc);
    switch (e.source) {
      case OutputEntry::Source::Old:  // renamed: its data alone
        runStart = e.oldOffset + head;
        runLength = e.size;
        if (Status s = copyRun(); !s.ok()) return s;
        break;
      case OutputEntry::Source::Memory:
        if (auto rc = sink.PutBytes(reinterpret_cast<const std::uint8_t*>(e.bytes->data()),
                                    e.bytes->size()))
          return failed(rc);
        break;
      case OutputEntry::Source::HostFile: {
        int fd = -1;
        if (auto rc = OpenRead(e.hostFile, &fd)) return detail::Failure(rc, e.subject);
        IoDirection failedOn = IoDirection::Read;
        const IoError rc = sink.PutFile(fd, e.size, &failedOn);
        ::close(fd);
        if (rc && failedOn == IoDirection::Write) return failed(rc);
        if (rc) return detail::Failure(rc, e.subject);
        break;
      }
    }
  }
  if (Status s = copyRun(); !s.ok()) return s;
  // The last block is told of once it is on the disk, the moment before it replaces the
  // target: a stop asked for while the data was flushed still keeps the old container.
  if (auto rc = sink.Flush(false)) return failed(rc);
  if (auto rc = out.Sync()) return failed(rc);
  if (auto rc = sink.Tell()) return failed(rc);
  if (auto rc = out.Commit()) return failed(rc);
  return {};
}

}  // namespace detail

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
