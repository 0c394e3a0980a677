// The framework's test program. Options: --ignore-right-clicks.

#include <cstring>
#include <iostream>

#include "testapp.h"

int main(int argc, char** argv) {
  testapp::AppOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ignore-right-clicks") == 0) {
      options.ignoreRightClicks = true;
    } else {
      std::cerr << "unknown option: " << argv[i] << "\n";
      return 2;
    }
  }
  testapp::TTestApp app(options);
  app.Run();
  return 0;
}
