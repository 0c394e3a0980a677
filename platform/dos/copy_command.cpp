// COPY's copying: resolving the parsed names to sources and a target, then moving the bytes,
// joined in text mode or whole in binary, and holding a chain's append target open between its
// commands. What the command line asks for is read in copy_request.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "builtin_commands.h"
#include "copy_request.h"
#include "dir_cache.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "host_path.h"
#include "known_sizes.h"

using namespace dos::literals;

namespace dos::detail {

namespace {

constexpr char kEndOfText = 0x1A;  // the end of a text file, for /A copies
constexpr std::size_t kCopyBlock = 256 * 1024;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.Release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now, for the result of the close.
  int Close() {
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

struct Source {
  std::string name;   // as given, wildcards expanded
  std::string shown;  // the name as the messages show it
  std::string host;
  struct stat st {};
  // A source found by opening it (see OpenDirectly): open already, st not taken (looked is
  // false until it is), and the length the layer knows of it, or -1.
  Fd opened;
  bool looked = true;
  std::int64_t knownSize = -1;
};

// What the entry a name resolved to is, links followed; the look the resolution took serves
// unless the entry is a link.
bool StatEntry(const Resolved& resolved, struct stat* st) {
  if (resolved.entryKnown && !S_ISLNK(resolved.entry.st_mode)) {
    *st = resolved.entry;
    return true;
  }
  return ::stat(resolved.host.c_str(), st) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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
// Returns 0 or the errno of the failure; *failedOn tells on which side it failed. size is the
// size of a regular file as the command saw it, else -1: once that much is copied, the end is
// there without one more call to find it.
int AppendFile(int from, int to, bool ascii, off_t size, IoDirection* failedOn, off_t* appended) {
  *failedOn = IoDirection::Read;
  if (!ascii) {
    for (;;) {
      ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, kCopyBlock * 16, 0);
      if (n > 0) {
        *appended += n;
        if (*appended == size) return 0;
        continue;
      }
      if (n == 0) return 0;
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
          errno == EBADF) {
        // Not two regular files (a FIFO or a device, opened without waiting for it): read
        // as the layer reads a device, waiting for what it gives.
        const int flags = ::fcntl(from, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) != 0) ::fcntl(from, F_SETFL, flags & ~O_NONBLOCK);
        break;
      }
      if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) *failedOn = IoDirection::Write;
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
      *failedOn = IoDirection::Write;
      return err;
    }
    *appended += static_cast<off_t>(size);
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

// The target's DOS path when none or a directory was named: the first source's name there.
std::string NameInDirectory(const std::string& dir, const std::string& source) {
  std::string sourceDir, name;
  SplitLast(source, &sourceDir, &name);
  if (dir.empty()) return name;
  if (dir.back() == '\\' || dir.back() == ':') return dir + name;
  return dir + "\\" + name;
}

// The target a chain of appends keeps open between its commands (see CommandChain): the
// file, as the layer found it, stays the one that is written as long as its path still leads
// to it. Closed when the chain ends or any other command comes.
struct HeldTarget {
  int fd = -1;
  std::string host;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t end = 0;  // where the last append left the descriptor's offset

