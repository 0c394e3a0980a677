#define FUSE_USE_VERSION FUSE_MAKE_VERSION(3, 12)
#include "mount_fs.h"

#include <fuse_lowlevel.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "mount_names.h"

namespace cli::mount {

namespace {

constexpr fuse_ino_t kRootInode = FUSE_ROOT_ID;
// Nothing in the mount ever changes, so the kernel may keep names and attributes as long as
// it likes; a day stands for "for good".
constexpr double kForGood = 86400.0;
// The block size stat shows: programs such as cat read in blocks of it, and the kernel's
// read-ahead asks for this much at once anyway.
constexpr blksize_t kBlockSize = 128 * 1024;

// One open file: its own reader, and a lock, since the kernel may send reads of one handle
// from several threads at once.
struct OpenFile {
  std::mutex lock;
  zelmo::EntryReader reader;
};

// What every request handler sees: fixed once the session starts, but for the open files.
struct Mounted {
  Mounted(const zelmo::Container& c, const struct stat& st)
      : container(&c), names(c.Entries()), containerStat(st), uid(::getuid()), gid(::getgid()) {}
  ~Mounted() {
    // A session ended by a signal leaves the files open at that moment unreleased.
    for (OpenFile* file : open) delete file;
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  const zelmo::Container* container;  // outlives the session: Serve's caller holds it
  NameTable names;
  struct stat containerStat;
  uid_t uid;
  gid_t gid;
  std::mutex openLock;
  std::unordered_set<OpenFile*> open;  // owned; each deleted on its release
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

void Init(void*, fuse_conn_info* conn) {
  // The data never changes: no reason to drop cached pages when an attribute is asked again.
  conn->want &= ~FUSE_CAP_AUTO_INVAL_DATA;
  if (conn->capable & FUSE_CAP_ASYNC_READ) conn->want |= FUSE_CAP_ASYNC_READ;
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

void Open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  Mounted& m = State(req);
  if (!IsEntry(m, ino)) {
    fuse_reply_err(req, ino == kRootInode ? EISDIR : ENOENT);
    return;
  }
  if ((fi->flags & O_ACCMODE) != O_RDONLY || (fi->flags & O_TRUNC) != 0) {
    fuse_reply_err(req, EROFS);
    return;
  }
  auto reader = m.container->OpenEntryAt(IndexOf(ino) + 1);
  if (!reader) {
    fuse_reply_err(req, EIO);
    return;
  }
  auto* file = new OpenFile{{}, std::move(reader).value()};
  {
    std::lock_guard<std::mutex> hold(m.openLock);
    m.open.insert(file);
  }
  fi->fh = reinterpret_cast<std::uint64_t>(file);
  fi->keep_cache = 1;  // the container cannot change under the mount
  // Should the reply not arrive, the kernel sends no release; the file goes with the session.
  fuse_reply_open(req, fi);
}

void Read(fuse_req_t req, fuse_ino_t, size_t size, off_t off, fuse_file_info* fi) {
  auto* file = reinterpret_cast<OpenFile*>(fi->fh);
  // One buffer per serving thread, grown to the largest read the kernel sends.
  thread_local std::unique_ptr<std::uint8_t[]> buffer;
  thread_local std::size_t capacity = 0;
  if (size > capacity) {
    buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    capacity = size;
  }
  std::size_t done = 0;
  {
    std::lock_guard<std::mutex> hold(file->lock);
    zelmo::EntryReader& reader = file->reader;
    const auto at = static_cast<std::uint64_t>(off < 0 ? 0 : off);
    if (at < reader.Size()) {
      if (zelmo::Status s = reader.Seek(at); !s.ok()) {
        fuse_reply_err(req, EINVAL);
        return;
      }
      done = reader.Read(buffer.get(), size);
      const std::uint64_t wanted = std::min<std::uint64_t>(size, reader.Size() - at);
      if (done < wanted && !reader.LastError().ok()) {
        fuse_reply_err(req, EIO);
        return;
      }
    }
  }
  fuse_reply_buf(req, reinterpret_cast<const char*>(buffer.get()), done);
}

void Release(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
  auto* file = reinterpret_cast<OpenFile*>(fi->fh);
  Mounted& m = State(req);
  {
    std::lock_guard<std::mutex> hold(m.openLock);
    m.open.erase(file);
  }
  delete file;
  fuse_reply_err(req, 0);
}

// Lists the folder from entry off on, as plain names or with attributes (plus).
void List(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, bool plus) {
  const Mounted& m = State(req);
  if (ino != kRootInode) {
    fuse_reply_err(req, ENOTDIR);
    return;
  }
  std::string buffer(size, '\0');
  std::size_t used = 0;
  const std::size_t count = m.names.Size() + 2;  // ".", ".." and the entries
  for (auto at = static_cast<std::size_t>(off < 0 ? 0 : off); at < count; ++at) {
    const fuse_ino_t entryIno = at < 2 ? kRootInode : InodeOf(at - 2);
    const char* name = at == 0 ? "." : at == 1 ? ".." : m.names.Shown(at - 2).c_str();
    const auto next = static_cast<off_t>(at + 1);
    std::size_t need = 0;
    if (plus) {
      // Only the entries themselves count as looked up; the kernel skips "." and "..".
      const fuse_entry_param e = EntryParam(m, entryIno);
      need = fuse_add_direntry_plus(req, buffer.data() + used, size - used, name, &e, next);
    } else {
      const struct stat st = Attributes(m, entryIno);
      need = fuse_add_direntry(req, buffer.data() + used, size - used, name, &st, next);
    }
    if (need > size - used) break;
    used += need;
  }
  fuse_reply_buf(req, buffer.data(), used);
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
  ops.removexattr = RemoveXAttr;
  ops.create = Create;
  ops.fallocate = FAllocate;
  ops.copy_file_range = CopyRange;
  // No getxattr or listxattr: answered "not implemented" once, the kernel stops asking, and
  // a listing with attributes costs no request per file for them.
  return ops;
}

// What libfuse says while the mount is set up, kept for the caller's message instead of
// going to standard error in English.
std::string& LibraryWords() {
  static std::string words;
  return words;
}

void KeepLibraryWords(enum fuse_log_level, const char* format, va_list ap) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, ap);
  std::string& words = LibraryWords();
  words += line;
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
  words += words.empty() ? "" : " ";
}

std::string TakeLibraryWords() {
  std::string words = std::move(LibraryWords());
  LibraryWords().clear();
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// An option value inside "-o": libfuse splits at commas and reads backslashes as escapes.
std::string OptionValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ',' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

class Arguments {
 public:
  Arguments() { Add("zelmo"); }
  ~Arguments() { fuse_opt_free_args(&args_); }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  void Add(const std::string& word) { fuse_opt_add_arg(&args_, word.c_str()); }
  void Option(const std::string& value) {
    Add("-o");
    Add(value);
  }
  fuse_args* Get() { return &args_; }

 private:
  fuse_args args_ = FUSE_ARGS_INIT(0, nullptr);
};

struct SessionDeleter {
  void operator()(fuse_session* se) const { fuse_session_destroy(se); }
};

}  // namespace

ServeResult Serve(const zelmo::Container& container, const struct stat& containerStat,
                  const MountRequest& request) {
  Mounted state(container, containerStat);
  Arguments args;
  // The kernel checks the modes itself; the source and type name the container in the
  // system's mount table.
  args.Option("default_permissions,fsname=" + OptionValue(request.source) + ",subtype=zelmo");
  for (const std::string& o : request.options) args.Option(o);
  args.Option("ro");  // last, so that no option given makes the mount writable

  fuse_set_log_func(KeepLibraryWords);
  const fuse_lowlevel_ops ops = Operations();
  std::unique_ptr<fuse_session, SessionDeleter> session(
      fuse_session_new(args.Get(), &ops, sizeof ops, &state));
  if (!session) return {ServeOutcome::OptionsRefused, TakeLibraryWords()};
  if (fuse_session_mount(session.get(), request.folder.c_str()) != 0)
    return {ServeOutcome::MountFailed, TakeLibraryWords()};
  if (fuse_set_signal_handlers(session.get()) != 0) {
    fuse_session_unmount(session.get());
    return {ServeOutcome::SetupFailed, TakeLibraryWords()};
  }
  // The mount stands: only now may the caller's process end, so that its status says it.
  fuse_daemonize(request.foreground ? 1 : 0);
  fuse_loop_config* config = fuse_loop_cfg_create();
  fuse_loop_cfg_set_clone_fd(config, 0);
  fuse_session_loop_mt(session.get(), config);
  fuse_loop_cfg_destroy(config);
  fuse_remove_signal_handlers(session.get());
  fuse_session_unmount(session.get());
  TakeLibraryWords();
  return {ServeOutcome::Ended, {}};
}

}  // namespace cli::mount
