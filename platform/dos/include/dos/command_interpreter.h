// The command interpreter a build runs: the program named by COMSPEC, or, where COMSPEC is not
// set, the built-in one, which knows DEL and COPY. Nothing here passes text to a shell.
#pragma once

#include <functional>
#include <string_view>

namespace dos {

// Receives what the interpreter or the program it started writes, in code page 437, as it
// arrives (any split into pieces is possible).
using OutputSink = std::function<void(std::string_view cp437)>;

// Runs the command interpreter with an argument string ("/C DEL EXAMP001.DAT") and waits for
// it to end. The result is the launcher's: 0 when the interpreter could be started, else the
// DOS code of the failed start (2 not found, 3 path not found, 5 access denied, 8 out of
// memory). The interpreter's own success is not part of it, as on DOS.
int RunCommandInterpreter(std::string_view arguments, const OutputSink& sink);

// The built-in interpreter, carried out in this process: "/C DEL name" (wildcards allowed)
// and "/C COPY [/A|/B] source[+source...] [target]". "COPY /B T+ X T" appends X to T in place.
// Messages are German, as a DOS interpreter of that language wrote them. Always 0: it started.
int RunBuiltinInterpreter(std::string_view arguments, const OutputSink& sink);

// While one lives, the built-in interpreter keeps the target of "COPY /B T+ X T" open from
// one such append to the next, as long as T's path still leads to the same file; every other
// command, and the end of the last chain, closes it. A build's chain of appends then opens
// the growing container once instead of once per file. The current directory is read once for
// the chain: while one lives, it is changed through ChangeDirectory only, never beside it.
class CommandChain {
 public:
  CommandChain();
  ~CommandChain();
  CommandChain(const CommandChain&) = delete;
  CommandChain& operator=(const CommandChain&) = delete;
};

// Starts a program directly (no shell), its argument string split on blanks, with standard
// input from /dev/null; its standard output and error go to sink. program is a DOS path, or
// a host path when it begins with "/". Returns 0 when started, else the DOS code.
int RunProgram(std::string_view program, std::string_view arguments, const OutputSink& sink);

}  // namespace dos
