// The C calls of the editor: a handle around zelmo::Editor, answered as the other C calls are.
#include <string_view>

#include "c_api_support.h"
#include "zelmo/edit.h"
#include "zelmo/zelmo.hpp"

// Puts a zelmo::Editor behind an opaque heap handle and turns C arguments into calls on it.
// Changes refuse bad pointers and unknown enum values through Invalid before the editor is
// touched, then most run it inside Guard, which gets the caller's status. Reads take a null handle
// and answer with a fixed value or pass a null Editor to the shared helpers. A handle starts in
// zelmo_edit_open, gathers staged changes until zelmo_edit_commit, and must end in
// zelmo_edit_discard even after a commit.
struct zelmo_editor {
  zelmo::Editor editor;
};

namespace {

using zelmo::Error;
using zelmo::Status;
using zelmo::detail::Encoding;
using zelmo::detail::Guard;
using zelmo::detail::Invalid;
using zelmo::detail::KnownNames;
using zelmo::detail::Report;

// A count of 0 gives an empty view without using the pointer, so null with 0 is fine. The view
// owns nothing; the editor copies the bytes while staging, so the caller's buffer need only last
// for the call.
std::string_view Bytes(const void* bytes, std::size_t count) {
  return count == 0 ? std::string_view() : std::string_view(static_cast<const char*>(bytes), count);
}

}  // namespace

