// Helpers the library and demo tests share: containers assembled in memory, on top of the
// scratch folders, whole-file bytes and child processes of the shared test support (the
// reporting path ends the process it runs in).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"

namespace test_support {

using Bytes = std::string;
using test_support::ChildResult;
using test_support::ReadBytes;
using test_support::RunInChild;
using test_support::ScratchFolder;
using test_support::WriteBytes;

struct PackedFileContent {
  std::string name;
  Bytes bytes;
};

// A plain container laid out as the build writes it.
Bytes PlainContainer(std::string_view containerName, const std::vector<PackedFileContent>& subs);
// The KEY-format form of plain: key header, then every byte XORed with key.
Bytes KeyFormat(std::string_view plain, std::uint8_t key);

// A UTF-8 literal in code page 437, as the programs hold their texts.
std::string Cp437(std::string_view utf8);

}  // namespace test_support
