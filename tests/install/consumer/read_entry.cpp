// read_entry CONTAINER NAME: lists the container's entries (names in UTF-8), then writes the
// packed file NAME (UTF-8).
#include <cstdio>
#include <zelmo/zelmo.hpp>

#ifdef ZELMO_CONSUMER_STANDARD
static_assert(__cplusplus / 100 == ZELMO_CONSUMER_STANDARD, "built as another C++ standard");
#endif

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: read_entry CONTAINER NAME\n");
    return 2;
  }
  if (zelmo::Version() != ZELMO_VERSION_NUMBER) return 3;
  auto container = zelmo::Container::Open(argv[1]);
  if (!container.ok()) {
    std::fprintf(stderr, "%s\n", container.status().Message().c_str());
    return 1;
  }
  for (const zelmo::Entry& e : container->Entries())
    std::printf("%u %s %lu\n", static_cast<unsigned>(e.number), e.NameUtf8().c_str(),
                static_cast<unsigned long>(e.size));
  auto reader = container->OpenEntry(argv[2], zelmo::NameEncoding::Utf8);
  if (!reader.ok()) {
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
  // A Result used without a test throws the documented exception, which the library defines.
  auto missing = container->OpenEntry("NIX.TXT");
  try {
    (void)missing.value();
    return 4;
  } catch (const zelmo::BadResultAccess& e) {
    if (e.status().code() != zelmo::Error::EntryNotFound || e.status().subject() != "NIX.TXT")
      return 5;
  }
  return 0;
}
