/*
 * Implements a group of labelled items laid out in columns, and the check boxes built on it. Items
 * fill a column from top to bottom before the next begins; Sel is the current item and Value holds
 * the state. The base class does the drawing, hit testing and key handling, and leaves the meaning
 * of a press to the Mark, Press and MovedTo hooks. TCheckBoxes fills these in with one bit of
 * Value per item.
 */
#include "tui/controls/cluster.h"

#include <algorithm>
#include <cstring>

#include "tui/backend/keys.h"
#include "tui/controls/check_boxes.h"
#include "tui/core/group.h"

namespace tui {

TCluster::TCluster(const TRect& bounds, std::vector<std::string> items)
    : TView(bounds), strings_(std::move(items)) {
  // ofPostProcess brings in keys that the focused view left unused, which the hot keys rely on.
  Options |= ofSelectable | ofFirstClick | ofPostProcess;
  State |= sfCursorVis;
}

const TPalette& TCluster::GetPalette() const {
  // Normal, selected, hot key normal, hot key selected, disabled.
  static const TPalette palette{16, 17, 18, 18, 31};
  return palette;
}

std::size_t TCluster::DataSize() const { return sizeof(std::uint16_t); }

void TCluster::GetData(void* record) {
  // The record carries the low 16 bits of Value. DataSize, GetData and SetData must agree on this
  // width.
  std::uint16_t v = static_cast<std::uint16_t>(Value);
  std::memcpy(record, &v, sizeof v);
}

void TCluster::SetData(const void* record) {
  std::uint16_t v;
  // Copied bytewise because the field may lie at an unaligned place in the record.
  std::memcpy(&v, record, sizeof v);
  Value = v;
  DrawView();
}

// The hooks do nothing here; a derived class gives them meaning.
bool TCluster::Mark(int) { return false; }
void TCluster::Press(int) {}
void TCluster::MovedTo(int) {}

void TCluster::SetState(std::uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag & (sfSelected | sfFocused | sfDisabled)) DrawView();
}

int TCluster::Column(int item) const {
  // Columns are as wide as their widest item plus the icon and a gap.
  int rows = std::max(1, Size.y);
  int x = 0;
  // Adds up the columns to the left of the item: with 3 rows, item 7 has two before it. If the
  // widest label in each is 6 and the icon 5, it starts at 2 * 12 = 24.
  for (int col = 0; col < item / rows; ++col) {
    int width = 0;
    for (int i = col * rows; i < std::min(ItemCount(), (col + 1) * rows); ++i)
      width = std::max(width, CStrLen(strings_[static_cast<std::size_t>(i)]));
    x += width + iconWidth_ + 1;
  }
  return x;
}

// The last item on the clicked row that starts at or left of the pointer wins, so the gap after a
// label and the space right of the last column still hit an item. Gives -1 outside the view or on
// a row without items.
int TCluster::FindSel(TPoint local) const {
  if (local.x < 0 || local.y < 0 || local.x >= Size.x || local.y >= Size.y) return -1;
  int found = -1;
  for (int i = 0; i < ItemCount(); ++i)
    if (Row(i) == local.y && Column(i) <= local.x) found = i;
  return found;
}

