#define FUSE_USE_VERSION FUSE_MAKE_VERSION(3, 12)
#include "mount_fs.h"

#include <fuse_lowlevel.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "fuse_setup.h"
#include "mount_names.h"

namespace cli::mount {

namespace {

constexpr fuse_ino_t kRootInode = FUSE_ROOT_ID;
// Nothing in the mount ever changes, so the kernel may keep names and attributes for as long
// as the mount lives: longer than that, the kernel counts it as "for good".
constexpr double kForGood = 1e9;
// The block size stat shows: programs such as cat read in blocks of it, and the kernel's
// read-ahead asks for this much at once anyway.
constexpr blksize_t kBlockSize = 128 * 1024;

// The feeding threads of all open files. They own what they use and never hold up a release:
// a feeder may wait in the kernel for a page that a read still to be answered holds, so only
// the end of the session waits for them, while it goes on answering.
class Feeding {
 public:
  void Started() {
    std::lock_guard<std::mutex> hold(lock_);
    ++running_;
  }
  void Ended() {
    std::lock_guard<std::mutex> hold(lock_);
    --running_;
  }
  bool Running() {
    std::lock_guard<std::mutex> hold(lock_);
    return running_ > 0;
  }

 private:
  std::mutex lock_;
  int running_ = 0;
};

// What the mount keeps of one entry while it lives. The kernel sends reads of one file from
// several threads at once (its read-ahead keeps more than one in flight); each takes a reader
// of its own from the spares, so that the lock guards only the hand-over and never a read.
// Where the kernel opens files without asking, the reads carry no file handle: the entry is
// what they have in common.
class EntryFile {
 public:
  EntryFile(const zelmo::Container& container, std::size_t number)
      : container_(&container), number_(number) {}
  EntryFile(const EntryFile&) = delete;
  EntryFile& operator=(const EntryFile&) = delete;

  // A reader no other thread uses, or nothing when none could be opened.
  std::optional<zelmo::EntryReader> Take() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!spare_.empty()) {
        zelmo::EntryReader reader = std::move(spare_.back());
        spare_.pop_back();
        return reader;
      }
    }
    auto reader = container_->OpenEntryAt(number_);
    if (!reader) return std::nullopt;
    return std::move(reader).value();
  }
  void Give(zelmo::EntryReader reader) {
    std::lock_guard<std::mutex> hold(lock_);
    spare_.push_back(std::move(reader));
  }

  // Starts handing the kernel the entry's bytes from position from to its end, ahead of the
  // reads (feeding that goes on already starts over from there). A program that reads a file from
  // its start mostly reads all of it; the kernel's own read-ahead would fill its cache a window at
  // a time in the reading program's time, page by page, while the program waits. Filled here
  // instead, on threads of the mount, the reads that follow find the pages ready. A read of the
  // start that reaches the mount again means the kernel dropped those pages: then the entry is fed
  // anew.
  void FeedAhead(Feeding& feeding, fuse_session* session, fuse_ino_t ino, std::uint64_t from) {
    std::lock_guard<std::mutex> hold(lock_);
    if (ending_) return;
    // Feeders still at work (no release stopped them) go on from here: what they handed over
    // before this read may be what the kernel dropped.
    next_ = from;
    stop_ = false;
    if (feeders_ > 0) return;
    // Filling the cache costs the kernel more than the copy the reading program makes of it:
    // a few threads side by side keep ahead of one reader.
    for (int i = 0; i < kFeeders; ++i) {
      ++feeders_;
      feeding.Started();
      std::thread([this, &feeding, session, ino] {
        Feed(session, ino);
        FeederEnded();
        feeding.Ended();
      }).detach();
    }
  }
  // The opens the kernel reports, where it asks for them: once the last is released, the
  // feeding ends after the blocks it hands over now.
  void Opened() {
    std::lock_guard<std::mutex> hold(lock_);
    ++opens_;
  }
  void Released() {
    std::lock_guard<std::mutex> hold(lock_);
    if (--opens_ == 0) stop_ = true;
  }
  // For the end of the session: no feeding after the blocks handed over now.
  void StopFeeding() {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
    ending_ = true;
  }

 private:
  // The next block nobody feeds yet, or nothing once the entry is fed or feeding stopped.
  std::optional<std::uint64_t> NextBlock(std::uint64_t size) {
    std::lock_guard<std::mutex> hold(lock_);
    if (stop_ || next_ >= size) return std::nullopt;
    const std::uint64_t at = next_;
    next_ += kFeedBlock;
    return at;
  }

  void FeederEnded() {
    std::lock_guard<std::mutex> hold(lock_);
    --feeders_;
  }

  void Feed(fuse_session* session, fuse_ino_t ino) {
    std::optional<zelmo::EntryReader> reader = Take();
    if (!reader) return;
    const std::uint64_t size = reader->Size();
    std::unique_ptr<std::uint8_t[]> block =
        std::make_unique_for_overwrite<std::uint8_t[]>(kFeedBlock);
    while (const std::optional<std::uint64_t> at = NextBlock(size)) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kFeedBlock, size - *at));
      // Never a byte past the entry's end: the kernel would take the file to be longer.
      if (!reader->Seek(*at).ok() || reader->Read(block.get(), want) != want) return;
      fuse_bufvec data = FUSE_BUFVEC_INIT(want);
      data.buf[0].mem = block.get();
      // Refused (the kernel dropped the file, or the mount ends): the reads fetch the rest.
      if (fuse_lowlevel_notify_store(session, ino, static_cast<off_t>(*at), &data,
                                     FUSE_BUF_NO_SPLICE) != 0)
        return;
    }
    Give(std::move(reader).value());
  }

  static constexpr std::size_t kFeedBlock = 1024 * 1024;
  static constexpr int kFeeders = 4;
  int feeders_ = 0;
  int opens_ = 0;
  std::uint64_t next_ = 0;
  bool stop_ = false;
  bool ending_ = false;
  const zelmo::Container* container_;
  std::size_t number_;
  std::mutex lock_;
  std::vector<zelmo::EntryReader> spare_;  // at most as many as reads ran at once
};

