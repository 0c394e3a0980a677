// Byte-wise reading of a script with one byte of stepping back. The end of the file, and a
// read error alike, end the reading for good: no reader ever sees a byte past the end.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/dos_file.h"
#include "dos/dos_path.h"

namespace project::script {

class ScriptCursor {
 public:
  // Opens path (used as given) for reading and writing, the mode the file test accepted,
  // and positions it at offset. Answers the I/O result code.
  int Open(std::string_view path, std::int64_t offset = 0);

  // Takes the next byte; false at the end of the file or after a failed read.
  bool Next(char& byte);
  // The byte Next gave last is given again by the next call. Only one step back is kept.
  void StepBack();

 private:
  dos::File file_;  // the DOS layer buffers, so reading byte by byte is cheap
  bool ended_ = true;
  char last_ = 0;
  bool haveLast_ = false;  // last_ is the byte Next gave last
  bool steppedBack_ = false;
};

using dos::AsciiUpper;

}  // namespace project::script
