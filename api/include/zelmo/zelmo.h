/* The zelmo application API for C and for the foreign-function interfaces of other
 * languages: opaque handles, integer status codes (ZELMO_OK is 0), a message per code.
 * Nothing here ends the process, writes to the screen or keeps global state.
 *
 * Entries are numbered from 1, as the container's directory numbers them. */
#ifndef ZELMO_ZELMO_H
#define ZELMO_ZELMO_H

#include <stddef.h>
#include <stdint.h>

#include "zelmo/error_codes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
#define ZELMO_C_ERROR(name, cname, number) ZELMO_##cname = number,
  ZELMO_ERROR_CODES(ZELMO_C_ERROR)
#undef ZELMO_C_ERROR
};

enum { ZELMO_FORM_PLAIN = 0, ZELMO_FORM_KEY = 1 };

typedef struct zelmo_container zelmo_container;
typedef struct zelmo_reader zelmo_reader;

typedef struct zelmo_entry_info {
  uint16_t number;
  char name[13]; /* the stored name, zero-terminated */
  uint32_t size;
  uint32_t offset; /* of its header, in the plain container */
} zelmo_entry_info;

/* Writes the German message line of code (UTF-8, naming file when file is not NULL) into
 * buffer, cut to fit and always zero-terminated when capacity > 0. Answers the length of the
 * whole line, so that a caller can size its buffer. */
size_t zelmo_message(int code, const char* file, char* buffer, size_t capacity);

/* Opens and checks the container at path (see Container::Open in zelmo.hpp). */
int zelmo_open(const char* path, zelmo_container** out);
/* Closes the handle; readers opened from it stay usable. NULL is allowed. */
void zelmo_close(zelmo_container* container);
int zelmo_form(const zelmo_container* container);
size_t zelmo_entry_count(const zelmo_container* container);
int zelmo_entry(const zelmo_container* container, size_t number, zelmo_entry_info* out);
/* The number of the entry named name (exact, then ignoring the case of a-z). */
int zelmo_find(const zelmo_container* container, const char* name, size_t* number);

int zelmo_open_entry(const zelmo_container* container, const char* name, zelmo_reader** out);
int zelmo_open_entry_at(const zelmo_container* container, size_t number, zelmo_reader** out);
void zelmo_reader_close(zelmo_reader* reader);
/* Reads up to count bytes; *done says how many arrived (0 at the end). */
int zelmo_read(zelmo_reader* reader, void* buffer, size_t count, size_t* done);
/* The next byte, or -1 at the end or after a failure (zelmo_reader_error says which). */
int zelmo_getc(zelmo_reader* reader);
int zelmo_reader_error(const zelmo_reader* reader);
int zelmo_seek(zelmo_reader* reader, uint64_t position);
uint64_t zelmo_tell(const zelmo_reader* reader);
uint64_t zelmo_size(const zelmo_reader* reader);
int zelmo_eof(const zelmo_reader* reader);

/* The key byte the programs of this build encrypt with. */
uint8_t zelmo_default_key(void);
/* Writes a container of count files, stored_names[i] read from host_files[i], in that order;
 * form ZELMO_FORM_KEY or ZELMO_FORM_PLAIN; the main header names the target's file name.
 * See WriteContainer in zelmo.hpp. */
int zelmo_write(const char* target, const char* const* stored_names, const char* const* host_files,
                size_t count, int form, uint8_t key);

#ifdef __cplusplus
}
#endif

#endif
