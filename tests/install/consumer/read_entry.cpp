// read_entry CONTAINER NAME: lists the container's entries, then writes the packed file NAME.
#include <cstdio>
#include <zelmo/zelmo.hpp>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: read_entry CONTAINER NAME\n");
    return 2;
  }
  auto container = zelmo::Container::Open(argv[1]);
  if (!container) {
    std::fprintf(stderr, "%s\n", container.status().Message().c_str());
    return 1;
  }
  for (const zelmo::Entry& e : container->Entries())
    std::printf("%u %s %lu\n", static_cast<unsigned>(e.number), e.name.c_str(),
                static_cast<unsigned long>(e.size));
  auto reader = container->OpenEntry(argv[2]);
  if (!reader) {
    std::fprintf(stderr, "%s\n", reader.status().Message().c_str());
    return 1;
  }
  char block[4096];
  for (std::size_t n; (n = reader->Read(block, sizeof block)) > 0;)
    std::fwrite(block, 1, n, stdout);
  if (!reader->LastError().ok()) {
    std::fprintf(stderr, "%s\n", reader->LastError().Message().c_str());
    return 1;
  }
  return 0;
}
