// What the layer knows of a file's length without asking the host: the files it created
// itself and wrote whole (a build's header files), and the files it measured. A copy uses
// the length only to stop once that many bytes have come, and the copy's own count confirms
// it: a file changed meanwhile by another program gives another count, and the copy then
// reads on to the file's real end. So a length known here may be stale but never does harm.
#pragma once

#include <cstdint>
#include <string>

namespace dos::detail {

struct KnownFile {
  std::int64_t size = -1;
  // The layer made this entry under this host name (the upper-case form of the DOS name it
  // was asked for), and nothing of the layer has replaced or removed it since.
  bool created = false;
};

// The layer created hostPath exclusively and closed it with size bytes written.
void NoteCreatedFile(const std::string& hostPath, std::int64_t size);
// The layer measured hostPath (a regular file reached without a link) at size bytes.
void NoteMeasuredFile(const std::string& hostPath, std::int64_t size);
// The layer removed, renamed, replaced or opened for writing hostPath.
void ForgetKnownFile(const std::string& hostPath);
// False when nothing is known of hostPath.
bool FindKnownFile(const std::string& hostPath, KnownFile* known);

}  // namespace dos::detail
