/*
 * Implements a single-line text editor that scrolls sideways, with selection, mouse dragging and
 * an overwrite mode. Data holds the text, CurPos the cursor, FirstPos the first visible character,
 * and SelStart up to but not including SelEnd the selection. Text is drawn from column 1, as the
 * outer columns are kept for the scroll arrows. Editing keys change these fields and then share
 * one tail that scrolls the cursor into view, redraws and consumes the event.
 */
#include "tui/controls/input_line.h"

#include <algorithm>
#include <cstring>

#include "tui/backend/keys.h"

namespace tui {
namespace {

constexpr char kLeftArrow = '\x11';
constexpr char kRightArrow = '\x10';

// Blanks and the separators of DOS paths end a word, so word moves stop at each part of a path.
bool IsWordChar(char c) { return c != ' ' && c != '\\' && c != '.' && c != ':'; }

}  // namespace

// The limit of 255 comes from the record format, whose length is a single byte.
TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TView(bounds), MaxLen(std::clamp(aMaxLen, 0, 255)) {
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
  EventMask |= evMouseAuto;
}

const TPalette& TInputLine::GetPalette() const {
  // Passive, active, selected text, arrows.
  static const TPalette palette{19, 19, 20, 21};
  return palette;
}

void TInputLine::Draw() {
  bool focused = (State & sfFocused) != 0;
  std::uint8_t color = static_cast<std::uint8_t>(GetColor(focused ? 2 : 1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.x);
  int w = Visible();
  // substr throws when the start lies beyond the end, hence the check on FirstPos.
  std::string shown = FirstPos < Len() ? Data.substr(static_cast<std::size_t>(FirstPos),
                                                     static_cast<std::size_t>(w))
                                       : "";
  b.MoveStr(1, shown, color);
  if (focused && SelStart < SelEnd) {
    std::uint8_t sel = static_cast<std::uint8_t>(GetColor(3));
    // Clips the selection to the visible part: with FirstPos 4, selection 2 to 9 and 20 visible
    // characters, from is 0 and to is 5, which colours columns 1 to 5.
    int from = std::max(SelStart - FirstPos, 0);
    int to = std::min(SelEnd - FirstPos, w);
    // Character 0 changes the colour and keeps the text placed above.
    if (from < to) b.MoveChar(1 + from, 0, sel, to - from);
  }
  std::uint8_t arrows = static_cast<std::uint8_t>(GetColor(4));
  if (FirstPos > 0) b.MoveChar(0, kLeftArrow, arrows, 1);
  if (Len() - FirstPos > w) b.MoveChar(Size.x - 1, kRightArrow, arrows, 1);
  WriteLine(0, 0, Size.x, Size.y, b);
  SetCursor(CurPos - FirstPos + 1, 0);
}

void TInputLine::SetState(std::uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  // Gaining selection, or activation while selected, marks the whole text, so that typing replaces
  // it. Losing it clears the mark and scrolls back to the start. The flags are compared whole, so
  // a combined flag value matches neither case.
  if (flag == sfSelected || (flag == sfActive && (State & sfSelected)))
    SelectAll(enable);
  else if (flag == sfFocused)
    DrawView();
}

void TInputLine::SelectAll(bool enable) {
  SelStart = 0;
  CurPos = enable ? Len() : 0;
  SelEnd = CurPos;
  anchor_ = 0;
  // Leaves room for the cursor behind the last character: length 30 with 20 visible gives FirstPos
  // 11, which puts the cursor in column 20.
  FirstPos = std::max(0, CurPos - Visible() + 1);
  DrawView();
}

void TInputLine::SetText(std::string_view text) {
  Data.assign(text.substr(0, static_cast<std::size_t>(MaxLen)));
  SelectAll(true);
}

// One length byte followed by room for MaxLen characters, whatever the current length.
std::size_t TInputLine::DataSize() const { return static_cast<std::size_t>(MaxLen) + 1; }

void TInputLine::GetData(void* record) {
  auto* r = static_cast<std::uint8_t*>(record);
  // Clears the unused tail, so no bytes of an earlier, longer text remain in the record.
  std::memset(r, 0, DataSize());
  r[0] = static_cast<std::uint8_t>(Len());
  std::memcpy(r + 1, Data.data(), Data.size());
}

void TInputLine::SetData(const void* record) {
  const auto* r = static_cast<const std::uint8_t*>(record);
  // The stored length may exceed this line's limit, so it is cut before the text is read.
  std::size_t length = std::min<std::size_t>(r[0], static_cast<std::size_t>(MaxLen));
  SetText(std::string_view(reinterpret_cast<const char*>(r + 1), length));
}

void TInputLine::MakeCursorVisible() {
  // The position is brought into the text before scrolling, because FirstPos is derived from it.
  // The view then moves just far enough to show the cursor.
  CurPos = std::clamp(CurPos, 0, Len());
  if (CurPos < FirstPos) FirstPos = CurPos;
  if (CurPos - FirstPos > Visible() - 1) FirstPos = CurPos - Visible() + 1;
  FirstPos = std::max(0, FirstPos);
}

void TInputLine::DeleteSelection() {
  if (SelStart < SelEnd) {
    Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
    // The cursor lands where the removed text began. Scrolling and redrawing are left to the
    // caller.
    CurPos = SelStart;
  }
  SelStart = SelEnd = 0;
}

void TInputLine::MoveTo(int pos, bool extend) {
  pos = std::clamp(pos, 0, Len());
  if (extend) {
    // An empty selection starts at the old cursor, and the anchor then stays while the cursor
    // moves. From 5, two extended steps right select 5 to 7; three steps back pass the anchor and
    // select 4 to 5.
    if (SelStart == SelEnd) anchor_ = CurPos;
    CurPos = pos;
    SelStart = std::min(anchor_, CurPos);
    SelEnd = std::max(anchor_, CurPos);
  } else {
    CurPos = pos;
    SelStart = SelEnd = 0;
  }
}

// Skips separators first, then the word before them: in C:\DIR\FILE.TXT, position 15 goes to 12
// and from there to 7.
int TInputLine::WordLeft(int pos) const {
  while (pos > 0 && !IsWordChar(Data[static_cast<std::size_t>(pos - 1)])) --pos;
  while (pos > 0 && IsWordChar(Data[static_cast<std::size_t>(pos - 1)])) --pos;
  return pos;
}

// Runs over the rest of the word and the separators after it, so it stops at the start of the next
// word: 3 goes to 7 in the same path.
int TInputLine::WordRight(int pos) const {
  while (pos < Len() && IsWordChar(Data[static_cast<std::size_t>(pos)])) ++pos;
  while (pos < Len() && !IsWordChar(Data[static_cast<std::size_t>(pos)])) ++pos;
  return pos;
}

int TInputLine::PosAt(int x) const { return std::clamp(FirstPos + x - 1, 0, Len()); }

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(State & sfSelected)) return;

