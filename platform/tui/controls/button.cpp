/*
 * Draws a push button with a shadow and turns clicks, hot keys, the space bar and the default
 * broadcast into its command. All of these end in Press, which sends a broadcast or queues a
 * command event. Buttons under one owner settle which is the default by broadcast: one that gains
 * the focus grabs the role, and the bfDefault button takes it back on release. Enabled state
 * follows the command set.
 */
#include "tui/controls/button.h"

#include <algorithm>

#include "tui/backend/keys.h"
#include "tui/core/group.h"

namespace tui {
namespace {
// Button palette indices.
constexpr std::uint16_t cNormal = 0x0501;
// The low byte indexes the text colour and the high byte the hot key colour, so 0x0602 means entry
// 2 with hot key entry 6.
constexpr std::uint16_t cDefault = 0x0602;
constexpr std::uint16_t cSelected = 0x0703;
// Both halves name entry 4, so the hot key does not stand out on a disabled button.
constexpr std::uint16_t cDisabled = 0x0404;
constexpr std::uint8_t cShadow = 8;
constexpr char kShadowLower = static_cast<char>(0xDC);  // ▄
constexpr char kShadowUpper = static_cast<char>(0xDF);  // ▀
}  // namespace

TButton::TButton(const TRect& bounds, std::string_view title, std::uint16_t command,
                 std::uint8_t flags)
    : TView(bounds),
      Title(title),
      Command(command),
      Flags(flags),
      AmDefault((flags & bfDefault) != 0) {
  // The pre- and post-process options let the button see keys while another view has the focus,
  // which its hot key needs.
  Options = static_cast<std::uint16_t>(Options | ofSelectable | ofFirstClick | ofPreProcess |
                                       ofPostProcess);
  EventMask = static_cast<std::uint16_t>(EventMask | evBroadcast);
  if (!CommandEnabled(command)) State = static_cast<std::uint16_t>(State | sfDisabled);
}

const TPalette& TButton::GetPalette() const {
  // normal, default, selected, disabled text; their hot keys; shadow
  static const TPalette palette{10, 11, 12, 13, 14, 14, 14, 15};
  return palette;
}

void TButton::Draw() { DrawState(false); }

void TButton::DrawState(bool down) {
  TAttrPair c;
  // The order sets the priority: disabled hides focus, and focus hides the default colour.
  if (State & sfDisabled)
    c = GetColor(cDisabled);
  else if (State & sfFocused)
    c = GetColor(cSelected);
  else if (AmDefault)
    c = GetColor(cDefault);
  else
    c = GetColor(cNormal);
  auto face = static_cast<std::uint8_t>(c & 0xFF);
  auto shadow = static_cast<std::uint8_t>(GetColor(cShadow));
  // Column 0 belongs to the dialog behind (blank in the shadow colour); the face runs from
  // column 1 to w - 2 with the shadow in column w - 1 and along the row below from column 2.
  // Pressed, the face moves one column right onto its shadow and the shadow goes.
  const int w = Size.x;
  const bool hasShadow = Size.y > 1;
  const int faceRows = hasShadow ? Size.y - 1 : Size.y;
  // The title sits in the middle face row, the upper one when the count is even: a height of 4 has
  // three face rows and uses row 1.
  const int titleRow = (faceRows - 1) / 2;
  const int faceLeft = down ? 2 : 1;
  const int faceRight = down ? w - 1 : w - 2;  // inclusive
  TDrawBuffer b;
  for (int y = 0; y < faceRows; ++y) {
    b.MoveChar(0, ' ', shadow, w);
    // A width of 2 leaves no face when not pressed (left 1, right 0), and a count of zero or less
    // must not be passed on.
    if (faceRight >= faceLeft) b.MoveChar(faceLeft, ' ', face, faceRight - faceLeft + 1);
    if (!down && w >= 2)
      b.MoveChar(w - 1, y == 0 ? kShadowLower : static_cast<char>(0xDB), shadow, 1);
    if (y == titleRow) {
      int len = CStrLen(Title);
      // Centred within w - 2 columns: width 12 and a title of 4 give offset 3, so the title starts
      // at column 4, or 5 when pressed. The minimum of 1 keeps the left marker's column free.
      int offset = (Flags & bfLeftJust) ? 1 : std::max(1, (w - 2 - len) / 2);
      b.MoveCStr(faceLeft + offset, Title, c);
      if (ShowMarkers && !down && (State & sfFocused)) {
        b.PutChar(faceLeft, static_cast<char>(0x10));
        b.PutChar(faceRight, static_cast<char>(0x11));
      } else if (ShowMarkers && !down && AmDefault) {
        b.PutChar(faceLeft, '[');
        b.PutChar(faceRight, ']');
      }
    }
    WriteLine(0, y, w, 1, b);
  }
  if (hasShadow) {
    b.MoveChar(0, ' ', shadow, w);
    if (!down && w > 2) b.MoveChar(2, kShadowUpper, shadow, w - 2);
    WriteLine(0, Size.y - 1, w, Size.y - faceRows, b);
  }
}

void TButton::Press() {
  // Sent ahead of the command so that THistory views can store their input line's text before the
  // command takes effect.
  Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  if (Flags & bfBroadcast) {
    Message(Owner, evBroadcast, Command, this);
  } else {
    TEvent e;
    e.what = evCommand;
    e.message.command = Command;
    e.message.infoPtr = this;
    PutEvent(e);
  }
}

void TButton::MakeDefault(bool enable) {
  // A bfDefault button owns the role by construction, so it has nothing to grab or release.
  if (Flags & bfDefault) return;
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::SetState(std::uint16_t flag, bool enable) {
  std::uint16_t old = State;
  TView::SetState(flag, enable);
  // Without a real change, neither a redraw nor a repeated grab or release broadcast may follow.
  if (old == State) return;
  if (flag & (sfSelected | sfActive | sfDisabled)) DrawView();
  if (flag & sfFocused) MakeDefault(enable);
  // MakeDefault returns early for these buttons without drawing, so the focus change needs its own
  // redraw.
  if ((flag & sfFocused) && (Flags & bfDefault)) DrawView();
}

void TButton::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown && (State & sfDisabled)) {
    ClearEvent(event);
    return;
  }
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      // Only the face counts: not the blank column before it, nor the shadow.
      TRect area = GetExtent();
      area.a.x += 1;
      area.b.x -= 1;
      if (Size.y > 1) area.b.y -= 1;
      bool down = false;
      bool first = true;
      do {
        bool in = area.Contains(MakeLocal(event.mouse.where));
        // Redraws when the pointer crosses the edge of the face; first forces the initial drawing.
        // After the loop, down tells whether the pointer was last over the face, so letting go
        // outside cancels the press.
        if (in != down || first) {
          down = in;
          first = false;
          DrawState(down);
        }
      } while (MouseEvent(event, evMouseMove | evMouseAuto));
      DrawState(false);
      if (down) Press();
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      char c = HotKey(Title);
      // Alt with the hot key works in whatever phase the key arrives. The plain character counts
      // in the post-process phase, after the focused view had its chance to use it, for instance
      // as typed text.
      bool hot =
          c != 0 &&
          (event.keyDown.keyCode == GetAltCode(c) ||
           (Owner != nullptr && Owner->Phase == phPostProcess && event.keyDown.charCode != 0 &&
            HotKeyUpper(static_cast<char>(event.keyDown.charCode)) == HotKeyUpper(c)));
      // Limited to the focused phase, since this button may see the same key in the pre- and
      // post-process phases too.
      bool space = (State & sfFocused) && event.keyDown.charCode == ' ' &&
                   (Owner == nullptr || Owner->Phase == phFocused);
      if (hot || space) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.message.command) {
        case cmDefault:
          if (AmDefault && !(State & sfDisabled)) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          // Reacts to other buttons: a grab takes the default role from this one, a release gives
          // it back.
          if ((Flags & bfDefault) && event.message.infoPtr != this) {
            AmDefault = event.message.command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged: {
          bool disabled = !CommandEnabled(Command);
          // SetState is called on a real difference, so unrelated command changes cause no redraw.
          if (disabled != ((State & sfDisabled) != 0)) SetState(sfDisabled, disabled);
          break;
        }
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace tui
