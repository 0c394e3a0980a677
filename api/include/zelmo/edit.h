/* Changing a container without repacking it, for C: open an editor on it, stage changes,
 * commit them as one new container that takes the old one's place, or discard them. See
 * zelmo::Editor in zelmo/editor.hpp for what each change checks. Included by zelmo/zelmo.h;
 * the rules of that header hold (NULL, status, names, strings only read during the call). */
#ifndef ZELMO_EDIT_H
#define ZELMO_EDIT_H

#include "zelmo/zelmo.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zelmo_editor zelmo_editor;

/* What zelmo_edit_open does where no container is. */
enum {
  ZELMO_EDIT_EXISTING = 0, /* refuse, as zelmo_open does */
  ZELMO_EDIT_CREATE = 1    /* start an empty one: KEY form, the default key, the file's name */
};

/* Opens and checks the container at path; *out is the new editor, owned by the caller
 * (zelmo_edit_discard), or NULL on failure. mode is ZELMO_EDIT_EXISTING or ZELMO_EDIT_CREATE. */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_open(const char* path, int mode, zelmo_editor** out,
                                              zelmo_status* status);
/* Forgets what was not committed and frees the editor; the container stays as it was then.
 * NULL is allowed. */
ZELMO_API void zelmo_edit_discard(zelmo_editor* editor);

/* The form, key and stored name the commit writes (see zelmo_form and zelmo_name); -1, 0 and
 * "" for NULL. */
ZELMO_API int zelmo_edit_form(const zelmo_editor* editor);
ZELMO_API uint8_t zelmo_edit_key(const zelmo_editor* editor);
ZELMO_API size_t zelmo_edit_name(const zelmo_editor* editor, int names, char* buffer,
                                 size_t capacity);
/* The staged entries, numbered from 1 as the commit writes them; 0 for NULL. */
ZELMO_API size_t zelmo_edit_entry_count(const zelmo_editor* editor);
ZELMO_NODISCARD ZELMO_API int zelmo_edit_entry(const zelmo_editor* editor, size_t number,
                                               zelmo_entry_info* out, zelmo_status* status);
/* The number of the staged entry named name; ZELMO_ENTRY_NOT_FOUND names name. */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_find(const zelmo_editor* editor, const char* name,
                                              int names, size_t* number, zelmo_status* status);

/* A new entry after the last, with the bytes of host_file (measured now, read at the commit)
 * or a copy of the count bytes at bytes (may be NULL when count is 0). A name another entry
 * has is ZELMO_DUPLICATE_NAME; a name that is no plain 8.3 name ZELMO_INVALID_NAME; the 1000th
 * entry ZELMO_TOO_MANY_FILES; a container of 2 GiB or more ZELMO_TOO_LARGE. */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_add(zelmo_editor* editor, const char* name, int names,
                                             const char* host_file, zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_edit_add_bytes(zelmo_editor* editor, const char* name,
                                                   int names, const void* bytes, size_t count,
                                                   zelmo_status* status);
/* New bytes for the entry named name (ZELMO_ENTRY_NOT_FOUND) or of that number
 * (ZELMO_INVALID_ARGUMENT); it keeps its place and name. */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_replace(zelmo_editor* editor, const char* name, int names,
                                                 const char* host_file, zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_edit_replace_bytes(zelmo_editor* editor, const char* name,
                                                       int names, const void* bytes, size_t count,
                                                       zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_edit_replace_at(zelmo_editor* editor, size_t number,
                                                    const char* host_file, zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_edit_replace_bytes_at(zelmo_editor* editor, size_t number,
                                                          const void* bytes, size_t count,
                                                          zelmo_status* status);
/* Removes an entry; the ones behind it move up a number. */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_remove(zelmo_editor* editor, const char* name, int names,
                                                zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_edit_remove_at(zelmo_editor* editor, size_t number,
                                                   zelmo_status* status);
/* A new name for an entry (names spells both from and to). */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_rename(zelmo_editor* editor, const char* from,
                                                const char* to, int names, zelmo_status* status);
ZELMO_NODISCARD ZELMO_API int zelmo_edit_rename_at(zelmo_editor* editor, size_t number,
                                                   const char* to, int names, zelmo_status* status);
/* The name the main header stores. */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_set_name(zelmo_editor* editor, const char* name, int names,
                                                  zelmo_status* status);
/* The form to write, ZELMO_FORM_KEY with key or ZELMO_FORM_PLAIN (key ignored). */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_set_form(zelmo_editor* editor, int form, uint8_t key,
                                                  zelmo_status* status);
/* Writes the new container beside the old one and puts it in its place once it is on the
 * disk. progress (may be NULL) is told as zelmo_progress_fn says for zelmo_write_with; an
 * answer other than 0 cancels: ZELMO_CANCELLED naming the container. On a cancel or a failure the
 * old container stays as it was and the changes stay staged; after a commit every change is
 * ZELMO_INVALID_ARGUMENT. The editor is still freed with zelmo_edit_discard. */
ZELMO_NODISCARD ZELMO_API int zelmo_edit_commit(zelmo_editor* editor, zelmo_progress_fn progress,
                                                void* progress_context, zelmo_status* status);

#ifdef __cplusplus
}
#endif

#endif
