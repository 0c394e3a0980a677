// The one file a fuzz target writes each input to, before its readers open it by name. It lives
// in the folder named by ZELMO_FUZZ_DIR, else in a new folder under /tmp that is removed at the
// end of the run; either way its DOS path stays within the 79 characters a path holds. Header
// only: the fuzz targets are built apart, with clang and without the test libraries.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

struct FuzzFile {
  std::string host;
  std::string dos;  // spelt as on the host, so each lookup finds its component without a scan
};

// The file `name` (for example "FUZZ.DAT") of this run; the same on every call.
inline const FuzzFile& FuzzScratchFile(const char* name) {
  static const FuzzFile file = [name] {
    static std::string made;
    static std::string madeFile;
    std::string folder;
    if (const char* given = std::getenv("ZELMO_FUZZ_DIR")) {
      folder = given;
    } else {
      char pattern[] = "/tmp/ZFUZZXXXXXX";
      if (mkdtemp(pattern) == nullptr) abort();
      folder = made = pattern;
      madeFile = made + "/" + name;
      std::atexit([] {
        std::remove(madeFile.c_str());
        std::remove(made.c_str());
      });
    }
    FuzzFile f;
    f.host = folder + "/" + name;
    f.dos = "C:" + f.host;
    std::replace(f.dos.begin(), f.dos.end(), '/', '\\');
    return f;
  }();
  return file;
}

}  // namespace test_support
