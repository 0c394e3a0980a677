// Must not compile against the installed package: the container's internals are the
// programs', not an application's (the install test checks that the compile fails on the
// second include, while the first is found).
#include <container/dat_file.h>
#include <zelmo/zelmo.hpp>

int main() { return 0; }
