#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "builtin_commands.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "host_path.h"

using namespace dos::literals;

namespace dos::detail {

namespace {

constexpr char kEndOfText = 0x1A;  // the end of a text file, for /A copies
constexpr std::size_t kCopyBlock = 256 * 1024;

struct CopyRequest {
  std::vector<std::string> sources;  // as typed, wildcards not yet expanded
  std::string target;                // empty when none was given
  bool ascii = false;
};

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, for the result of the close.
  int Close() {
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Splits the arguments into switches and names. "A+ B" and "A +B" join as "A+B", so that the
// sources are the first group and the target the second. False (with the message said) when
// the command is malformed.
bool Parse(std::string_view arguments, const OutputSink& sink, CopyRequest* request) {
  std::string names;
  bool asciiSwitch = false, binarySwitch = false;
  std::size_t i = 0;
  while (i < arguments.size()) {
    const char c = arguments[i];
    if (c != '/') {
      names += c;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < arguments.size() && arguments[end] != ' ' && arguments[end] != '\t' && arguments[end] != '/' &&
           arguments[end] != '+')
      ++end;
    const std::string sw = DosUpper(arguments.substr(i, end - i));
    if (sw == "/A") {
      asciiSwitch = true;
      binarySwitch = false;
    } else if (sw == "/B") {
      binarySwitch = true;
      asciiSwitch = false;
    } else if (sw != "/V" && sw != "/Y" && sw != "/-Y") {
      Say(sink, std::string("Ungültiger Schalter - "_cp437) + sw);
      return false;
    }
    names += ' ';
    i = end;
  }
  // Words separated by blanks; a "+" at the end of one word or the start of the next joins
  // them into one group.
  std::vector<std::string> groups;
  std::size_t k = 0;
  while (k < names.size()) {
    while (k < names.size() && (names[k] == ' ' || names[k] == '\t')) ++k;
    std::size_t wordEnd = k;
    while (wordEnd < names.size() && names[wordEnd] != ' ' && names[wordEnd] != '\t') ++wordEnd;
    if (wordEnd > k) {
      std::string word = names.substr(k, wordEnd - k);
      if (!groups.empty() && (groups.back().back() == '+' || word.front() == '+'))
        groups.back() += word;
      else
        groups.push_back(std::move(word));
    }
    k = wordEnd;
  }
  if (groups.empty()) {
    Say(sink, "Erforderlicher Parameter fehlt");
    return false;
  }
  if (groups.size() > 2) {
    Say(sink, "Zu viele Parameter - " + DosUpper(groups[2]));
    return false;
  }
  std::string_view sourceGroup = groups[0];
  while (!sourceGroup.empty()) {
    std::size_t cut = sourceGroup.find('+');
    std::string_view part = sourceGroup.substr(0, cut);
    if (!part.empty()) request->sources.emplace_back(part);
    if (cut == std::string_view::npos) break;
    sourceGroup.remove_prefix(cut + 1);
  }
  if (request->sources.empty()) {
    Say(sink, "Erforderlicher Parameter fehlt");
    return false;
  }
  if (groups.size() == 2) request->target = groups[1];
  // Joining files is a text operation unless /B says otherwise; a single file is copied whole.
  const bool joining = request->sources.size() > 1 || HasWildcards(groups[0]);
  request->ascii = asciiSwitch || (joining && !binarySwitch);
  return true;
}

struct Source {
  std::string shown;  // the name as the messages show it
  std::string host;
  struct stat st {};
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Appends the whole of from (in text mode: up to its end-of-text mark) at to's offset.
// Returns 0 or the errno of the failure; *writing tells on which side it failed.
int AppendFile(int from, int to, bool ascii, bool* writing) {
  *writing = false;
  if (!ascii) {
    for (;;) {
      ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, kCopyBlock * 16, 0);
      if (n > 0) continue;
      if (n == 0) return 0;
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) break;
      *writing = errno == ENOSPC || errno == EFBIG || errno == EDQUOT;
      return errno;
    }
  }
  std::unique_ptr<char[]> block(new char[kCopyBlock]);
  for (;;) {
    ssize_t n = ::read(from, block.get(), kCopyBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    std::size_t size = static_cast<std::size_t>(n);
    bool end = false;
    if (ascii) {
      for (std::size_t k = 0; k < size; ++k)
        if (block[k] == kEndOfText) {
          size = k;
          end = true;
          break;
        }
    }
    if (int err = WriteAll(to, block.get(), size)) {
      *writing = true;
      return err;
    }
    if (end) return 0;
  }
}

// In text mode an appended-to file goes on where its own end-of-text mark stands.
int SeekToTextEnd(int fd) {
  char block[8192];
  off_t offset = 0;
  for (;;) {
    ssize_t n = ::pread(fd, block, sizeof block, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    for (ssize_t k = 0; k < n; ++k)
      if (block[k] == kEndOfText) {
        if (::ftruncate(fd, offset + k) != 0) return errno;
        return ::lseek(fd, offset + k, SEEK_SET) < 0 ? errno : 0;
      }
    offset += n;
  }
  return ::lseek(fd, 0, SEEK_END) < 0 ? errno : 0;
}

void Summary(const OutputSink& sink, int copied) {
  char line[64];
  std::snprintf(line, sizeof line, "%9d Datei(en) kopiert", copied);
  Say(sink, line);
}

int CodeOf(int err, bool writing) {
  if (writing && (err == ENOSPC || err == EFBIG || err == EDQUOT)) return kDiskWriteError;
  return IoCodeFromErrno(err);
}

// The target's DOS path when none or a directory was named: the first source's name there.
std::string NameInDirectory(const std::string& dir, const std::string& source) {
  std::string sourceDir, name;
  SplitLast(source, &sourceDir, &name);
  if (dir.empty()) return name;
  if (dir.back() == '\\' || dir.back() == ':') return dir + name;
  return dir + "\\" + name;
}

}  // namespace

void CopyCommand(std::string_view arguments, const OutputSink& sink) {
  CopyRequest request;
  if (!Parse(arguments, sink, &request)) return;

  // The sources that exist, in order; wildcards list their matches.
  std::vector<Source> sources;
  for (const std::string& typed : request.sources) {
    std::vector<std::string> names;
    if (HasWildcards(typed))
      names = ExpandWildcards(typed);
    else
      names.push_back(typed);
    if (names.empty()) Say(sink, FailureText(OnOtherDrive(typed) ? kInvalidDrive : kFileNotFound, typed));
    for (const std::string& name : names) {
      Source s;
      s.shown = DosUpper(name);
      if (int rc = ResolveHostPath(name, &s.host)) {
        Say(sink, FailureText(rc, name));
        continue;
      }
      if (::stat(s.host.c_str(), &s.st) != 0) {
        Say(sink, FailureText(IoCodeFromErrno(errno), name));
        continue;
      }
      if (S_ISDIR(s.st.st_mode)) {
        Say(sink, FailureText(kAccessDenied, name));
        continue;
      }
      sources.push_back(std::move(s));
    }
  }
  if (sources.empty()) return Summary(sink, 0);

  // Joining without a target appends to the first source; a single file goes to the
  // current directory under its own name.
  std::string target = request.target;
  if (target.empty()) target = request.sources.size() > 1 ? request.sources[0] : NameInDirectory("", sources[0].shown);
  if (OnOtherDrive(target)) {
    Say(sink, FailureText(kInvalidDrive, target));
    return Summary(sink, 0);
  }
  Resolved resolved;
  if (int rc = Resolve(target, true, &resolved)) {
    Say(sink, FailureText(rc, target));
    return Summary(sink, 0);
  }
  struct stat targetStat {};
  bool targetExists = resolved.exists && ::stat(resolved.host.c_str(), &targetStat) == 0;
  if (targetExists && S_ISDIR(targetStat.st_mode)) {
    target = NameInDirectory(target, sources[0].shown);
    if (int rc = Resolve(target, true, &resolved)) {
      Say(sink, FailureText(rc, target));
      return Summary(sink, 0);
    }
    targetExists = resolved.exists && ::stat(resolved.host.c_str(), &targetStat) == 0;
  }

  const bool inPlace = targetExists && SameFile(sources[0].st, targetStat);
  if (inPlace && sources.size() == 1) {
    Say(sink, "Datei kann nicht auf sich selbst kopiert werden");
    return Summary(sink, 0);
  }
  if (targetExists && (targetStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    Say(sink, FailureText(kAccessDenied, target));
    return Summary(sink, 0);
  }

  Fd out(inPlace ? ::open(resolved.host.c_str(), O_RDWR | O_CLOEXEC)
                 : ::open(resolved.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0) {
    Say(sink, FailureText(IoCodeFromErrno(errno), target));
    return Summary(sink, 0);
  }
  if (inPlace) {
    // The target is its own first part: what it holds stays, the rest is appended (one pass
    // over the appended files only, so a build that appends file by file stays linear).
    int err = request.ascii ? SeekToTextEnd(out.get()) : (::lseek(out.get(), 0, SEEK_END) < 0 ? errno : 0);
    if (err != 0) {
      Say(sink, FailureText(IoCodeFromErrno(err), target));
      return Summary(sink, 0);
    }
  }
  for (std::size_t k = inPlace ? 1 : 0; k < sources.size(); ++k) {
    const Source& s = sources[k];
    if (targetExists && SameFile(s.st, targetStat)) {
      // Truncated or being written: its old content is gone before it could be read.
      Say(sink, "Inhalt der Zieldatei vor dem Kopieren verloren");
      continue;
    }
    Fd in(::open(s.host.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
      Say(sink, FailureText(IoCodeFromErrno(errno), s.shown));
      continue;
    }
    bool writing = false;
    if (int err = AppendFile(in.get(), out.get(), request.ascii, &writing)) {
      Say(sink, FailureText(CodeOf(err, writing), writing ? target : s.shown));
      return Summary(sink, 0);
    }
  }
  if (request.ascii) {
    const char mark = kEndOfText;
    if (int err = WriteAll(out.get(), &mark, 1)) {
      Say(sink, FailureText(CodeOf(err, true), target));
      return Summary(sink, 0);
    }
  }
  if (out.Close() != 0) {
    Say(sink, FailureText(CodeOf(errno, true), target));
    return Summary(sink, 0);
  }
  Summary(sink, 1);
}

}  // namespace dos::detail
