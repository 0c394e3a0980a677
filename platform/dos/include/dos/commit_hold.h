// The moment a run's new file takes the old one's place. A terminating signal (SIGINT,
// SIGTERM, SIGHUP) that comes before it removes what the run noted and ends the process by
// that signal (dos/scratch_files.h); one that comes after it must not make a run that did its
// work look interrupted. So the signals wait while the file is put in place, and in a program
// that ends with its work they keep waiting until it has ended.
#pragma once

namespace dos {

// Said once by a program that ends with its work (the tool's writing commands): a hold whose
// new file is in place keeps the signals waiting until the process ends, which then ends as
// a success. Elsewhere (the editor, which goes on) they are let through again.
void EndRunWithCommit();

// Holds the terminating signals back while it lives; when it ends, they are let through
// again, unless the new file is in place in a program that ends with its work. A signal that
// came meanwhile takes effect then: the clean-up, and the end by that signal.
class CommitHold {
 public:
  CommitHold();
  ~CommitHold();
  CommitHold(const CommitHold&) = delete;
  CommitHold& operator=(const CommitHold&) = delete;

  // The new file is in place.
  void Committed() { committed_ = true; }

 private:
  bool committed_ = false;
  bool held_ = false;  // false when the signals were held already (a hold inside another)
};

}  // namespace dos
