// The keyboard and mouse drivers: raw terminal input turned into events. Presses, releases
// and moves become evMouseDown/Up/Move with the set of held buttons; a second press of the same
// button on the same cell within the double-click time sets doubleClick; while a button is held
// and nothing else arrives, evMouseAuto repeats. The event loop (TProgram::GetEvent) reads
// through here; code that runs outside the event loop (a key wait) may use these directly.
#pragma once

#include <cstdint>

#include "tui/core/event.h"

namespace tui {

class TEventDriver {
 public:
  static constexpr int kDoubleClickMs = 400;
  static constexpr int kRepeatDelayMs = 300;
  static constexpr int kRepeatIntervalMs = 60;

  // The next keyboard or mouse event, waiting at most timeoutMs (-1: no limit, except that a
  // held button produces evMouseAuto). evNothing when none came. A terminal resize is
  // reported by ResizePending.
  static void Get(TEvent& event, int timeoutMs);
  static bool ResizePending();
  // Takes the pending resize; the new size is what the display now reports.
  static void TakeResize();

  // Direct keyboard access (no waiting): a key event when one is waiting.
  static bool KeyWaiting();
  static bool GetKeyEvent(TEvent& event);
  // Drops every waiting key.
  static void FlushKeys();
  // Waits until any input arrives (no limit when timeoutMs is -1); true when some did. A key
  // wait outside the event loop: FlushKeys, SetMouseButtons(0), then WaitForInput(-1) until
  // KeyWaiting() or MouseButtons() != 0, then GetKeyEvent.
  static bool WaitForInput(int timeoutMs);

  // The buttons held now, as the driver knows them; a key wait may set it to none.
  static std::uint8_t MouseButtons();
  static void SetMouseButtons(std::uint8_t buttons);
  static TPoint MouseWhere();

  // Forgets all state (a new program starts).
  static void Reset();
};

}  // namespace tui
