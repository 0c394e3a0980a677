// Drives the console as a console program does, for the tests that run it as a child.
#include <cstdio>
#include <cstring>
#include <string>

#include "dos/console.h"
#include "dos/cp437.h"

using namespace dos::literals;

namespace {
void Hook() { dos::ConsoleWrite("[left full screen]"); }
}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write") {
    dos::ConsoleWrite("Grüße "_cp437);
    dos::ConsoleWriteNumber(-42);
    dos::ConsoleWriteLine(" ▒"_cp437);
    dos::ConsoleClearScreen();  // no terminal: nothing is written
    dos::ConsoleWrite("end");
    return 0;  // the pending text is written at exit
  }
  if (mode == "keys") {
    dos::WaitForKey();
    while (dos::KeyPressed()) {
      dos::ConsoleWriteNumber(dos::ReadKey());
      dos::ConsoleWrite(" ");
    }
    dos::ConsoleWrite("| ");
    dos::ConsoleWriteNumber(dos::ReadKey());
    return 0;
  }
  if (mode == "flush") {
    dos::FlushKeyboard();
    dos::ConsoleWriteNumber(dos::KeyPressed() ? 1 : 0);
    return 0;
  }
  if (mode == "wait") {
    dos::WaitForKey();
    dos::ConsoleWrite("waited");
    return 0;
  }
  if (mode == "reset") {
    dos::ConsoleWrite("before ");
    dos::SetScreenResetHook(Hook);
    dos::ResetTextScreen();
    dos::ConsoleWrite(" after");
    return 0;
  }
  return 2;
}
