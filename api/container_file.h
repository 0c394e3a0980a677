// What one open container shares with its readers: the file, its form and its checked
// directory. Nothing in it changes after Container::Open, so readers never lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "container/container_format.h"
#include "zelmo/zelmo.hpp"

namespace zelmo::detail {

struct ContainerFile {
  ContainerFile() = default;
  ContainerFile(const ContainerFile&) = delete;
  ContainerFile& operator=(const ContainerFile&) = delete;
  ~ContainerFile();

  // Reads count bytes of the plain container at plainOffset, decrypted. Reads at a given
  // position (pread), so that readers never move a shared position.
  int ReadPlain(std::uint64_t plainOffset, std::uint8_t* into, std::size_t count) const;

  std::filesystem::path path;
  int fd = -1;
  Form form = Form::Plain;
  std::uint8_t key = 0;
  std::uint64_t base = 0;  // file position of plain offset 0: the key header's length or 0
  std::string name;
  std::vector<Entry> entries;
  std::vector<container::NameField> names;  // the stored name fields, for the lookup
};

// Exactly count bytes at position, or an error code (201 when the file ends first).
int ReadAt(int fd, std::uint64_t position, void* into, std::size_t count);
// XORs count bytes with key in place.
void Decrypt(std::uint8_t* bytes, std::size_t count, std::uint8_t key);

}  // namespace zelmo::detail
