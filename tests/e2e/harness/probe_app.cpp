// A tiny curses program that shows what reaches it, so the harness can be proven against
// a known program: the last key, mouse events, its own double-click detection, fixed
// colour cells, its terminal size, and the way it ends.
//
// Keys: 'b' computes for 300 ms before it answers, 'q' ends with code 3, 'h' hangs with
// SIGTERM ignored. SIGTERM ends it cleanly with code 143.

#include <curses.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

volatile sig_atomic_t terminated = 0;

void OnTerm(int) { terminated = 1; }

std::string KeyName(int status, wint_t key) {
  char buffer[32];
  if (status == OK) {
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(key));
    return buffer;
  }
  if (key >= KEY_F(1) && key <= KEY_F(63)) {
    std::snprintf(buffer, sizeof buffer, "F(%d)", static_cast<int>(key - KEY_F0));
    return buffer;
  }
  const char* name = keyname(static_cast<int>(key));
  return name ? name : "?";
}

std::string MouseText(const MEVENT& event) {
  std::string text;
  struct Bit {
    mmask_t mask;
    const char* name;
  };
  const Bit bits[] = {
      {BUTTON1_PRESSED, "P1"}, {BUTTON1_RELEASED, "R1"},
      {BUTTON2_PRESSED, "P2"}, {BUTTON2_RELEASED, "R2"},
      {BUTTON3_PRESSED, "P3"}, {BUTTON3_RELEASED, "R3"},
      {BUTTON1_CLICKED, "K1"}, {BUTTON2_CLICKED, "K2"},
      {BUTTON3_CLICKED, "K3"}, {BUTTON1_DOUBLE_CLICKED, "D1"},
      {BUTTON4_PRESSED, "P4"}, {BUTTON5_PRESSED, "P5"},
      {BUTTON_CTRL, "C"},
  };
  for (const Bit& bit : bits) {
    if (event.bstate & bit.mask) text += bit.name;
  }
  if (text.empty()) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(event.bstate));
    text = hex;
  }
  return text + "@" + std::to_string(event.x) + "," + std::to_string(event.y);
}

void Draw(const std::string& key, int keyCount, const std::string& mouse, const std::string& dbl,
          const std::string& busy) {
  erase();
  mvprintw(0, 0, "PROBE %dx%d", COLS, LINES);
  mvprintw(1, 0, "key: %s", key.c_str());
  mvprintw(2, 0, "keys: %d", keyCount);
  mvprintw(3, 0, "mouse: %s", mouse.c_str());
  mvprintw(4, 0, "double: %s", dbl.c_str());
  mvprintw(5, 0, "busy: %s", busy.c_str());
  // Colour cells: bright white on blue blinking, black on white, bold red, reverse.
  attron(COLOR_PAIR(1) | A_BLINK);
  mvaddstr(6, 0, "AB");
  attroff(COLOR_PAIR(1) | A_BLINK);
  attron(COLOR_PAIR(2));
  mvaddstr(6, 2, "CD");
  attroff(COLOR_PAIR(2));
  attron(COLOR_PAIR(3) | A_BOLD);
  mvaddstr(6, 4, "E");
  attroff(COLOR_PAIR(3) | A_BOLD);
  attron(A_REVERSE);
  mvaddstr(6, 5, "F");
  attroff(A_REVERSE);
  mvaddstr(7, 0, "äöüß ░▒▓ ─│┌┐");
  auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "-";
  };
  mvprintw(8, 0, "env: TERM=%s LC_ALL=%s LINES=%s NOTE=%s", env("TERM"), env("LC_ALL"),
           env("LINES"), env("PROBE_NOTE"));
  char cwd[256] = "?";
  if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  mvprintw(9, 0, "cwd: %s", cwd);
  mvaddstr(LINES - 1, 0, "bottom");
  mvaddstr(LINES - 1, COLS - 3, "end");
  move(1, 0);
  refresh();
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  struct sigaction action {};
  action.sa_handler = OnTerm;  // no SA_RESTART: the keyboard read returns at once
  sigaction(SIGTERM, &action, nullptr);

  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  start_color();
  init_pair(1, 15, COLOR_BLUE);
  init_pair(2, COLOR_BLACK, COLOR_WHITE);
  init_pair(3, COLOR_RED, COLOR_BLACK);
  mousemask(ALL_MOUSE_EVENTS, nullptr);
  mouseinterval(0);

  std::string key = "none";
  std::string mouse = "none";
  std::string dbl = "none";
  std::string busy = "idle";
  int keyCount = 0;
  int lastPressX = -1;
  int lastPressY = -1;
  auto lastPress = std::chrono::steady_clock::now();
  for (;;) {
    Draw(key, keyCount, mouse, dbl, busy);
    wint_t ch = 0;
    int status = get_wch(&ch);
    if (terminated) break;
    if (status == ERR) continue;
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) continue;
    if (status == KEY_CODE_YES && ch == KEY_MOUSE) {
      MEVENT event{};
      if (getmouse(&event) != OK) continue;
      mouse = MouseText(event);
      // curses reports a press and release that arrive together as one click, and two
      // such clicks queued together as one double click.
      if (event.bstate & (BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED)) {
        dbl = std::to_string(event.x) + "," + std::to_string(event.y);
        lastPressX = -1;
      } else if (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
        auto now = std::chrono::steady_clock::now();
        if (event.x == lastPressX && event.y == lastPressY &&
            now - lastPress < std::chrono::milliseconds(500)) {
          dbl = std::to_string(event.x) + "," + std::to_string(event.y);
        }
        lastPressX = event.x;
        lastPressY = event.y;
        lastPress = now;
      }
      continue;
    }
    ++keyCount;
    key = KeyName(status, ch);
    if (status == OK && ch == 'q') {
      endwin();
      return 3;
    }
    if (status == OK && ch == 'b') {
      // Computing, not sleeping: output-silence alone would look settled here.
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
      while (std::chrono::steady_clock::now() < until) {}
      busy = "done";
    }
    if (status == OK && ch == 'h') {
      signal(SIGTERM, SIG_IGN);
      mvaddstr(5, 0, "busy: hanging");
      refresh();
      for (;;) pause();
    }
  }
  endwin();
  return 128 + SIGTERM;
}
