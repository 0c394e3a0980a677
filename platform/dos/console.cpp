#include "dos/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "dos/console_locale.h"
#include "dos/cp437.h"

namespace dos {

namespace {

struct ConsoleOutput {
  std::string pending;
  bool utf8 = LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  bool flushAtExitRegistered = false;
};

ConsoleOutput& Output() {
  static ConsoleOutput* output =
      new ConsoleOutput;  // lives to the very end: exit handlers flush it
  return *output;
}

ScreenResetHook& ResetHook() {
  static ScreenResetHook hook = nullptr;
  return hook;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return;  // a closed or full standard output loses the text; nothing else can be done
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void FlushAtExit() { ConsoleFlush(); }

// Enough to hold a screen of text between flushes.
constexpr std::size_t kFlushThreshold = 8192;

void Append(std::string_view cp437) {
  ConsoleOutput& out = Output();
  if (!out.flushAtExitRegistered) {
    out.flushAtExitRegistered = true;
    std::atexit(FlushAtExit);
  }
  if (out.utf8)
    out.pending += Cp437ToUtf8(cp437);
  else
    out.pending += cp437;
  if (out.pending.size() >= kFlushThreshold) ConsoleFlush();
}

}  // namespace

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* chosen = nullptr;
  for (const char* value : {lcAll, lcCtype, lang}) {
    if (value != nullptr && *value != '\0') {
      chosen = value;
      break;
    }
  }
  if (chosen == nullptr) return false;
  std::string name;
  for (const char* p = chosen; *p != '\0'; ++p) {
    char c = *p;
    if (c == '-') continue;
    name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return name.find("utf8") != std::string::npos;
}

void ConsoleWrite(std::string_view cp437) { Append(cp437); }

void ConsoleWriteLine(std::string_view cp437) {
  Append(cp437);
  Append("\r\n");
}

void ConsoleWriteNumber(long value) { Append(std::to_string(value)); }

void ConsoleFlush() {
  ConsoleOutput& out = Output();
  if (out.pending.empty()) return;
  WriteAll(STDOUT_FILENO, out.pending);
  out.pending.clear();
}

void ConsoleClearScreen() {
  if (!::isatty(STDOUT_FILENO)) return;
  ConsoleFlush();
  WriteAll(STDOUT_FILENO, "\x1b[2J\x1b[H");
}

void SetScreenResetHook(ScreenResetHook hook) { ResetHook() = hook; }

void ResetTextScreen() {
  // The full-screen layer leaves its mode first, so that text still pending lands on the
  // plain terminal, before the clear.
  if (ScreenResetHook hook = ResetHook()) hook();
  ConsoleFlush();
  if (::isatty(STDOUT_FILENO)) WriteAll(STDOUT_FILENO, "\x1b[0m\x1b[2J\x1b[H");
}

}  // namespace dos
