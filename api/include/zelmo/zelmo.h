/* The zelmo application API for C and for the foreign-function interfaces of other
 * languages: opaque handles, integer status codes (ZELMO_OK is 0), and a status object that
 * keeps what a failure concerns. Nothing here ends the process, writes to the screen or keeps
 * global state.
 *
 * Entries are numbered from 1, as the container's directory numbers them. Stored names are
 * code page 437 bytes; the calls that take a name take a ZELMO_NAMES_* flag that says whether
 * it is spelled in code page 437 or in UTF-8.
 *
 * Pointers: a parameter is never NULL unless its comment says "may be NULL"; a NULL where one
 * is required is ZELMO_INVALID_ARGUMENT. Every status-reporting call takes a last parameter
 * status (may be NULL) that it fills with the outcome: the code, what it concerns and the
 * system's errno. Strings passed in are only read during the call; nothing keeps them.
 *
 * Threads: the calls that take a const zelmo_container* may be made from many threads at
 * once on one container (zelmo_open_entry in each thread, for one); a zelmo_reader and a
 * zelmo_status belong to one thread at a time, as does a container being closed.
 *
 * The calls marked ZELMO_NODISCARD answer a status code that must not be dropped: where the
 * compiler has an attribute for that which a cast to void silences (C23's and C++17's
 * [[nodiscard]], clang's warn_unused_result), a call whose code is ignored is a warning;
 * "(void)call(...)" says it is ignored on purpose. gcc's warn_unused_result cannot be silenced
 * that way, so gcc warns only from C23 (-std=c2x) on. */
#ifndef ZELMO_ZELMO_H
#define ZELMO_ZELMO_H

#include <stddef.h>
#include <stdint.h>

#include "zelmo/error_codes.h"
#include "zelmo/export.h"
#include "zelmo/version.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__cplusplus) && __cplusplus >= 201703L
#define ZELMO_NODISCARD [[nodiscard]]
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ > 201710L && \
    defined(__has_c_attribute)
#if __has_c_attribute(nodiscard)
#define ZELMO_NODISCARD [[nodiscard]]
#endif
#endif
#if !defined(ZELMO_NODISCARD) && defined(__clang__)
#define ZELMO_NODISCARD __attribute__((warn_unused_result))
#endif
#ifndef ZELMO_NODISCARD
#define ZELMO_NODISCARD
#endif

enum {
#define ZELMO_C_ERROR(name, cname, number) ZELMO_##cname = number,
  ZELMO_ERROR_CODES(ZELMO_C_ERROR)
#undef ZELMO_C_ERROR
};

enum { ZELMO_FORM_PLAIN = 0, ZELMO_FORM_KEY = 1 };
/* How a name passed in is spelled. */
enum { ZELMO_NAMES_CP437 = 0, ZELMO_NAMES_UTF8 = 1 };

typedef struct zelmo_container zelmo_container;
typedef struct zelmo_reader zelmo_reader;
typedef struct zelmo_status zelmo_status;

/* One entry as zelmo_entry describes it. Set it up with zelmo_entry_info_init: struct_size
 * records which fields the caller knows, so that a later library with more fields fills only
 * those. */
typedef struct zelmo_entry_info {
  size_t struct_size; /* sizeof(zelmo_entry_info) of the caller; not the entry's size */
  uint16_t number;
  char name[13]; /* the stored name, code page 437 bytes, zero-terminated */
  uint32_t size;
  uint32_t offset;    /* of its header, in the plain container */
  char name_utf8[37]; /* the stored name in UTF-8, zero-terminated */
} zelmo_entry_info;

/* One file to pack: the name it is stored and found under, and the host file it is read
 * from (a path in the locale's encoding). An empty stored name stands for the host file's own
 * name in upper case, as PackItem in zelmo.hpp says. */
typedef struct zelmo_pack_item {
  const char* stored_name;
  const char* host_file;
} zelmo_pack_item;

/* The version of the library the program runs with, in ZELMO_VERSION_NUMBER's form. */
ZELMO_API unsigned long zelmo_version(void);

