/*
 * Serves a flat, writable folder through libfuse's low-level API. ServeWritable mounts it, runs
 * the request loop and, once that has ended and the folder is unmounted, makes the last commit and
 * reports what could not be stored. In between, each handler finds the shared Served through the
 * request, hands changes of names and bytes to Staging and turns the errno it gets back into the
 * reply. A request must be answered exactly once, so the helpers that reject one send the error
 * themselves and the handler just returns. The counts of lookups and opens kept here decide when
 * Staging may drop a removed file.
 */
#include "write_fs.h"

#include <signal.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli_text.h"
#include "fuse_setup.h"

namespace cli::mount {

namespace {

constexpr fuse_ino_t kRootInode = FUSE_ROOT_ID;
// Only this process changes the folder, and every change passes the kernel, which keeps its
// caches in step; a short time still bounds what a missed case could show.
constexpr double kCacheSeconds = 1.0;
// The block size stat shows: cp and most programs write in blocks of it, and each block is
// one request of the mount.
constexpr blksize_t kBlockSize = 1024 * 1024;

// Both pointers are borrowed: ServeWritable owns the staging and the session. The session is null
// until mounting has succeeded, so only code that runs in the request loop or later may use it.
struct Served {
  Staging* staging = nullptr;
  fuse_session* session = nullptr;
  bool foreground = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The cast holds because ServeWritable passes the address of a Served as the session's user data;
// the two types must change together.
Served& State(fuse_req_t req) { return *static_cast<Served*>(fuse_req_userdata(req)); }

// Lines for the user: on standard error in the foreground, else to the system's log.
void Say(const Served& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // The fixed "%s" format matters because a line may carry a file name, and a % in it would
    // otherwise be read as a format directive.
    if (s.foreground)
      Err(line + "\n");
    else
      ::syslog(LOG_ERR, "%s", line.c_str());
  }
}

// An unknown inode gives no error here: mode and size just stay zero. GetAttr therefore looks the
// inode up before it calls this.
struct stat Attributes(const Served& s, fuse_ino_t ino) {
  struct stat st {};
  st.st_ino = ino;
  st.st_uid = s.uid;
  st.st_gid = s.gid;
  st.st_blksize = kBlockSize;
  if (ino == kRootInode) {
    st.st_mode = S_IFDIR | 0755;
    st.st_nlink = 2;
    st.st_mtim = s.staging->ContainerStat().st_mtim;
  } else if (const StagedFile* f = s.staging->ByInode(ino)) {
    st.st_mode = S_IFREG | 0644;
    // A removed file that is still open stays reachable by its inode; it shows no links, as an
    // unlinked file does on any Unix file system.
    st.st_nlink = f->name.empty() ? 0 : 1;
    st.st_size = static_cast<off_t>(f->size);
    // Counts 512-byte units, rounded up, whatever st_blksize says: 0 bytes give 0, 512 give 1 and
    // 513 give (513 + 511) / 512 = 2.
    st.st_blocks = static_cast<blkcnt_t>((f->size + 511) / 512);
    st.st_mtim = f->mtime;
  }
  st.st_atim = st.st_mtim;
  st.st_ctim = st.st_mtim;
  return st;
}

fuse_entry_param EntryParam(const Served& s, fuse_ino_t ino) {
  fuse_entry_param e{};
  e.ino = ino;
  // The kernel tells files apart by inode and generation together. With a fixed generation, this
  // relies on Staging not giving a dropped file's inode number to another file.
  e.generation = 1;
  e.attr = Attributes(s, ino);
  e.attr_timeout = kCacheSeconds;
  e.entry_timeout = kCacheSeconds;
  return e;
}

// Each entry reply hands the kernel one reference, which a later Forget gives back. Without the
// count, Drop could discard a removed file whose inode the kernel still uses.
void ReplyEntry(fuse_req_t req, StagedFile& f) {
  const fuse_entry_param e = EntryParam(State(req), f.inode);
  ++f.lookups;
  fuse_reply_entry(req, &e);
}

// On nullptr the error has already been sent, so the caller must return without replying again.
StagedFile* FileOf(fuse_req_t req, fuse_ino_t ino) {
  if (ino == kRootInode) {
    fuse_reply_err(req, EISDIR);
    return nullptr;
  }
  StagedFile* f = State(req).staging->ByInode(ino);
  if (f == nullptr) fuse_reply_err(req, ENOENT);
  return f;
}

bool InFolder(fuse_req_t req, fuse_ino_t parent) {
  if (parent == kRootInode) return true;
  fuse_reply_err(req, ENOTDIR);
  return false;
}

void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  if (!InFolder(req, parent)) return;
  StagedFile* f = State(req).staging->Find(name);
  if (f == nullptr) {
    // A plain ENOENT, unlike an entry with inode 0 and a timeout, does not let the kernel cache
    // the absence, so the name is asked for afresh next time.
    fuse_reply_err(req, ENOENT);
    return;
  }
  ReplyEntry(req, *f);
}

void Forget(fuse_req_t req, fuse_ino_t ino, uint64_t n) {
  if (StagedFile* f = State(req).staging->ByInode(ino)) {
    // Capped so that the unsigned count cannot wrap: with 3 references held and 5 given back it
    // ends at 0. Drop may erase the file, so f must not be touched after it.
    f->lookups -= std::min<std::uint64_t>(n, f->lookups);
    State(req).staging->Drop(*f);
  }
  fuse_reply_none(req);
}

// The same as Forget for a batch, but with a single reply after the loop, because the whole batch
// is one request.
void ForgetMulti(fuse_req_t req, size_t count, fuse_forget_data* forgets) {
  for (size_t i = 0; i < count; ++i)
    if (StagedFile* f = State(req).staging->ByInode(forgets[i].ino)) {
      f->lookups -= std::min<std::uint64_t>(forgets[i].nlookup, f->lookups);
      State(req).staging->Drop(*f);
    }
  fuse_reply_none(req);
}

void GetAttr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
  const Served& s = State(req);
  if (ino != kRootInode && s.staging->ByInode(ino) == nullptr) {
    fuse_reply_err(req, ENOENT);
    return;
  }
  const struct stat st = Attributes(s, ino);
  fuse_reply_attr(req, &st, kCacheSeconds);
}

