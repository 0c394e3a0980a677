// Events built by hand for the framework's and the editor's tests.
#pragma once

#include <cstdint>

#include "tui/core/event.h"

namespace test_support {

inline tui::TEvent CommandEvent(std::uint16_t command) {
  tui::TEvent e;
  e.what = tui::evCommand;
  e.message.command = command;
  return e;
}

inline tui::TEvent MouseDownEvent(tui::TPoint where, std::uint8_t buttons = tui::mbLeftButton,
                                  bool doubleClick = false) {
  tui::TEvent e;
  e.what = tui::evMouseDown;
  e.mouse.where = where;
  e.mouse.buttons = buttons;
  e.mouse.doubleClick = doubleClick;
  return e;
}

}  // namespace test_support
