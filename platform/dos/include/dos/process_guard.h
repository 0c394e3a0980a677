// What every program of the system needs from the process before its own code runs, and
// what a fatal signal must still put right: the started program of a build.
#pragma once

#include <sys/types.h>

namespace dos {

// True once the start-up of this library has set SIGXFSZ to be ignored. Every program that
// links the DOS layer gets it: a write past a file-size limit then fails like a full disk
// and takes the program's own error paths instead of killing it.
bool FileSizeSignalIgnored();

// The process group of the program a build is running, 0 while none runs. RunProgram sets
// it around each run.
void SetRunningGroup(pid_t group);
pid_t RunningGroup();

// Ends the running program and everything it started (its whole process group). Safe to
// call from a signal handler; does nothing while no program runs.
void EndRunningProgram();

}  // namespace dos