// Only the size is kept: the format stores no modes, owners or times, so changing those is
// taken and forgotten, as programs that copy attributes expect it to work.
void SetAttr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int toSet, fuse_file_info*) {
  Served& s = State(req);
  if (ino != kRootInode && (toSet & FUSE_SET_ATTR_SIZE) != 0) {
    StagedFile* f = s.staging->ByInode(ino);
    if (f == nullptr) {
      fuse_reply_err(req, ENOENT);
      return;
    }
    // Checked before the cast, which would turn -1 into the largest 64-bit size.
    if (attr->st_size < 0) {
      fuse_reply_err(req, EINVAL);
      return;
    }
    if (int e = s.staging->Truncate(*f, static_cast<std::uint64_t>(attr->st_size))) {
      fuse_reply_err(req, e);
      return;
    }
  } else if ((toSet & FUSE_SET_ATTR_SIZE) != 0) {
    fuse_reply_err(req, EISDIR);
    return;
  }
  const struct stat st = Attributes(s, ino);
  fuse_reply_attr(req, &st, kCacheSeconds);
}

void Create(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, fuse_file_info* fi) {
  if (!InFolder(req, parent)) return;
  if (!S_ISREG(mode)) {
    fuse_reply_err(req, EPERM);
    return;
  }
  Served& s = State(req);
  StagedFile* f = nullptr;
  if (int e = s.staging->Create(name, &f)) {
    fuse_reply_err(req, e);
    return;
  }
  const fuse_entry_param e = EntryParam(s, f->inode);
  // Create is lookup and open in one: the kernel sends no separate Open, yet later sends both a
  // Forget and a Release. MkNod opens nothing and so counts only the lookup.
  ++f->lookups;
  ++f->opens;
  fi->keep_cache = 1;
  fuse_reply_create(req, &e, fi);
}

