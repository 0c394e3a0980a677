/* read_entry CONTAINER NAME: lists the container's entries (names in UTF-8), then writes the
 * packed file NAME (UTF-8). */
#include <stdio.h>

#include <zelmo/zelmo.h>

/* Frees status after printing its message, so the caller must not touch it again; main returns the
   1 as its exit code. */
static int fail(zelmo_status* status) {
  char line[256];
  zelmo_message(status, line, sizeof line);
  fprintf(stderr, "%s\n", line);
  zelmo_status_free(status);
  return 1;
}

int main(int argc, char** argv) {
  zelmo_container* container = NULL;
  zelmo_reader* reader = NULL;
  zelmo_status* status = zelmo_status_new();
  if (argc != 3) {
    fprintf(stderr, "usage: read_entry CONTAINER NAME\n");
    return 2;
  }
  if (status == NULL || zelmo_version() != ZELMO_VERSION_NUMBER) return 3;
  if (zelmo_open(argv[1], &container, status) != ZELMO_OK) return fail(status);
  /* Entry numbers start at 1, so the count itself is the last valid number. */
  for (size_t i = 1; i <= zelmo_entry_count(container); ++i) {
    zelmo_entry_info info;
    zelmo_entry_info_init(&info);
    if (zelmo_entry(container, i, &info, NULL) == ZELMO_OK)
      printf("%u %s %lu\n", (unsigned)info.number, info.name_utf8, (unsigned long)info.size);
  }
  const int opened = zelmo_open_entry(container, argv[2], ZELMO_NAMES_UTF8, &reader, status);
  /* Closed before the result is tested, so both outcomes release it; the reader is still read
     afterwards. */
  zelmo_close(container);
  if (opened != ZELMO_OK) return fail(status);
  /* A negative value ends the loop on a read error as well as at the end of the data;
     zelmo_reader_error tells them apart. */
  for (int c; (c = zelmo_reader_getc(reader)) >= 0;) putchar(c);
  const int read = zelmo_reader_error(reader, status);
  zelmo_reader_close(reader);
  if (read != ZELMO_OK) return fail(status);
  zelmo_status_free(status);
  return 0;
}
