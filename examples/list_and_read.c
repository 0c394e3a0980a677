/* list_and_read CONTAINER [NAME]: lists the packed files of a zelmo container, then writes one
 * of them (NAME, found as the library finds names, or else the first) to standard output.
 * Only the installed API is used: build it with the CMakeLists.txt beside it. */
#include <stdio.h>

#include <zelmo/zelmo.h>

/* Every failure has a status that names what it concerns (the container or the entry). */
static int report(zelmo_status* status) {
  char message[256];
  zelmo_message(status, message, sizeof message);
  fprintf(stderr, "list_and_read: %s\n", message);
  return 1;
}

static int list_and_read(const char* path, const char* wanted, zelmo_status* status) {
  zelmo_container* container = NULL;
  zelmo_reader* reader = NULL;
  zelmo_entry_info info;
  char block[4096];
  size_t count = 0;
  int code = zelmo_open(path, &container, status);
  if (code != ZELMO_OK) return report(status);
  zelmo_entry_info_init(&info); /* says which fields this program knows */

  printf("%s: %lu Dateien\n", path, (unsigned long)zelmo_entry_count(container));
  for (size_t number = 1; number <= zelmo_entry_count(container); ++number) {
    if (zelmo_entry(container, number, &info, status) != ZELMO_OK) {
      zelmo_close(container);
      return report(status);
    }
    printf("%4u  %-12s %10lu\n", (unsigned)info.number, info.name_utf8, (unsigned long)info.size);
  }
  if (wanted == NULL && zelmo_entry_count(container) == 0) {
    zelmo_close(container);
    return 0;
  }
  if (wanted != NULL)
    code = zelmo_open_entry(container, wanted, ZELMO_NAMES_UTF8, &reader, status);
  else
    code = zelmo_open_entry_at(container, 1, &reader, status);
  /* A reader lives on after its container is closed. */
  zelmo_close(container);
  if (code != ZELMO_OK) return report(status);

  while (zelmo_reader_read(reader, block, sizeof block, &count, status) == ZELMO_OK && count > 0)
    fwrite(block, 1, count, stdout);
  code = zelmo_reader_error(reader, status);
  zelmo_reader_close(reader);
  return code == ZELMO_OK ? 0 : report(status);
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "Aufruf: list_and_read CONTAINER [NAME]\n");
    return 2;
  }
  zelmo_status* status = zelmo_status_new();
  if (status == NULL) {
    fprintf(stderr, "list_and_read: kein Speicher\n");
    return 1;
  }
  const int result = list_and_read(argv[1], argc == 3 ? argv[2] : NULL, status);
  zelmo_status_free(status);
  return result;
}
