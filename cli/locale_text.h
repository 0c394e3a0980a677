// Names between the container and the user's locale. Stored names are code page 437; the
// user sees and types them in the locale's character set: UTF-8 as it comes, or ASCII, where
// every character beyond it is shown as "?" and a typed "?" stands for such a character
// again. Host file names are taken and made in UTF-8, the file system's usual form, also
// where the locale cannot show them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelmo/zelmo.hpp"

namespace cli {

enum class Charset { Utf8, Ascii };

// The character set a locale's codeset name (nl_langinfo(CODESET)) stands for: UTF-8, or
// ASCII for every other one.
Charset CharsetOfCodeset(std::string_view codeset);

// The program's text (UTF-8) as the locale can show it. In UTF-8 a byte that is no part of a
// character becomes "?"; in ASCII every character beyond it does.
std::string ForLocale(std::string_view utf8, Charset charset);

// A stored name for showing, in UTF-8: a control character, which a crafted container may
// hold and which must not reach a terminal as a command, is shown as "?".
std::string StoredNameText(std::string_view cp437);

// A typed name or a host file name (UTF-8, so ASCII too) in code page 437; nothing where a
// character has no code page 437 form or the bytes are no UTF-8.
std::optional<std::string> NameToCp437(std::string_view utf8);

// The host file name of a stored name.
std::string StoredNameToHost(std::string_view cp437);

// How a typed name found its entry, or why it found none.
struct NameLookup {
  enum class Outcome {
    Found,         // index names the entry
    NotFound,      // no entry shows as the name
    NoSuchNumber,  // "#N" with N outside 1 to the entry count
    Ambiguous,     // the name with "?" shows as several entries: candidates
    NoCp437Form,   // the name has a character no stored name can hold
  };
  Outcome outcome = Outcome::NotFound;
  std::size_t index = 0;
  std::vector<std::uint16_t> candidates;
};

// Finds the entry a user means by typed: "#N" is entry N; else the name is looked up as the
// reader does (exact, then ignoring case as dos::Cp437Upper folds it: ü finds Ü), and failing
// that as it was shown, each "?" standing for one character the locale could not show.
NameLookup LookUpName(std::span<const zelmo::Entry> entries, std::string_view typed,
                      Charset charset);

// Whether extract writes a file under the stored name: only a plain 8.3 name, one component
// without separators, drive, dots of its own or control characters, stays inside the folder.
bool IsExtractableName(std::string_view stored);

}  // namespace cli