extern "C" {

int zelmo_edit_open(const char* path, int mode, zelmo_editor** out, zelmo_status* status) {
  // Cleared before the checks, so a refused argument or a failed open leaves null, which
  // zelmo_edit_discard accepts.
  if (out != nullptr) *out = nullptr;
  // The mode is checked here because the choice below would take any other number, such as 2, for
  // Existing.
  if (path == nullptr || out == nullptr ||
      (mode != ZELMO_EDIT_EXISTING && mode != ZELMO_EDIT_CREATE))
    return Invalid(status);
  // The return type is spelled out because the empty braces at the end give the compiler nothing
  // to deduce it from.
  return Guard(status, [&]() -> Status {
    auto opened =
        zelmo::Editor::Open(path, mode == ZELMO_EDIT_CREATE ? zelmo::EditMode::CreateIfMissing
                                                            : zelmo::EditMode::Existing);
    if (!opened.ok()) return opened.status();
    *out = new zelmo_editor{std::move(opened).value()};
    return {};
  });
}

void zelmo_edit_discard(zelmo_editor* editor) { delete editor; }

int zelmo_edit_form(const zelmo_editor* editor) {
  if (editor == nullptr) return -1;
  return editor->editor.Form() == zelmo::Form::Key ? ZELMO_FORM_KEY : ZELMO_FORM_PLAIN;
}

// 0 is ambiguous: a null handle, the plain form and a KEY form whose key is 0 all give it, so ask
// zelmo_edit_form first.
uint8_t zelmo_edit_key(const zelmo_editor* editor) {
  return editor == nullptr ? 0 : editor->editor.Key();
}

size_t zelmo_edit_name(const zelmo_editor* editor, int names, char* buffer, size_t capacity) {
  // Null is tested before the member's address is taken, since forming that address from a null
  // handle is undefined.
  return zelmo::detail::NameOf(editor == nullptr ? nullptr : &editor->editor, names, buffer,
                               capacity);
}

size_t zelmo_edit_entry_count(const zelmo_editor* editor) {
  return editor == nullptr ? 0 : editor->editor.Entries().size();
}

int zelmo_edit_entry(const zelmo_editor* editor, size_t number, zelmo_entry_info* out,
                     zelmo_status* status) {
  return zelmo::detail::EntryOf(editor == nullptr ? nullptr : &editor->editor, number, out, status);
}

// The number holds until this entry or one before it is removed; replacing and renaming leave it
// alone.
int zelmo_edit_find(const zelmo_editor* editor, const char* name, int names, size_t* number,
                    zelmo_status* status) {
  return zelmo::detail::NumberOf(editor == nullptr ? nullptr : &editor->editor, name, names, number,
                                 status);
}

int zelmo_edit_add(zelmo_editor* editor, const char* name, int names, const char* host_file,
                   zelmo_status* status) {
  // An empty name passes: Editor::Add then stores the host file's own name in capitals, so
  // dir/readme.txt becomes README.TXT.
  if (editor == nullptr || name == nullptr || host_file == nullptr || !KnownNames(names))
    return Invalid(status);
  return Guard(status, [&] { return editor->editor.Add(name, host_file, Encoding(names)); });
}

int zelmo_edit_add_bytes(zelmo_editor* editor, const char* name, int names, const void* bytes,
                         size_t count, zelmo_status* status) {
  // Null bytes with count 0 stage an empty entry; null with count 5 is refused.
  if (editor == nullptr || name == nullptr || (bytes == nullptr && count > 0) || !KnownNames(names))
    return Invalid(status);
  return Guard(status,
               [&] { return editor->editor.AddBytes(name, Bytes(bytes, count), Encoding(names)); });
}

int zelmo_edit_replace(zelmo_editor* editor, const char* name, int names, const char* host_file,
                       zelmo_status* status) {
  if (editor == nullptr || name == nullptr || host_file == nullptr || !KnownNames(names))
    return Invalid(status);
  return Guard(status, [&] { return editor->editor.Replace(name, host_file, Encoding(names)); });
}

int zelmo_edit_replace_bytes(zelmo_editor* editor, const char* name, int names, const void* bytes,
                             size_t count, zelmo_status* status) {
  if (editor == nullptr || name == nullptr || (bytes == nullptr && count > 0) || !KnownNames(names))
    return Invalid(status);
  // The editor prepares the new bytes on a copy of the entry, so a refusal keeps the earlier
  // content staged.
  return Guard(status, [&] {
    return editor->editor.ReplaceBytes(name, Bytes(bytes, count), Encoding(names));
  });
}

int zelmo_edit_replace_at(zelmo_editor* editor, size_t number, const char* host_file,
                          zelmo_status* status) {
  if (editor == nullptr || host_file == nullptr) return Invalid(status);
  // The number is left to the editor, which refuses 0 and anything past the last entry.
  return Guard(status, [&] { return editor->editor.ReplaceAt(number, host_file); });
}

int zelmo_edit_replace_bytes_at(zelmo_editor* editor, size_t number, const void* bytes,
                                size_t count, zelmo_status* status) {
  if (editor == nullptr || (bytes == nullptr && count > 0)) return Invalid(status);
  return Guard(status, [&] { return editor->editor.ReplaceBytesAt(number, Bytes(bytes, count)); });
}

int zelmo_edit_remove(zelmo_editor* editor, const char* name, int names, zelmo_status* status) {
  if (editor == nullptr || name == nullptr || !KnownNames(names)) return Invalid(status);
  return Guard(status, [&] { return editor->editor.Remove(name, Encoding(names)); });
}

int zelmo_edit_remove_at(zelmo_editor* editor, size_t number, zelmo_status* status) {
  if (editor == nullptr) return Invalid(status);
  // Numbers close up at once: after removing 2, the former 4 is 3, so remove several from the
  // highest down.
  return Guard(status, [&] { return editor->editor.RemoveAt(number); });
}

int zelmo_edit_rename(zelmo_editor* editor, const char* from, const char* to, int names,
                      zelmo_status* status) {
  if (editor == nullptr || from == nullptr || to == nullptr || !KnownNames(names))
    return Invalid(status);
  // The duplicate check skips the entry being renamed, so a change of case alone does not clash
  // with itself.
  return Guard(status, [&] { return editor->editor.Rename(from, to, Encoding(names)); });
}

int zelmo_edit_rename_at(zelmo_editor* editor, size_t number, const char* to, int names,
                         zelmo_status* status) {
  if (editor == nullptr || to == nullptr || !KnownNames(names)) return Invalid(status);
  return Guard(status, [&] { return editor->editor.RenameAt(number, to, Encoding(names)); });
}

int zelmo_edit_set_name(zelmo_editor* editor, const char* name, int names, zelmo_status* status) {
  if (editor == nullptr || name == nullptr || !KnownNames(names)) return Invalid(status);
  // This also lets a new container be committed when its file name is not 8.3, as the commit then
  // no longer checks that name.
  return Guard(status, [&] { return editor->editor.SetName(name, Encoding(names)); });
}

int zelmo_edit_set_form(zelmo_editor* editor, int form, uint8_t key, zelmo_status* status) {
  if (editor == nullptr || (form != ZELMO_FORM_KEY && form != ZELMO_FORM_PLAIN))
    return Invalid(status);
  // Plain form stores key 0, so going back to KEY needs the key passed again.
  editor->editor.SetForm(form == ZELMO_FORM_KEY ? zelmo::Form::Key : zelmo::Form::Plain, key);
  return Report(status, Status());
}

int zelmo_edit_commit(zelmo_editor* editor, zelmo_progress_fn progress, void* progress_context,
                      zelmo_status* status) {
  if (editor == nullptr) return Invalid(status);
  return Guard(status, [&] {
    // Stays empty without a callback, and Commit receives it as its own default.
    zelmo::CommitProgress told;
    if (progress != nullptr)
      told = [progress, progress_context](std::uint64_t written, std::uint64_t total) {
        // The two conventions are opposite: 0 from C means go on and becomes true, while 1 becomes
        // false and cancels.
        return progress(progress_context, written, total) == 0;
      };
    return editor->editor.Commit(told);
  });
}

}  // extern "C"
