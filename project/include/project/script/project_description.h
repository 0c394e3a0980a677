// The build's view of a script: its directory, container name, encryption flag and the files
// to pack, each measured when the script was read.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dos/short_string.h"

namespace project {

// FileSize of a file that could not be measured (missing, unreadable, or too large for a
// 32-bit size): a build must refuse it rather than lay out wrong offsets.
inline constexpr std::int32_t kSizeUnknown = -1;

struct FileEntry {
  dos::String255 FileName;  // as it stands behind "$(DIR)" in the script
  std::int32_t FileSize = 0;
  std::unique_ptr<FileEntry> Next;
};

struct ProjectDescription {
  bool Encrypt = false;
  dos::String255 Dir;                // with its closing backslash; holds at most 67 characters
  dos::String255 Proj;               // the container's name behind "$(DIR)", as written
  std::unique_ptr<FileEntry> Files;  // owned chain, in script order

  ProjectDescription() = default;
  ProjectDescription(ProjectDescription&&) noexcept = default;
  ProjectDescription& operator=(ProjectDescription&&) noexcept;
  // Releases the chain entry by entry: a long chain must not unwind recursively.
  ~ProjectDescription();
};

// Appends a new entry (name cut to 255 characters) behind the last one.
void AddFileEntry(ProjectDescription& desc, std::string_view name, std::int32_t size);
// Releases every entry; Files is empty afterwards.
void FreeFileList(ProjectDescription& desc);

namespace detail {
// Appends behind last (the chain's final entry, or nullptr for an empty chain) and answers
// the new entry, so that a reader filling a long list does not walk it for every name.
FileEntry* AppendFileEntry(ProjectDescription& desc, FileEntry* last, std::string_view name,
                           std::int32_t size);
}  // namespace detail

}  // namespace project
