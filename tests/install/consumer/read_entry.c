/* read_entry CONTAINER NAME: lists the container's entries, then writes the packed file NAME. */
#include <stdio.h>

#include <zelmo/zelmo.h>

static int fail(int status, const char* file) {
  char line[256];
  zelmo_message(status, file, line, sizeof line);
  fprintf(stderr, "%s\n", line);
  return 1;
}

int main(int argc, char** argv) {
  zelmo_container* container = NULL;
  zelmo_reader* reader = NULL;
  int status;
  if (argc != 3) {
    fprintf(stderr, "usage: read_entry CONTAINER NAME\n");
    return 2;
  }
  status = zelmo_open(argv[1], &container);
  if (status != ZELMO_OK) return fail(status, argv[1]);
  for (size_t i = 1; i <= zelmo_entry_count(container); ++i) {
    zelmo_entry_info info;
    if (zelmo_entry(container, i, &info) == ZELMO_OK)
      printf("%u %s %lu\n", (unsigned)info.number, info.name, (unsigned long)info.size);
  }
  status = zelmo_open_entry(container, argv[2], &reader);
  zelmo_close(container);
  if (status != ZELMO_OK) return fail(status, argv[2]);
  for (int c; (c = zelmo_getc(reader)) >= 0;) putchar(c);
  status = zelmo_reader_error(reader);
  zelmo_reader_close(reader);
  return status == ZELMO_OK ? 0 : fail(status, argv[1]);
}
