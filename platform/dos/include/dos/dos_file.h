// Files on the DOS view of the host file system. Paths are DOS paths in code page 437
// (C:\WORK\TEST.SCT); every operation answers with a DOS or run-time I/O result code
// (0 = success), never by throwing and never by ending the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "doscore/io_code.h"

namespace dos {

// The codes and the errno table are the pure DOS unit's; the layer answers with them.
using doscore::IoCode;
using doscore::IoCodeFromErrno;
using doscore::IoDirection;
using enum doscore::IoCode;

// The run time's file mode for Reset.
enum class OpenMode : std::uint8_t { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };

// An untyped file counted in bytes, as the run time's block files are. Reads go through a
// buffer of this layer, so byte-wise reads stay cheap; positions, sizes and the end-of-file
// state answer exactly as unbuffered calls would.
class File {
 public:
  File();
  ~File();  // closes an open file, ignoring the result
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&&) noexcept;
  File& operator=(File&&) noexcept;

  // Binds the file to a DOS path; nothing is opened. The path is used as given (callers cut).
  void Assign(std::string_view dosPath);
  const std::string& Name() const;
  bool IsAssigned() const;
  bool IsOpen() const;

  // Opens an existing file. Opening a read-only file (no write bit for anyone) for writing
  // fails with 5, for root too. A directory fails with 5, a missing file with 2.
  int Reset(OpenMode mode = OpenMode::ReadWrite);
  // Creates the file, or truncates an existing one (of any letter case), for reading and
  // writing. A new file gets the upper-case DOS form of its name.
  int Rewrite();
  // Creates the file exclusively for reading and writing, never through a symbolic link: no
  // write of this file can land anywhere but in a new entry of its own directory. An entry
  // of that name (a file, a link, a dangling link) is removed first when replace is set (a
  // read-only file or a directory is refused with 5); without replace it makes the call fail
  // with 5 and sets *existed. Implemented in create_new.cpp.
  int CreateNew(bool replace, bool* existed = nullptr);

  // Reads up to count bytes. With done given, a short read is no error and done says how
  // many bytes arrived; without it, fewer bytes than count is error 100.
  int Read(void* buffer, std::size_t count, std::size_t* done = nullptr) {
    // Byte-wise readers call this once per byte: bytes already in the buffer cost a copy.
    // (count - 1 sends a read of nothing the slow way, which knows whether the file is open.)
    if (count - 1 < static_cast<std::size_t>(readEnd_ - readPos_)) {
      std::memcpy(buffer, readPos_, count);
      readPos_ += count;
      if (done != nullptr) *done = count;
      return kOk;
    }
    return ReadSlow(buffer, count, done);
  }
  // How many bytes a read takes from the buffer without a system call.
  std::size_t Buffered() const { return static_cast<std::size_t>(readEnd_ - readPos_); }
  // Writes count bytes. With done given, a short write (a full disk) is no error and done
  // says how many were stored; without it, a short write is error 101.
  int Write(const void* buffer, std::size_t count, std::size_t* done = nullptr);

  int Seek(std::int64_t position);
  int Position(std::int64_t* position);
  int Size(std::int64_t* size);
  int AtEnd(bool* atEnd);
  int Truncate();  // cuts the file at the current position
  int Close();     // 103 when not open

 private:
  struct State;
  int ReadSlow(void* buffer, std::size_t count, std::size_t* done);
  std::int64_t LogicalPosition() const;
  int DropReadBuffer();
  // Makes fd, freshly opened for reading and writing, the file's handle. createdHost: the
  // host path of the entry fd created, for a file made new.
  void Adopt(int fd, std::string createdHost = {});
  void Forget();

  // The unread bytes of the read buffer (owned by state_); both null while nothing is
  // buffered, which sends every read to ReadSlow.
  const unsigned char* readPos_ = nullptr;
  const unsigned char* readEnd_ = nullptr;
  std::unique_ptr<State> state_;
};

// Whole-file operations on DOS paths.
// The size of an existing file that can be opened for reading, learnt in that one open: the
// answer Reset(ReadOnly) and Size give together, with the same codes (5 for a directory, 2
// for a missing file).
int MeasureFile(std::string_view dosPath, std::int64_t* size);
int EraseFile(std::string_view dosPath);
int RenameFile(std::string_view fromDosPath, std::string_view toDosPath);
// Replaces to with from in one step (the host's rename), for writing a file safely beside
// the one it replaces.
int ReplaceFile(std::string_view fromDosPath, std::string_view toDosPath);
int MakeDirectory(std::string_view dosPath);
int RemoveDirectory(std::string_view dosPath);

// Host path of a DOS path, resolved case-insensitively component by component (exact match
// preferred). With forCreate the last component may be missing; it then gets its upper-case
// DOS form. Returns a DOS code (3 when a directory on the way is missing).
int ResolveHostPath(std::string_view dosPath, std::string* hostPath, bool forCreate = false);
// DOS form of a host path (/home/anna -> C:\HOME\ANNA), code page 437.
// Characters without a code page 437 form are left out, so such a path has no DOS form that
// leads back to it. "." and ".." are resolved, and the root's parent is the root.
std::string HostToDosPath(std::string_view hostPath);

// Current directory in DOS form: drive, colon and path, with a closing "\" only for a root.
std::string CurrentDirectory();
// Changes drive and directory; a path beginning with a drive letter selects that drive first.
int ChangeDirectory(std::string_view dosPath);
// The program file's own full path in DOS form.
std::string ProgramPath();
// Environment lookup; empty when unset. Code page 437.
std::string GetEnvironment(std::string_view name);

}  // namespace dos
