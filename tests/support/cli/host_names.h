// The host file names every front end must store and find alike: umlauts, ß, accented letters
// with and without a capital in code page 437, lower and upper case. The same table runs
// through the editor in a real terminal, zelmo, the C and C++ API, Python and the mount.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dos/cp437.h"

namespace test_support {

struct HostName {
  const char* host;                  // the host file's name (UTF-8)
  const char* stored;                // the name stored for it, shown in UTF-8
  std::vector<const char*> finds;    // typed names (UTF-8) that find its entry
  std::vector<const char*> missing;  // typed names that find no entry
};

inline const std::vector<HostName>& HostNames() {
  static const std::vector<HostName> names = {
      {"abc.txt", "ABC.TXT", {"abc.txt", "ABC.TXT", "Abc.Txt"}, {"ABC.TX"}},
      {"café.txt", "CAFÉ.TXT", {"café.txt", "CAFÉ.TXT", "Café.TXT"}, {"CAFE.TXT"}},
      {"grüße.txt",
       "GRÜßE.TXT",
       {"grüße.txt", "GRÜßE.TXT", "GRüßE.TXT", "Grüße.Txt"},
       {"GRÜSSE.TXT", "grusse.txt"}},
      {"MAß.TXT", "MAß.TXT", {"maß.txt", "MAß.TXT"}, {"MASS.TXT"}},
      {"Ärger.txt", "ÄRGER.TXT", {"ärger.txt", "ÄRGER.TXT", "Ärger.TXT"}, {"ARGER.TXT"}},
      {"öde.dat", "ÖDE.DAT", {"öde.dat", "ÖDE.DAT", "Öde.dat"}, {"ODE.DAT"}},
      // ú has no capital in code page 437: it stays, and Ú (which the code page lacks) finds
      // nothing.
      {"ú.txt", "ú.TXT", {"ú.txt", "ú.TXT"}, {"Ú.TXT", "U.TXT"}},
      {"ñu.txt", "ÑU.TXT", {"ñu.txt", "ÑU.TXT", "Ñu.Txt"}, {"NU.TXT"}},
  };
  return names;
}

// What a file of the table holds: its own name, so that a lookup shows which one it found.
inline std::string HostNameContent(const HostName& name) {
  return std::string("Datei ") + name.host + "\n";
}

// The table in the order of its stored names' code page 437 bytes: the order the edit
// dialog's list gives them, and so the order of a container every front end writes alike.
inline std::vector<HostName> HostNamesInListOrder() {
  std::vector<HostName> sorted = HostNames();
  std::sort(sorted.begin(), sorted.end(), [](const HostName& a, const HostName& b) {
    const std::string x = dos::Utf8ToCp437(a.stored);
    const std::string y = dos::Utf8ToCp437(b.stored);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  return sorted;
}

}  // namespace test_support