void MkNod(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, dev_t) {
  if (!InFolder(req, parent)) return;
  if (!S_ISREG(mode)) {
    fuse_reply_err(req, EPERM);  // no devices, pipes or sockets in a container
    return;
  }
  StagedFile* f = nullptr;
  if (int e = State(req).staging->Create(name, &f)) {
    fuse_reply_err(req, e);
    return;
  }
  ReplyEntry(req, *f);
}

// The format has one folder and no links.
void MkDir(fuse_req_t req, fuse_ino_t, const char*, mode_t) { fuse_reply_err(req, EPERM); }
void SymLink(fuse_req_t req, const char*, fuse_ino_t, const char*) { fuse_reply_err(req, EPERM); }
void Link(fuse_req_t req, fuse_ino_t, fuse_ino_t, const char*) { fuse_reply_err(req, EPERM); }

void Unlink(fuse_req_t req, fuse_ino_t parent, const char* name) {
  if (!InFolder(req, parent)) return;
  // Staging answers 0 or an errno, and fuse_reply_err with 0 is the success reply, so the result
  // passes straight through. Rename does the same.
  fuse_reply_err(req, State(req).staging->Remove(name));
}

void RmDir(fuse_req_t req, fuse_ino_t parent, const char* name) {
  if (!InFolder(req, parent)) return;
  // The folder has no subfolders, so a name that is found is a file.
  fuse_reply_err(req, State(req).staging->Find(name) != nullptr ? ENOTDIR : ENOENT);
}

void Rename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newParent,
            const char* newName, unsigned flags) {
  // The || stops at the first folder that fails, so that only one error reply goes out.
  if (!InFolder(req, parent) || !InFolder(req, newParent)) return;
  // RENAME_NOREPLACE is the one flag taken; another would ask for something Staging::Rename cannot
  // be told.
  if ((flags & RENAME_EXCHANGE) != 0 || (flags & ~unsigned{RENAME_NOREPLACE}) != 0) {
    fuse_reply_err(req, EINVAL);
    return;
  }
  fuse_reply_err(req, State(req).staging->Rename(name, newName, (flags & RENAME_NOREPLACE) != 0));
}

void Open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  StagedFile* f = FileOf(req, ino);
  if (f == nullptr) return;
  ++f->opens;
  fi->keep_cache = 1;  // every change of the bytes passes the kernel's cache
  fuse_reply_open(req, fi);
}

void Release(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
  if (StagedFile* f = State(req).staging->ByInode(ino)) {
    if (f->opens > 0) --f->opens;
    // The close of the last descriptor can be what frees a removed file, so Drop is tried here as
    // well as in Forget. f may be gone afterwards.
    State(req).staging->Drop(*f);
  }
  fuse_reply_err(req, 0);
}

void Read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, fuse_file_info*) {
  StagedFile* f = FileOf(req, ino);
  if (f == nullptr) return;
  // Kept between requests and only ever grown, so a read seldom allocates. Reuse works because
  // fuse_reply_buf has passed the bytes on by the time it returns.
  thread_local std::vector<char> buffer;
  if (buffer.size() < size) buffer.resize(size);
  const long got = State(req).staging->Read(*f, buffer.data(), size,
                                            static_cast<std::uint64_t>(off < 0 ? 0 : off));
  // A negative result is an errno with its sign turned: -5 is sent as error 5. A count of 0 is a
  // normal reply and means end of file.
  if (got < 0) {
    fuse_reply_err(req, static_cast<int>(-got));
    return;
  }
  fuse_reply_buf(req, buffer.data(), static_cast<size_t>(got));
}

void Write(fuse_req_t req, fuse_ino_t ino, const char* data, size_t size, off_t off,
           fuse_file_info*) {
  StagedFile* f = FileOf(req, ino);
  if (f == nullptr) return;
  std::size_t written = 0;
  if (int e = State(req).staging->Write(*f, data, size,
                                        static_cast<std::uint64_t>(off < 0 ? 0 : off), &written)) {
    fuse_reply_err(req, e);
    return;
  }
  fuse_reply_write(req, written);
}