void TCluster::DrawBox(std::string_view icon, char marker, int markerPos) {
  bool focused = (State & sfFocused) != 0;
  bool disabled = (State & sfDisabled) != 0;
  TAttrPair normal = disabled ? static_cast<TAttrPair>(GetColor(0x0505)) : GetColor(0x0301);
  TAttrPair selected = GetColor(0x0402);
  // Must be set before the first Column call below, which adds it to the column widths.
  iconWidth_ = static_cast<int>(icon.size());
  for (int row = 0; row < Size.y; ++row) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal), Size.x);
    // Steps from column to column along one row: with 3 rows, row 1 shows items 1, 4, 7 and so on.
    for (int item = row; item < ItemCount(); item += std::max(1, Size.y)) {
      int x = Column(item);
      if (x >= Size.x) continue;
      TAttrPair color = (focused && item == Sel) ? selected : normal;
      int width = CStrLen(strings_[static_cast<std::size_t>(item)]) + iconWidth_;
      // Colours the item's whole cell run, cut at the right edge of the view.
      b.MoveChar(x, ' ', static_cast<std::uint8_t>(color), std::min(width, Size.x - x));
      b.MoveStr(x, icon, static_cast<std::uint8_t>(color));
      if (Mark(item)) b.PutChar(x + markerPos, marker);
      b.MoveCStr(x + iconWidth_, strings_[static_cast<std::size_t>(item)], color);
      if (ShowMarkers && focused && item == Sel) b.PutChar(x, '\x10');
    }
    WriteBuf(0, row, Size.x, 1, b);
  }
  SetCursor(Column(Sel) + markerPos, Row(Sel));
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (State & sfDisabled) return;
  if (event.what == evMouseDown) {
    int item = FindSel(MakeLocal(event.mouse.where));
    if (item >= 0) {
      Sel = item;
      MovedTo(Sel);
      DrawView();
    }
    // The item is pressed when the button goes up over it.
    while (MouseEvent(event, evMouseMove)) {}
    // Sel has moved already, but letting go over another item or outside leaves the state
    // unchanged.
    if (item >= 0 && FindSel(MakeLocal(event.mouse.where)) == item) {
      Press(item);
      DrawView();
    }
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown) return;
  int rows = std::max(1, Size.y);
  // Arrows and space belong to the focused phase; in the post-process phase they were meant for
  // another view.
  if (Owner && (State & sfFocused) && Owner->Phase == phFocused) {
    int target = -1;
    switch (event.keyDown.keyCode) {
      case kbUp:
        // Up and Down wrap around the ends. Left and Right jump by a full column and stay put
        // where there is none, though the key is still consumed.
        target = Sel > 0 ? Sel - 1 : ItemCount() - 1;
        break;
      case kbDown:
        target = Sel + 1 < ItemCount() ? Sel + 1 : 0;
        break;
      case kbLeft:
        target = Sel - rows >= 0 ? Sel - rows : Sel;
        break;
      case kbRight:
        target = Sel + rows < ItemCount() ? Sel + rows : Sel;
        break;
      default:
        break;
    }
    if (target >= 0) {
      Sel = target;
      MovedTo(Sel);
      DrawView();
      ClearEvent(event);
      return;
    }
    if (event.keyDown.charCode == ' ') {
      Press(Sel);
      DrawView();
      ClearEvent(event);
      return;
    }
  }
  // Hot keys: Alt+letter always; the plain letter when this cluster has the focus or when the
  // focused view has let it go by (the post-process phase).
  for (int i = 0; i < ItemCount(); ++i) {
    char hot = HotKeyUpper(HotKey(strings_[static_cast<std::size_t>(i)]));
    if (!hot) continue;
    // GetAltCode gives 0 for characters without an Alt code, and 0 must not count as a match.
    bool altHit = GetAltCode(hot) != 0 && event.keyDown.keyCode == GetAltCode(hot);
    bool plainHit = event.keyDown.charCode != 0 &&
                    HotKeyUpper(static_cast<char>(event.keyDown.charCode)) == hot &&
                    (event.keyDown.controlKeyState & kbAltShift) == 0 &&
                    (Owner && (Owner->Phase == phPostProcess || (State & sfFocused)));
    if (altHit || plainHit) {
      // Focus may be refused; then nothing is pressed, yet the key is used up.
      if (Focus()) {
        Sel = i;
        MovedTo(Sel);
        Press(Sel);
        DrawView();
      }
      ClearEvent(event);
      return;
    }
  }
}

// --- TCheckBoxes ---

namespace {
std::vector<std::string> ToStrings(std::initializer_list<std::string_view> items) {
  std::vector<std::string> out;
  for (std::string_view s : items) out.emplace_back(s);
  return out;
}
}  // namespace

TCheckBoxes::TCheckBoxes(const TRect& bounds, std::initializer_list<std::string_view> items)
    : TCluster(bounds, ToStrings(items)) {}

// Position 2 in the icon is the blank between the brackets, where the mark and the cursor go.
void TCheckBoxes::Draw() { DrawBox(" [ ] ", 'X', 2); }

// The range check comes before the shift, as shifting a 32-bit value by 32 or more is undefined.
// Item 3 tests bit value 8.
bool TCheckBoxes::Mark(int item) { return item >= 0 && item < 32 && (Value & (1u << item)) != 0; }

void TCheckBoxes::Press(int item) {
  if (item >= 0 && item < 32) Value ^= 1u << item;
}

}  // namespace tui
