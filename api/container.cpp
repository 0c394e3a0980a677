// Opening and checking a container, the lookup, and the entry readers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "container/container_format.h"
#include "container/key_head.h"
#include "container/key_xor.h"
#include "container/layout_check.h"
#include "container_file.h"
#include "doscore/cp437.h"
#include "doscore/io_code.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {
// Opens a container file, checks its layout, looks up entries and reads their bytes. Open fills
// one ContainerFile with the descriptor, key, base and directory, then shares it as const between
// the container and its readers, so the descriptor stays open until the last of them is gone. A
// read runs from EntryReader through Fetch to ReadPlain or ReadPlainThrough, which add the base,
// call ReadAt and undo the XOR. The lower steps answer an IoError, which Failure turns into a
// Status naming the file.
inline namespace ZELMO_ABI_NAMESPACE {

namespace detail {

IoError FromErrno(int err, doscore::IoDirection direction,
                  const std::filesystem::path& concerning) {
  // Only Write counts as writing: an errno without a code of its own becomes a read error for the
  // direction None too, as when opening fails.
  const bool writing = direction == doscore::IoDirection::Write;
  switch (const int code = doscore::IoCodeFromErrno(err, direction)) {
    case Code(Error::FileNotFound): {
      const std::filesystem::path folder = concerning.parent_path();
      struct stat st {};
      // With a/b.dat and no folder a, file not found becomes path not found; a bare b.dat has no
      // parent to test and keeps its code. The stat may change errno, but err still holds the
      // original.
      if (!folder.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return {Code(Error::PathNotFound), err};
      return {code, err};
    }
    case Code(Error::PathNotFound):
    case Code(Error::TooManyOpenFiles):
    case Code(Error::AccessDenied):
    case Code(Error::DiskReadError):
    case Code(Error::DiskWriteError):
      return {code, err};
    // The DOS table's memory code is not passed on as it is but mapped to the API's own.
    case doscore::kNotEnoughMemory:
      return {Code(Error::OutOfMemory), err};
    default:
      return {Code(writing ? Error::DiskWriteError : Error::DiskReadError), err};
  }
}

IoError NotAFile(int fd, unsigned mode) {
  if (S_ISDIR(mode)) return {Code(Error::AccessDenied), EISDIR};
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return {Code(Error::AccessDenied), ESPIPE};
  std::uint8_t probe = 0;
  // errno is looked at only when the pread failed, because a successful call does not reset it.
  return {Code(Error::AccessDenied), ::pread(fd, &probe, 1, 0) < 0 ? errno : 0};
}

// The cast is unchecked, so step.code has to be one of Error's numbers.
Status Failure(IoError step, std::string subject) {
  return Status(static_cast<Error>(step.code), std::move(subject), step.systemError);
}

ContainerFile::~ContainerFile() {
  // The descriptor is -1 in the empty companion file and in one whose open failed.
  if (fd >= 0) ::close(fd);
}

IoError ReadAt(int fd, std::uint64_t position, void* into, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(into);
  // pread may deliver less than asked: if 100 bytes are wanted and 60 come, the next round asks
  // for 40 at position + 60. A count of 0 succeeds without a call.
  while (count > 0) {
    const ssize_t n = ::pread(fd, bytes, count, static_cast<off_t>(position));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FromErrno(errno, doscore::IoDirection::Read);
    // The file was cut while it was open: the bytes the directory promised are not there.
    if (n == 0) return {Code(Error::Truncated), 0};
    bytes += n;
    position += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return {};
}

void Decrypt(std::uint8_t* bytes, std::size_t count, std::uint8_t key) {
  // XOR with 0 changes nothing, so the pass over the bytes is skipped.
  if (key != 0) container::XorInPlace(bytes, count, key);
}

}  // namespace detail

namespace {

using detail::ContainerFile;

constexpr std::size_t kRecord = container::kHeaderRecordSize;
// Large enough that byte-wise reading makes one system call per 64 KiB, as the DOS layer does.
constexpr std::size_t kReaderBuffer = 64 * 1024;

// Open refuses a container at the layout check's first problem that refuses one.
class FirstRefusal : public container::LayoutSink {
 public:
  // Each call overwrites both fields, so Verdict speaks for the last problem told. Answering false
  // at the first one with a fault code is what keeps that one.
  bool Problem(const container::LayoutProblem& problem) override {
    code_ = container::FaultCode(problem);
    systemError_ = problem.systemError;
    return code_ == container::Error::Ok;
  }
  Status Verdict(const std::filesystem::path& path) const {
    return Status(static_cast<Error>(container::Code(code_)), path.string(), systemError_);
  }

 private:
  container::Error code_ = container::Error::Ok;
  int systemError_ = 0;
};

// The header and directory checks of Open, on a file that is open and measured.
Status CheckLayout(ContainerFile& c, std::uint64_t fileSize) {
  FirstRefusal refusal;
  container::Layout layout;
  container::CheckLayout(c.fd, fileSize, refusal, &layout);
  // c takes nothing from the layout until the verdict is good.
  if (Status s = refusal.Verdict(c.path); !s.ok()) return s;
  c.form = layout.keyForm ? Form::Key : Form::Plain;
  c.key = layout.key;
  c.base = layout.base;
  c.name = std::string(container::NameFieldText(layout.name));
  c.entries.reserve(layout.entries.size());
  c.names.reserve(layout.entries.size());
  for (const container::LayoutEntry& e : layout.entries) {
    c.entries.push_back(
        Entry{e.index, std::string(container::NameFieldText(e.name)), e.size, e.offset});
    // entries and names grow in step, index for index; Find relies on this when it turns a
    // position in names into an entry.
    c.names.push_back(e.name);
  }
  return {};
}

// What the source of a move is left with: the empty file its container was opened with (or,
// for an empty one, that itself), so that a moved-from container has no path and no entries,
// and no static object is needed to answer for it.
std::shared_ptr<const ContainerFile> EmptyOf(const std::shared_ptr<const ContainerFile>& file) {
  // Copying a shared pointer allocates nothing, so the moves that call this can be noexcept.
  return file->empty ? file->empty : file;
}

bool SameIgnoringCase(const container::NameField& a, const container::NameField& b) {
  auto text = [](const container::NameField& n) {
    return std::string_view(reinterpret_cast<const char*>(n.data()), n.size());
  };
  return doscore::SameIgnoringCase(text(a), text(b));
}

}  // namespace

// A base of 16 and a plain offset of 100 read from file position 116. After a failure, into may
// hold part of the bytes, still encrypted.
detail::IoError detail::ContainerFile::ReadPlain(std::uint64_t plainOffset, std::uint8_t* into,
                                                 std::size_t count) const {
  if (auto rc = ReadAt(fd, base + plainOffset, into, count)) return rc;
  Decrypt(into, count, key);
  return {};
}

detail::IoError detail::ContainerFile::ReadPlainThrough(std::uint64_t plainOffset,
                                                        std::uint8_t* into, std::size_t count,
                                                        std::uint8_t* staging,
                                                        std::size_t stagingSize) const {
  for (std::size_t done = 0; done < count;) {
    // With 65536 bytes of staging, a count of 150000 is read as 65536, 65536 and 18928. A staging
    // size of 0 would never finish.
    const std::size_t piece = std::min(stagingSize, count - done);
    if (auto rc = ReadAt(fd, base + plainOffset + done, staging, piece)) return rc;
    container::XorCopy(into + done, staging, piece, key);
    done += piece;
  }
  return {};
}

Result<Container> Container::Open(const std::filesystem::path& path) {
  auto file = std::make_shared<ContainerFile>();
  // Made here, where an allocation may still fail, so that a later move needs none.
  file->empty = std::make_shared<ContainerFile>();
  file->path = path;
  int fd;
  do {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait; O_CLOEXEC keeps the
    // descriptor out of programs started later.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return detail::Failure(detail::FromErrno(errno, doscore::IoDirection::None, path),
                           path.string());
  // From here on the ContainerFile owns the descriptor, so each early return below closes it.
  file->fd = fd;
  struct stat st {};
  // Measured through the descriptor, not the path, so the size belongs to the very file that is
  // read.
  if (::fstat(fd, &st) != 0)
    return detail::Failure(detail::FromErrno(errno, doscore::IoDirection::None), path.string());
  // A folder or a device is no container; a FIFO must not stop the program either.
  if (!S_ISREG(st.st_mode)) return detail::Failure(detail::NotAFile(fd, st.st_mode), path.string());
  if (Status s = CheckLayout(*file, static_cast<std::uint64_t>(st.st_size)); !s.ok()) return s;
  return Container(std::move(file));
}

Container::Container(std::shared_ptr<const detail::ContainerFile> file) : file_(std::move(file)) {}
Container::Container(Container&& other) noexcept : file_(std::move(other.file_)) {
  // file_ must not stay null: the accessors dereference it without a test.
  other.file_ = EmptyOf(file_);
}
Container& Container::operator=(Container&& other) noexcept {
  // Without this test a self-move would replace the container's file with its empty companion.
  if (this != &other) {
    file_ = std::move(other.file_);
    other.file_ = EmptyOf(file_);
  }
  return *this;
}
Container::~Container() = default;

// Path, Name and Entries answer references into the shared ContainerFile, valid as long as a
// container or reader still holds it.
const std::filesystem::path& Container::Path() const { return file_->path; }
Form Container::Form() const { return file_->form; }
std::uint8_t Container::Key() const { return file_->key; }
const std::string& Container::Name() const { return file_->name; }
const std::vector<Entry>& Container::Entries() const { return file_->entries; }

const Entry* Container::Find(std::string_view name, NameEncoding encoding) const {
  // Declared outside the block because name views it after the conversion.
  std::string stored;
  if (encoding == NameEncoding::Utf8) {
    if (!Utf8ToCp437(name, &stored).ok()) return nullptr;
    name = stored;
  }
  const container::NameField key = container::LookupKey(name);
  const auto& names = file_->names;
  // The whole directory is searched for an identical field first, so entry 2 that equals the key
  // wins over entry 1 that differs only in case. Among equal fields the first is taken.
  auto exact = std::find(names.begin(), names.end(), key);
  if (exact == names.end())
    exact = std::find_if(names.begin(), names.end(),
                         [&](const container::NameField& n) { return SameIgnoringCase(n, key); });
  if (exact == names.end()) return nullptr;
  return &file_->entries[static_cast<std::size_t>(exact - names.begin())];
}

Result<EntryReader> Container::OpenEntry(std::string_view name, NameEncoding encoding) const {
  // Find answers null for an unspellable name and for an absent one alike; converting here first
  // keeps the two errors apart.
  if (encoding == NameEncoding::Utf8)
    if (std::string stored; !Utf8ToCp437(name, &stored).ok())
      return Status(Error::InvalidName, std::string(name));
  const Entry* entry = Find(name, encoding);
  if (entry == nullptr) return Status(Error::EntryNotFound, std::string(name));
  return EntryReader(file_, *entry);
}

Result<EntryReader> Container::OpenEntryAt(std::size_t number) const {
  // Numbers start at 1. Asking for 4 of 3 entries gives the subject "#4 (Nummern 1 bis 3)".
  if (const std::size_t count = Entries().size(); number < 1 || number > count)
    return Status(Error::InvalidArgument,
                  "#" + std::to_string(number) +
                      (count == 0 ? std::string(" (keine Einträge)")
                                  : " (Nummern 1 bis " + std::to_string(count) + ")"));
  return EntryReader(file_, file_->entries[number - 1]);
}

EntryReader::EntryReader(std::shared_ptr<const detail::ContainerFile> file,
                         const zelmo::Entry& entry)
    : file_(std::move(file)), entry_(entry) {}
// The source of a move is left as a reader of an empty entry: its buffer pointers would point
// into the buffer it no longer owns.
EntryReader::EntryReader(EntryReader&& other) noexcept
    : pos_(std::exchange(other.pos_, nullptr)),
      end_(std::exchange(other.end_, nullptr)),
      next_(std::exchange(other.next_, 0)),
      buffer_(std::move(other.buffer_)),
      file_(std::move(other.file_)),
      entry_(std::exchange(other.entry_, zelmo::Entry{})),
      error_(std::exchange(other.error_, Status{})) {}
EntryReader& EntryReader::operator=(EntryReader&& other) noexcept {
  // A self-move would otherwise reset the position and the buffer pointers.
  if (this != &other) {
    pos_ = std::exchange(other.pos_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    next_ = std::exchange(other.next_, 0);
    buffer_ = std::move(other.buffer_);
    // This leaves other.file_ null, which Fetch would dereference; the empty entry makes Read and
    // Refill return before they get there.
    file_ = std::move(other.file_);
    entry_ = std::exchange(other.entry_, zelmo::Entry{});
    error_ = std::exchange(other.error_, Status{});
  }
  return *this;
}
EntryReader::~EntryReader() = default;

bool EntryReader::Fetch(std::uint64_t position, std::uint8_t* into, std::size_t count) {
  // An entry's offset is that of its header record, so the data starts kRecord bytes later. The
  // cast comes first so that the sum is formed in 64 bits.
  const std::uint64_t at = static_cast<std::uint64_t>(entry_.offset) + kRecord + position;
  detail::IoError rc;
  // With key 0 there is nothing to decode, and a refill already targets the buffer, which cannot
  // be its own staging area.
  if (file_->key == 0 || into == buffer_.get()) {
    rc = file_->ReadPlain(at, into, count);
  } else {
    // Into the caller's memory the bytes come through the reader's buffer, which holds
    // nothing buffered then: decoded on their way out of it while it is in the cache.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kReaderBuffer);
    rc = file_->ReadPlainThrough(at, into, count, buffer_.get(), kReaderBuffer);
  }
  if (rc) {
    error_ = detail::Failure(rc, file_->path.string());
    return false;
  }
  return true;
}

// Loads the next stretch of the entry and consumes its first byte, which is the answer; -1 means
// the end or a failure recorded in error_. Call it only when the buffered bytes are used up.
int EntryReader::Refill() {
  const std::uint64_t at = Tell();
  if (at >= entry_.size) return -1;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kReaderBuffer);
  // An entry of 70000 bytes fills the buffer with 65536 bytes, then with 4464.
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kReaderBuffer, entry_.size - at));
  // The buffer is marked empty at the current position before the fetch, so a failure leaves the
  // position unmoved and no stale bytes to hand out.
  pos_ = end_ = buffer_.get();
  next_ = at;
  if (!Fetch(at, buffer_.get(), n)) return -1;
  end_ = buffer_.get() + n;
  // next_ is the entry position that belongs to end_; Seek computes from this pairing.
  next_ = at + n;
  return *pos_++;
}

std::size_t EntryReader::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  // The inner min keeps the subtraction from wrapping below zero.
  const std::uint64_t left = entry_.size - std::min<std::uint64_t>(entry_.size, Tell());
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
  const auto buffered = std::min(count, static_cast<std::size_t>(end_ - pos_));
  // Both pointers may be null when nothing is buffered, and memcpy must not be given null.
  if (buffered > 0) std::memcpy(out, pos_, buffered);
  pos_ += buffered;
  done += buffered;
  if (done == count) return done;
  // Past the buffer: large reads go straight into the caller's memory, small ones refill.
  const std::uint64_t at = Tell();
  // The buffered bytes are used up here. Clearing the pointers lets Fetch use the buffer as
  // staging and leaves Seek nothing outdated to step back into.
  pos_ = end_ = nullptr;
  next_ = at;
  const std::size_t rest = count - done;
  // Of a read of 100000 bytes, 10000 buffered leave 90000, which go straight to the caller; 40000
  // buffered leave 60000, which take a refill.
  if (rest >= kReaderBuffer) {
    // On failure only the bytes from the buffer count, and next_ still marks where the fetch
    // began.
    if (!Fetch(at, out + done, rest)) return done;
    next_ = at + rest;
    return count;
  }
  const int first = Refill();
  if (first < 0) return done;
  out[done++] = static_cast<std::uint8_t>(first);
  // One refill is enough: the rest is below the buffer's size and was already limited to what the
  // entry has left.
  const auto more = std::min(count - done, static_cast<std::size_t>(end_ - pos_));
  std::memcpy(out + done, pos_, more);
  pos_ += more;
  return done + more;
}

Status EntryReader::Seek(std::uint64_t position) {
  // The entry's size itself is a valid position; reading there gives 0 bytes.
  if (position > entry_.size)
    return Status(Error::InvalidArgument, file_ ? file_->path.string() : std::string());
  // Within the buffered bytes only the pointer moves; elsewhere the next read fetches.
  if (pos_ != nullptr && position <= next_ &&
      position >= next_ - static_cast<std::uint64_t>(end_ - buffer_.get())) {
    // With bytes 0 to 65535 buffered, next_ is 65536; seeking to 100 sets pos_ 65436 bytes before
    // end_, at buffer index 100.
    pos_ = end_ - (next_ - position);
  } else {
    pos_ = end_ = nullptr;
    next_ = position;
  }
  return {};
}

std::uint8_t DefaultKey() { return container::EncryptionKey(); }

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