// What every request handler sees: fixed once the session starts, but for what each entry
// keeps.
struct Mounted {
  Mounted(const zelmo::Container& c, const struct stat& st, uid_t owner, gid_t group)
      : container(&c), names(c.Entries()), containerStat(st), uid(owner), gid(group) {
    files.reserve(c.Entries().size());
    for (std::size_t number = 1; number <= c.Entries().size(); ++number)
      files.push_back(std::make_unique<EntryFile>(c, number));
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  const zelmo::Container* container;  // outlives the session: Serve's caller holds it
  fuse_session* session = nullptr;
  NameTable names;
  struct stat containerStat;
  uid_t uid;
  gid_t gid;
  // Whether the kernel opens files and the folder without asking (set by Init).
  bool opensUnasked = false;
  bool opensFolderUnasked = false;
  Feeding feeding;  // the feeders end before the session, and so before the files
  std::vector<std::unique_ptr<EntryFile>> files;  // by index
};

Mounted& State(fuse_req_t req) { return *static_cast<Mounted*>(fuse_req_userdata(req)); }

bool IsEntry(const Mounted& m, fuse_ino_t ino) {
  return ino > kRootInode && ino - kRootInode <= m.names.Size();
}
std::size_t IndexOf(fuse_ino_t ino) { return static_cast<std::size_t>(ino - kRootInode - 1); }
fuse_ino_t InodeOf(std::size_t index) { return kRootInode + 1 + index; }

struct stat Attributes(const Mounted& m, fuse_ino_t ino) {
  struct stat st {};
  st.st_ino = ino;
  st.st_uid = m.uid;
  st.st_gid = m.gid;
  st.st_atim = m.containerStat.st_mtim;
  st.st_mtim = m.containerStat.st_mtim;
  st.st_ctim = m.containerStat.st_mtim;
  st.st_blksize = kBlockSize;
  if (ino == kRootInode) {
    st.st_mode = S_IFDIR | 0555;
    st.st_nlink = 2;
  } else {
    const zelmo::Entry& e = m.container->Entries()[IndexOf(ino)];
    st.st_mode = S_IFREG | 0444;
    st.st_nlink = 1;
    st.st_size = static_cast<off_t>(e.size);
    st.st_blocks = static_cast<blkcnt_t>((e.size + 511) / 512);
  }
  return st;
}

fuse_entry_param EntryParam(const Mounted& m, fuse_ino_t ino) {
  fuse_entry_param e{};
  e.ino = ino;
  e.generation = 1;
  e.attr = Attributes(m, ino);
  e.attr_timeout = kForGood;
  e.entry_timeout = kForGood;
  return e;
}

void Init(void* userdata, fuse_conn_info* conn) {
  Mounted& m = *static_cast<Mounted*>(userdata);
  // The data never changes: no reason to drop cached pages when an attribute is asked again.
  conn->want &= ~FUSE_CAP_AUTO_INVAL_DATA;
  if (conn->capable & FUSE_CAP_ASYNC_READ) conn->want |= FUSE_CAP_ASYNC_READ;
  // A kernel that can open without asking keeps the pages of such files and the listing of
  // such a folder, which is all the mount would answer.
  m.opensUnasked = (conn->capable & FUSE_CAP_NO_OPEN_SUPPORT) != 0;
  m.opensFolderUnasked = (conn->capable & FUSE_CAP_NO_OPENDIR_SUPPORT) != 0;
}

void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  const Mounted& m = State(req);
  if (parent != kRootInode) {
    fuse_reply_err(req, ENOTDIR);
    return;
  }
  const std::optional<std::size_t> index = m.names.Find(name);
  if (!index) {
    // A name that is not there now never will be: the kernel may remember that as well.
    fuse_entry_param none{};
    none.entry_timeout = kForGood;
    fuse_reply_entry(req, &none);
    return;
  }
  const fuse_entry_param e = EntryParam(m, InodeOf(*index));
  fuse_reply_entry(req, &e);
}

