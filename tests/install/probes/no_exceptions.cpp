// Built with -fno-exceptions: value() of an error result ends the program with the error's
// message on standard error instead of throwing.
#include <cstdio>
#include <zelmo/zelmo.hpp>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto container = zelmo::Container::Open(argv[1]);
  std::printf("%zu\n", container.value().Entries().size());
  return 0;
}
