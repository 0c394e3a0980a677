/*
 * Serves a script byte by byte from dos::File, keeping the last byte so that it can be given
 * again.
 */
#include "script_cursor.h"

namespace project::script {

int ScriptCursor::Open(std::string_view path, std::int64_t offset) {
  file_.Assign(path);
  haveLast_ = steppedBack_ = false;
  ended_ = true;
  int code = file_.Reset(dos::OpenMode::ReadWrite);
  if (code == dos::kOk && offset != 0) code = file_.Seek(offset);
  ended_ = code != dos::kOk;
  return code;
}

bool ScriptCursor::Next(char& byte) {
  if (steppedBack_) {
    steppedBack_ = false;
    byte = last_;
    return true;
  }
  // Forgotten before the read, so that a StepBack after a failed Next has no effect and cannot
  // revive an older byte.
  haveLast_ = false;
  if (ended_) return false;
  std::size_t got = 0;
  if (file_.Read(&last_, 1, &got) != dos::kOk || got != 1) {
    ended_ = true;
    return false;
  }
  haveLast_ = true;
  byte = last_;
  return true;
}

void ScriptCursor::StepBack() {
  if (haveLast_) steppedBack_ = true;
}

}  // namespace project::script
