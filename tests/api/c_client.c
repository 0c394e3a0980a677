/* A C program's use of the library: the header must compile as C, and the calls must work
 * without any C++ on the caller's side. */
#include "c_client.h"

#include <stdio.h>
#include <string.h>

#include "zelmo/zelmo.h"

int c_client_read(const char* path, const char* wanted, char* listing, size_t listingCapacity,
                  char* bytes, size_t capacity, size_t* length) {
  zelmo_container* c = NULL;
  zelmo_reader* r = NULL;
  int status = zelmo_open(path, &c);
  size_t used = 0;
  *length = 0;
  listing[0] = '\0';
  if (status != ZELMO_OK) return status;
  for (size_t i = 1; i <= zelmo_entry_count(c); ++i) {
    zelmo_entry_info info;
    status = zelmo_entry(c, i, &info);
    if (status != ZELMO_OK) break;
    int n =
        snprintf(listing + used, listingCapacity - used, "%u %s %lu %lu\n", (unsigned)info.number,
                 info.name, (unsigned long)info.size, (unsigned long)info.offset);
    if (n < 0 || (size_t)n >= listingCapacity - used) break;
    used += (size_t)n;
  }
  if (status == ZELMO_OK) status = zelmo_open_entry(c, wanted, &r);
  zelmo_close(c); /* the reader keeps what it needs */
  if (status != ZELMO_OK) return status;
  for (int ch; *length < capacity && (ch = zelmo_getc(r)) >= 0;) bytes[(*length)++] = (char)ch;
  status = zelmo_reader_error(r);
  zelmo_reader_close(r);
  return status;
}

int c_client_blocks(const char* path, const char* wanted, size_t start, size_t block, char* bytes,
                    size_t capacity, size_t* length) {
  zelmo_container* c = NULL;
  zelmo_reader* r = NULL;
  size_t number = 0;
  int status = zelmo_open(path, &c);
  *length = 0;
  if (status != ZELMO_OK) return status;
  status = zelmo_find(c, wanted, &number);
  if (status == ZELMO_OK) status = zelmo_open_entry_at(c, number, &r);
  zelmo_close(c);
  if (status != ZELMO_OK) return status;
  status = zelmo_seek(r, start);
  if (status == ZELMO_OK && zelmo_tell(r) != start) status = -1;
  while (status == ZELMO_OK && !zelmo_eof(r)) {
    size_t done = 0;
    size_t want = block < capacity - *length ? block : capacity - *length;
    if (want == 0) break;
    status = zelmo_read(r, bytes + *length, want, &done);
    *length += done;
    if (status == ZELMO_OK && zelmo_tell(r) != start + *length) status = -1;
  }
  if (status == ZELMO_OK && start + *length == zelmo_size(r) && !zelmo_eof(r)) status = -1;
  zelmo_reader_close(r);
  return status;
}
