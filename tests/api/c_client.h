/* What the C client (c_client.c, compiled as C) does with the C interface, for the tests. */
#ifndef ZELMO_TEST_C_CLIENT_H
#define ZELMO_TEST_C_CLIENT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opens path, writes one line per entry ("number name size offset\n", the name in UTF-8) into
 * listing, and the bytes of the entry wanted (a UTF-8 name), read with zelmo_reader_getc, into
 * bytes (*length of them). Answers the first code that was not ZELMO_OK, or ZELMO_OK, and the
 * message of its status in message (may be NULL). */
int c_client_read(const char* path, const char* wanted, char* listing, size_t listingCapacity,
                  char* bytes, size_t capacity, size_t* length, char* message,
                  size_t messageCapacity);

/* Reads entry wanted in blocks of block bytes after a seek to start; checks tell, size and eof
 * on the way and answers -1 when one of them disagrees, else the status. */
int c_client_blocks(const char* path, const char* wanted, size_t start, size_t block, char* bytes,
                    size_t capacity, size_t* length);

/* Opens path as a container, or, with a host_file, writes a container of it to path; answers
 * the code and fills *err with the status's errno, subject and message (cut to their
 * capacities). */
int c_client_failure(const char* path, const char* host_file, int* err, char* subject,
                     size_t subjectCapacity, char* message, size_t messageCapacity);

#ifdef __cplusplus
}
#endif

#endif
