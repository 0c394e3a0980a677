/*
 * Locates the help file relative to the running program, not the current directory, and hands out
 * its DOS path only if that path leads back to the same file.
 */
#include "installed_help.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "dos/dos_file.h"

#ifndef ZELMO_HELP_FROM_BIN
#error "ZELMO_HELP_FROM_BIN is set by the build (editor/app/CMakeLists.txt)"
#endif

namespace editor {

std::string InstalledHelpPlace() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (program.parent_path() / ZELMO_HELP_FROM_BIN).lexically_normal().string();
}

std::string InstalledHelpFile() {
  const std::string place = InstalledHelpPlace();
  if (place.empty()) return {};
  const std::filesystem::path help = place;
  std::error_code ec;
  // With ec passed, a missing or unreadable place gives false instead of an exception.
  if (!std::filesystem::is_regular_file(help, ec)) return {};
  // A host path that has no DOS form (characters outside code page 437) cannot be opened.
  const std::string dos = dos::HostToDosPath(help.string());
  std::string host;
  // Converts back and compares the files themselves, so differently spelled paths to one file
  // still match.
  if (dos::ResolveHostPath(dos, &host) != dos::kOk || !std::filesystem::equivalent(host, help, ec))
    return {};
  return dos;
}

}  // namespace editor
