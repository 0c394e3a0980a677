// The fixture of the mount's tests: the tool's scratch folder with a folder to mount on, the
// mount's own processes found and ended, and the skip where the machine cannot mount.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/cli/cli_test_support.h"

namespace test_support {

// Lines as the tool says them on standard error: each begins with "zelmo: ".
std::string AsMessages(const std::string& lines);

// Whether path is the mount point of a mounted container, as the system's table says.
bool IsContainerMountPoint(const std::filesystem::path& path);

class MountTest : public CliTest {
 protected:
  // Skips, with the reason, where there is no /dev/fuse or the kernel refuses to mount.
  void SetUp() override;
  // Unmounts what a test left mounted and ends the processes that served it.
  void TearDown() override;

  // zelmo mount container point extra..., in the background; expects it mounted, with err
  // on standard error (verify's lines, for a container whose names alone fail).
  void Mount(const std::string& container, const std::vector<std::string>& extra = {},
             const std::string& err = "");
  // zelmo umount point.
  ToolResult Umount();
  // The processes whose command line names the mount point: the mount's servers.
  std::vector<pid_t> Servers() const;
  // Waits until no server is left; false when one still runs after a few seconds.
  bool ServersGone() const;

  // The folder mounted on, empty to start with.
  std::filesystem::path point;
};

// zelmo mount -f as a child of the test, which can signal it; its standard error goes to the
// file "stderr" in the folder.
class MountForeground : public MountTest {
 protected:
  pid_t Start(const std::string& container, const std::vector<std::string>& extra = {});
  // Waits until the child has mounted (true) or ended.
  bool WaitMounted(pid_t pid);
  // Waits for the mount as WaitMounted does and says in *mounted whether it came; when not,
  // the test is skipped where the kernel refuses to mount here, else failed with what the
  // program said, and the child is ended.
  void MountOrEnd(pid_t pid, bool* mounted);
  std::optional<int> exited;
};

}  // namespace test_support

// Mounts as MountTest::Mount does and leaves the test where that failed or skipped.
#define ZELMO_MOUNT_OR_RETURN(...)                \
  do {                                            \
    Mount(__VA_ARGS__);                           \
    if (HasFatalFailure() || IsSkipped()) return; \
  } while (0)