  // The held descriptor when it is that of host, which is the file st describes; *offset
  // receives where it stands.
  int Take(const std::string& wanted, const struct stat& st, off_t* offset) {
    if (fd < 0) return -1;
    if (wanted != host || st.st_dev != dev || st.st_ino != ino) {
      Release();
      return -1;
    }
    const int taken = fd;
    fd = -1;
    *offset = end;
    return taken;
  }
  void Keep(int kept, const std::string& path, const struct stat& st, off_t offset) {
    Release();
    fd = kept;
    host = path;
    dev = st.st_dev;
    ino = st.st_ino;
    end = offset;
  }
  int Release() {
    const int rc = fd >= 0 ? ::close(fd) : 0;
    fd = -1;
    return rc;
  }
};

int chainDepth = 0;
HeldTarget held;

// A target that does not exist yet, or is replaced whole.
int OpenNewTarget(const std::string& host) {
  return ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// Step 2: the names each typed source stands for; wildcards list their matches.
std::vector<std::string> Expand(const std::string& typed, const OutputSink& sink) {
  std::vector<std::string> names;
  if (HasWildcards(typed))
    names = ExpandWildcards(typed);
  else
    names.push_back(typed);
  if (names.empty())
    Say(sink, FailureText(OnOtherDrive(typed) ? kInvalidDrive : kFileNotFound, typed));
  return names;
}

// The names of one command, each resolved once, against one look at the current directory.
class Resolver {
 public:
  int Resolve(std::string_view dosPath, bool forCreate, Resolved* out) {
    return detail::Resolve(dosPath, forCreate, out, nullptr, &context_);
  }
  bool CurrentHost(std::string* out) {
    if (!context_.currentKnown) {
      if (!CurrentHostDirectory(&context_.currentHost)) return false;
      context_.currentKnown = true;
    }
    *out = context_.currentHost;
    return true;
  }

 private:
  ResolveContext context_;
};

// Step 3: the existing sources, in order, and the target.
struct Plan {
  std::vector<Source> sources;
  std::string target;  // as the messages show it
  Resolved resolved;
  bool targetExists = false;
  struct stat targetStat {};
};

// The command a build repeats for every file: "T+ X T" in binary, inside a chain, both names
// plain names of the current directory. Its X may be found by opening it, without a look first.
bool AppendsOneByName(const CopyRequest& request) {
  if (request.ascii || chainDepth == 0 || request.sources.size() != 2 ||
      request.target != request.sources[0] || request.sources[1] == request.target)
    return false;
  for (const std::string& name : request.sources) {
    if (name == "." || name == ".." || HasWildcards(name) ||
        name.find_first_of(std::string_view("\\:/\0", 4)) != std::string::npos)
      return false;
  }
  return true;
}

// Opens a source of the current directory by its host name, the open being the look at it:
// the entry the layer created itself for that DOS name, else the exact spelling, which the
// lookup would choose first anyway. Never through a link, and never waiting for a FIFO's
// writer. False when neither opens (missing, a link, not readable): the lookup then decides,
// and says why.
bool OpenDirectly(const std::string& name, Resolver& resolver, Source* s) {
  std::string dir;
  if (!resolver.CurrentHost(&dir)) return false;
  KnownFile known;
  std::string host = JoinHost(dir, NewHostName(name));
  if (!FindKnownFile(host, &known) || !known.created) {
    host = JoinHost(dir, Cp437ToUtf8(name));
    if (!FindKnownFile(host, &known)) known = KnownFile{};
  }
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  s->opened = Fd(fd);
  s->host = std::move(host);
  s->looked = false;
  s->knownSize = known.size;
  return true;
}

bool ResolveSources(const CopyRequest& request, Resolver& resolver, const OutputSink& sink,
                    Plan* plan) {
  const bool direct = AppendsOneByName(request);
  for (const std::string& typed : request.sources) {
    for (const std::string& name : Expand(typed, sink)) {
      Source s;
      s.name = name;
      s.shown = Cp437UpperCase(name);
      if (direct && !plan->sources.empty() && OpenDirectly(name, resolver, &s)) {
        plan->sources.push_back(std::move(s));
        continue;
      }
      Resolved found;
      if (int rc = resolver.Resolve(name, false, &found)) {
        Say(sink, FailureText(rc, name));
        continue;
      }
      if (!StatEntry(found, &s.st)) {
        Say(sink, FailureText(IoCodeFromErrno(errno), name));
        continue;
      }
      s.host = std::move(found.host);
      if (S_ISDIR(s.st.st_mode)) {
        Say(sink, FailureText(kAccessDenied, name));
        continue;
      }
      plan->sources.push_back(std::move(s));
    }
  }
  return !plan->sources.empty();
}

bool StatTarget(const Resolved& resolved, struct stat* st) {
  return resolved.exists && StatEntry(resolved, st);
}

bool ResolveTarget(const CopyRequest& request, Resolver& resolver, const OutputSink& sink,
                   Plan* plan) {
  // Joining without a target appends to the first source; a single file goes to the
  // current directory under its own name.
  std::string target = request.target;
  if (target.empty())
    target = request.sources.size() > 1 ? request.sources[0]
                                        : NameInDirectory("", plan->sources[0].shown);
  if (OnOtherDrive(target)) {
    Say(sink, FailureText(kInvalidDrive, target));
    return false;
  }
  const Source& first = plan->sources[0];
  if (target == first.name) {
    // "T+ X T": the target was found as the first source a moment ago.
    plan->resolved.host = first.host;
    plan->resolved.exists = true;
    plan->targetStat = first.st;
    plan->targetExists = true;
  } else {
    if (int rc = resolver.Resolve(target, true, &plan->resolved)) {
      Say(sink, FailureText(rc, target));
      return false;
    }
    plan->targetExists = StatTarget(plan->resolved, &plan->targetStat);
  }
  if (plan->targetExists && S_ISDIR(plan->targetStat.st_mode)) {
    target = NameInDirectory(target, plan->sources[0].shown);
    if (int rc = resolver.Resolve(target, true, &plan->resolved)) {
      Say(sink, FailureText(rc, target));
      return false;
    }
    plan->targetExists = StatTarget(plan->resolved, &plan->targetStat);
  }
  plan->target = std::move(target);
  return true;
}

// What a source found by opening it is, asked of its descriptor. False, with the message the
// lookup would have given, when it is no source: a folder is refused.
bool Look(Source& s, const OutputSink& sink) {
  if (s.looked) return true;
  if (::fstat(s.opened.get(), &s.st) != 0) {
    Say(sink, FailureText(IoCodeFromErrno(errno), s.name));
    return false;
  }
  s.looked = true;
  if (S_ISDIR(s.st.st_mode)) {
    Say(sink, FailureText(kAccessDenied, s.name));
    return false;
  }
  return true;
}

bool Writable(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Step 4: the bytes. False (with the message said) when nothing counts as copied.
bool CopyFiles(const CopyRequest& request, Plan& plan, const OutputSink& sink) {
  std::vector<Source>& sources = plan.sources;
  const std::string& target = plan.target;
  const std::string& host = plan.resolved.host;
  const bool inPlace = plan.targetExists && SameFile(sources[0].st, plan.targetStat);
  // A source opened without a look needs none where only its bytes matter: appended in place
  // to a writable target that no other name leads to, it cannot be the target (it is another
  // entry; the same entry is looked at below). Anywhere else it is looked at now, where the
  // lookup would have looked at it.
  if (!(inPlace && !request.ascii && chainDepth > 0 && Writable(plan.targetStat) &&
        plan.targetStat.st_nlink == 1)) {
    std::vector<Source> kept;
    for (Source& s : sources)
      if (Look(s, sink)) kept.push_back(std::move(s));
    sources = std::move(kept);
  }
  if (inPlace && sources.size() == 1) {
    Say(sink, "Datei kann nicht auf sich selbst kopiert werden");
    return false;
  }
  if (plan.targetExists && !Writable(plan.targetStat)) {
    Say(sink, FailureText(kAccessDenied, target));
    return false;
  }

  // A binary append in place is what a build's chain repeats for every file: inside a chain
  // the target stays open from one append to the next.
  const bool keepOpen = inPlace && !request.ascii && chainDepth > 0;
  off_t offset = -1;
  int reused = keepOpen ? held.Take(host, plan.targetStat, &offset) : (held.Release(), -1);
  Fd out(reused >= 0 ? reused
         : inPlace   ? ::open(host.c_str(), O_RDWR | O_CLOEXEC)
                     : OpenNewTarget(host));
  if (out.get() < 0) {
    Say(sink, FailureText(IoCodeFromErrno(errno), target));
    return false;
  }
  if (!inPlace && !plan.resolved.exists) NoteEntryAdded(host);
  if (reused < 0) ForgetKnownFile(host);
  if (inPlace) {
    // The target is its own first part: what it holds stays, the rest is appended (one pass
    // over the appended files only, so a build that appends file by file stays linear).
    // A held target whose size is where its last append ended needs no seek: the end is there.
    int err = 0;
    if (request.ascii) {
      err = SeekToTextEnd(out.get());
    } else if (reused < 0 || offset != plan.targetStat.st_size) {
      offset = ::lseek(out.get(), 0, SEEK_END);
      if (offset < 0) err = errno;
    }
    if (err != 0) {
      Say(sink, FailureText(IoCodeFromErrno(err), target));
      return false;
    }
  }
  for (std::size_t k = inPlace ? 1 : 0; k < sources.size(); ++k) {
    Source& s = sources[k];
    // The one source the lookup leaves besides the target is no source after all: the
    // command ends as the lookup would have ended it.
    auto noSource = [&] {
      Say(sink, "Datei kann nicht auf sich selbst kopiert werden");
      return false;
    };
    if (!s.looked && s.host == host && !Look(s, sink)) return noSource();
    if (s.looked && plan.targetExists && SameFile(s.st, plan.targetStat)) {
      // Truncated or being written: its old content is gone before it could be read.
      Say(sink, "Inhalt der Zieldatei vor dem Kopieren verloren");
      continue;
    }
    // Never waiting for a FIFO's writer to open it; its reading waits as a device's does.
    Fd in = s.opened.get() >= 0 ? std::move(s.opened)
                                : Fd(::open(s.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) {
      Say(sink, FailureText(IoCodeFromErrno(errno), s.shown));
      continue;
    }
    IoDirection failedOn = IoDirection::Read;
    off_t appended = 0;
    // Of a source not looked at, the length the layer knows: the copy's own count tells
    // whether it still holds, and when it does not, the copy goes on to the real end.
    const off_t size = !s.looked ? s.knownSize : S_ISREG(s.st.st_mode) ? s.st.st_size : -1;
    const int err = AppendFile(in.get(), out.get(), request.ascii, size, &failedOn, &appended);
    offset += appended;
    if (err == EISDIR && !s.looked && appended == 0) {
      Say(sink, FailureText(kAccessDenied, s.name));
      return noSource();
    }
    if (err != 0) {
      Say(sink,
          FailureText(IoCodeFromErrno(err), failedOn == IoDirection::Write ? target : s.shown));
      return false;
    }
  }
  if (request.ascii) {
    const char mark = kEndOfText;
    if (int err = WriteAll(out.get(), &mark, 1)) {
      Say(sink, FailureText(IoCodeFromErrno(err), target));
      return false;
    }
  }
  if (keepOpen) {
    held.Keep(out.Release(), host, plan.targetStat, offset);
    return true;
  }
  if (out.Close() != 0) {
    Say(sink, FailureText(IoCodeFromErrno(errno), target));
    return false;
  }
  return true;
}

}  // namespace

void CopyCommand(std::string_view arguments, const OutputSink& sink) {
  CopyRequest request;
  if (!ParseCopyRequest(arguments, sink, &request)) return;
  Resolver resolver;
  Plan plan;
  if (!ResolveSources(request, resolver, sink, &plan) ||
      !ResolveTarget(request, resolver, sink, &plan) || !CopyFiles(request, plan, sink)) {
    held.Release();
    return Summary(sink, 0);
  }
  Summary(sink, 1);
}

void ReleaseHeldTarget() { held.Release(); }

}  // namespace dos::detail

namespace dos {

CommandChain::CommandChain() {
  ++detail::chainDepth;
  detail::PinCurrentDirectory();
}

CommandChain::~CommandChain() {
  detail::UnpinCurrentDirectory();
  if (--detail::chainDepth == 0) detail::held.Release();
}

}  // namespace dos
