#include "dos/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dir_cache.h"
#include "host_path.h"
#include "known_sizes.h"

namespace dos {

namespace {

// Large enough that a byte-wise reader makes one read(2) per 64 KiB; reads of at least this
// size bypass the buffer.
constexpr std::size_t kReadBufferSize = 64 * 1024;

bool HasWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Files are opened without blocking (a FIFO with no writer must not stop the program), and
// then set back to blocking I/O. A regular file ignores the flag, so it keeps it: that spares
// two system calls per open. st, when given, receives the file's stat.
int OpenHost(const std::string& host, int flags, mode_t createMode, int* fd,
             struct stat* st = nullptr) {
  int f;
  do {
    f = ::open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, createMode);
  } while (f < 0 && errno == EINTR);
  if (f < 0) return IoCodeFromErrno(errno);
  struct stat own {};
  if (st == nullptr) st = &own;
  const bool known = ::fstat(f, st) == 0;
  if (!known) st->st_mode = 0;  // unknown: the caller asks again for the reason
  if (!known || !S_ISREG(st->st_mode)) {
    int fl = ::fcntl(f, F_GETFL);
    if (fl >= 0) ::fcntl(f, F_SETFL, fl & ~O_NONBLOCK);
  }
  *fd = f;
  return kOk;
}

}  // namespace

struct File::State {
  std::string name;
  bool assigned = false;
  int fd = -1;
  OpenMode mode = OpenMode::ReadWrite;
  std::unique_ptr<unsigned char[]> buffer;  // allocated by the first buffered read
  // While bytes are buffered, the host's offset stands at bufferStart + bufferLength;
  // otherwise it stands at position, the logical position.
  std::int64_t bufferStart = 0;
  std::size_t bufferLength = 0;
  std::int64_t position = 0;
  // Set by CreateNew: the new entry's host path, while the file has only been written from
  // its start on; its length is then known when it is closed.
  std::string createdHost;
};

File::File() : state_(std::make_unique<State>()) {}

File::~File() {
  if (IsOpen()) Close();
}

File::File(File&& other) noexcept
    : readPos_(other.readPos_), readEnd_(other.readEnd_), state_(std::move(other.state_)) {
  other.readPos_ = other.readEnd_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) Close();
    state_ = std::move(other.state_);
    readPos_ = other.readPos_;
    readEnd_ = other.readEnd_;
    other.readPos_ = other.readEnd_ = nullptr;
  }
  return *this;
}

void File::Assign(std::string_view dosPath) {
  if (!state_) state_ = std::make_unique<State>();
  if (IsOpen()) Close();  // a rebinding must not leak the open handle
  state_->name = std::string(dosPath);
  state_->assigned = true;
}

const std::string& File::Name() const {
  static const std::string kNone;
  return state_ ? state_->name : kNone;
}

bool File::IsAssigned() const { return state_ && state_->assigned; }
bool File::IsOpen() const { return state_ && state_->fd >= 0; }

void File::Forget() {
  readPos_ = readEnd_ = nullptr;
  state_->fd = -1;
  state_->buffer.reset();
  state_->bufferStart = 0;
  state_->bufferLength = 0;
  state_->position = 0;
  state_->createdHost.clear();
}

int File::Reset(OpenMode mode) {
  if (!IsAssigned()) return kFileNotAssigned;
  if (IsOpen()) Close();
  if (state_->name.empty()) return kFileNotFound;
  detail::Resolved resolved;
  if (int rc = detail::Resolve(state_->name, false, &resolved)) return rc;
  int flags = mode == OpenMode::ReadOnly    ? O_RDONLY
              : mode == OpenMode::WriteOnly ? O_WRONLY
                                            : O_RDWR;
  int fd = -1;
  struct stat st {};
  if (int rc = OpenHost(resolved.host, flags, 0, &fd, &st)) return rc;
  int rc = kOk;
  if (st.st_mode == 0 && ::fstat(fd, &st) != 0) {
    rc = IoCodeFromErrno(errno);
  } else if (S_ISDIR(st.st_mode)) {
    rc = kAccessDenied;
  } else if (mode != OpenMode::ReadOnly && !HasWriteBit(st.st_mode)) {
    // The kernel lets root write anything; the read-only attribute holds all the same.
    rc = kAccessDenied;
  }
  if (rc != kOk) {
    ::close(fd);
    return rc;
  }
  if (mode != OpenMode::ReadOnly) detail::ForgetKnownFile(resolved.host);
  Forget();
  state_->fd = fd;
  state_->mode = mode;
  return kOk;
}

