// What both mounts need to start a libfuse session: its arguments, the words libfuse says
// while it sets the mount up, and the session's owner.
#pragma once

#define FUSE_USE_VERSION FUSE_MAKE_VERSION(3, 12)
#include <fuse_lowlevel.h>

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "mount_fs.h"

namespace cli::mount {

// Keeps what libfuse says for the caller's message instead of letting it go to standard error
// in English; set as libfuse's log function.
void KeepLibraryWords(enum fuse_log_level, const char* format, va_list ap);
// What libfuse said since the last call, on one line.
std::string TakeLibraryWords();

// An option value inside "-o": libfuse splits at commas and reads backslashes as escapes.
std::string OptionValue(std::string_view text);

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

// One name of a folder's listing and what the kernel learns of it with the name.
struct ListedName {
  const char* name;
  fuse_entry_param entry;  // its attributes; for readdirplus also its lookup
};

// Answers a readdir (plus: readdirplus) from position off on, of count positions: "." and ".."
// at 0 and 1, then the files. named(position) tells each; handed(position) hears of each
// file that readdirplus handed over, which the kernel now counts as looked up.
void ReplyListing(fuse_req_t req, size_t size, off_t off, bool plus, std::size_t count,
                  const std::function<ListedName(std::size_t)>& named,
                  const std::function<void(std::size_t)>& handed);

struct SessionDeleter {
  void operator()(fuse_session* se) const { fuse_session_destroy(se); }
};
using Session = std::unique_ptr<fuse_session, SessionDeleter>;

// A session of ops (userdata for its requests) mounted on folder, with the signal handlers
// that end its loop; else nothing, and *failed says why, with what libfuse said.
Session MountSession(Arguments& args, const fuse_lowlevel_ops& ops, void* userdata,
                     const std::string& folder, ServeResult* failed);

}  // namespace cli::mount
