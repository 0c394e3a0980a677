// The zelmo application API for C++: open a container (.DAT) by path, list and find its
// packed files, read any number of them at once, and write containers.
//
// Errors are values (zelmo::Status, zelmo::Result): nothing here ends the process, writes to
// the screen or keeps global state. The headers compile as C++17 and later.
//
// Threads: the const members of one Container may be called from many threads at once (its
// directory does not change once it is open, and reads never move a shared file position),
// so each thread may open readers of the same container. An EntryReader belongs to one thread
// at a time; so does a Container being moved or assigned. Containers and readers of different
// threads do not meet.
//
// Names taken by the calls are UTF-8 unless NameEncoding::Cp437 says they are the stored
// code page 437 bytes. A moved-from Container has no entries and a moved-from EntryReader
// reads an empty entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#if __cplusplus >= 202002L && __has_include(<span>)
#include <span>
#endif

#include "zelmo/error.hpp"
#include "zelmo/export.h"
#include "zelmo/version.h"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

// The version of the library the program runs with, ZELMO_VERSION_NUMBER's form
// (major * 10000 + minor * 100 + patch); compare it with the ZELMO_VERSION_NUMBER the program
// was built against.
[[nodiscard]] ZELMO_API std::uint32_t Version() noexcept;

// Stored names (of entries, of the container) are code page 437 bytes, as the DOS programs
// that write containers spell them. A call that takes a name takes it in one of two forms,
// UTF-8 unless it is told otherwise.
enum class NameEncoding {
  Cp437,  // the stored bytes themselves
  Utf8,   // UTF-8, converted to code page 437; a character code page 437 lacks is refused
};

// A stored name (code page 437) in UTF-8.
[[nodiscard]] ZELMO_API std::string Cp437ToUtf8(std::string_view cp437);
// A UTF-8 name in code page 437; Error::InvalidName (naming utf8) for a character code page
// 437 has no form for or for bytes that are no UTF-8 (also overlong forms, surrogates and
// code points past U+10FFFF).
[[nodiscard]] ZELMO_API Status Utf8ToCp437(std::string_view utf8, std::string* cp437);

// The plain form starts with the main header; the KEY form puts the key header in front and
// stores every byte behind it XORed with the key byte.
enum class Form { Plain, Key };

// One packed file as the directory lists it.
struct Entry {
  std::uint16_t number = 0;  // its place in the directory, from 1
  std::string name;          // the stored name, code page 437 bytes (at most 12)
  std::uint32_t size = 0;    // bytes
  std::uint32_t offset = 0;  // where its header lies, counted in the plain container

  // The stored name in UTF-8, for showing and for comparing with names typed by people.
  [[nodiscard]] std::string NameUtf8() const { return Cp437ToUtf8(name); }
};

// Thrown by Result's value(), operator* and operator-> on a Result that holds an error: the
// caller did not test ok() first. status() is the error the Result held. Where exceptions are
// off the program aborts instead, with the error's message on standard error.
// Marked as a whole, unlike the other classes: a catch in the application must meet the
// type information and vtable the library's throw uses. It has no private functions.
class ZELMO_API BadResultAccess : public std::logic_error {
 public:
  explicit BadResultAccess(Status status);
  ~BadResultAccess() override;
  [[nodiscard]] const Status& status() const noexcept { return status_; }

 private:
  Status status_;
};

namespace detail {
// Raises BadResultAccess, or aborts where exceptions are off; also for a Result made from an
// OK status (then with Error::InvalidArgument), which would hold neither value nor error.
[[noreturn]] ZELMO_API void FailResultAccess(const Status& status);
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS)
[[noreturn]] inline void RaiseResultAccess(const Status& status) { throw BadResultAccess(status); }
#else
[[noreturn]] inline void RaiseResultAccess(const Status& status) { FailResultAccess(status); }
#endif
}  // namespace detail

