// list_and_read CONTAINER [NAME]: lists the packed files of a zelmo container, then writes one
// of them (NAME, found as the library finds names, or else the first) to standard output.
// Only the installed API is used: build it with the CMakeLists.txt beside it.
#include <cstdio>
#include <zelmo/zelmo.hpp>

namespace {

// Every failure is a Status that names what it concerns (the container or the entry).
int Report(const zelmo::Status& status) {
  std::fprintf(stderr, "list_and_read: %s\n", status.Message().c_str());
  return 1;
}

int ListAndRead(const char* path, const char* wanted) {
  const zelmo::Result<zelmo::Container> container = zelmo::Container::Open(path);
  if (!container.ok()) return Report(container.status());

  const std::vector<zelmo::Entry>& entries = container->Entries();
  std::printf("%s: %zu Dateien\n", path, entries.size());
  for (const zelmo::Entry& entry : entries)
    std::printf("%4u  %-12s %10lu\n", unsigned{entry.number}, entry.NameUtf8().c_str(),
                static_cast<unsigned long>(entry.size));
  if (wanted == nullptr && entries.empty()) return 0;

  zelmo::Result<zelmo::EntryReader> reader =
      wanted != nullptr ? container->OpenEntry(wanted) : container->OpenEntryAt(1);
  if (!reader.ok()) return Report(reader.status());
  char block[4096];
  for (std::size_t n; (n = reader->Read(block, sizeof block)) > 0;)
    std::fwrite(block, 1, n, stdout);
  return reader->LastError().ok() ? 0 : Report(reader->LastError());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "Aufruf: list_and_read CONTAINER [NAME]\n");
    return 2;
  }
  return ListAndRead(argv[1], argc == 3 ? argv[2] : nullptr);
}
