// What one open container shares with its readers: the file, its form and its checked
// directory. Nothing in it changes after Container::Open, so readers never lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "container/container_format.h"
#include "doscore/io_code.h"
#include "doscore/scratch_file.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {
namespace detail {

// A failed step: one of the API's codes and the errno behind it, if a system call failed.
struct IoError {
  int code = 0;
  int systemError = 0;
  explicit operator bool() const { return code != 0; }
};

// The one reading of a system call's errno as a failed step: the DOS table's code for it in
// the direction the bytes were going (doscore/io_code.h), where that is one of the codes the
// API reports, else the read or write error (the errno tells the rest). A file that is not
// found where its folder is missing too is a missing path (3), as in the programs: concerning
// is the file the call was made on.
IoError FromErrno(int err, doscore::IoDirection direction,
                  const std::filesystem::path& concerning = {});
// AccessDenied for a file that is open but no regular file, with an errno that says what it
// is: EISDIR for a folder, ESPIPE for a FIFO or socket (which the reader cannot move about
// in); for a device the errno reading it answers (a pread never waits), or 0.
IoError NotAFile(int fd, unsigned mode);
// The failure of step as a Status concerning subject.
Status Failure(IoError step, std::string subject);

struct ContainerFile {
  ContainerFile() = default;
  ContainerFile(const ContainerFile&) = delete;
  ContainerFile& operator=(const ContainerFile&) = delete;
  ~ContainerFile();

  // Reads count bytes of the plain container at plainOffset, decrypted. Reads at a given
  // position (pread), so that readers never move a shared position.
  IoError ReadPlain(std::uint64_t plainOffset, std::uint8_t* into, std::size_t count) const;
  // The same for a large read of the KEY form: the bytes land in staging (of stagingSize
  // bytes, small enough to stay in the processor's cache) piece by piece and are decoded on
  // their way into into, so that into is written once.
  IoError ReadPlainThrough(std::uint64_t plainOffset, std::uint8_t* into, std::size_t count,
                           std::uint8_t* staging, std::size_t stagingSize) const;

  std::filesystem::path path;
  int fd = -1;
  Form form = Form::Plain;
  std::uint8_t key = 0;
  std::uint64_t base = 0;  // file position of plain offset 0: the key header's length or 0
  std::string name;
  std::vector<Entry> entries;
  std::vector<container::NameField> names;  // the stored name fields, for the lookup
  // An empty one, made with it, for the source of a move of its container (null in that
  // empty one itself).
  std::shared_ptr<const ContainerFile> empty;
};

// Exactly count bytes at position, or the failure (Truncated when the file ends first).
IoError ReadAt(int fd, std::uint64_t position, void* into, std::size_t count);
// XORs count bytes with key in place.
void Decrypt(std::uint8_t* bytes, std::size_t count, std::uint8_t key);

// Who is told of the writer's temporary file while it exists: the programs' signal clean-up,
// or nobody (null) in the library. One definition per build of the API (api/CMakeLists.txt).
const doscore::ScratchNotes* TemporaryFileNotes();

}  // namespace detail
}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
