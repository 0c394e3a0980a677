// A checked container served read-only as a folder through the kernel's FUSE device. The
// only code of the tool that sees libfuse.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "zelmo/zelmo.hpp"

namespace cli::mount {

struct MountRequest {
  std::string folder;                // absolute path of the folder to mount on
  std::string source;                // what the system's mount table names as the source
  std::vector<std::string> options;  // the words of each -o for libfuse, in order
  bool foreground = false;           // else the serving process leaves the terminal
  uid_t uid = 0;                     // the owner the entries and the folder show
  gid_t gid = 0;
  bool writable = false;  // served by ServeWritable
};

enum class ServeOutcome {
  Ended,           // mounted, served, and unmounted again
  OptionsRefused,  // libfuse did not take an option
  MountFailed,     // the kernel or fusermount3 refused the mount
  SetupFailed,     // no session or no signal handlers
  CommitFailed,    // a writable mount ended, but its last changes could not be stored
};

struct ServeResult {
  ServeOutcome outcome = ServeOutcome::Ended;
  std::string detail;  // what libfuse said about it, as it said it
};

// Mounts container on request.folder and answers the kernel until the folder is unmounted or
// SIGINT, SIGTERM or SIGHUP arrives, then unmounts it. Entries show with container's times.
// Without request.foreground the calling process ends with status 0 once the folder is
// mounted, and a process of its own serves on.
ServeResult Serve(const zelmo::Container& container, const struct stat& containerStat,
                  const MountRequest& request);

}  // namespace cli::mount
