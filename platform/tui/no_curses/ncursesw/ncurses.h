// Stand-in found before the system's curses headers when the framework core is compiled: the
// core reaches the terminal only through tui/backend/backend.h.
#error "the framework core does not use curses; the terminal lives in zelmo_tui_curses"
