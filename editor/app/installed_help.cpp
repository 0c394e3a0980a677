#include "installed_help.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "dos/dos_file.h"

#ifndef ZELMO_HELP_FROM_BIN
#error "ZELMO_HELP_FROM_BIN is set by the build (editor/app/CMakeLists.txt)"
#endif

namespace editor {

std::string InstalledHelpFile() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path help =
      (program.parent_path() / ZELMO_HELP_FROM_BIN).lexically_normal();
  if (!std::filesystem::is_regular_file(help, ec)) return {};
  // A host path that has no DOS form (characters outside code page 437) cannot be opened.
  const std::string dos = dos::HostToDosPath(help.string());
  std::string host;
  if (dos::ResolveHostPath(dos, &host) != dos::kOk || !std::filesystem::equivalent(host, help, ec))
    return {};
  return dos;
}

}  // namespace editor
