// Writing a container in process: the records the editor's build writes as header files, the
// packed files behind them, and for the KEY form the key header and the XOR of the rest,
// into a new file that replaces the target only when it is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "container/container_format.h"
#include "container/key_file.h"
#include "container_file.h"
#include "dos/dos_file.h"
#include "dos/dos_search.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {

namespace {

constexpr std::size_t kMaxItems = 999;  // the build numbers its header files with three digits
constexpr std::size_t kOutBuffer = 1 << 20;

int OpenRead(const std::filesystem::path& path, int* fd) {
  int f;
  do {
    f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (f < 0 && errno == EINTR);
  if (f < 0) return dos::IoCodeFromErrno(errno);
  *fd = f;
  return 0;
}

// Size of a regular file that opens for reading.
int Measure(const std::filesystem::path& path, std::uint64_t* size) {
  int fd = -1;
  if (int rc = OpenRead(path, &fd)) return rc;
  struct stat st {};
  int rc = 0;
  if (::fstat(fd, &st) != 0)
    rc = dos::IoCodeFromErrno(errno);
  else if (!S_ISREG(st.st_mode))
    rc = Code(Error::AccessDenied);
  else
    *size = static_cast<std::uint64_t>(st.st_size);
  ::close(fd);
  return rc;
}

// The new file beside the target; closed and removed again unless Commit ran.
class TempOutput {
 public:
  explicit TempOutput(const std::filesystem::path& target) : target_(target) {}
  ~TempOutput() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;

  int Create() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[24];
      std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
      std::filesystem::path candidate = target_;
      candidate += suffix;
      // 0666 and the process's umask, as for any file the program creates.
      const int f = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (f >= 0) {
        fd_ = f;
        path_ = candidate;
        return 0;
      }
      if (errno != EEXIST && errno != EINTR) return dos::IoCodeFromErrno(errno);
    }
    return Code(Error::AccessDenied);
  }

  int Write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
      const ssize_t n = ::write(fd_, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Code(Error::DiskWriteError);
      bytes += n;
      count -= static_cast<std::size_t>(n);
    }
    return 0;
  }

  int Commit() {
    const int f = fd_;
    fd_ = -1;
    // On the disk before it replaces the old container: after a crash there is the old one
    // or the new one, never a new name on lost data.
    if (::fsync(f) != 0) {
      ::close(f);
      return Code(Error::DiskWriteError);
    }
    if (::close(f) != 0) return Code(Error::DiskWriteError);
    if (::rename(path_.c_str(), target_.c_str()) != 0) return dos::IoCodeFromErrno(errno);
    path_.clear();
    return 0;
  }

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  int fd_ = -1;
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

  int Put(const container::HeaderRecord& record) {
    if (kOutBuffer - used_ < record.size())
      if (int rc = Flush()) return rc;
    std::memcpy(buffer_.data() + used_, record.data(), record.size());
    used_ += record.size();
    return 0;
  }

  // Appends exactly size bytes of the open file fd; a file that is shorter or longer than
  // it was when measured is a read error, since the headers already promised its size.
  int PutFile(int fd, std::uint64_t size) {
    std::uint64_t got = 0;
    for (;;) {
      if (used_ == kOutBuffer)
        if (int rc = Flush()) return rc;
      const std::size_t room = kOutBuffer - used_;
      const ssize_t n = ::read(fd, buffer_.data() + used_, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Code(Error::DiskReadError);
      if (n == 0) break;
      used_ += static_cast<std::size_t>(n);
      got += static_cast<std::uint64_t>(n);
      if (got > size) return Code(Error::DiskReadError);
    }
    return got == size ? 0 : Code(Error::DiskReadError);
  }

  int Flush() {
    detail::Decrypt(buffer_.data(), used_, key_);
    const int rc = out_.Write(buffer_.data(), used_);
    written_ += used_;
    used_ = 0;
    if (rc == 0 && progress_) progress_(written_, fileSize_);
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

Status Refuse(Error code, std::string file) { return Status{code, std::move(file)}; }

// The first stored name that an earlier item already has, compared as the reader's lookup
// compares names (ignoring the case of a-z): its entry could never be found by name.
const PackItem* FirstDuplicate(std::span<const PackItem> items) {
  std::set<std::string> seen;
  for (const PackItem& item : items) {
    std::string key = item.storedName;
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!seen.insert(std::move(key)).second) return &item;
  }
  return nullptr;
}

}  // namespace

Status WriteContainer(const std::filesystem::path& target, std::span<const PackItem> items,
                      const WriteOptions& options) {
  if (items.size() > kMaxItems) return Refuse(Error::TooManyFiles, target.string());
  const std::string containerName =
      options.containerName.empty() ? target.filename().string() : options.containerName;
  if (!dos::IsValidDosName(containerName)) return Refuse(Error::InvalidName, containerName);
  for (const PackItem& item : items)
    if (!dos::IsValidDosName(item.storedName)) return Refuse(Error::InvalidName, item.storedName);
  if (const PackItem* twice = FirstDuplicate(items))
    return Refuse(Error::DuplicateName, twice->storedName);

  std::vector<std::uint64_t> sizes(items.size());
  std::uint64_t total = container::kHeaderRecordSize;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (int rc = Measure(items[i].hostFile, &sizes[i]))
      return Refuse(static_cast<Error>(rc), items[i].hostFile.string());
    total += 2 * container::kHeaderRecordSize + sizes[i];
  }
  if (total > 0xFFFFFFFFull) return Refuse(Error::TooLarge, target.string());

  TempOutput out(target);
  if (int rc = out.Create()) return Refuse(static_cast<Error>(rc), target.string());
  const bool encrypted = options.form == Form::Key;
  if (encrypted)
    if (int rc = out.Write(container::KeyHead::Make(options.key).Serialise().data(),
                           container::kHeaderRecordSize))
      return Refuse(static_cast<Error>(rc), target.string());
  Sink sink(out, encrypted ? options.key : 0, options, total);
  auto failed = [&](int rc) { return Refuse(static_cast<Error>(rc), target.string()); };

  const auto n = static_cast<std::uint32_t>(items.size());
  if (int rc = sink.Put(container::MainHead::Make(containerName, static_cast<std::uint32_t>(total),
                                                  static_cast<std::uint16_t>(n))
                            .Serialise()))
    return failed(rc);
  std::uint32_t before = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    const std::uint32_t offset = container::EntryOffset(n, i, before);
    if (int rc = sink.Put(container::MainFoll::Make(static_cast<std::uint16_t>(i),
                                                    items[i - 1].storedName, offset, i == n)
                              .Serialise()))
      return failed(rc);
    before += static_cast<std::uint32_t>(sizes[i - 1]);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (int rc = sink.Put(
            container::SubHead::Make(items[i].storedName, static_cast<std::uint32_t>(sizes[i]))
                .Serialise()))
      return failed(rc);
    int fd = -1;
    if (int rc = OpenRead(items[i].hostFile, &fd))
      return Refuse(static_cast<Error>(rc), items[i].hostFile.string());
    const int rc = sink.PutFile(fd, sizes[i]);
    ::close(fd);
    if (rc == Code(Error::DiskWriteError)) return failed(rc);
    if (rc != 0) return Refuse(static_cast<Error>(rc), items[i].hostFile.string());
  }
  if (int rc = sink.Flush()) return failed(rc);
  if (int rc = out.Commit()) return failed(rc);
  return {};
}

}  // namespace zelmo
