// The framework's test program. Options: --ignore-right-clicks; --leak loses a block on
// purpose, so the tests can prove that a leak would be caught.

#include <cstring>
#include <iostream>

#include "testapp.h"
#include "tui/curses/curses_terminal.h"

namespace {
// Where the deliberately lost block was last seen; cleared so nothing refers to it.
char* volatile lostBlock = nullptr;
}  // namespace

int main(int argc, char** argv) {
  tui::UseCursesTerminal();
  testapp::AppOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ignore-right-clicks") == 0) {
      options.ignoreRightClicks = true;
    } else if (std::strcmp(argv[i], "--leak") == 0) {
      lostBlock = new char[64];
      lostBlock = nullptr;
    } else {
      std::cerr << "unknown option: " << argv[i] << "\n";
      return 2;
    }
  }
  testapp::TTestApp app(options);
  app.Run();
  return 0;
}