/* A status to pass to the calls below: ZELMO_OK until a call fills it. The caller owns it and
 * frees it with zelmo_status_free (NULL is allowed). NULL when memory ran out. */
ZELMO_NODISCARD ZELMO_API zelmo_status* zelmo_status_new(void);
ZELMO_API void zelmo_status_free(zelmo_status* status);
/* The code of the call that filled status last (ZELMO_INVALID_ARGUMENT for NULL). */
ZELMO_API int zelmo_status_code(const zelmo_status* status);
/* The errno of the system call that failed, or 0. */
ZELMO_API int zelmo_status_errno(const zelmo_status* status);
/* What the failure concerns: the container's path, the entry's name or the item's host file,
 * as the caller gave it; "" when it concerns nothing named. Owned by status, valid until
 * status is filled again or freed. */
ZELMO_API const char* zelmo_status_subject(const zelmo_status* status);
/* Writes the German message line of status (UTF-8, naming its subject as the caller gave it
 * and, where an errno caused the failure, the system's reason) into buffer (may be NULL when
 * capacity is 0), cut to fit and always zero-terminated when capacity > 0. Answers the length
 * of the whole line, so that a caller can size its buffer. A NULL status holds nothing to
 * tell: the line is empty (0). */
ZELMO_API size_t zelmo_message(const zelmo_status* status, char* buffer, size_t capacity);
/* The message line of a bare code (one of ZELMO_*, or any number: "Unbekannter Fehler."),
 * naming no subject; written and answered as zelmo_message does. */
ZELMO_API size_t zelmo_code_message(int code, char* buffer, size_t capacity);

/* Opens and checks the container at path (see Container::Open in zelmo.hpp); *out is the new
 * handle, owned by the caller, or NULL on failure. */
ZELMO_NODISCARD ZELMO_API int zelmo_open(const char* path, zelmo_container** out,
                                         zelmo_status* status);
/* Closes the handle; readers opened from it stay usable. NULL is allowed. */
ZELMO_API void zelmo_close(zelmo_container* container);
/* ZELMO_FORM_KEY or ZELMO_FORM_PLAIN; -1 for NULL. */
ZELMO_API int zelmo_form(const zelmo_container* container);
/* Writes the name the container's main header stores into buffer (may be NULL when capacity
 * is 0) as names says: code page 437 bytes (ZELMO_NAMES_CP437) or UTF-8 (ZELMO_NAMES_UTF8), cut
 * to fit and always zero-terminated when capacity > 0. Answers the length of the whole name
 * (0 for NULL or an unknown names); 37 bytes hold every name in either spelling. */
ZELMO_API size_t zelmo_name(const zelmo_container* container, int names, char* buffer,
                            size_t capacity);
/* 0 for NULL. */
ZELMO_API size_t zelmo_entry_count(const zelmo_container* container);
/* Zeroes info and sets its struct_size. */
ZELMO_API void zelmo_entry_info_init(zelmo_entry_info* info);
/* Fills the fields of out that its struct_size covers with entry number (from 1); a
 * struct_size smaller than the fields up to name_utf8 is ZELMO_INVALID_ARGUMENT. */
ZELMO_NODISCARD ZELMO_API int zelmo_entry(const zelmo_container* container, size_t number,
                                          zelmo_entry_info* out, zelmo_status* status);
/* The number of the entry named name (exact, then ignoring the case of a-z and of the accented
 * letters code page 437 holds in both cases, as ü and Ü); names is
 * ZELMO_NAMES_CP437 or ZELMO_NAMES_UTF8. ZELMO_ENTRY_NOT_FOUND names name. */
ZELMO_NODISCARD ZELMO_API int zelmo_find(const zelmo_container* container, const char* name,
                                         int names, size_t* number, zelmo_status* status);

/* A reader of the entry zelmo_find finds, or of the entry number; *out is owned by the caller
 * (zelmo_reader_close), NULL on failure. */
