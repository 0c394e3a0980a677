// Compiled against the installed headers with -Werror: builds as it stands, and fails with
// ZELMO_PROBE set to a case that misuses a status.
#include <vector>
#include <zelmo/zelmo.hpp>

int main() {
  const std::vector<zelmo::PackItem> items;
#if ZELMO_PROBE == 1
  zelmo::WriteContainer("PROBE.DAT", items);  // the status is dropped
#elif ZELMO_PROBE == 2
  zelmo::Container::Open("PROBE.DAT");  // the result is dropped
#elif ZELMO_PROBE == 3
  if (zelmo::WriteContainer("PROBE.DAT", items)) return 1;  // no truth value, only ok()
#else
  if (!zelmo::WriteContainer("PROBE.DAT", items).ok()) return 1;
  if (zelmo::Container::Open("PROBE.DAT").ok()) return 1;
#endif
  return 0;
}
