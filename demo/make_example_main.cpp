// zelmo_make_example FOLDER: writes the demo's EXAMP001.DAT into FOLDER (a host path).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "container/error_report.h"
#include "container/key_file.h"
#include "dos/dos_file.h"
#include "example_container.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  container::StartErrorReporting();
  container::StartKeyFile();

  std::error_code ec;
  // Made absolute first, so a relative argument is resolved against the directory the program was
  // started in.
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
  const std::string dosFolder = dos::HostToDosPath(folder.string());
  // MakeExampleContainer uses bare file names, so the current directory decides where they land.
  container::ErrorNumber = static_cast<std::int16_t>(dos::ChangeDirectory(dosFolder));
  // Called after a success as well: with error number 0 it has to return.
  container::ReportError(dosFolder + "\\");

  demo::MakeExampleContainer(container::EncryptionKey());
  return 0;
}
