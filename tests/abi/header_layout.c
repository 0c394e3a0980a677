/* The C header's promises that abidiff cannot see, held to the values the ABI baseline was made
 * with: every public constant (anonymous enums, which no function's type reaches), the size of
 * every public struct and the offset and size of each member. A change fails the build; a
 * change that is meant renews the baseline and these values together (see docs/api.md).
 *
 * Run, it prints the same facts as measured, one per line, for the test that holds the Python
 * package's ctypes mirror to the header:
 *   constant NAME VALUE
 *   struct NAME SIZE
 *   member STRUCT NAME OFFSET SIZE */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "zelmo/zelmo.h"

#define ZELMO_CONSTANTS(X)        \
  X(ZELMO_OK, 0)                  \
  X(ZELMO_FILE_NOT_FOUND, 2)      \
  X(ZELMO_PATH_NOT_FOUND, 3)      \
  X(ZELMO_TOO_MANY_OPEN_FILES, 4) \
  X(ZELMO_ACCESS_DENIED, 5)       \
  X(ZELMO_DISK_READ_ERROR, 100)   \
  X(ZELMO_DISK_WRITE_ERROR, 101)  \
  X(ZELMO_NOT_DAT_FORMAT, 200)    \
  X(ZELMO_TRUNCATED, 201)         \
  X(ZELMO_DAMAGED_DIRECTORY, 202) \
  X(ZELMO_DAMAGED_SUB_HEAD, 203)  \
  X(ZELMO_ENTRY_NOT_FOUND, 204)   \
  X(ZELMO_INVALID_NAME, 205)      \
  X(ZELMO_TOO_MANY_FILES, 206)    \
  X(ZELMO_TOO_LARGE, 207)         \
  X(ZELMO_INVALID_ARGUMENT, 208)  \
  X(ZELMO_OUT_OF_MEMORY, 209)     \
  X(ZELMO_DUPLICATE_NAME, 210)    \
  X(ZELMO_CANCELLED, 211)         \
  X(ZELMO_FORM_PLAIN, 0)          \
  X(ZELMO_FORM_KEY, 1)            \
  X(ZELMO_NAMES_CP437, 0)         \
  X(ZELMO_NAMES_UTF8, 1)          \
  X(ZELMO_VERSION_MAJOR, 1)

/* The public error list holds exactly the codes above: one more or one fewer changes the
 * count. */
#define ZELMO_COUNT_CODE(name, cname, number) +1
enum { kPublicCodes = 0 ZELMO_ERROR_CODES(ZELMO_COUNT_CODE) };
_Static_assert(kPublicCodes == 19, "a code was added to or removed from zelmo/error_codes.h");

#define ZELMO_ASSERT_CONSTANT(name, value) _Static_assert((name) == (value), #name " changed");
ZELMO_CONSTANTS(ZELMO_ASSERT_CONSTANT)

/* X(STRUCT, MEMBER, OFFSET, SIZE), in the order of the members, for a 64-bit Linux. */
#define ZELMO_MEMBERS(X)                        \
  X(zelmo_entry_info, struct_size, 0, 8)        \
  X(zelmo_entry_info, number, 8, 2)             \
  X(zelmo_entry_info, name, 10, 13)             \
  X(zelmo_entry_info, size, 24, 4)              \
  X(zelmo_entry_info, offset, 28, 4)            \
  X(zelmo_entry_info, name_utf8, 32, 37)        \
  X(zelmo_pack_item, stored_name, 0, 8)         \
  X(zelmo_pack_item, host_file, 8, 8)           \
  X(zelmo_write_options, size, 0, 8)            \
  X(zelmo_write_options, form, 8, 4)            \
  X(zelmo_write_options, key, 12, 1)            \
  X(zelmo_write_options, names, 16, 4)          \
  X(zelmo_write_options, container_name, 24, 8) \
  X(zelmo_write_options, progress, 32, 8)       \
  X(zelmo_write_options, progress_context, 40, 8)

#define ZELMO_STRUCTS(X)  \
  X(zelmo_entry_info, 72) \
  X(zelmo_pack_item, 16)  \
  X(zelmo_write_options, 48)

#define ZELMO_MEMBER_SIZE(type, member) sizeof(((type*)0)->member)

#if SIZE_MAX == UINT64_MAX && UINTPTR_MAX == UINT64_MAX
#define ZELMO_ASSERT_MEMBER(type, member, offset, size)                           \
  _Static_assert(offsetof(type, member) == (offset), #type "." #member " moved"); \
  _Static_assert(ZELMO_MEMBER_SIZE(type, member) == (size), #type "." #member " resized");
ZELMO_MEMBERS(ZELMO_ASSERT_MEMBER)
#define ZELMO_ASSERT_STRUCT(type, size) _Static_assert(sizeof(type) == (size), #type " resized");
ZELMO_STRUCTS(ZELMO_ASSERT_STRUCT)
#endif

int main(void) {
#define ZELMO_PRINT_CONSTANT(name, value) printf("constant %s %ld\n", #name, (long)(name));
  ZELMO_CONSTANTS(ZELMO_PRINT_CONSTANT)
#define ZELMO_PRINT_STRUCT(type, size) printf("struct %s %zu\n", #type, sizeof(type));
  ZELMO_STRUCTS(ZELMO_PRINT_STRUCT)
#define ZELMO_PRINT_MEMBER(type, member, offset, size)                     \
  printf("member %s %s %zu %zu\n", #type, #member, offsetof(type, member), \
         ZELMO_MEMBER_SIZE(type, member));
  ZELMO_MEMBERS(ZELMO_PRINT_MEMBER)
  return 0;
}
