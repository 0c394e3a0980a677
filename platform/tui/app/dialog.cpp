/*
 * Gives a window the keys, colours and closing rules of a dialog. Esc and Enter are turned into
 * posted events, which come back through the event queue; a modal dialog then ends on one of the
 * four answer commands, with that command as its result.
 */
#include "tui/app/dialog.h"

#include "tui/backend/keys.h"

namespace tui {

TDialog::TDialog(const TRect& bounds, std::string_view title) : TWindow(bounds, title, wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = dpGrayDialog;
}

const TPalette& TDialog::GetPalette() const {
  // Maps the dialog's 32 entries to a run of consecutive ones: a first of 40 gives 40 to 71. The
  // static palettes below are built once and shared by all dialogs.
  auto block = [](std::uint8_t first) {
    std::vector<std::uint8_t> e(32);
    for (std::uint8_t i = 0; i < 32; ++i) e[i] = static_cast<std::uint8_t>(first + i);
    return TPalette(std::move(e));
  };
  static const TPalette gray = block(kAppGrayDialog);
  static const TPalette blue = block(kAppBlueDialog);
  static const TPalette cyan = block(kAppCyanDialog);
  switch (Palette) {
    case dpBlueDialog:
      return blue;
    case dpCyanDialog:
      return cyan;
    default:
      return gray;
  }
}

void TDialog::HandleEvent(TEvent& event) {
  // The views inside come first: a control that uses Enter or Esc itself clears the event, and the
  // dialog then sees no key.
  TWindow::HandleEvent(event);
  switch (event.what) {
    case evKeyDown:
      if (event.keyDown.keyCode == kbEsc) {
        TEvent e;
        e.what = evCommand;
        e.message.command = cmCancel;
        PutEvent(e);
        ClearEvent(event);
      } else if (event.keyDown.keyCode == kbEnter) {
        // A broadcast, not a command, so that a view inside can answer as the default.
        TEvent e;
        e.what = evBroadcast;
        e.message.command = cmDefault;
        PutEvent(e);
        ClearEvent(event);
      }
      break;
    case evCommand:
      switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          // A dialog that is not modal has no run to end, so it leaves the event uncleared for
          // others.
          if (State & sfModal) {
            EndModal(event.message.command);
            ClearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool TDialog::Valid(std::uint16_t command) {
  // Cancel skips the checks of the views inside, so that unfinished input cannot hold the dialog
  // open.
  if (command == cmCancel) return true;
  return TGroup::Valid(command);
}

}  // namespace tui
