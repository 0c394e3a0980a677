// Writing a script from the edit dialog's file list and encryption box.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace project {

enum class ScriptWriteStatus {
  kWritten,       // the script on disk now holds exactly the new text
  kRemoved,       // empty list: no script of that name is left (there may have been none)
  kTooLong,       // the text would not fit the buffer whole; the file on disk is untouched
  kWriteFailed,   // creating, writing or replacing failed; the file on disk is untouched
  kRemoveFailed,  // empty list, but the script could not be deleted
};

struct ScriptWriteResult {
  ScriptWriteStatus status = ScriptWriteStatus::kWritten;
  int ioCode = 0;  // the I/O result code behind kWriteFailed and kRemoveFailed
  bool ok() const {
    return status == ScriptWriteStatus::kWritten || status == ScriptWriteStatus::kRemoved;
  }
};

// Writes the script path (cut to 79 characters) for the names in list order, KEY 1 only when
// boxes is exactly 1; with an empty list deletes the script instead. A script that would be
// cut off is not written at all.
ScriptWriteResult WriteScript(std::string_view path, std::span<const std::string_view> list,
                              std::int32_t boxes);

}  // namespace project
