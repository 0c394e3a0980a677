// The API's messages: the library's one table, rendered in UTF-8 for applications, with the
// subject as the application gave it (escaped where it could not be shown as it is) and the
// system's reason where an errno caused the failure.
#include <cstring>
#include <string>

#include "container/error_codes.h"
#include "container/error_table.h"
#include "doscore/cp437.h"
#include "zelmo/error.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

// Applications see the container's numbers through this list: the same names, the same
// numbers. It holds only those the API reports; the rest stay with the programs.
#define ZELMO_SAME_NUMBER(name, cname, number) \
  static_assert(Code(Error::name) == container::Code(container::Error::name));
ZELMO_ERROR_CODES(ZELMO_SAME_NUMBER)
#undef ZELMO_SAME_NUMBER

namespace {

using container::DetailShape;

// Where the subject is a path, the part a text shows: for "Pfad ... nicht gefunden" the
// folder, as the tool names it; else all of it.
std::string_view Shown(DetailShape shape, std::string_view subject) {
  if (shape != DetailShape::Folder) return subject;
  const std::size_t slash = subject.rfind('/');
  return slash == std::string_view::npos ? subject : subject.substr(0, slash + 1);
}

void AppendHex(std::string& out, unsigned char b) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[b >> 4];
  out += kDigits[b & 0xF];
}

// The length of the well-formed UTF-8 sequence at text[pos] that is no control character
// (C0, DEL, C1), or 0: overlong forms, surrogates and code points past U+10FFFF count as
// invalid bytes.
std::size_t ShowableSequence(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || pos + length > text.size()) return 0;
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp >= 0x80 && cp <= 0x9F) return 0;
  return length;
}

// The subject in the line: as given where it is UTF-8 a terminal shows as it is; each
// control character and each byte that is no part of well-formed UTF-8 as \xNN.
std::string Escaped(std::string_view subject) {
  std::string out;
  out.reserve(subject.size());
  for (std::size_t pos = 0; pos < subject.size();) {
    if (const std::size_t n = ShowableSequence(subject, pos)) {
      out.append(subject.substr(pos, n));
      pos += n;
    } else {
      AppendHex(out, static_cast<unsigned char>(subject[pos++]));
    }
  }
  return out;
}

// The system's words for an errno, in the language of the process's locale.
std::string Reason(int systemError) {
  char buffer[256];
  return ::strerror_r(systemError, buffer, sizeof buffer);
}

// What a file is that cannot be a container, where the errno of its refusal says it.
std::string_view Kind(int code, int systemError) {
  if (code != container::Code(container::Error::AccessDenied)) return {};
  switch (systemError) {
    case EISDIR:
      return "ist ein Ordner";
    case ESPIPE:
      return "ist eine Pipe";
    default:
      return {};
  }
}

std::string WithoutPeriod(std::string text) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

bool IsKnownError(int code) {
  switch (code) {
#define ZELMO_KNOWN(name, cname, number) case number:
    ZELMO_ERROR_CODES(ZELMO_KNOWN)
#undef ZELMO_KNOWN
    return true;
    default:
      return false;
  }
}

std::string Message(int code, std::string_view subject) { return Message(code, subject, 0); }

std::string Message(int code, std::string_view subject, int systemError) {
  std::string line = "Fehler Nr. " + std::to_string(code) + " : ";
  const container::ErrorTableEntry* entry = container::FindErrorEntry(code);
  if (entry == nullptr) return line + "Unbekannter Fehler.";
  const std::string shown = Escaped(Shown(entry->shape, subject));
  if (entry->shape == DetailShape::None) {
    // "Dateizugriff verweigert: /srv/daten ist ein Ordner (Is a directory)."
    line += WithoutPeriod(doscore::Cp437ToUtf8(entry->before));
    if (!shown.empty()) line += ": " + shown;
    if (const std::string_view kind = Kind(code, systemError); !kind.empty() && !shown.empty())
      line += ' ' + std::string(kind);
  } else {
    // "Datei /srv/daten/OUT.DAT nicht gefunden (No such file or directory)."
    line += doscore::Cp437ToUtf8(entry->before);
    line += shown;
    if (!shown.empty()) line += ' ';
    line += WithoutPeriod(doscore::Cp437ToUtf8(entry->after));
  }
  if (systemError != 0) line += " (" + Reason(systemError) + ")";
  return line + '.';
}

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
