#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "dos/console.h"
#include "dos/key_decoder.h"

namespace dos {

namespace {

// Without a terminal, a wait for a key lasts until input arrives or ends, but never longer
// than this: a pipe whose writer neither writes nor closes must not stop the program.
constexpr int kPipeWaitLimitMs = 2000;
// How long the rest of an escape sequence may take to arrive from a terminal.
constexpr int kEscapeDelayMs = 30;

struct Keyboard {
  bool initialized = false;
  bool terminal = false;
  bool ended = false;  // end of input seen (or no input at all)
  detail::KeyDecoder decoder;
};

Keyboard& Board() {
  static Keyboard* board = new Keyboard;  // used by exit handlers: never destroyed
  return *board;
}

termios savedTermios;
volatile sig_atomic_t rawModeActive = 0;

void RestoreTerminal() {
  if (rawModeActive) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
    rawModeActive = 0;
  }
}

void RestoreAndReraise(int sig) {
  RestoreTerminal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void InstallSignalRestore() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL) continue;  // someone else handles it; leave theirs alone
    struct sigaction action {};
    action.sa_handler = RestoreAndReraise;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

void Initialize(Keyboard& kb) {
  if (kb.initialized) return;
  kb.initialized = true;
  kb.terminal = ::isatty(STDIN_FILENO) != 0;
  if (!kb.terminal) return;
  if (::tcgetattr(STDIN_FILENO, &savedTermios) != 0) {
    kb.terminal = false;
    return;
  }
  termios raw = savedTermios;
  // Keys one by one without echo; Ctrl+C still interrupts, so a console program can be left.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IXON));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    rawModeActive = 1;
    std::atexit(RestoreTerminal);
    InstallSignalRestore();
  }
}

// Waits up to timeoutMs (-1: without limit) for input and takes what is there.
void Fill(Keyboard& kb, int timeoutMs) {
  if (kb.ended) return;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&fd, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return;
  if (fd.revents & POLLNVAL) {
    kb.ended = true;
    return;
  }
  if (!(fd.revents & (POLLIN | POLLHUP | POLLERR))) return;
  unsigned char bytes[256];
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    kb.decoder.Feed(bytes, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
    kb.ended = true;
  }
}

// Takes what has arrived, and gives a started escape sequence a moment to end.
void FillAvailable(Keyboard& kb) {
  Fill(kb, 0);
  if (!kb.ended && kb.decoder.HasKey(false) && !kb.decoder.HasKey(true)) Fill(kb, kEscapeDelayMs);
}

// Blocks until a key can be taken: on a terminal as long as it takes, otherwise until input
// arrives or ends, within the pipe limit. False when no key came.
bool WaitForInput(Keyboard& kb) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    FillAvailable(kb);
    if (kb.decoder.HasKey(false)) return true;
    if (kb.ended) return false;
    int timeout = -1;
    if (!kb.terminal) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
      if (waited >= kPipeWaitLimitMs) return false;
      timeout = static_cast<int>(kPipeWaitLimitMs - waited);
    }
    Fill(kb, timeout);
  }
}

}  // namespace

bool KeyPressed() {
  ConsoleFlush();
  Keyboard& kb = Board();
  Initialize(kb);
  FillAvailable(kb);
  return kb.decoder.HasKey(false);
}

int ReadKey() {
  ConsoleFlush();
  Keyboard& kb = Board();
  Initialize(kb);
  WaitForInput(kb);
  int key = 0;
  if (kb.decoder.Next(&key, false)) return key;
  return 0x1A;  // end of input reads as the end-of-file character, as redirected input did
}

void FlushKeyboard() {
  Keyboard& kb = Board();
  Initialize(kb);
  if (kb.terminal) ::tcflush(STDIN_FILENO, TCIFLUSH);
  Fill(kb, 0);
  kb.decoder.Clear();
}

void WaitForKey() {
  ConsoleFlush();
  Keyboard& kb = Board();
  Initialize(kb);
  WaitForInput(kb);
}

}  // namespace dos
