// zelmodemo: takes no arguments; reads EXAMP001.DAT in the current directory.
#include "library/startup.h"
#include "run_demo.h"

int main() {
  // The console needs no start of its own: the DOS layer sets it up on first use.
  zelmo::StartLibraryForDemo();
  zelmo::StartDemo();
  zelmo::RunDemo();
  return 0;
}