// Sent at each close of a descriptor. Write has already handed the bytes to Staging, so nothing is
// held back here.
void Flush(fuse_req_t req, fuse_ino_t, fuse_file_info*) { fuse_reply_err(req, 0); }

// A file's bytes reach the container only at a commit; fsync of the folder asks for one.
void FSync(fuse_req_t req, fuse_ino_t, int, fuse_file_info*) { fuse_reply_err(req, 0); }

CommitReport CommitNow(Served& s) {
  fuse_session* session = s.session;
  // Commit asks this while it writes, so ending the session, as by a signal, also stops a commit
  // that a request started.
  return s.staging->Commit([session] { return fuse_session_exited(session) == 0; });
}

void FSyncDir(fuse_req_t req, fuse_ino_t, int, fuse_file_info*) {
  Served& s = State(req);
  const CommitReport report = CommitNow(s);
  Say(s, report.lines);
  // The files that stay in the mount are named only after a success; after a failure the report's
  // own lines are what the user needs. The caller sees just EIO.
  if (report.ok) Say(s, s.staging->MountOnlyLines());
  fuse_reply_err(req, report.ok ? 0 : EIO);
}

void OpenDir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  if (ino != kRootInode) {
    fuse_reply_err(req, ENOTDIR);
    return;
  }
  fuse_reply_open(req, fi);
}

void List(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, bool plus) {
  if (ino != kRootInode) {
    fuse_reply_err(req, ENOTDIR);
    return;
  }
  Served& s = State(req);
  const std::vector<const StagedFile*> listed = s.staging->Listed();
  ReplyListing(
      req, size, off, plus, listed.size() + 2,
      [&](std::size_t at) {
        // Positions 0 and 1 are the two dot entries, so position 2 is listed[0]. Both dots carry
        // the root's inode.
        const fuse_ino_t entryIno = at < 2 ? kRootInode : listed[at - 2]->inode;
        return ListedName{at == 0   ? "."
                          : at == 1 ? ".."
                                    : listed[at - 2]->name.c_str(),
                          EntryParam(s, entryIno)};
      },
      [&](std::size_t at) { ++s.staging->ByInode(listed[at - 2]->inode)->lookups; });
}

void ReadDir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, fuse_file_info*) {
  List(req, ino, size, off, false);
}
void ReadDirPlus(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, fuse_file_info*) {
  List(req, ino, size, off, true);
}
void ReleaseDir(fuse_req_t req, fuse_ino_t, fuse_file_info*) { fuse_reply_err(req, 0); }

void StatFs(fuse_req_t req, fuse_ino_t) {
  const Served& s = State(req);
  // The sizes below count in f_frsize units, so this shows as 2147483648 / 512 = 4194304 blocks.
  // With 1000 bytes stored, 4194302 are free, rounded down. Both subtractions are guarded, since
  // the unsigned result would wrap once the limit is passed.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  const std::uint64_t bytes = s.staging->StoredBytes();
  const std::size_t count = s.staging->StoredCount();
  struct statvfs st {};
  st.f_bsize = kBlockSize;
  st.f_frsize = 512;
  st.f_blocks = kLimit / 512;
  st.f_bfree = bytes < kLimit ? (kLimit - bytes) / 512 : 0;
  st.f_bavail = st.f_bfree;
  st.f_files = 999;
  st.f_ffree = count < 999 ? 999 - count : 0;
  st.f_favail = st.f_ffree;
  st.f_namemax = 255;
  fuse_reply_statfs(req, &st);
}

// No extended attributes: "not supported" makes programs stop asking for the whole mount.
void SetXAttr(fuse_req_t req, fuse_ino_t, const char*, const char*, size_t, int) {
  fuse_reply_err(req, ENOTSUP);
}
void GetXAttr(fuse_req_t req, fuse_ino_t, const char*, size_t) { fuse_reply_err(req, ENOTSUP); }
void ListXAttr(fuse_req_t req, fuse_ino_t, size_t) { fuse_reply_err(req, ENOTSUP); }
void RemoveXAttr(fuse_req_t req, fuse_ino_t, const char*) { fuse_reply_err(req, ENOTSUP); }
// posix_fallocate falls back to writing where the file system cannot reserve.
void FAllocate(fuse_req_t req, fuse_ino_t, int, off_t, off_t, fuse_file_info*) {
  fuse_reply_err(req, EOPNOTSUPP);
}

