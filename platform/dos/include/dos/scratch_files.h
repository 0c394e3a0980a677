// Files a program writes on its way to a result and must not leave behind: the temporary
// file beside a target, and the header files of a build. They are noted here while they
// exist, so that a terminating signal can remove them before the process ends; and each
// temporary file carries its writer's process number and a lock for as long as it lives,
// so that one a killed run could not remove is told from one of a run still going. Where the
// file system has them, a file can instead be written without a name and linked under its
// target's name when complete: then nothing of it can be left behind.
#pragma once

#include <string>
#include <string_view>

#include "doscore/scratch_file.h"

namespace dos {

// Notes name in the folder dirfd (AT_FDCWD for the working folder) as a file to remove on a
// terminating signal; answers a slot for ForgetScratch, or -1 when every slot is taken (the
// file is then only cleaned up by a later run).
int NoteScratch(int dirfd, std::string_view name);
void ForgetScratch(int slot);

// The header files of a build in the working folder: "MAINHEAD.001" and count each of
// "MAINFOLL.nnn" and "SUBHEAD.nnn". count 0 forgets them.
void NoteBuildHeaders(int dirfd, int count);

// SIGINT, SIGTERM and SIGHUP remove every noted file, end a running program of a build, and
// then end the process by the same signal (its status is 128 + the signal's number, as the
// shell shows it). The handler only calls unlinkat and the signal functions.
void RemoveScratchOnSignal();

// What the handler does, for a program that must end at once for another reason: ends a
// running program of a build and removes every noted file.
void RemoveScratchNow();

// doscore::CreateScratchBeside, noted here (NoteScratch) before the file exists.
int CreateScratchBeside(int dirfd, std::string_view prefix, std::string_view target, int* fd,
                        std::string* name, int* slot);
using doscore::RemoveStaleScratch;

// A file beside its targets in dirfd that has no name until it is complete (O_TMPFILE):
// nothing of it remains when the process ends, however it ends. 0666 and the umask. Answers
// the descriptor, or -1 where the file system or the system has no such files (the caller
// then makes a named one with CreateScratchBeside).
int CreateUnnamedBeside(int dirfd);

// Gives the unnamed file fd the name name in dirfd; fails with EEXIST when the name is taken.
// Answers 0 or the errno.
int LinkUnnamed(int fd, int dirfd, const char* name);

// Puts the unnamed file fd in place of target in dirfd in one step: linked under a name as
// CreateScratchBeside makes it (noted and locked meanwhile), then renamed over target.
// Answers 0 or the errno.
int ReplaceWithUnnamed(int fd, int dirfd, std::string_view prefix, const char* target);
using doscore::ScratchTarget;

}  // namespace dos