int MeasureFile(std::string_view dosPath, std::int64_t* size) {
  if (dosPath.empty()) return kFileNotFound;
  detail::Resolved resolved;
  if (int rc = detail::Resolve(dosPath, false, &resolved)) return rc;
  int fd = -1;
  struct stat st {};
  // The open's own look at the file tells its size: a second one would repeat it.
  if (int rc = OpenHost(resolved.host, O_RDONLY, 0, &fd, &st)) return rc;
  int rc = kOk;
  if (st.st_mode == 0 && ::fstat(fd, &st) != 0)
    rc = IoCodeFromErrno(errno);
  else if (S_ISDIR(st.st_mode))
    rc = kAccessDenied;
  else
    *size = st.st_size;
  if (rc == kOk && S_ISREG(st.st_mode)) detail::NoteMeasuredFile(resolved.host, st.st_size);
  ::close(fd);
  return rc;
}

int File::Rewrite() {
  if (!IsAssigned()) return kFileNotAssigned;
  if (IsOpen()) Close();
  if (state_->name.empty()) return kPathNotFound;
  detail::Resolved resolved;
  if (int rc = detail::Resolve(state_->name, true, &resolved)) return rc;
  if (resolved.exists) {
    struct stat st = resolved.entry;
    const bool known = resolved.entryKnown && !S_ISLNK(st.st_mode);
    if (known || ::stat(resolved.host.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode) || !HasWriteBit(st.st_mode)) return kAccessDenied;
    }
  }
  int fd = -1;
  if (int rc = OpenHost(resolved.host, O_RDWR | O_CREAT | O_TRUNC, 0666, &fd)) return rc;
  if (!resolved.exists) detail::NoteEntryAdded(resolved.host);
  detail::ForgetKnownFile(resolved.host);
  Forget();
  state_->fd = fd;
  state_->mode = OpenMode::ReadWrite;
  return kOk;
}

std::int64_t File::LogicalPosition() const {
  if (readEnd_ != nullptr) return state_->bufferStart + (readPos_ - state_->buffer.get());
  return state_->position;
}

int File::DropReadBuffer() {
  if (readEnd_ == nullptr) return kOk;
  const std::int64_t logical = LogicalPosition();
  const std::int64_t hostOffset =
      state_->bufferStart + static_cast<std::int64_t>(state_->bufferLength);
  readPos_ = readEnd_ = nullptr;
  state_->position = logical;
  if (logical != hostOffset && ::lseek(state_->fd, logical, SEEK_SET) < 0)
    return IoCodeFromErrno(errno);
  return kOk;
}