  if (event.what == evMouseDown) {
    TPoint local = MakeLocal(event.mouse.where);
    if (event.mouse.doubleClick) {
      SelectAll(true);
      ClearEvent(event);
      return;
    }
    // The edge columns act as arrows just while text is hidden on that side; otherwise the click
    // places the cursor.
    if (local.x <= 0 && FirstPos > 0) {
      // The arrows scroll while the button is held on them.
      do {
        if (MouseInView(event.mouse.where) && MakeLocal(event.mouse.where).x <= 0 && FirstPos > 0) {
          --FirstPos;
          CurPos = FirstPos;
          DrawView();
        }
      } while (MouseEvent(event, evMouseAuto));
    } else if (local.x >= Size.x - 1 && Len() - FirstPos > Visible()) {
      do {
        if (MouseInView(event.mouse.where) && MakeLocal(event.mouse.where).x >= Size.x - 1 &&
            Len() - FirstPos > Visible()) {
          ++FirstPos;
          // The cursor travels with the view, so it stays on the last visible position.
          CurPos = std::min(Len(), FirstPos + Visible() - 1);
          DrawView();
        }
      } while (MouseEvent(event, evMouseAuto));
    } else {
      int start = PosAt(local.x);
      MoveTo(start, false);
      // MoveTo without extending leaves the anchor alone, so the drag below needs it set here.
      anchor_ = start;
      DrawView();
      // Beyond an edge, the position is taken one character outside the view, and
      // MakeCursorVisible scrolls by that one. evMouseAuto keeps this going while the pointer
      // rests there.
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint p = MakeLocal(event.mouse.where);
        int pos;
        if (p.x < 1)
          pos = FirstPos > 0 ? FirstPos - 1 : 0;
        else if (p.x > Size.x - 2)
          pos = std::min(Len(), FirstPos + Visible());
        else
          pos = PosAt(p.x);
        CurPos = pos;
        SelStart = std::min(anchor_, CurPos);
        SelEnd = std::max(anchor_, CurPos);
        MakeCursorVisible();
        DrawView();
      }
    }
    ClearEvent(event);
    return;
  }

  if (event.what != evKeyDown) return;
  bool shift = (event.keyDown.controlKeyState & kbShift) != 0;
  switch (event.keyDown.keyCode) {
    case kbLeft:
      MoveTo(CurPos - 1, shift);
      break;
    case kbRight:
      MoveTo(CurPos + 1, shift);
      break;
    case kbHome:
      MoveTo(0, shift);
      break;
    case kbEnd:
      MoveTo(Len(), shift);
      break;
    case kbCtrlLeft:
      MoveTo(WordLeft(CurPos), shift);
      break;
    case kbCtrlRight:
      MoveTo(WordRight(CurPos), shift);
      break;
    case kbBack:
      // With a selection, Backspace removes just that and not the character before it as well.
      if (SelStart < SelEnd) {
        DeleteSelection();
      } else if (CurPos > 0) {
        Data.erase(static_cast<std::size_t>(CurPos - 1), 1);
        --CurPos;
        // Keep some text in view to the left of the cursor while deleting backwards.
        if (FirstPos > 0 && CurPos - FirstPos < 1) FirstPos = std::max(0, CurPos - Visible() / 2);
      }
      break;
    case kbDel:
      if (SelStart < SelEnd)
        DeleteSelection();
      else if (CurPos < Len())
        Data.erase(static_cast<std::size_t>(CurPos), 1);
      break;
    case kbIns:
      overwrite_ = !overwrite_;
      if (overwrite_)
        BlockCursor();
      else
        NormalCursor();
      break;
    case kbCtrlY:
      Data.clear();
      CurPos = FirstPos = 0;
      SelStart = SelEnd = 0;
      break;
    default: {
      std::uint8_t ch = event.keyDown.charCode;
      // Returns without clearing the event, so that Tab, Esc and Ctrl or Alt combinations stay
      // available to other views.
      if (ch < ' ' || event.keyDown.keyCode == kbBack ||
          (event.keyDown.controlKeyState & (kbCtrlShift | kbAltShift)))
        return;
      // Comes before the length check, so that typing over a selection works on a full line.
      DeleteSelection();
      // Overwriting does not lengthen the text and is allowed at MaxLen. At the end of the text it
      // falls through to inserting, and on a full line the character is dropped.
      if (overwrite_ && CurPos < Len()) {
        Data[static_cast<std::size_t>(CurPos)] = static_cast<char>(ch);
        ++CurPos;
      } else if (Len() < MaxLen) {
        Data.insert(Data.begin() + CurPos, static_cast<char>(ch));
        ++CurPos;
      }
      break;
    }
  }
  // The cases above may leave the cursor outside the view, so this must come before the redraw.
  MakeCursorVisible();
  DrawView();
  ClearEvent(event);
}

}  // namespace tui
