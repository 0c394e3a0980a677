/*
 * Carries the tool's messages to the two standard streams, converted from UTF-8 to the chosen
 * character set. Out collects converted text in one buffer; FlushOut writes it and keeps the first
 * errno in gOutputError, after which further results are dropped. Error text goes through ErrAsIs,
 * which flushes first so that both streams keep their order. Text is converted when it is
 * buffered, so SetCharset affects only what follows it. FinishOutput belongs at the end, where it
 * turns lost output into a failing status.
 */
#include "cli_text.h"

#include <unistd.h>

#include <cerrno>

#include "container/error_table.h"
#include "dos/cp437.h"

namespace cli {

namespace {

constexpr std::string_view kProgramPrefix = "zelmo: ";

Charset gCharset = Charset::Ascii;
bool gQuiet = false;
int gOutputError = 0;  // errno of the first write to standard output that failed

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal came before any byte was written, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // No progress and no errno: reported as an I/O error, since retrying could loop forever.
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Why a write failed, in the program's language.
std::string WriteFailure(int err) {
  switch (err) {
    case ENOSPC:
      return "kein Platz mehr auf dem Gerät";
    case EPIPE:
      return "der Leser hat die Leitung geschlossen";
    case EBADF:
      return "nicht geöffnet";
    case EFBIG:
      return "Datei zu groß";
    default:
      return "Schreibfehler (errno " + std::to_string(err) + ")";
  }
}

std::string& Pending() {
  static std::string* pending = new std::string;  // lives to the end of the program
  return *pending;
}

}  // namespace

void SetCharset(Charset charset) { gCharset = charset; }
Charset OutputCharset() { return gCharset; }
void SetQuiet(bool quiet) { gQuiet = quiet; }
bool Quiet() { return gQuiet; }

void Out(std::string_view utf8) {
  std::string& pending = Pending();
  pending += ForLocale(utf8, gCharset);
  // Checked after appending, so the buffer can pass 16384 bytes by the last piece. A failed flush
  // shows in OutputFailed.
  if (pending.size() >= 16384) FlushOut();
}

bool OutputFailed() { return gOutputError != 0; }

bool FlushOut() {
  std::string& pending = Pending();
  if (!pending.empty() && gOutputError == 0) gOutputError = WriteAll(STDOUT_FILENO, pending);
  // Emptied after a failure too: the buffer cannot grow without end, and a part already written is
  // not sent twice.
  pending.clear();
  return gOutputError == 0;
}

void NoteOutputFailure(int err) {
  // The first failure stays, as the one FinishOutput reports.
  if (gOutputError == 0) gOutputError = err;
}

int FinishOutput(int status) {
  if (FlushOut()) return status;
  // Standard error may be gone as well; the status still tells.
  WriteAll(STDERR_FILENO,
           ForLocale(std::string(kProgramPrefix) +
                         "Standardausgabe nicht geschrieben: " + WriteFailure(gOutputError) + "\n",
                     gCharset));
  // Only a success is changed; kUsage or kNamesOnly keeps its own meaning.
  return status == kSucceeded ? kFailed : status;
}

void Err(std::string_view utf8) {
  std::string lines;
  for (std::size_t start = 0; start < utf8.size();) {
    std::size_t end = utf8.find('\n', start);
    // The line feed stays with its line: "a\nb" becomes "zelmo: a\nzelmo: b", and none is added at
    // the end.
    end = end == std::string_view::npos ? utf8.size() : end + 1;
    lines += kProgramPrefix;
    lines += utf8.substr(start, end - start);
    start = end;
  }
  ErrAsIs(lines);
}

void ErrAsIs(std::string_view utf8) {
  FlushOut();
  WriteAll(STDERR_FILENO, ForLocale(utf8, gCharset));
}

std::string Shown(std::string_view stored) { return StoredNameText(stored); }

std::string StatusLine(zelmo::Error code, std::string_view given) {
  std::string line = "Fehler Nr. " + Number(static_cast<std::uint64_t>(Code(code))) + " : ";
  const container::ErrorTableEntry* entry = container::FindErrorEntry(Code(code));
  if (entry == nullptr) return line + "Unbekannter Fehler.";
  line += dos::Cp437ToUtf8(entry->before);
  std::string_view detail = given;
  switch (entry->shape) {
    case container::DetailShape::None:
      // This shape ends here, without the entry's after text.
      return given.empty() ? line : line + " (" + std::string(given) + ")";
    case container::DetailShape::Folder: {
      const std::size_t slash = detail.rfind('/');
      // The slash is kept: "a/b/X.DAT" gives "a/b/". Without a slash the detail is empty, and the
      // space after it is left out as well.
      detail = slash == std::string_view::npos ? std::string_view() : detail.substr(0, slash + 1);
      break;
    }
    default:
      break;
  }
  line += detail;
  if (!detail.empty()) line += ' ';
  return line + dos::Cp437ToUtf8(entry->after);
}

std::string StatusLine(const zelmo::Status& status) {
  return StatusLine(status.code(), status.subject());
}

int Fail(const zelmo::Status& status) { return FailWith(StatusLine(status)); }

int FailWith(std::string_view line) {
  Err(std::string(line) + "\n");
  return kFailed;
}

int UsageError(std::string_view problem) {
  // The hint is no message of its own: it goes without the name.
  ErrAsIs(std::string(kProgramPrefix) + std::string(problem) + "\nHilfe: zelmo --help\n");
  return kUsage;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

}  // namespace cli
