#include "cli_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dos/console_locale.h"
#include "dos/cp437.h"

namespace cli {

namespace {

bool Utf8Locale() {
  static const bool utf8 =
      dos::LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  return utf8;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed standard output or error loses the text; the status still tells
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ForPeople(std::string_view cp437) {
  return Utf8Locale() ? dos::Cp437ToUtf8(cp437) : std::string(cp437);
}

std::string& Pending() {
  static std::string* pending = new std::string;  // lives to the end: the exit handler flushes it
  return *pending;
}

struct FlushAtExit {
  FlushAtExit() {
    std::atexit([] { FlushOut(); });
  }
};

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

void Out(std::string_view cp437) {
  static FlushAtExit registered;
  std::string& pending = Pending();
  pending += ForPeople(cp437);
  if (pending.size() >= 16384) FlushOut();
}

void FlushOut() {
  std::string& pending = Pending();
  WriteAll(STDOUT_FILENO, pending);
  pending.clear();
}

void Err(std::string_view cp437) {
  FlushOut();
  WriteAll(STDERR_FILENO, ForPeople(cp437));
}

std::string FromUtf8(std::string_view utf8) { return dos::Utf8ToCp437(utf8); }

std::string Shown(std::string_view stored) {
  std::string out(stored);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

std::string StatusLine(zelmo::Error code, std::string_view hostFile) {
  std::string line = FromUtf8(zelmo::Message(code, hostFile));
  if (hostFile.empty()) return line;
  std::string_view last = hostFile;
  if (const std::size_t slash = last.rfind('/');
      slash != std::string_view::npos && slash + 1 < last.size())
    last.remove_prefix(slash + 1);
  if (line.find(FromUtf8(UpperAscii(last))) == std::string::npos)
    line += " (" + HostText(hostFile) + ")";
  return line;
}

std::string StatusLine(const zelmo::Status& status) {
  return StatusLine(status.code(), status.subject());
}

int Fail(const zelmo::Status& status) {
  Err(StatusLine(status) + "\n");
  return kFailed;
}

int UsageError(std::string_view problem) {
  Err("zelmo: " + std::string(problem) + "\nHilfe: zelmo --help\n");
  return kUsage;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

}  // namespace cli
