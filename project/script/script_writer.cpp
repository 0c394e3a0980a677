#include "project/script/script_writer.h"

#include <cstddef>

#include "container/utility.h"
#include "dos/dos_file.h"
#include "dos/short_string.h"
#include "project/script/script_buffer.h"
#include "project/script/script_format.h"

namespace project {

namespace {

// Appends at the text's end and counts what was asked for, so that a cut is noticed.
class ScriptAssembler {
 public:
  ScriptAssembler() { BufClear(); }
  void Append(std::string_view piece) {
    const dos::String255 cut(piece);
    BufInsert(cut.view(), kBufAppend, false);
    expected_ += cut.size();
  }
  void Line(std::string_view text) {
    Append(text);
    Append(script::kLineEnd);
  }
  // Whole only when the buffer holds every byte handed to it: a longer text is cut at the
  // buffer's end, and a byte 0xFF in a name would end the text early.
  bool Whole() const { return BufLength() == expected_; }

 private:
  std::size_t expected_ = 0;
};

// The directory part with its last character replaced by a backslash: the directory with
// its closing backslash, or a lone backslash for a path without one.
dos::String255 DirectoryValue(std::string_view path) {
  const container::DirString dir = container::DirPart(path);
  dos::String255 value(dir.view().substr(0, dir.empty() ? 0 : dir.size() - 1));
  value += '\\';
  return value;
}

ScriptWriteResult RemoveScript(std::string_view path) {
  if (container::FileExists(path)) {
    if (int code = dos::EraseFile(path); code != dos::kOk)
      return {ScriptWriteStatus::kRemoveFailed, code};
    return {ScriptWriteStatus::kRemoved, 0};
  }
  // A write-protected script is not a file the test above accepts, and it stays; the caller
  // must learn that the project it emptied is still on disk.
  dos::File existing;
  existing.Assign(path);
  if (existing.Reset(dos::OpenMode::ReadOnly) == dos::kOk) {
    existing.Close();
    return {ScriptWriteStatus::kRemoveFailed, dos::kAccessDenied};
  }
  return {ScriptWriteStatus::kRemoved, 0};
}

}  // namespace

ScriptWriteResult WriteScript(std::string_view path, std::span<const std::string_view> list,
                              std::int32_t boxes) {
  const container::PathString script(path);
  if (list.empty()) return RemoveScript(script.view());

  ScriptAssembler text;
  text.Line(script::kHeaderLine);
  text.Line(script::kCommentLine);
  text.Line("");
  text.Line("");
  dos::String255 dir(script::kDirKey);
  dir += DirectoryValue(script.view()).view();
  text.Line(dir.view());
  text.Line("");
  dos::String255 proj(script::kProjKey);
  proj += container::NamePart(script.view()).view();
  proj += ".DAT";
  text.Line(proj.view());
  text.Line("");
  dos::String255 key(script::kKeyKey);
  key += boxes == 1 ? '1' : '0';
  text.Line(key.view());
  text.Line("");
  text.Append(script::kFilesLine);
  for (std::size_t i = 1; i <= list.size(); ++i) {
    dos::String255 piece(script::kEntryStart);
    piece += list[i - 1];
    if (i % script::kEntriesPerLine == 0 && i < list.size()) piece += script::kContinuation;
    text.Append(piece.view());
  }
  text.Append(script::kLineEnd);
  text.Append(std::string_view(&script::kEndMark, 1));

  if (!text.Whole()) return {ScriptWriteStatus::kTooLong, 0};
  const std::int16_t result = BufWriteFile(script.view());
  if (result != 1) return {ScriptWriteStatus::kWriteFailed, result};
  return {ScriptWriteStatus::kWritten, 0};
}

}  // namespace project