fuse_lowlevel_ops Operations() {
  // Zeroed first, so an operation not set below stays null and libfuse handles it itself. A new
  // handler has no effect until it is entered here.
  fuse_lowlevel_ops ops{};
  ops.lookup = Lookup;
  ops.forget = Forget;
  ops.forget_multi = ForgetMulti;
  ops.getattr = GetAttr;
  ops.setattr = SetAttr;
  ops.mknod = MkNod;
  ops.mkdir = MkDir;
  ops.unlink = Unlink;
  ops.rmdir = RmDir;
  ops.symlink = SymLink;
  ops.rename = Rename;
  ops.link = Link;
  ops.open = Open;
  ops.read = Read;
  ops.write = Write;
  ops.flush = Flush;
  ops.release = Release;
  ops.fsync = FSync;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.readdirplus = ReadDirPlus;
  ops.releasedir = ReleaseDir;
  ops.fsyncdir = FSyncDir;
  ops.statfs = StatFs;
  ops.setxattr = SetXAttr;
  ops.getxattr = GetXAttr;
  ops.listxattr = ListXAttr;
  ops.removexattr = RemoveXAttr;
  ops.create = Create;
  ops.fallocate = FAllocate;
  return ops;
}

// A signal during the last commit cancels it; the container then stays the one before.
volatile sig_atomic_t lastCommitCancelled = 0;
// Only sets a flag, as little else is allowed in a signal handler; the commit notices it when it
// next asks whether to go on.
void CancelLastCommit(int) { lastCommitCancelled = 1; }

}  // namespace

ServeResult ServeWritable(std::unique_ptr<Staging> staging, const MountRequest& request) {
  // Declared before the session, and so destroyed after it, because the session keeps this
  // object's address.
  Served state;
  state.staging = staging.get();
  state.foreground = request.foreground;
  state.uid = request.uid;
  state.gid = request.gid;
  Arguments args;
  args.Option("default_permissions,fsname=" + OptionValue(request.source) + ",subtype=zelmo");
  for (const std::string& o : request.options) args.Option(o);

  ServeResult failed;
  // Mounting comes before fuse_daemonize, so a failure can still be returned to the caller.
  // Nothing has been staged by then, so that path needs no commit.
  const Session session = MountSession(args, Operations(), &state, request.folder, &failed);
  if (!session) return failed;
  state.session = session.get();
  if (!request.foreground) ::openlog("zelmo", LOG_PID, LOG_USER);
  fuse_daemonize(request.foreground ? 1 : 0);
  // One thread: each request changes the staging, and a commit holds the folder still.
  fuse_session_loop(session.get());
  fuse_remove_signal_handlers(session.get());
  // Unmounted before the last commit, so that no further request can change the files while they
  // are written.
  fuse_session_unmount(session.get());
  TakeLibraryWords();

  struct sigaction cancel {};
  cancel.sa_handler = CancelLastCommit;
  ::sigemptyset(&cancel.sa_mask);
  // libfuse's handlers, removed above, only end the request loop, which is over. These take their
  // place so that the same signals now reach the commit.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &cancel, nullptr);
  const CommitReport report = staging->Commit([] { return lastCommitCancelled == 0; });
  std::vector<std::string> lines = report.lines;
  // Needs the commit's outcome, and must run before staging is reset, while the files' bytes are
  // still held. On failure it is told to keep the changed files too.
  const std::vector<std::string> kept = staging->KeepLeftovers(!report.ok);
  lines.insert(lines.end(), kept.begin(), kept.end());
  Say(state, lines);
  // state.staging dangles from here on, so no handler or helper that uses it may run after this.
  staging.reset();
  if (!report.ok) return {ServeOutcome::CommitFailed, {}};
  return {ServeOutcome::Ended, {}};
}

}  // namespace cli::mount
