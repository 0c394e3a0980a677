// A container served as a folder that every program may change: the requests of the kernel
// go to the staging, and commits happen on fsync of the folder and at the end of the mount.
#pragma once

#include <memory>

#include "mount_fs.h"
#include "staging.h"

namespace cli::mount {

// As Serve, but writable. At the end, after the folder is unmounted, the last changes are
// committed; ServeOutcome::CommitFailed when that failed (the container is then the one of
// the last commit, and what could not be kept in it lies in the folder the lines named).
ServeResult ServeWritable(std::unique_ptr<Staging> staging, const MountRequest& request);

}  // namespace cli::mount
