// Child processes for the tests: a piece of this test program in a forked child (the reporting
// path and a full disk end or damage the process they happen in), and built programs run with
// a chosen environment and standard input.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace test_support {

struct ChildResult {
  int exitStatus = -1;    // the exit code, or -1 when the child did not exit normally
  int signal = 0;         // the signal that ended it, if one did
  bool timedOut = false;  // killed because it ran past its time
  std::string output;     // everything it wrote to standard output
  std::string errors;     // everything it wrote to standard error, when that was kept apart
  double seconds = 0;     // from the start to its end
  // The exit code as a shell gives it: 128 plus the signal for a child that a signal ended.
  int ShellStatus() const { return signal != 0 ? 128 + signal : exitStatus; }
};

struct ChildLimits {
  // Bytes a file of the child may grow to, with SIGXFSZ ignored, so that a write past it fails
  // part way as on a full disk (for root too); negative: no limit.
  long fileSize = -1;
};

// Runs body in a forked child with standard input at /dev/null and standard output captured.
// The child exits with body's result, or with 0 when body returns nothing; the DOS console
// and standard output are flushed first.
ChildResult RunBodyInChild(const std::function<int()>& body, const ChildLimits& limits = {});

template <class Body>
ChildResult RunInChild(Body&& body, const ChildLimits& limits = {}) {
  if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
    return RunBodyInChild(
        [&] {
          body();
          return 0;
        },
        limits);
  } else {
    return RunBodyInChild([&] { return static_cast<int>(body()); }, limits);
  }
}

enum class ChildInput {
  kDevNull,     // reads end at once
  kClosed,      // no standard input at all
  kPipe,        // ProgramRun::input, then end of file
  kSilentPipe,  // a pipe that stays open and silent until the child has ended
};

struct ProgramRun {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // without the program name
  std::filesystem::path folder;        // empty: the current directory
  // NAME=VALUE settings over this process's environment, or the whole environment when
  // inheritEnvironment is false.
  std::vector<std::string> environment;
  bool inheritEnvironment = true;
  ChildInput stdinKind = ChildInput::kDevNull;
  std::string input;
  bool captureErrors = false;   // standard error into output as well
  bool separateErrors = false;  // standard error into errors (instead of the test's own)
  std::chrono::milliseconds timeLimit{60000};
};

ChildResult RunProgram(const ProgramRun& run);

}  // namespace test_support