int File::ReadSlow(void* buffer, std::size_t count, std::size_t* done) {
  if (done != nullptr) *done = 0;
  if (!IsOpen()) return kFileNotOpen;
  if (state_->mode == OpenMode::WriteOnly) return kFileNotOpenForInput;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t got = std::min(count, static_cast<std::size_t>(readEnd_ - readPos_));
  if (got > 0) {
    std::memcpy(out, readPos_, got);
    readPos_ += got;
  }
  int rc = kOk;
  while (got < count) {
    const std::size_t want = count - got;
    if (want >= kReadBufferSize) {
      // The buffer is empty here, so the host offset is the logical position.
      if (readEnd_ != nullptr) {
        state_->position = state_->bufferStart + static_cast<std::int64_t>(state_->bufferLength);
        readPos_ = readEnd_ = nullptr;
      }
      ssize_t n;
      do {
        n = ::read(state_->fd, out + got, want);
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        rc = IoCodeFromErrno(errno, IoDirection::Read);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      state_->position += n;
      continue;
    }
    const std::int64_t start =
        readEnd_ != nullptr ? state_->bufferStart + static_cast<std::int64_t>(state_->bufferLength)
                            : state_->position;
    readPos_ = readEnd_ = nullptr;
    state_->position = start;
    if (!state_->buffer)
      state_->buffer = std::make_unique_for_overwrite<unsigned char[]>(kReadBufferSize);
    ssize_t n;
    do {
      n = ::read(state_->fd, state_->buffer.get(), kReadBufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      rc = IoCodeFromErrno(errno, IoDirection::Read);
      break;
    }
    state_->bufferStart = start;
    state_->bufferLength = static_cast<std::size_t>(n);
    readPos_ = state_->buffer.get();
    readEnd_ = readPos_ + n;
    if (n == 0) break;
    const std::size_t take = std::min(want, static_cast<std::size_t>(n));
    std::memcpy(out + got, readPos_, take);
    readPos_ += take;
    got += take;
  }
  if (done != nullptr) *done = got;
  if (rc != kOk) return rc;
  if (got < count && done == nullptr) return kDiskReadError;
  return kOk;
}

int File::Write(const void* buffer, std::size_t count, std::size_t* done) {
  if (done != nullptr) *done = 0;
  if (!IsOpen()) return kFileNotOpen;
  if (state_->mode == OpenMode::ReadOnly) return kFileNotOpenForOutput;
  if (int rc = DropReadBuffer()) return rc;
  const auto* in = static_cast<const unsigned char*>(buffer);
  std::size_t written = 0;
  int failure = 0;
  while (written < count) {
    ssize_t n = ::write(state_->fd, in + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    if (n == 0) break;  // nothing stored and no reason given: a full device
    written += static_cast<std::size_t>(n);
  }
  state_->position += static_cast<std::int64_t>(written);
  if (done != nullptr) *done = written;
  const bool full = failure == 0 || failure == ENOSPC || failure == EFBIG || failure == EDQUOT;
  if (!full) return IoCodeFromErrno(failure, IoDirection::Write);
  if (written < count && done == nullptr) return kDiskWriteError;
  return kOk;
}

int File::Seek(std::int64_t position) {
  if (!IsOpen()) return kFileNotOpen;
  if (position < 0) return kInvalidFunction;
  state_->createdHost.clear();  // the end is no longer where the writing stands
  if (readEnd_ != nullptr && position >= state_->bufferStart &&
      position <= state_->bufferStart + static_cast<std::int64_t>(state_->bufferLength)) {
    readPos_ = state_->buffer.get() + (position - state_->bufferStart);
    return kOk;
  }
  readPos_ = readEnd_ = nullptr;
  if (::lseek(state_->fd, position, SEEK_SET) < 0) {
    int rc = IoCodeFromErrno(errno);
    // Where the host offset now stands is known again only after asking.
    off_t now = ::lseek(state_->fd, 0, SEEK_CUR);
    state_->position = now < 0 ? 0 : now;
    return rc;
  }
  state_->position = position;
  return kOk;
}

int File::Position(std::int64_t* position) {
  if (!IsOpen()) return kFileNotOpen;
  *position = LogicalPosition();
  return kOk;
}

int File::Size(std::int64_t* size) {
  if (!IsOpen()) return kFileNotOpen;
  struct stat st {};
  if (::fstat(state_->fd, &st) != 0) return IoCodeFromErrno(errno);
  *size = st.st_size;
  return kOk;
}

int File::AtEnd(bool* atEnd) {
  std::int64_t size = 0;
  if (int rc = Size(&size)) return rc;
  *atEnd = LogicalPosition() >= size;
  return kOk;
}

int File::Truncate() {
  if (!IsOpen()) return kFileNotOpen;
  if (state_->mode == OpenMode::ReadOnly) return kAccessDenied;
  if (int rc = DropReadBuffer()) return rc;
  state_->createdHost.clear();
  if (::ftruncate(state_->fd, state_->position) != 0)
    return IoCodeFromErrno(errno, IoDirection::Write);
  return kOk;
}

int File::Close() {
  if (!IsOpen()) return kFileNotOpen;
  int rc =
      ::close(state_->fd) == 0 || errno == EINTR ? kOk : IoCodeFromErrno(errno, IoDirection::Write);
  if (rc == kOk && !state_->createdHost.empty())
    detail::NoteCreatedFile(state_->createdHost, state_->position);
  state_->createdHost.clear();
  Forget();
  return rc;
}

void File::Adopt(int fd, std::string createdHost) {
  Forget();
  state_->fd = fd;
  state_->mode = OpenMode::ReadWrite;
  state_->createdHost = std::move(createdHost);
}

}  // namespace dos
