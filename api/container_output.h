// The one way a container reaches the disk, for the writer and for the editor: the records,
// the packed bytes from where each entry's bytes lie, into a new file beside the target that
// replaces it only when it is complete and on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "container_file.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {
namespace detail {

// One entry of the container to write: its stored name (code page 437) and size, and where
// its bytes come from.
struct OutputEntry {
  enum class Source {
    HostFile,  // hostFile, opened when its turn comes; a failure names subject
    Memory,    // *bytes
    Old,       // an entry of old: its data (or, with withHead, its header and data) at oldOffset
  };
  Source source = Source::HostFile;
  std::string stored;
  std::uint32_t size = 0;
  std::filesystem::path hostFile;
  std::string subject;
  std::shared_ptr<const std::string> bytes;
  // Old: the plain offset of the entry's own header in old, and whether that header can be
  // copied as it is (same name and size), so that runs of unchanged entries move as one.
  std::uint64_t oldOffset = 0;
  bool withHead = false;
};

struct OutputPlan {
  std::string containerName;  // code page 437
  Form form = Form::Key;
  std::uint8_t key = 0;
  // The container that Old entries are copied from; may be null when there are none.
  std::shared_ptr<const ContainerFile> old;
  // Told after each block as WriteOptions::progress is; false stops the write.
  std::function<bool(std::uint64_t written, std::uint64_t total)> progress;
};

// The size of a regular file that opens for reading.
IoError MeasureFile(const std::filesystem::path& path, std::uint64_t* size);

// The plain container's size for entries of these sizes, refused (TooLarge, naming target)
// when it reaches the format's limit, the key header of the KEY form counted.
Status CheckSize(const std::filesystem::path& target, const std::vector<OutputEntry>& entries,
                 Form form, std::uint64_t* total);

// Writes the container of entries in their order (at most 999, names checked by the
// caller) to a new file beside target and puts it in target's place: a link stays a link,
// mode, owner and group stay. On any failure target is left as it was.
Status WriteEntries(const std::filesystem::path& target, const std::vector<OutputEntry>& entries,
                    const OutputPlan& plan);

}  // namespace detail
}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