// A value or the Status that says why there is none. value(), * and -> on an error raise
// BadResultAccess; a Result is made from a value or from a Status that is not OK (an OK
// Status raises BadResultAccess with Error::InvalidArgument).
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Status status) : status_(std::move(status)) {
    if (status_.ok()) detail::RaiseResultAccess(Status(Error::InvalidArgument, "zelmo::Result"));
  }

  [[nodiscard]] bool ok() const noexcept { return value_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }
  // Ok when there is a value.
  [[nodiscard]] const Status& status() const noexcept { return status_; }
  [[nodiscard]] T& value() & { return Checked(); }
  [[nodiscard]] const T& value() const& { return Checked(); }
  [[nodiscard]] T&& value() && { return std::move(Checked()); }
  T* operator->() { return &Checked(); }
  const T* operator->() const { return &Checked(); }
  T& operator*() & { return Checked(); }
  const T& operator*() const& { return Checked(); }

 private:
  T& Checked() {
    if (!value_) detail::RaiseResultAccess(status_);
    return *value_;
  }
  const T& Checked() const {
    if (!value_) detail::RaiseResultAccess(status_);
    return *value_;
  }

  std::optional<T> value_;
  Status status_;
};

namespace detail {
struct ContainerFile;
}

// Reads one packed file: never past its end, through a buffer of its own, so that reading
// byte by byte with Get costs about as much as getc. Keeps the container's file open for as
// long as it lives.
class EntryReader {
 public:
  // The source is left reading an empty entry.
  ZELMO_API EntryReader(EntryReader&&) noexcept;
  ZELMO_API EntryReader& operator=(EntryReader&&) noexcept;
  ZELMO_API ~EntryReader();

  // Copies up to count bytes into buffer and answers how many; fewer only at the entry's end
  // or when reading failed (then LastError says why).
  [[nodiscard]] ZELMO_API std::size_t Read(void* buffer, std::size_t count);
  // The next byte (0-255), or -1 at the end or after a failure.
  [[nodiscard]] int Get() {
    if (pos_ != end_) return *pos_++;
    return Refill();
  }
  // Positions at byte position of the entry, 0 to Size(); anything else is InvalidArgument
  // and leaves the position as it was.
  [[nodiscard]] ZELMO_API Status Seek(std::uint64_t position);
  std::uint64_t Tell() const { return next_ - static_cast<std::uint64_t>(end_ - pos_); }
  std::uint64_t Size() const { return entry_.size; }
  bool End() const { return Tell() >= Size(); }
  // Ok, or the failure of the last read that failed (naming the container).
  [[nodiscard]] const Status& LastError() const { return error_; }
  const zelmo::Entry& Entry() const { return entry_; }

 private:
  friend class Container;
  EntryReader(std::shared_ptr<const detail::ContainerFile> file, const zelmo::Entry& entry);
  // Exported although private: Get, inline in the application, calls it.
  ZELMO_API int Refill();
  bool Fetch(std::uint64_t position, std::uint8_t* into, std::size_t count);

  const std::uint8_t* pos_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t next_ = 0;  // entry position of the byte after the buffered ones
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::shared_ptr<const detail::ContainerFile> file_;
  zelmo::Entry entry_;
  Status error_;
};

// An open container whose main header and whole directory were found sound when it opened.
class Container {
 public:
  // The KEY form and the plain form are told apart by the first header. Checked: signature,
  // version and kind of every header, the count against the file's size, each entry's
  // number, its name (not empty, zero bytes after it), the Last flag on exactly the final
  // entry, every offset as the layout places it,
  // each entry's header matching its entry, the sizes adding up to the file's size.
  // A failure names path.
  [[nodiscard]] ZELMO_API static Result<Container> Open(const std::filesystem::path& path);

  // The source is left without entries.
  ZELMO_API Container(Container&&) noexcept;
  ZELMO_API Container& operator=(Container&&) noexcept;
  ZELMO_API ~Container();

  ZELMO_API const std::filesystem::path& Path() const;
  ZELMO_API zelmo::Form Form() const;
  // The key byte of the KEY form; 0 for the plain form.
  ZELMO_API std::uint8_t Key() const;
  // The container's own name as its main header stores it (code page 437 bytes).
  ZELMO_API const std::string& Name() const;
  ZELMO_API const std::vector<zelmo::Entry>& Entries() const;

