/* A C program's use of the library: the header must compile as C, and the calls must work
 * without any C++ on the caller's side. */
#include "c_client.h"

#include <stdio.h>
#include <string.h>

#include "zelmo/zelmo.h"

/* Wraps the library's C calls in three functions that hand back a code and fill buffers the caller
   owns. Two of them carry a status object through their calls and end in finish, which copies the
   message out before it frees the status, then passes the code on. c_client_blocks goes without a
   status. Both reading functions close the container once the reader is open and take the bytes
   from the reader alone. */
static int finish(zelmo_status* status, int code, char* message, size_t messageCapacity) {
  if (message != NULL) zelmo_message(status, message, messageCapacity);
  zelmo_status_free(status);
  return code;
}

int c_client_read(const char* path, const char* wanted, char* listing, size_t listingCapacity,
                  char* bytes, size_t capacity, size_t* length, char* message,
                  size_t messageCapacity) {
  zelmo_container* c = NULL;
  zelmo_reader* r = NULL;
  zelmo_status* status = zelmo_status_new();
  int code;
  size_t used = 0;
  *length = 0;
  /* Set before the first return, so an early failure leaves an empty listing and no bytes; listing
     needs room for at least one char. */
  listing[0] = '\0';
  if (status == NULL) return ZELMO_OUT_OF_MEMORY;
  code = zelmo_open(path, &c, status);
  if (code != ZELMO_OK) return finish(status, code, message, messageCapacity);
  /* Entry numbers start at 1, so the count itself is the last one. */
  for (size_t i = 1; i <= zelmo_entry_count(c); ++i) {
    zelmo_entry_info info;
    zelmo_entry_info_init(&info);
    code = zelmo_entry(c, i, &info, status);
    if (code != ZELMO_OK) break;
    int n =
        snprintf(listing + used, listingCapacity - used, "%u %s %lu %lu\n", (unsigned)info.number,
                 info.name_utf8, (unsigned long)info.size, (unsigned long)info.offset);
    /* snprintf answers the length it wanted: with 20 bytes left, a line of 20 is already cut to 19
       and the NUL. The listing ends there, but code stays ZELMO_OK and the entry is still read. */
    if (n < 0 || (size_t)n >= listingCapacity - used) break;
    used += (size_t)n;
  }
  if (code == ZELMO_OK) code = zelmo_open_entry(c, wanted, ZELMO_NAMES_UTF8, &r, status);
  zelmo_close(c); /* the reader keeps what it needs */
  if (code != ZELMO_OK) return finish(status, code, message, messageCapacity);
  /* The room is tested first, so a full buffer takes no further byte from the reader. */
  for (int ch; *length < capacity && (ch = zelmo_reader_getc(r)) >= 0;)
    bytes[(*length)++] = (char)ch;
  /* A negative getc only ends the loop; whether it was the end or an error is asked here, before
     the reader goes. */
  code = zelmo_reader_error(r, status);
  zelmo_reader_close(r);
  return finish(status, code, message, messageCapacity);
}

int c_client_blocks(const char* path, const char* wanted, size_t start, size_t block, char* bytes,
                    size_t capacity, size_t* length) {
  zelmo_container* c = NULL;
  zelmo_reader* r = NULL;
  size_t number = 0;
  /* No status object: the codes alone. */
  int status = zelmo_open(path, &c, NULL);
  *length = 0;
  if (status != ZELMO_OK) return status;
  status = zelmo_find(c, wanted, ZELMO_NAMES_CP437, &number, NULL);
  if (status == ZELMO_OK) status = zelmo_open_entry_at(c, number, &r, NULL);
  zelmo_close(c);
  if (status != ZELMO_OK) return status;
  status = zelmo_reader_seek(r, start, NULL);
  if (status == ZELMO_OK && zelmo_reader_tell(r) != start) status = -1;
  while (status == ZELMO_OK && !zelmo_reader_eof(r)) {
    size_t done = 0;
    /* With capacity 10 and block 4 the reads are 4, 4 and 2; then want is 0 and the loop stops. */
    size_t want = block < capacity - *length ? block : capacity - *length;
    if (want == 0) break;
    status = zelmo_reader_read(r, bytes + *length, want, &done, NULL);
    *length += done;
    if (status == ZELMO_OK && zelmo_reader_tell(r) != start + *length) status = -1;
  }
  /* A loop stopped by a full buffer short of the entry's end skips this check. */
  if (status == ZELMO_OK && start + *length == zelmo_reader_size(r) && !zelmo_reader_eof(r))
    status = -1;
  zelmo_reader_close(r);
  return status;
}

int c_client_failure(const char* path, const char* host_file, int* err, char* subject,
                     size_t subjectCapacity, char* message, size_t messageCapacity) {
  zelmo_status* status = zelmo_status_new();
  int code;
  if (status == NULL) return ZELMO_OUT_OF_MEMORY;
  if (host_file != NULL) {
    zelmo_pack_item item = {"DATEN.BIN", host_file};
    code =
        zelmo_write(path, &item, 1, ZELMO_FORM_KEY, zelmo_default_key(), ZELMO_NAMES_CP437, status);
  } else {
    zelmo_container* c = NULL;
    code = zelmo_open(path, &c, status);
    zelmo_close(c);
  }
  *err = zelmo_status_errno(status);
  /* The subject is copied here because finish frees the status. */
  snprintf(subject, subjectCapacity, "%s", zelmo_status_subject(status));
  return finish(status, code, message, messageCapacity);
}
