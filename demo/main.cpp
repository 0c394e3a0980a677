// zelmodemo: takes no arguments; reads EXAMP001.DAT in the current directory.
#include "container/startup.h"
#include "run_demo.h"

int main() {
  // The console needs no start of its own: the DOS layer sets it up on first use.
  container::StartLibraryForDemo();
  demo::StartDemo();
  demo::RunDemo();
  return 0;
}
