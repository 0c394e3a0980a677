// Events: what the framework hands to HandleEvent. Keyboard and mouse events come from the
// terminal; command and broadcast events are made by views (menus, buttons, the status line)
// and carry an info pointer.
#pragma once

#include <cstdint>

#include "tui/core/geometry.h"

namespace tui {

// Event classes (TEvent::what); a view's EventMask says which classes it takes.
inline constexpr std::uint16_t evNothing = 0x0000;
inline constexpr std::uint16_t evMouseDown = 0x0001;
inline constexpr std::uint16_t evMouseUp = 0x0002;
inline constexpr std::uint16_t evMouseMove = 0x0004;
inline constexpr std::uint16_t evMouseAuto = 0x0008;  // repeated while a button is held down
inline constexpr std::uint16_t evMouseWheel = 0x0010;
inline constexpr std::uint16_t evKeyDown = 0x0020;
inline constexpr std::uint16_t evCommand = 0x0100;
inline constexpr std::uint16_t evBroadcast = 0x0200;

// Masks.
inline constexpr std::uint16_t evMouse =
    evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel;
inline constexpr std::uint16_t evKeyboard = evKeyDown;
inline constexpr std::uint16_t evMessage = evCommand | evBroadcast;
inline constexpr std::uint16_t evAnyEvent = 0xFFFF;
// Mouse events go to the view under the mouse; keyboard and command events go along the
// focus chain (with the pre- and post-process phases); broadcasts go to every view.
inline constexpr std::uint16_t positionalEvents = evMouse;
inline constexpr std::uint16_t focusedEvents = evKeyboard | evCommand;

// Mouse buttons (MouseEventType::buttons is the set of buttons held after the event).
inline constexpr std::uint8_t mbLeftButton = 0x01;
inline constexpr std::uint8_t mbRightButton = 0x02;
inline constexpr std::uint8_t mbMiddleButton = 0x04;

// Mouse event flags.
inline constexpr std::uint8_t meMouseMoved = 0x01;
inline constexpr std::uint8_t meDoubleClick = 0x02;

// Wheel directions (evMouseWheel).
inline constexpr std::uint8_t mwUp = 0x01;
inline constexpr std::uint8_t mwDown = 0x02;

// Shift state of keyboard and mouse events, as far as the terminal tells it.
inline constexpr std::uint8_t kbShift = 0x03;  // either shift key
inline constexpr std::uint8_t kbCtrlShift = 0x04;
inline constexpr std::uint8_t kbAltShift = 0x08;

struct MouseEventType {
  TPoint where;                 // screen cell, 0-based (views turn it local with MakeLocal)
  std::uint8_t buttons = 0;     // mb* held after the event (for evMouseUp: those still held)
  bool doubleClick = false;     // second press on the same cell within the double-click time
  std::uint8_t eventFlags = 0;  // me*
  std::uint8_t controlKeyState = 0;
  std::uint8_t wheel = 0;  // mw* for evMouseWheel
};

struct KeyDownEvent {
  std::uint16_t keyCode = 0;  // (scanCode << 8) | charCode, the values of keys.h
  std::uint8_t charCode = 0;  // code page 437 character, 0 for keys without one
  std::uint8_t scanCode = 0;
  std::uint8_t controlKeyState = 0;
};

struct MessageEvent {
  std::uint16_t command = 0;
  void* infoPtr = nullptr;  // whatever the sender attaches; not owned by the event
};

struct TEvent {
  std::uint16_t what = evNothing;
  MouseEventType mouse;
  KeyDownEvent keyDown;
  MessageEvent message;
};

}  // namespace tui
