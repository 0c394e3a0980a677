// The temporary file beside a target that a writer fills and renames over the target when it
// is complete. Each carries its writer's process number and a lock for as long as it lives,
// so that one a killed run left behind is told from one of a run still going.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelmo::internal::doscore {

// Who keeps a list of the temporary files that exist, to remove them when a terminating
// signal ends the process: the programs do (dos/scratch_files.h); the library does not.
struct ScratchNotes {
  // Answers a slot for forget, or -1 when the file cannot be noted.
  int (*note)(int dirfd, std::string_view name);
  void (*forget)(int slot);
};

// A fresh name <prefix><target>.zelmo-<pid>-<random>.tmp.
std::string ScratchName(std::string_view prefix, std::string_view target);

// Creates a temporary file beside target in dirfd, named
// <prefix><target>.zelmo-<pid>-<random>.tmp, exclusively, never through a link, 0666 and the
// umask, locked (flock) while this process holds it; notes it with notes (when not null)
// before it exists. Answers 0 and fills *fd, *name and *slot (-1 when not noted), or the
// errno of the failure.
int CreateScratchBeside(int dirfd, std::string_view prefix, std::string_view target,
                        const ScratchNotes* notes, int* fd, std::string* name, int* slot);

// Removes the temporary files in dirfd (named as above, for a target ours accepts) whose
// writer is gone: their lock is free. A file of a run still going keeps its lock and stays.
void RemoveStaleScratch(int dirfd, std::string_view prefix,
                        const std::function<bool(std::string_view target)>& ours);

// The target a temporary file of CreateScratchBeside with prefix was made for, or nothing for
// a name of another kind.
std::optional<std::string_view> ScratchTarget(std::string_view name, std::string_view prefix);

}  // namespace zelmo::internal::doscore

namespace doscore = zelmo::internal::doscore;