  // The first entry whose stored name equals name cut to 12 characters, byte for byte;
  // failing that, the first one equal to it but for the case of its letters (a-z and the
  // accented letters code page 437 holds in both cases, so "grüße.txt" finds GRÜßE.TXT).
  // nullptr when there is none, also for a UTF-8 name code page 437 cannot spell. The
  // pointer lives as long as this Container.
  [[nodiscard]] ZELMO_API const zelmo::Entry* Find(
      std::string_view name, NameEncoding encoding = NameEncoding::Utf8) const;
  // The entry Find finds; Error::EntryNotFound naming name when there is none,
  // Error::InvalidName for a UTF-8 name code page 437 cannot spell.
  [[nodiscard]] ZELMO_API Result<EntryReader> OpenEntry(
      std::string_view name, NameEncoding encoding = NameEncoding::Utf8) const;
  // number from 1 to Entries().size(); else Error::InvalidArgument, whose subject names the
  // number asked for and the numbers there are, as the tool does: "#99 (Nummern 1 bis 4)".
  [[nodiscard]] ZELMO_API Result<EntryReader> OpenEntryAt(std::size_t number) const;

 private:
  friend class Editor;  // copies entries from the container it changes
  explicit Container(std::shared_ptr<const detail::ContainerFile> file);
  std::shared_ptr<const detail::ContainerFile> file_;
};

// One file to pack: the name it is stored and found under, and the file it is read from.
struct PackItem {
  // In WriteOptions::names' encoding. Empty: the host file's own name (UTF-8) in code page
  // 437 and upper case (a-z and the accented letters the code page holds in both cases,
  // ü to Ü), as the edit dialog and `zelmo pack` store it.
  std::string storedName;
  std::filesystem::path hostFile;
};

// The key byte the programs of this build encrypt with.
[[nodiscard]] ZELMO_API std::uint8_t DefaultKey();

struct WriteOptions {
  zelmo::Form form = zelmo::Form::Key;
  std::uint8_t key = DefaultKey();
  // The name the main header stores; empty: the target's file name.
  std::string containerName;
  // How storedName and containerName (or, without one, the target's file name) are spelled;
  // stored are code page 437 bytes either way.
  NameEncoding names = NameEncoding::Utf8;
  // Told after each block is written: the container's bytes written so far and its whole
  // size, both counted without the key header; told of the whole size once, when the new
  // container is on the disk and about to replace the target. Answers true to go on; false
  // stops the write (Error::Cancelled naming the target), and an exception it throws leaves
  // WriteContainer as it came; either way the target stays as it was and the new file is
  // removed. Empty: nobody is told.
  std::function<bool(std::uint64_t written, std::uint64_t total)> progress;
};

// Writes a container of items in their order, the bytes the editor's build makes from a
// script listing the same files with the same KEY setting. The container is written to a new
// file beside target, which replaces target only when it is complete; on any failure target
// is left as it was. Refused before anything is written: a stored or container name that is
// not a plain DOS 8.3 name (naming that name), a stored name that an earlier item has already
// (ignoring case, as the lookup does: DuplicateName, naming it), more than 999
// items, a container of 2 GiB or more (the format's limit: its positions are signed 32-bit
// values), an item that cannot be opened (naming its host file, with the errno). A target
// that exists keeps its mode (and owner and group where permitted); a target that is a
// symbolic link stays one, and the file it points to is replaced.
[[nodiscard]] ZELMO_API Status WriteContainer(const std::filesystem::path& target,
                                              const PackItem* items, std::size_t count,
                                              const WriteOptions& options = {});
[[nodiscard]] inline Status WriteContainer(const std::filesystem::path& target,
                                           const std::vector<PackItem>& items,
                                           const WriteOptions& options = {}) {
  return WriteContainer(target, items.data(), items.size(), options);
}
#if __cplusplus >= 202002L && defined(__cpp_lib_span)
[[nodiscard]] inline Status WriteContainer(const std::filesystem::path& target,
                                           std::span<const PackItem> items,
                                           const WriteOptions& options = {}) {
  return WriteContainer(target, items.data(), items.size(), options);
}
#endif

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo

#include "zelmo/editor.hpp"
