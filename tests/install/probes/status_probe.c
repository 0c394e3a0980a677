/* The C form of status_probe.cpp: a dropped code is a warning where the compiler has the
 * attribute (C23, or clang), so -Werror stops it; a cast to void says it is dropped on
 * purpose and silences it. */
#include <zelmo/zelmo.h>

int main(void) {
  zelmo_container* container = NULL;
#if ZELMO_PROBE == 1
  zelmo_open("PROBE.DAT", &container, NULL);
#elif ZELMO_PROBE == 2
  (void)zelmo_open("PROBE.DAT", &container, NULL);
  zelmo_close(container);
#else
  if (zelmo_open("PROBE.DAT", &container, NULL) == ZELMO_OK) zelmo_close(container);
#endif
  return 0;
}
