/*
 * Converts names between UTF-8 and code page 437 and finds the entry that a typed text means.
 * LookUpName tries #N first, then the exact bytes, then the name without regard to case, and last
 * "?" as a wildcard; the first stage that fits decides. The character set affects what ForLocale
 * shows and what that last stage accepts.
 */
#include "locale_text.h"

#include <algorithm>

#include "dos/cp437.h"
#include "dos/dos_search.h"

namespace cli {

namespace {

// Eight characters, a dot and three more: 8 + 1 + 3.
constexpr std::size_t kStoredNameMax = 12;

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

// Whether the locale shows a stored byte as itself rather than as "?".
bool Showable(unsigned char b, Charset charset) {
  return !IsControl(b) && (charset == Charset::Utf8 || b < 0x80);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "#N" with N in decimal: the entry's number, or nothing for text of another shape.
std::optional<std::size_t> EntryNumber(std::string_view typed) {
  // Allows at most six digits, so n cannot pass 999999 or overflow. "#0007" gives 7, while "#" and
  // "#12a" go on as names.
  if (typed.size() < 2 || typed[0] != '#' || typed.size() > 7) return std::nullopt;
  std::size_t n = 0;
  for (char c : typed.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// Whether stored shows as typed (both code page 437), "?" in typed standing for a byte the
// locale shows as "?".
bool ShowsAs(std::string_view stored, std::string_view typed, Charset charset) {
  if (stored.size() != typed.size()) return false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto s = static_cast<unsigned char>(stored[i]);
    // The stored byte decides: in ASCII a typed "?" fits a stored ü but not a stored A.
    if (typed[i] == '?' && !Showable(s, charset)) continue;
    if (dos::Cp437Upper(stored[i]) != dos::Cp437Upper(typed[i])) return false;
  }
  return true;
}

}  // namespace

Charset CharsetOfCodeset(std::string_view codeset) {
  std::string folded;
  // Drops "-" and "_" and folds case, so "utf-8", "UTF8" and "utf_8" compare equal.
  for (char c : codeset)
    if (c != '-' && c != '_') folded += AsciiUpper(c);
  return folded == "UTF8" ? Charset::Utf8 : Charset::Ascii;
}

std::string ForLocale(std::string_view utf8, Charset charset) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const char32_t cp = dos::DecodeUtf8(utf8, pos);
    // A real U+FFFD in the text looks like a decoding error here and also comes out as "?".
    if (cp < 0x80)
      out += static_cast<char>(cp);
    else if (cp == 0xFFFD || charset == Charset::Ascii)
      out += '?';
    else
      out.append(utf8.substr(start, pos - start));
  }
  return out;
}

std::string StoredNameText(std::string_view cp437) {
  std::string cleaned(cp437);
  for (char& c : cleaned)
    if (IsControl(static_cast<unsigned char>(c))) c = '?';
  return dos::Cp437ToUtf8(cleaned);
}

std::optional<std::string> NameToCp437(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = dos::DecodeUtf8(utf8, pos);
    const int b = cp == 0xFFFD ? -1 : dos::UnicodeToCp437(cp);
    if (b < 0) return std::nullopt;
    out += static_cast<char>(b);
  }
  return out;
}

std::string StoredNameToHost(std::string_view cp437) { return dos::Cp437ToUtf8(cp437); }

NameLookup LookUpName(std::span<const zelmo::Entry> entries, std::string_view typed,
                      Charset charset) {
  NameLookup found;
  if (const std::optional<std::size_t> number = EntryNumber(typed)) {
    // Numbers count from 1, the span from 0: #1 is index 0, and #0 is refused.
    if (*number < 1 || *number > entries.size()) {
      found.outcome = NameLookup::Outcome::NoSuchNumber;
      return found;
    }
    found.outcome = NameLookup::Outcome::Found;
    found.index = *number - 1;
    return found;
  }
  const std::optional<std::string> name = NameToCp437(typed);
  if (!name) {
    found.outcome = NameLookup::Outcome::NoCp437Form;
    return found;
  }
  // Longer than a stored name can be: the reader would cut it and find another one.
  if (name->size() > kStoredNameMax) return found;
  // Takes the first match, so of two entries with the same name the later one is reached only by
  // its #N.
  auto pick = [&](auto matches) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (matches(entries[i].name)) {
        found.outcome = NameLookup::Outcome::Found;
        found.index = i;
        return true;
      }
    return false;
  };
  // Goes through all entries for the exact name first; an earlier entry that differs in case must
  // not win over it.
  if (pick([&](const std::string& n) { return n == *name; })) return found;
  if (pick([&](const std::string& n) { return dos::SameIgnoringCase(n, *name); })) return found;
  if (name->find('?') == std::string::npos) return found;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (ShowsAs(entries[i].name, *name, charset)) {
      found.index = i;
      found.candidates.push_back(entries[i].number);
    }
  // With one candidate, found.index still holds that match, since the loop sets it on each hit.
  if (found.candidates.size() == 1)
    found.outcome = NameLookup::Outcome::Found;
  else if (found.candidates.size() > 1)
    found.outcome = NameLookup::Outcome::Ambiguous;
  // Keeps candidates filled for Ambiguous alone.
  if (found.outcome != NameLookup::Outcome::Ambiguous) found.candidates.clear();
  return found;
}

bool IsExtractableName(std::string_view stored) { return dos::IsValidDosName(stored); }

}  // namespace cli
