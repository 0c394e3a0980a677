/* The C form of status_probe.cpp: a dropped code is a warning, so -Werror stops it. */
#include <zelmo/zelmo.h>

int main(void) {
  zelmo_container* container = NULL;
#if ZELMO_PROBE == 1
  zelmo_open("PROBE.DAT", &container, NULL);
#else
  if (zelmo_open("PROBE.DAT", &container, NULL) == ZELMO_OK) zelmo_close(container);
#endif
  return 0;
}
