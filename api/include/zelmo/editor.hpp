// Changing a container without repacking it: open it, stage changes (add, replace, remove,
// rename entries; set its stored name, its form and key), and commit them as one new
// container that takes the old one's place, or leave it as it was.
//
// C++17 and later. Included by zelmo/zelmo.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelmo/zelmo.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

namespace detail {
struct EditState;
}

// What Editor::Open does where no container is: refuse, as reading does, or start a new one.
enum class EditMode {
  Existing,         // the container must be there (Error::FileNotFound otherwise)
  CreateIfMissing,  // a missing one starts empty: KEY form, the default key, the file's name
};

// Told during Commit: the new container's bytes written so far and its whole size, both
// counted without the key header. Answers true to go on, false to cancel the commit.
using CommitProgress = std::function<bool(std::uint64_t written, std::uint64_t total)>;

// The staged changes of one container. Every change is checked when it is staged and
// answered with a Status (refused changes change nothing); Commit writes them all at once.
//
// Names are taken in UTF-8 unless NameEncoding::Cp437 says they are the stored bytes. An entry
// is found as Container::Find finds it (exactly, then ignoring case); a new or renamed
// entry's name must be a plain DOS 8.3 name that code page 437 spells and that no other entry has
// (ignoring case: Error::DuplicateName). Numbers count from 1 in the staged order, which
// Entries() shows: removing an entry moves the ones behind it up. More than 999 entries are
// Error::TooManyFiles, a container of 2 GiB or more Error::TooLarge (naming the container), refused
// when staged and again before anything is written.
//
// An Editor that is destroyed (or Discard()ed) without a commit leaves the container as it
// was. One Editor is used from one thread at a time.
class Editor {
 public:
  // Opens and checks the container at path as Container::Open does. Its form and key stay
  // unless SetForm changes them, its stored name unless SetName does.
  [[nodiscard]] ZELMO_API static Result<Editor> Open(const std::filesystem::path& path,
                                                     EditMode mode = EditMode::Existing);

  ZELMO_API Editor(Editor&&) noexcept;
  ZELMO_API Editor& operator=(Editor&&) noexcept;
  ZELMO_API ~Editor();

  // A moved-from Editor answers as one that is done, with no entries.
  [[nodiscard]] ZELMO_API std::filesystem::path Path() const;
  // The form, key and stored name the commit writes.
  [[nodiscard]] ZELMO_API zelmo::Form Form() const;
  [[nodiscard]] ZELMO_API std::uint8_t Key() const;
  [[nodiscard]] ZELMO_API std::string Name() const;
  // The entries as the commit writes them: numbers, names, sizes and offsets of the new
  // container. A host file's size is the one it had when it was staged.
  [[nodiscard]] ZELMO_API const std::vector<Entry>& Entries() const;
  // The staged entry found under name; nullptr when there is none. Lives until the next change.
  [[nodiscard]] ZELMO_API const Entry* Find(std::string_view name,
                                            NameEncoding encoding = NameEncoding::Utf8) const;

  // A new entry after the last, with the bytes of hostFile (a regular file, measured now,
  // read at the commit; a failure names hostFile) or a copy of bytes. An empty name with a
  // host file stores it under the file's own name in the DOS upper case, as the writer does.
  [[nodiscard]] ZELMO_API Status Add(std::string_view name, const std::filesystem::path& hostFile,
                                     NameEncoding encoding = NameEncoding::Utf8);
  [[nodiscard]] ZELMO_API Status AddBytes(std::string_view name, std::string_view bytes,
                                          NameEncoding encoding = NameEncoding::Utf8);
  // New bytes for the entry found under name (Error::EntryNotFound naming it) or of that
  // number (Error::InvalidArgument naming the container); it keeps its place and name.
  [[nodiscard]] ZELMO_API Status Replace(std::string_view name,
                                         const std::filesystem::path& hostFile,
                                         NameEncoding encoding = NameEncoding::Utf8);
  [[nodiscard]] ZELMO_API Status ReplaceBytes(std::string_view name, std::string_view bytes,
                                              NameEncoding encoding = NameEncoding::Utf8);
  [[nodiscard]] ZELMO_API Status ReplaceAt(std::size_t number,
                                           const std::filesystem::path& hostFile);
  [[nodiscard]] ZELMO_API Status ReplaceBytesAt(std::size_t number, std::string_view bytes);
  [[nodiscard]] ZELMO_API Status Remove(std::string_view name,
                                        NameEncoding encoding = NameEncoding::Utf8);
  [[nodiscard]] ZELMO_API Status RemoveAt(std::size_t number);
  // A new name for an entry, which keeps its place and bytes.
  [[nodiscard]] ZELMO_API Status Rename(std::string_view from, std::string_view to,
                                        NameEncoding encoding = NameEncoding::Utf8);
  [[nodiscard]] ZELMO_API Status RenameAt(std::size_t number, std::string_view to,
                                          NameEncoding encoding = NameEncoding::Utf8);
  // The name the main header stores (a plain 8.3 name).
  [[nodiscard]] ZELMO_API Status SetName(std::string_view name,
                                         NameEncoding encoding = NameEncoding::Utf8);
  // The form to write, with the key byte of the KEY form (ignored for the plain form).
  ZELMO_API void SetForm(zelmo::Form form, std::uint8_t key = DefaultKey());

  // Writes the new container to a file beside the old one, puts it on the disk and then in
  // the old one's place (a link stays a link; mode, owner and group stay), as WriteContainer
  // does. Entries left unchanged are copied from the old container as they are stored where
  // the key stays. On a failure, or when progress answers false (Error::Cancelled naming the
  // container), the old container is left as it was and the changes stay staged. After a
  // commit the Editor is done: each further call is Error::InvalidArgument.
  [[nodiscard]] ZELMO_API Status Commit(const CommitProgress& progress = {});
  // Forgets every staged change; the Editor is done.
  ZELMO_API void Discard() noexcept;

 private:
  explicit Editor(std::unique_ptr<detail::EditState> state);
  std::unique_ptr<detail::EditState> state_;  // null once moved from
  std::vector<Entry> none_;                   // what a moved-from Editor lists: nothing
};

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