void GetAttr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
  const Mounted& m = State(req);
  if (ino != kRootInode && !IsEntry(m, ino)) {
    fuse_reply_err(req, ENOENT);
    return;
  }
  const struct stat st = Attributes(m, ino);
  fuse_reply_attr(req, &st, kForGood);
}

// Needs no answer where the kernel can do without: ENOSYS then tells it to open every file
// itself from now on, keeping its pages, and to send no release either. Otherwise the answer
// lets the kernel keep the pages all the same.
void Open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  Mounted& m = State(req);
  if (m.opensUnasked) {
    fuse_reply_err(req, ENOSYS);
    return;
  }
  if (!IsEntry(m, ino)) {
    fuse_reply_err(req, ino == kRootInode ? EISDIR : ENOENT);
    return;
  }
  if ((fi->flags & O_ACCMODE) != O_RDONLY || (fi->flags & O_TRUNC) != 0) {
    fuse_reply_err(req, EROFS);
    return;
  }
  m.files[IndexOf(ino)]->Opened();
  fi->keep_cache = 1;  // the container cannot change under the mount
  fi->noflush = 1;     // nothing to write back on a close
  // Should the reply not arrive, the kernel sends no release: the entry then feeds on until
  // its end or the end of the session.
  fuse_reply_open(req, fi);
}

void Release(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
  Mounted& m = State(req);
  if (IsEntry(m, ino)) m.files[IndexOf(ino)]->Released();
  fuse_reply_err(req, 0);
}

// The same for the folder. Either way its listing, once read, stays in the kernel's cache.
void OpenDir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  const Mounted& m = State(req);
  if (m.opensFolderUnasked) {
    fuse_reply_err(req, ENOSYS);
    return;
  }
  if (ino != kRootInode) {
    fuse_reply_err(req, ENOTDIR);
    return;
  }
  fi->keep_cache = 1;
  fi->cache_readdir = 1;
  fuse_reply_open(req, fi);
}

