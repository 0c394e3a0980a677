// The mount's part of the front ends' names table (support/cli/host_names.h): a container
// zelmo packs from the table's host files, mounted, shows each file under its stored name and
// opens it under every spelling the other front ends find it by, and under no other.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "mount_fixture.h"
#include "support/cli/host_names.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

using MountNamesTable = MountTest;

TEST_F(MountNamesTable, EverySpellingFindsWhatTheOtherFrontEndsFind) {
  std::vector<std::string> pack = {"pack", "TEST.DAT"};
  std::vector<std::string> shown;
  for (const HostName& n : HostNames()) {
    folder.WriteFile(n.host, HostNameContent(n));
    pack.push_back(n.host);
    shown.push_back(n.stored);
  }
  const ToolResult packed = Zelmo(pack);
  ASSERT_EQ(packed.status, 0) << packed.err;
  ZELMO_MOUNT_OR_RETURN("TEST.DAT");
  std::vector<std::string> listed;
  for (const auto& e : fs::directory_iterator(point)) listed.push_back(e.path().filename());
  std::sort(listed.begin(), listed.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(listed, shown);
  for (const HostName& n : HostNames()) {
    for (const char* typed : n.finds) {
      SCOPED_TRACE(typed);
      EXPECT_EQ(ReadBytes(point / typed), HostNameContent(n));
    }
    for (const char* typed : n.missing) {
      SCOPED_TRACE(typed);
      struct stat st {};
      EXPECT_EQ(::stat((point / typed).c_str(), &st), -1);
      EXPECT_EQ(errno, ENOENT);
    }
  }
}

}  // namespace
}  // namespace cli
