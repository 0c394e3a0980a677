/*
 * Draws a one-line caption and hands the focus to a linked view on a click or a hot key. Focus
 * broadcasts keep the Light flag in step with the link, and Draw takes its colours from that flag
 * alone, so a focus change reaches the screen through HandleEvent.
 */
#include "tui/controls/label.h"

#include "tui/backend/keys.h"
#include "tui/core/group.h"

namespace tui {

TLabel::TLabel(const TRect& bounds, std::string_view text, TView* link)
    : TStaticText(bounds, text), Link(link) {
  // HandleEvent takes the plain letter only in the post-process phase, after the focused view had
  // its chance at it; the Alt form is taken in either phase.
  Options = static_cast<std::uint16_t>(Options | ofPreProcess | ofPostProcess);
  EventMask = static_cast<std::uint16_t>(EventMask | evBroadcast);
  Light = Link != nullptr && (Link->State & sfFocused);
}

const TPalette& TLabel::GetPalette() const {
  // normal, highlighted, hot key, hot key highlighted
  static const TPalette palette{7, 8, 9, 9};
  return palette;
}

void TLabel::Draw() {
  // The low byte colours plain text, the high byte text between tildes: 0x0402 pairs palette
  // entries 2 and 4.
  TAttrPair c = Light ? GetColor(0x0402) : GetColor(0x0301);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(c & 0xFF), Size.x);
  if (Size.x > 1) b.MoveCStr(1, Text, c);
  if (ShowMarkers) b.PutChar(0, Light ? static_cast<char>(0x10) : ' ');
  WriteLine(0, 0, Size.x, 1, b);
}

void TLabel::FocusLink(TEvent& event) {
  if (Link != nullptr && (Link->Options & ofSelectable) && !(Link->State & sfDisabled))
    Link->Focus();
  // Cleared even when the link cannot take the focus.
  ClearEvent(event);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      FocusLink(event);
      break;
    case evKeyDown: {
      char c = HotKey(Text);
      if (c == 0) break;
      bool alt = event.keyDown.keyCode == GetAltCode(c);
      bool plain = Owner != nullptr && Owner->Phase == phPostProcess &&
                   event.keyDown.charCode != 0 &&
                   HotKeyUpper(static_cast<char>(event.keyDown.charCode)) == HotKeyUpper(c);
      if (alt || plain) FocusLink(event);
      break;
    }
    case evBroadcast:
      if (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus) {
        bool light = Link != nullptr && (Link->State & sfFocused);
        if (light != Light) {
          Light = light;
          DrawView();
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace tui