void Read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, fuse_file_info*) {
  Mounted& m = State(req);
  if (!IsEntry(m, ino)) {
    fuse_reply_err(req, ino == kRootInode ? EISDIR : ENOENT);
    return;
  }
  EntryFile& file = *m.files[IndexOf(ino)];
  // One buffer per serving thread, grown to the largest read the kernel sends.
  thread_local std::unique_ptr<std::uint8_t[]> buffer;
  thread_local std::size_t capacity = 0;
  if (size > capacity) {
    buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    capacity = size;
  }
  std::optional<zelmo::EntryReader> reader = file.Take();
  if (!reader) {
    fuse_reply_err(req, EIO);
    return;
  }
  std::size_t done = 0;
  const auto at = static_cast<std::uint64_t>(off < 0 ? 0 : off);
  if (at < reader->Size()) {
    if (zelmo::Status s = reader->Seek(at); !s.ok()) {
      fuse_reply_err(req, EINVAL);
      return;
    }
    done = reader->Read(buffer.get(), size);
    const std::uint64_t wanted = std::min<std::uint64_t>(size, reader->Size() - at);
    if (done < wanted && !reader->LastError().ok()) {
      fuse_reply_err(req, EIO);
      return;
    }
  }
  const std::uint64_t entrySize = reader->Size();
  file.Give(std::move(reader).value());
  if (off == 0 && done < entrySize) file.FeedAhead(m.feeding, m.session, ino, done);
  fuse_reply_buf(req, reinterpret_cast<const char*>(buffer.get()), done);
}

// Lists the folder from entry off on, as plain names or with attributes (plus).
void List(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, bool plus) {
  const Mounted& m = State(req);
  if (ino != kRootInode) {
    fuse_reply_err(req, ENOTDIR);
    return;
  }
  ReplyListing(
      req, size, off, plus, m.names.Size() + 2,  // ".", ".." and the entries
      [&](std::size_t at) {
        const fuse_ino_t entryIno = at < 2 ? kRootInode : InodeOf(at - 2);
        return ListedName{at == 0   ? "."
                          : at == 1 ? ".."
                                    : m.names.Shown(at - 2).c_str(),
                          EntryParam(m, entryIno)};
      },
      [](std::size_t) {});
}

void ReadDir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, fuse_file_info*) {
  List(req, ino, size, off, false);
}
void ReadDirPlus(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, fuse_file_info*) {
  List(req, ino, size, off, true);
}

void StatFs(fuse_req_t req, fuse_ino_t) {
  const Mounted& m = State(req);
  std::uint64_t bytes = 0;
  for (const zelmo::Entry& e : m.container->Entries()) bytes += e.size;
  struct statvfs st {};
  st.f_bsize = kBlockSize;
  st.f_frsize = 512;
  st.f_blocks = (bytes + 511) / 512;
  st.f_files = m.names.Size() + 1;
  st.f_namemax = 255;
  st.f_flag = ST_RDONLY;
  fuse_reply_statfs(req, &st);
}

// Every request that would change something.
void ReadOnly(fuse_req_t req) { fuse_reply_err(req, EROFS); }
void SetAttr(fuse_req_t req, fuse_ino_t, struct stat*, int, fuse_file_info*) { ReadOnly(req); }
void MkNod(fuse_req_t req, fuse_ino_t, const char*, mode_t, dev_t) { ReadOnly(req); }
void MkDir(fuse_req_t req, fuse_ino_t, const char*, mode_t) { ReadOnly(req); }
void Remove(fuse_req_t req, fuse_ino_t, const char*) { ReadOnly(req); }
void SymLink(fuse_req_t req, const char*, fuse_ino_t, const char*) { ReadOnly(req); }
void Rename(fuse_req_t req, fuse_ino_t, const char*, fuse_ino_t, const char*, unsigned) {
  ReadOnly(req);
}
void Link(fuse_req_t req, fuse_ino_t, fuse_ino_t, const char*) { ReadOnly(req); }
void Write(fuse_req_t req, fuse_ino_t, const char*, size_t, off_t, fuse_file_info*) {
  ReadOnly(req);
}
void SetXAttr(fuse_req_t req, fuse_ino_t, const char*, const char*, size_t, int) { ReadOnly(req); }
// Entries have no extended attributes and never will. "Not supported" rather than "none":
// a program that lists many files (ls -l asks for the access lists) then stops asking for
// the whole mount instead of asking again for every file.
void GetXAttr(fuse_req_t req, fuse_ino_t, const char*, size_t) { fuse_reply_err(req, ENOTSUP); }
void ListXAttr(fuse_req_t req, fuse_ino_t, size_t) { fuse_reply_err(req, ENOTSUP); }
void RemoveXAttr(fuse_req_t req, fuse_ino_t, const char*) { ReadOnly(req); }
void Create(fuse_req_t req, fuse_ino_t, const char*, mode_t, fuse_file_info*) { ReadOnly(req); }
void FAllocate(fuse_req_t req, fuse_ino_t, int, off_t, off_t, fuse_file_info*) { ReadOnly(req); }
void CopyRange(fuse_req_t req, fuse_ino_t, off_t, fuse_file_info*, fuse_ino_t, off_t,
               fuse_file_info*, size_t, int) {
  ReadOnly(req);
}

