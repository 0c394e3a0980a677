// The ncursesw terminal. Leaving full-screen mode has to work from anywhere: the destructor,
// the error report's screen hook, std::atexit and signal handlers. The handlers only write the
// prepared restore bytes and put the saved terminal modes back (both async-signal-safe), then
// die of the signal as they would have without us.
#define NCURSES_WIDECHAR 1
#include "tui/curses/curses_terminal.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "curses_keys.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/process_guard.h"
#include "input_decoder.h"
#include "tui/core/event.h"
#include "tui/core/screen.h"

namespace tui {
namespace {

constexpr int kEscDelayMs = 25;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// A crash must not leave the user's terminal in raw mode on the alternate screen either; the
// handler that was there before (the default, or a sanitizer's) still gets the fault after us.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handlers may touch.
volatile std::sig_atomic_t g_fullScreen = 0;
char g_restoreBytes[512];
std::size_t g_restoreLength = 0;
struct termios g_savedModes;
bool g_haveSavedModes = false;
struct sigaction g_previous[std::size(kSignals)];
struct sigaction g_previousFault[std::size(kFaults)];

void WriteRestoreBytes() {
  std::size_t done = 0;
  while (done < g_restoreLength) {
    ssize_t n = ::write(STDOUT_FILENO, g_restoreBytes + done, g_restoreLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

extern "C" void OnFatalSignal(int sig) {
  // A build's started program is in a group of its own and would not hear the signal.
  dos::EndRunningProgram();
  if (g_fullScreen) {
    g_fullScreen = 0;
    WriteRestoreBytes();
    if (g_haveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

extern "C" void OnFault(int sig, siginfo_t* info, void*) {
  dos::EndRunningProgram();
  if (g_fullScreen) {
    g_fullScreen = 0;
    WriteRestoreBytes();
    if (g_haveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
  }
  for (std::size_t i = 0; i < std::size(kFaults); ++i)
    if (kFaults[i] == sig) ::sigaction(sig, &g_previousFault[i], nullptr);
  // A real fault happens again when the instruction is retried and then reaches the previous
  // handler with its details; a sent signal (kill, raise, abort) has to be sent once more.
  if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

void AppendCap(std::string& out, const char* name) {
  char* s = tigetstr(name);
  if (s != nullptr && s != reinterpret_cast<char*>(-1)) out += s;
}

void AtExitRestore() { LeaveFullScreen(); }

// DOS colour order (blue before red) to ANSI order.
constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class CursesTerminal;
CursesTerminal* g_active = nullptr;

// TERM as it may be quoted in a message: printable ASCII only, cut short.
std::string QuotedTerm(const char* term) {
  std::string out;
  for (const char* p = term; *p != 0 && out.size() < 40; ++p)
    out += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
  return out;
}

class CursesTerminal final : public Terminal {
 public:
  bool Start(std::string& whyNot);
  ~CursesTerminal() override;

  TPoint Size() const override;
  int Colors() const override { return colors_; }
  bool ColorsRefused() const override { return colorsRefused_; }
  void PutCell(int x, int y, TScreenCell cell) override;
  void SetCursor(TPoint where, CursorShape shape) override;
  void Flush() override;
  void Invalidate() override { clearok(curscr, TRUE); }
  bool Next(RawInput& out, int timeoutMs) override;
  std::uint64_t NowMs() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }

  void Leave();

 private:
  void SetupColors();
  void SetupMouse();
  bool ReadMouse();
  bool ReadOne(RawInput& out, int timeoutMs);

  SCREEN* screen_ = nullptr;
  int colors_ = 2;
  bool colorsRefused_ = false;
  bool extendedMouse_ = false;
  TPoint cursor_;
  CursorShape shape_ = CursorShape::kHidden;
  int cursorMode_ = -1;
  std::deque<RawInput> pending_;
  std::string cursorNormal_;
};

bool CursesTerminal::Start(std::string& whyNot) {
  // Curses writes UTF-8 only under a UTF-8 character type; a plain "C" locale would garble
  // every box and umlaut on the terminals this runs in.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0) return false;
  // Without a terminal to read from every key read fails at once: the event loop would spin
  // for ever instead of waiting for the user, as it would under a pipe or in a batch job.
  if (!::isatty(STDIN_FILENO)) {
    whyNot = "die Standardeingabe ist kein Terminal.";
    return false;
  }
  g_haveSavedModes = ::tcgetattr(STDIN_FILENO, &g_savedModes) == 0;
  use_env(TRUE);
  use_tioctl(TRUE);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    whyNot = "TERM=" + QuotedTerm(term) + " ist in der Terminal-Datenbank nicht bekannt.";
    return false;
  }
  set_term(screen_);
  // A terminal that cannot place the cursor (dumb, a printing terminal) would show the screen
  // as a stream of text; better to say so than to draw garbage.
  char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    if (g_haveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
    whyNot = "TERM=" + QuotedTerm(term) + " kann den Cursor nicht setzen.";
    return false;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  curs_set(0);
  cursorMode_ = 0;
  SetupColors();
  SetupMouse();
  curses_keys::InitExtendedKeys();

  // What a signal handler writes to leave full-screen mode.
  std::string restore;
  if (extendedMouse_) restore += "\033[?1002l";
  restore += "\033[?1006l\033[?1000l";
  AppendCap(cursorNormal_, "cnorm");
  AppendCap(restore, "sgr0");
  AppendCap(restore, "cnorm");
  AppendCap(restore, "rmkx");
  AppendCap(restore, "rmcup");
  g_restoreLength = std::min(restore.size(), sizeof(g_restoreBytes));
  std::memcpy(g_restoreBytes, restore.data(), g_restoreLength);

  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(kSignals[i], &sa, &g_previous[i]);
  }
  for (std::size_t i = 0; i < std::size(kFaults); ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    ::sigaction(kFaults[i], &sa, &g_previousFault[i]);
  }
  static bool atexitDone = false;
  if (!atexitDone) {
    std::atexit(AtExitRestore);
    atexitDone = true;
  }
  dos::SetScreenResetHook(&LeaveFullScreen);
  g_active = this;
  g_fullScreen = 1;
  erase();
  refresh();
  return true;
}

CursesTerminal::~CursesTerminal() {
  Leave();
  if (g_active == this) {
    g_active = nullptr;
    dos::SetScreenResetHook(nullptr);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      ::sigaction(kSignals[i], &g_previous[i], nullptr);
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
      ::sigaction(kFaults[i], &g_previousFault[i], nullptr);
  }
  if (screen_ != nullptr) delscreen(screen_);
}

void CursesTerminal::Leave() {
  if (!g_fullScreen || g_active != this) return;
  g_fullScreen = 0;
  if (extendedMouse_) {
    std::fputs("\033[?1002l", stdout);
    std::fflush(stdout);
  }
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  // Curses restores the cursor only as far as it knows its state; say it once more plainly.
  std::fputs(cursorNormal_.c_str(), stdout);
  std::fflush(stdout);
}

void CursesTerminal::SetupColors() {
  colors_ = 2;
  // The convention of NO_COLOR: any value but an empty one turns colours off.
  const char* noColor = std::getenv("NO_COLOR");
  colorsRefused_ = noColor != nullptr && *noColor != 0;
  if (colorsRefused_ || !has_colors()) return;
  start_color();
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg), static_cast<short>(TerminalColorOf(fg)),
                  static_cast<short>(TerminalColorOf(bg)));
    colors_ = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // Such terminals (xterm, the Linux console) have exactly 64 pairs, pair 0 included, which
    // cannot be set: it is declared black on black, so that curses writes those colours for
    // it instead of the terminal's defaults (the shadows need black on black).
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg != 0 || fg != 0)
          init_pair(static_cast<short>(bg * 8 + fg), static_cast<short>(kDosToAnsi[fg]),
                    static_cast<short>(kDosToAnsi[bg]));
    colors_ = 8;
  }
}

void CursesTerminal::SetupMouse() {
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  // Curses asks xterm-like terminals for presses and releases only; drags need the button-event
  // mode as well, which those terminals report in the same format.
  char* kmous = tigetstr("kmous");
  if (kmous != nullptr && kmous != reinterpret_cast<char*>(-1) &&
      std::strncmp(kmous, "\033[", 2) == 0) {
    extendedMouse_ = true;
    std::fputs("\033[?1002h", stdout);
    std::fflush(stdout);
  }
}

TPoint CursesTerminal::Size() const {
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  return TPoint(w, h);
}

void CursesTerminal::PutCell(int x, int y, TScreenCell cell) {
  wchar_t text[2] = {static_cast<wchar_t>(dos::kCp437ToUnicode[cell.ch]), 0};
  int fg = cell.attr & 0x0F;
  int bg = (cell.attr >> 4) & 0x07;
  attr_t a = A_NORMAL;
  short pair = 0;
  if (cell.attr & 0x80) a |= A_BLINK;
  if (colors_ >= 16) {
    pair = static_cast<short>(1 + bg * 16 + fg);
  } else if (colors_ >= 8) {
    // Bright foregrounds become bold, as such terminals show bright text.
    pair = static_cast<short>(bg * 8 + (fg & 7));
    if (fg & 8) a |= A_BOLD;
  } else {
    // Monochrome: a light background is reverse video, bright is bold, blue underlines.
    if (bg != 0 && (fg & 7) == 0) a |= A_REVERSE;
    if (fg & 8) a |= A_BOLD;
    if ((fg & 7) == 1) a |= A_UNDERLINE;
  }
  cchar_t cc;
  setcchar(&cc, text, a, pair, nullptr);
  mvwadd_wch(stdscr, y, x, &cc);  // the bottom-right cell reports an error but is written
}

void CursesTerminal::SetCursor(TPoint where, CursorShape shape) {
  cursor_ = where;
  shape_ = shape;
}

void CursesTerminal::Flush() {
  int mode = shape_ == CursorShape::kHidden ? 0 : shape_ == CursorShape::kInsert ? 2 : 1;
  if (mode != cursorMode_) {
    curs_set(mode);
    cursorMode_ = mode;
  }
  if (mode != 0) wmove(stdscr, cursor_.y, cursor_.x);
  leaveok(stdscr, mode == 0 ? TRUE : FALSE);
  wnoutrefresh(stdscr);
  doupdate();
}

// The library's mouse masks as the decoder's bits.
std::uint32_t MouseBitsOf(mmask_t b) {
  using namespace input_decoder;
  struct Bit {
    mmask_t mask;
    std::uint32_t bit;
  };
  static const Bit kBits[] = {
      {BUTTON1_PRESSED, kPressed1},
      {BUTTON1_RELEASED, kReleased1},
      {BUTTON1_CLICKED, kClicked1},
      {BUTTON1_DOUBLE_CLICKED, kDoubled1},
      {BUTTON1_TRIPLE_CLICKED, kTripled1},
      {BUTTON2_PRESSED, kPressed2},
      {BUTTON2_RELEASED, kReleased2},
      {BUTTON2_CLICKED, kClicked2},
      {BUTTON2_DOUBLE_CLICKED, kDoubled2},
      {BUTTON2_TRIPLE_CLICKED, kTripled2},
      {BUTTON3_PRESSED, kPressed3},
      {BUTTON3_RELEASED, kReleased3},
      {BUTTON3_CLICKED, kClicked3},
      {BUTTON3_DOUBLE_CLICKED, kDoubled3},
      {BUTTON3_TRIPLE_CLICKED, kTripled3},
      {BUTTON4_PRESSED, kWheelUp},
#ifdef BUTTON5_PRESSED
      {BUTTON5_PRESSED, kWheelDown},
#endif
      {REPORT_MOUSE_POSITION, kMoved},
      {BUTTON_SHIFT, kShiftHeld},
      {BUTTON_CTRL, kCtrlHeld},
      {BUTTON_ALT, kAltHeld},
  };
  std::uint32_t bits = 0;
  for (const auto& b2 : kBits)
    if (b & b2.mask) bits |= b2.bit;
  return bits;
}

input_decoder::Read ReadOf(int status, wint_t ch) {
  using input_decoder::Read;
  if (status == ERR) return Read::None();
  if (status != KEY_CODE_YES) return Read::Char(static_cast<std::uint32_t>(ch));
  if (ch == KEY_MOUSE) return Read::Mouse();
  if (ch == KEY_RESIZE) return Read::Resize();
  return Read::KeyCode(static_cast<std::uint32_t>(ch));
}

bool CursesTerminal::ReadMouse() {
  // Curses hands out queued mouse events newest first; they are taken in the order they happened.
  std::vector<MEVENT> events;
  MEVENT got;
  while (getmouse(&got) == OK) events.push_back(got);
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    input_decoder::DecodeMouse({it->x, it->y, MouseBitsOf(it->bstate)}, pending_);
  return !events.empty();
}

bool CursesTerminal::ReadOne(RawInput& out, int timeoutMs) {
  using input_decoder::Read;
  wtimeout(stdscr, timeoutMs);
  wint_t ch = 0;
  int status = wget_wch(stdscr, &ch);
  Read first = ReadOf(status, ch);
  if (first.kind == Read::Kind::kResize) {
    out = RawInput{};
    out.kind = RawInput::Kind::kResize;
    out.size = Size();
    return true;
  }
  if (first.kind == Read::Kind::kMouse) {
    ReadMouse();
    if (pending_.empty()) return false;
    out = pending_.front();
    pending_.pop_front();
    return true;
  }
  Read afterEsc;
  wint_t next = 0;
  if (first.kind == Read::Kind::kChar && first.value == 27) {
    wtimeout(stdscr, 0);
    int nextStatus = wget_wch(stdscr, &next);
    afterEsc = ReadOf(nextStatus, next);
  }
  bool unread = false;
  bool got = input_decoder::DecodeKey(first, afterEsc, out, pending_, unread);
  if (unread) ungetch(static_cast<int>(next));
  return got;
}

bool CursesTerminal::Next(RawInput& out, int timeoutMs) {
  if (!pending_.empty()) {
    out = pending_.front();
    pending_.pop_front();
    return true;
  }
  if (!g_fullScreen) return false;
  // Keys without a meaning here are skipped within the same wait.
  auto start = NowMs();
  for (;;) {
    if (ReadOne(out, timeoutMs)) return true;
    if (!pending_.empty()) {
      out = pending_.front();
      pending_.pop_front();
      return true;
    }
    if (timeoutMs == 0) return false;
    if (timeoutMs > 0) {
      auto spent = NowMs() - start;
      if (spent >= static_cast<std::uint64_t>(timeoutMs)) return false;
      timeoutMs -= static_cast<int>(spent);
      start = NowMs();
    }
  }
}

}  // namespace

int TerminalColorOf(int dosColor) { return kDosToAnsi[dosColor & 7] + ((dosColor & 8) ? 8 : 0); }

std::unique_ptr<Terminal> StartCursesTerminal(std::string& whyNot) {
  auto t = std::make_unique<CursesTerminal>();
  if (!t->Start(whyNot)) return nullptr;
  return t;
}

void LeaveFullScreen() {
  if (g_active != nullptr) g_active->Leave();
}

void UseCursesTerminal() { TScreen::SetTerminalFactory(&StartCursesTerminal); }

}  // namespace tui
