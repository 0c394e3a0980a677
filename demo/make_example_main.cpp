// zelmo_make_example FOLDER: writes the demo's EXAMP001.DAT into FOLDER (a host path).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "dos/dos_file.h"
#include "example_container.h"
#include "library/error_report.h"
#include "library/key_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  zelmo::StartErrorReporting();
  zelmo::StartKeyFile();

  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
  const std::string dosFolder = dos::HostToDosPath(folder.string());
  zelmo::ErrorNumber = static_cast<std::int16_t>(dos::ChangeDirectory(dosFolder));
  zelmo::ReportError(dosFolder + "\\");

  zelmo::MakeExampleContainer(zelmo::EncryptionKey());
  return 0;
}
