/*
 * Keeps the files to pack as a singly linked chain in which each entry owns its successor, and
 * appends to, moves and releases it.
 */
#include "project/script/project_description.h"

#include <utility>

namespace project {

ProjectDescription& ProjectDescription::operator=(ProjectDescription&& other) noexcept {
  if (this != &other) {
    // The old chain goes first, in a loop; overwriting Files directly would destroy it through
    // nested Next destructors.
    FreeFileList(*this);
    Encrypt = other.Encrypt;
    Dir = other.Dir;
    Proj = other.Proj;
    Files = std::move(other.Files);
  }
  return *this;
}

ProjectDescription::~ProjectDescription() { FreeFileList(*this); }

FileEntry* detail::AppendFileEntry(ProjectDescription& desc, FileEntry* last, std::string_view name,
                                   std::int32_t size) {
  auto entry = std::make_unique<FileEntry>();
  entry->FileName = name;
  entry->FileSize = size;
  // Taken before the move below, which leaves entry null.
  FileEntry* added = entry.get();
  (last == nullptr ? desc.Files : last->Next) = std::move(entry);
  return added;
}

void AddFileEntry(ProjectDescription& desc, std::string_view name, std::int32_t size) {
  FileEntry* last = desc.Files.get();
  while (last != nullptr && last->Next != nullptr) last = last->Next.get();
  detail::AppendFileEntry(desc, last, name, size);
}

void FreeFileList(ProjectDescription& desc) {
  // Each step detaches Next before the old entry is deleted, so no destructor finds a successor to
  // descend into.
  std::unique_ptr<FileEntry> entry = std::move(desc.Files);
  while (entry != nullptr) entry = std::move(entry->Next);
}

}  // namespace project