fuse_lowlevel_ops Operations() {
  fuse_lowlevel_ops ops{};
  ops.init = Init;
  ops.lookup = Lookup;
  ops.getattr = GetAttr;
  ops.open = Open;
  ops.read = Read;
  ops.release = Release;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.readdirplus = ReadDirPlus;
  ops.statfs = StatFs;
  ops.setattr = SetAttr;
  ops.mknod = MkNod;
  ops.mkdir = MkDir;
  ops.unlink = Remove;
  ops.rmdir = Remove;
  ops.symlink = SymLink;
  ops.rename = Rename;
  ops.link = Link;
  ops.write = Write;
  ops.setxattr = SetXAttr;
  ops.getxattr = GetXAttr;
  ops.listxattr = ListXAttr;
  ops.removexattr = RemoveXAttr;
  ops.create = Create;
  ops.fallocate = FAllocate;
  ops.copy_file_range = CopyRange;
  return ops;
}

// Files still open at the end stop feeding before the session they feed goes. A feeder may
// wait for a page of a read the kernel sent and nobody took yet, so the requests are answered
// here, one at a time, until the last feeder is gone.
void EndFeeding(Mounted& state, fuse_session* session) {
  for (const std::unique_ptr<EntryFile>& file : state.files) file->StopFeeding();
  fuse_buf request{};
  while (state.feeding.Running()) {
    fuse_session_reset(session);  // the loop's end marked the session as exited
    pollfd ready{fuse_session_fd(session), POLLIN, 0};
    const int n = ::poll(&ready, 1, 20);
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    const int got = fuse_session_receive_buf(session, &request);
    if (got == -EINTR || got == -EAGAIN) continue;
    if (got <= 0) break;  // the kernel ended the connection: nothing waits any more
    fuse_session_process_buf(session, &request);
  }
  std::free(request.mem);
  // Past a lost connection every store fails at once and its feeder ends.
  while (state.feeding.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fuse_session_exit(session);
}

}  // namespace

ServeResult Serve(const zelmo::Container& container, const struct stat& containerStat,
                  const MountRequest& request) {
  Mounted state(container, containerStat, request.uid, request.gid);
  Arguments args;
  // The kernel checks the modes itself; the source and type name the container in the
  // system's mount table.
  args.Option("default_permissions,fsname=" + OptionValue(request.source) + ",subtype=zelmo");
  for (const std::string& o : request.options) args.Option(o);
  args.Option("ro");  // last, so that no option given makes the mount writable

  ServeResult failed;
  const Session session = MountSession(args, Operations(), &state, request.folder, &failed);
  if (!session) return failed;
  state.session = session.get();
  // The mount stands: only now may the caller's process end, so that its status says it.
  fuse_daemonize(request.foreground ? 1 : 0);
  fuse_loop_config* config = fuse_loop_cfg_create();
  fuse_loop_cfg_set_clone_fd(config, 0);
  fuse_session_loop_mt(session.get(), config);
  fuse_loop_cfg_destroy(config);
  EndFeeding(state, session.get());
  fuse_remove_signal_handlers(session.get());
  fuse_session_unmount(session.get());
  TakeLibraryWords();
  return {ServeOutcome::Ended, {}};
}

}  // namespace cli::mount