ZELMO_NODISCARD ZELMO_API int zelmo_open_entry(const zelmo_container* container, const char* name,
                                               int names, zelmo_reader** out, zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_open_entry_at(const zelmo_container* container, size_t number,
                                                  zelmo_reader** out, zelmo_status* status);
/* NULL is allowed. */
ZELMO_API void zelmo_reader_close(zelmo_reader* reader);
/* Reads up to count bytes into buffer (may be NULL when count is 0); *done (may be NULL) says
 * how many arrived (0 at the end). */
ZELMO_NODISCARD ZELMO_API int zelmo_reader_read(zelmo_reader* reader, void* buffer, size_t count,
                                                size_t* done, zelmo_status* status);
/* The next byte, or -1 at the end or after a failure (zelmo_reader_error says which). */
ZELMO_API int zelmo_reader_getc(zelmo_reader* reader);
/* ZELMO_OK, or the failure of the last read that failed, copied into status. */
ZELMO_NODISCARD ZELMO_API int zelmo_reader_error(const zelmo_reader* reader, zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_reader_seek(zelmo_reader* reader, uint64_t position,
                                                zelmo_status* status);
/* 0 for NULL. */
ZELMO_API uint64_t zelmo_reader_tell(const zelmo_reader* reader);
ZELMO_API uint64_t zelmo_reader_size(const zelmo_reader* reader);
/* 1 at the end (and for NULL), else 0. */
ZELMO_API int zelmo_reader_eof(const zelmo_reader* reader);

/* The key byte the programs of this build encrypt with. */
ZELMO_API uint8_t zelmo_default_key(void);
/* Writes a container of the count items (items may be NULL when count is 0), in that order;
 * form ZELMO_FORM_KEY or ZELMO_FORM_PLAIN; names says how the stored names are spelled; the
 * main header names the target's file name. A refused item is named in status. See
 * WriteContainer in zelmo.hpp. */
ZELMO_NODISCARD ZELMO_API int zelmo_write(const char* target, const zelmo_pack_item* items,
                                          size_t count, int form, uint8_t key, int names,
                                          zelmo_status* status);

/* Told after each block zelmo_write_with writes: the container's bytes written so far and its
 * whole size, both counted without the key header; told of the whole size once, when the new
 * container is on the disk and about to replace the target. Called on the writing thread.
 * Answers 0 to go on; anything else stops the write, which then leaves the target as it was,
 * removes what it wrote and reports ZELMO_CANCELLED naming the target. */
typedef int (*zelmo_progress_fn)(void* context, uint64_t written, uint64_t total);

/* How zelmo_write_with writes. Set it up with zelmo_write_options_init, then change fields:
 * size records which fields the caller knows, so that a later library with more fields takes
 * the ones an older caller lacks as their defaults. */
typedef struct zelmo_write_options {
  size_t size;                /* sizeof(zelmo_write_options) of the caller */
  int form;                   /* ZELMO_FORM_KEY (default) or ZELMO_FORM_PLAIN */
  uint8_t key;                /* default: zelmo_default_key() */
  int names;                  /* how the names are spelled; default ZELMO_NAMES_CP437 */
  const char* container_name; /* the name the main header stores; NULL or "": the target's */
  zelmo_progress_fn progress; /* may be NULL */
  void* progress_context;     /* passed to progress as it is */
} zelmo_write_options;

/* Fills options with the defaults and its size. */
ZELMO_API void zelmo_write_options_init(zelmo_write_options* options);
/* zelmo_write with every choice of options; options may be NULL for the defaults. A
 * container name that is not a plain 8.3 name is ZELMO_INVALID_NAME naming it; a size too
 * small to hold the form field is ZELMO_INVALID_ARGUMENT. */
ZELMO_NODISCARD ZELMO_API int zelmo_write_with(const char* target, const zelmo_pack_item* items,
                                               size_t count, const zelmo_write_options* options,
                                               zelmo_status* status);

#ifdef __cplusplus
}
#endif

#include "zelmo/edit.h"

#endif
