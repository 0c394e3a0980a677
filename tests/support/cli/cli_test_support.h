// The fixture of the tool's tests: a scratch folder, the tool run in it, the golden files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/container/container_test_support.h"

namespace test_support {

using test_support::Bytes;
using test_support::ReadBytes;
using test_support::ScratchFolder;
using test_support::WriteBytes;

// A golden file of tests/data, e.g. "key/GOLD.DAT" or "sources/SUB01.TXT".
Bytes Golden(std::string_view relative);
std::filesystem::path GoldenPath(std::string_view relative);

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // zelmo with args, in the folder (or in where), under a UTF-8 locale unless env says else.
  ToolResult Zelmo(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const std::filesystem::path& where = {});
  // Copies a golden file into the folder under name.
  void PutGolden(std::string_view relative, std::string_view name);

  ScratchFolder folder;
};

}  // namespace test_support
