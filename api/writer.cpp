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

// Size of a regular file that opens for reading.
IoError Measure(const std::filesystem::path& path, std::uint64_t* size) {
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
    while (count > 0) {
      const ssize_t n = ::write(fd_, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      // A write that stores nothing and names no error: the disk is full.
      if (n <= 0) return FromErrno(n < 0 ? errno : ENOSPC, IoDirection::Write);
      bytes += n;
      count -= static_cast<std::size_t>(n);
    }
    return {};
  }

  IoError Commit() {
    // On the disk before it replaces the old container: after a crash there is the old one
    // or the new one, never a new name on lost data. Closed only after the rename, so that
    // its lock tells every other run until then that the file is in use.
    if (::fsync(fd_) != 0) return FromErrno(errno, IoDirection::Write);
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
  int slot_ = -1;  // in notes_, while the temporary file exists
};

// Collects the plain container's bytes and writes them in large blocks, XORed with the key in
// the KEY form.
class Sink {
 public:
  Sink(TempOutput& out, std::uint8_t key, const WriteOptions& options, std::uint64_t fileSize)
      : out_(out),
        key_(key),
        buffer_(kOutBuffer),
        progress_(options.progress),
        fileSize_(fileSize) {}

  IoError Put(const container::HeaderRecord& record) {
    if (kOutBuffer - used_ < record.size())
      if (auto rc = Flush()) return rc;
    std::memcpy(buffer_.data() + used_, record.data(), record.size());
    used_ += record.size();
    return {};
  }

  // Appends exactly size bytes of the open file fd; a file that is shorter or longer than
  // it was when measured is a read error, since the headers already promised its size.
  // A failure to write is told apart by writing.
  IoError PutFile(int fd, std::uint64_t size, bool* writing) {
    std::uint64_t got = 0;
    *writing = false;
    for (;;) {
      if (used_ == kOutBuffer) {
        if (auto rc = Flush()) {
          *writing = true;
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

  IoError Flush() {
    detail::Decrypt(buffer_.data(), used_, key_);
    const IoError rc = out_.Write(buffer_.data(), used_);
    written_ += used_;
    used_ = 0;
    if (!rc && progress_) progress_(written_, fileSize_);
    return rc;
  }

 private:
  TempOutput& out_;
  std::uint8_t key_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  const std::function<void(std::uint64_t, std::uint64_t)>& progress_;
  std::uint64_t fileSize_;
  std::uint64_t written_ = 0;  // of the plain part, after the key header
};

Status Refuse(Error code, std::string subject) { return Status(code, std::move(subject)); }
Status Refuse(IoError step, std::string subject) {
  return detail::Failure(step, std::move(subject));
}

// name in code page 437, or the refusal of a UTF-8 name code page 437 cannot spell.
Status StoredForm(std::string_view name, NameEncoding encoding, std::string* stored) {
  if (encoding == NameEncoding::Cp437) {
    *stored = std::string(name);
    return {};
  }
  return Utf8ToCp437(name, stored);
}

// The place of the first stored name that an earlier one already has, compared as the
// reader's lookup compares names (ignoring the case of a-z): its entry could never be found
// by name. stored.size() when each is unique.
std::size_t FirstDuplicate(const std::vector<std::string>& stored) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::string key = stored[i];
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!seen.insert(std::move(key)).second) return i;
  }
  return stored.size();
}

}  // namespace

Status WriteContainer(const std::filesystem::path& target, std::span<const PackItem> items,
                      const WriteOptions& options) {
  if (items.size() > kMaxItems) return Refuse(Error::TooManyFiles, target.string());
  // The target's own file name is stored as its bytes spell it.
  const bool named = !options.containerName.empty();
  std::string containerName = target.filename().string();
  if (named)
    if (Status s = StoredForm(options.containerName, options.names, &containerName); !s.ok())
      return s;
  if (!doscore::IsValidDosName(containerName))
    return Refuse(Error::InvalidName, named ? options.containerName : containerName);
  std::vector<std::string> stored(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Status s = StoredForm(items[i].storedName, options.names, &stored[i]); !s.ok()) return s;
    if (!doscore::IsValidDosName(stored[i])) return Refuse(Error::InvalidName, items[i].storedName);
  }
  if (const std::size_t twice = FirstDuplicate(stored); twice < items.size())
    return Refuse(Error::DuplicateName, items[twice].storedName);

  std::vector<std::uint64_t> sizes(items.size());
  std::uint64_t total = container::kHeaderRecordSize;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (auto rc = Measure(items[i].hostFile, &sizes[i]))
      return Refuse(rc, items[i].hostFile.string());
    total += 2 * container::kHeaderRecordSize + sizes[i];
  }
  // The format's positions are signed 32-bit values: every reader relies on a container
  // below 2 GiB, the key header included.
  const bool encrypted = options.form == Form::Key;
  if (total + (encrypted ? container::kHeaderRecordSize : 0) >= container::kContainerLimit)
    return Refuse(Error::TooLarge, target.string());

  TempOutput out(target);
  if (auto rc = out.Create()) return Refuse(rc, target.string());
  if (encrypted)
    if (auto rc = out.Write(container::KeyHead::Make(options.key).Serialise().data(),
                            container::kHeaderRecordSize))
      return Refuse(rc, target.string());
  Sink sink(out, encrypted ? options.key : 0, options, total);
  auto failed = [&](IoError rc) { return Refuse(rc, target.string()); };

  const auto n = static_cast<std::uint32_t>(items.size());
  if (auto rc = sink.Put(container::MainHead::Make(containerName, static_cast<std::uint32_t>(total),
                                                   static_cast<std::uint16_t>(n))
                             .Serialise()))
    return failed(rc);
  std::uint32_t before = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    const std::uint32_t offset = container::EntryOffset(n, i, before);
    if (auto rc = sink.Put(
            container::MainFoll::Make(static_cast<std::uint16_t>(i), stored[i - 1], offset, i == n)
                .Serialise()))
      return failed(rc);
    before += static_cast<std::uint32_t>(sizes[i - 1]);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (auto rc = sink.Put(
            container::SubHead::Make(stored[i], static_cast<std::uint32_t>(sizes[i])).Serialise()))
      return failed(rc);
    int fd = -1;
    if (auto rc = OpenRead(items[i].hostFile, &fd)) return Refuse(rc, items[i].hostFile.string());
    bool writing = false;
    const IoError rc = sink.PutFile(fd, sizes[i], &writing);
    ::close(fd);
    if (rc && writing) return failed(rc);
    if (rc) return Refuse(rc, items[i].hostFile.string());
  }
  if (auto rc = sink.Flush()) return failed(rc);
  if (auto rc = out.Commit()) return failed(rc);
  return {};
}

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
