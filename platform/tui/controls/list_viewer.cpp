/*
 * Shows a scrollable list in one or more columns; TListBox feeds it from a collection it owns, and
 * TSortedListBox adds a search by typed prefix. Movement by key, wheel or mouse goes through
 * FocusItemNum, which clamps the index and calls FocusItem; that shifts TopItem to keep the focus
 * on the page and passes the value to the scroll bars. The bars answer with a broadcast that
 * returns through HandleEvent, where an unchanged value ends the round trip. Items run down a
 * column before the next one starts, so Size.y decides both row and column.
 */
#include "tui/controls/list_viewer.h"

#include <algorithm>
#include <cstring>

#include "tui/backend/keys.h"
#include "tui/controls/list_box.h"
#include "tui/controls/sorted_list_box.h"
#include "tui/core/group.h"
#include "tui/data/string_collection.h"

namespace tui {
namespace {

constexpr char kDivider = '\xB3';

}  // namespace

// --- TListViewer ---

TListViewer::TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar,
                         TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), NumCols(std::max(1, numCols)) {
  Options |= ofSelectable | ofFirstClick;
  EventMask |= evBroadcast | evMouseWheel | evMouseAuto;
  UpdateScrollBars();
}

const TPalette& TListViewer::GetPalette() const {
  // Active normal, inactive normal, focused, selected, divider.
  static const TPalette palette{26, 26, 27, 28, 29};
  return palette;
}

// An empty list gives the bars the range 0 to 0. The page step is one less than a page, so with 10
// items per page it is 9 and one item stays in sight; it never drops below 1.
void TListViewer::UpdateScrollBars() {
  int last = std::max(0, Range - 1);
  int rows = std::max(1, Size.y);
  if (VScrollBar)
    VScrollBar->SetParams(Focused, 0, last, ItemsPerPage() - 1 > 0 ? ItemsPerPage() - 1 : 1, 1);
  // Several columns scroll sideways a column at a time; one column leaves the bar's range to
  // whoever knows the widest text.
  if (HScrollBar && NumCols > 1) HScrollBar->SetParams(Focused, 0, last, ItemsPerPage(), rows);
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // Must follow the base call: a smaller view can leave the focus below the page, and focusing the
  // same item again moves TopItem to fit the new size.
  FocusItem(Focused);
  UpdateScrollBars();
}

// Returns -1 outside the view and past the last item. With Size.y 5 and TopItem 10, column 1 and
// row 2 give 10 + 5 + 2 = 17. The column is capped because the last one is drawn out to the right
// edge.
int TListViewer::ItemAt(TPoint local) const {
  if (local.x < 0 || local.y < 0 || local.x >= Size.x || local.y >= Size.y) return -1;
  int col = std::min(local.x / ColumnWidth(), NumCols - 1);
  int item = TopItem + col * Size.y + local.y;
  return item < Range ? item : -1;
}

std::string TListViewer::GetText(int, int) { return {}; }
bool TListViewer::IsSelected(int item) { return item == Focused; }

// The index is not sent: the broadcast carries the viewer, and HandleEvent calls this with the
// item already focused.
void TListViewer::SelectItem(int) { Message(Owner, evBroadcast, cmListItemSelected, this); }

// A focus or top left beyond a shorter list goes back to 0, not to the last item. Both are settled
// before the bars are updated, because a bar whose value changes broadcasts during that call.
void TListViewer::SetRange(int range) {
  Range = std::max(0, range);
  if (Focused >= Range) Focused = 0;
  if (TopItem >= Range) TopItem = 0;
  UpdateScrollBars();
}

// The index is not checked here. One column scrolls just far enough to show the item; several
// columns scroll by whole columns, to a multiple of the rows. With 5 rows, 3 columns, a page of 15
// and TopItem 0, item 17 gives 17 - 2 - 10 = 5, which puts it in the last column.
void TListViewer::FocusItem(int item) {
  Focused = item;
  int rows = std::max(1, Size.y);
  int page = ItemsPerPage();
  if (item < TopItem) {
    TopItem = NumCols == 1 ? item : item - item % rows;
  } else if (item >= TopItem + page) {
    TopItem = NumCols == 1 ? item - rows + 1 : item - item % rows - rows * (NumCols - 1);
  }
  TopItem = std::max(0, TopItem);
  // The bars answer with cmScrollBarChanged, which finds the focus already there.
  if (VScrollBar && VScrollBar->Value != item) VScrollBar->SetValue(item);
  if (HScrollBar && NumCols > 1 && HScrollBar->Value != item) HScrollBar->SetValue(item);
}

// Callers may pass an index off either end, such as Focused - 1 at the first item; an empty list
// ignores the call.
void TListViewer::FocusItemNum(int item) {
  if (Range <= 0) return;
  FocusItem(std::clamp(item, 0, Range - 1));
}

void TListViewer::Draw() {
  // Both flags are needed. Otherwise the focused item is drawn in the selected colour and the
  // cursor is hidden.
  bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  std::uint8_t normal = static_cast<std::uint8_t>(GetColor(active ? 1 : 2));
  std::uint8_t focusedColor = static_cast<std::uint8_t>(GetColor(3));
  std::uint8_t selectedColor = static_cast<std::uint8_t>(GetColor(4));
  std::uint8_t divider = static_cast<std::uint8_t>(GetColor(5));
  int colWidth = ColumnWidth();
  TPoint cursor(-1, -1);
  for (int row = 0; row < Size.y; ++row) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.x);
    for (int col = 0; col < NumCols; ++col) {
      int item = TopItem + col * Size.y + row;
      int x = col * colWidth;
      if (x >= Size.x) break;  // a list too narrow for all its columns
      int width = col == NumCols - 1 ? Size.x - x : colWidth;
      std::uint8_t color = normal;
      if (item < Range) {
        if (active && item == Focused) {
          color = focusedColor;
          cursor = TPoint(x + 1, row);
        } else if (item != Focused && IsSelected(item)) {
          color = selectedColor;
        } else if (!active && item == Focused) {
          color = selectedColor;
        }
        // One cell is the left margin and, except in the last column, one more is the divider: a
        // column 10 wide holds 8 characters, or 9 if it is the last.
        int textWidth = std::max(0, width - (col < NumCols - 1 ? 2 : 1));
        b.MoveChar(x, ' ', color, col < NumCols - 1 ? width - 1 : width);
        // Asks for the characters scrolled off to the left as well, then cuts them from the front.
        // A text shorter than Indent comes out blank.
        std::string text = GetText(item, Indent + textWidth);
        text.erase(0, std::min(text.size(), static_cast<std::size_t>(Indent)));
        b.MoveStr(x + 1, text.substr(0, static_cast<std::size_t>(textWidth)), color);
        if (ShowMarkers && item == Focused) {
          b.PutChar(x, '\x10');
          if (x + width - 2 >= 0) b.PutChar(x + width - (col < NumCols - 1 ? 2 : 1), '\x11');
        }
      } else if (item == 0 && Range == 0 && col == 0) {
        // SetRange leaves TopItem at 0 for an empty list, so this appears once, in the first row.
        b.MoveStr(x + 1, "<empty>", normal);
      }
      if (col < NumCols - 1) b.MoveChar(x + width - 1, kDivider, divider, 1);
    }
    WriteLine(0, row, Size.x, 1, b);
  }
  if (cursor.x >= 0)
    SetCursor(cursor.x, cursor.y);
  else
    SetCursor(-1, -1);
}

void TListViewer::SetState(std::uint16_t flag, bool enable) {
  TView::SetState(flag, enable);
  if (flag & (sfSelected | sfActive | sfFocused)) DrawView();
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  int rows = std::max(1, Size.y);
  if (event.what == evMouseDown) {
    int item = ItemAt(MakeLocal(event.mouse.where));
    if (event.mouse.doubleClick) {
      if (item >= 0) FocusItemNum(item);
      DrawView();
      // Focused is passed after the move, so what is reported is the item under the mouse. A
      // double click beside the items is used up without a selection.
      if (item >= 0) SelectItem(Focused);
      ClearEvent(event);
      return;
    }
    if (item >= 0) {
      FocusItemNum(item);
      DrawView();
    }
    // Dragging moves the focus; outside the list it scrolls.
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {
      TPoint p = MakeLocal(event.mouse.where);
      int target = Focused;
      if (MouseInView(event.mouse.where)) {
        int at = ItemAt(p);
        if (at >= 0) target = at;
      } else if (event.what == evMouseAuto) {
        if (p.y < 0)
          target = Focused - 1;
        else if (p.y >= Size.y)
          target = Focused + 1;
        else if (p.x < 0)
          target = Focused - rows;
        else if (p.x >= Size.x)
          target = Focused + rows;
      }
      if (target != Focused) {
        FocusItemNum(target);
        DrawView();
      }
    }
    ClearEvent(event);
    return;
  }
  if (event.what == evMouseWheel) {
    // With several columns a step is one whole column, which keeps the focus in its row.
    int step = NumCols > 1 ? rows : 3;
    FocusItemNum(Focused + ((event.mouse.wheel & mwUp) ? -step : step));
    DrawView();
    ClearEvent(event);
    return;
  }
  if (event.what == evKeyDown && (State & sfSelected)) {
    int page = ItemsPerPage();
    int target;
    switch (event.keyDown.keyCode) {
      case kbUp:
        target = Focused - 1;
        break;
      case kbDown:
        target = Focused + 1;
        break;
      case kbRight:
      case kbLeft:
        if (NumCols == 1) {
          // Returns without clearing the event, so the arrow key stays available to other views.
          if (!ScrollsSideways()) return;
          int step = event.keyDown.keyCode == kbRight ? HScrollBar->ArStep : -HScrollBar->ArStep;
          HScrollBar->SetValue(HScrollBar->Value + step);  // answered by cmScrollBarChanged
          ClearEvent(event);
          return;
        }
        target = Focused + (event.keyDown.keyCode == kbRight ? rows : -rows);
        break;
      case kbPgDn:
        target = Focused + page;
        break;
      case kbPgUp:
        target = Focused - page;
        break;
      case kbHome:
        // Home and End stay within the visible page; the Ctrl keys below reach the ends of the
        // list. On a page that is not full, End is clamped to the last item.
        target = TopItem;
        break;
      case kbEnd:
        target = TopItem + page - 1;
        break;
      case kbCtrlPgDn:
        target = Range - 1;
        break;
      case kbCtrlPgUp:
        target = 0;
        break;
      default:
        if (event.keyDown.charCode == ' ' && Range > 0) {
          SelectItem(Focused);
          ClearEvent(event);
        }
        return;
    }
    FocusItemNum(target);
    DrawView();
    ClearEvent(event);
    return;
  }
  if (event.what == evBroadcast) {
    void* bar = event.message.infoPtr;
    // A missing bar is a null pointer, so without the null test a broadcast with no sender would
    // match it and be dereferenced below.
    if (bar == nullptr || (bar != HScrollBar && bar != VScrollBar)) return;
    if (event.message.command == cmScrollBarClicked) {
      if (Options & ofSelectable) Focus();
    } else if (event.message.command == cmScrollBarChanged) {
      int value = static_cast<TScrollBar*>(bar)->Value;
      // When the list scrolls sideways, this bar's value is a text offset; otherwise it is an item
      // index like that of the vertical bar.
      if (bar == HScrollBar && ScrollsSideways()) {
        if (value != Indent) {
          Indent = value;
          DrawView();
        }
        return;
      }
      // FocusItem sets Focused before it moves a bar, so the bar's answer finds equal values and
      // stops here.
      if (value != Focused) {
        FocusItemNum(value);
        DrawView();
      }
    }
  }
}

// --- TListBox ---

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar)
    : TListViewer(bounds, numCols, scrollBar && !scrollBar->Vertical() ? scrollBar : nullptr,
                  scrollBar && scrollBar->Vertical() ? scrollBar : nullptr) {}

TListBox::~TListBox() = default;

// Takes ownership, and the assignment destroys the previous collection. The focus is reset before
// SetRange so that the bars start at 0. A null or empty list skips FocusItem, which would accept
// index 0 unchecked.
void TListBox::NewList(std::unique_ptr<TCollection> list) {
  list_ = std::move(list);
  Focused = 0;
  TopItem = 0;
  SetRange(list_ ? list_->GetCount() : 0);
  if (Range > 0) FocusItem(0);
  DrawView();
}

std::string TListBox::GetText(int item, int maxLen) {
  if (!list_) return {};
  std::string_view text = StrView(static_cast<const std::uint8_t*>(list_->At(item)));
  return std::string(text.substr(0, static_cast<std::size_t>(std::max(0, maxLen))));
}

// The record holds the focused index in 16 bits, not the list itself. The memcpy calls below let
// it lie at any alignment.
std::size_t TListBox::DataSize() const { return sizeof(std::uint16_t); }

void TListBox::GetData(void* record) {
  std::uint16_t focused = static_cast<std::uint16_t>(Focused);
  std::memcpy(record, &focused, sizeof focused);
}

void TListBox::SetData(const void* record) {
  std::uint16_t focused;
  std::memcpy(&focused, record, sizeof focused);
  // An index from a longer list lands on the last item.
  FocusItemNum(focused);
  DrawView();
}

// --- TSortedListBox ---

TSortedListBox::TSortedListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar)
    : TListBox(bounds, numCols, scrollBar) {
  ShowCursor();
}

void TSortedListBox::NewList(std::unique_ptr<TCollection> list) {
  // Needed here too, because an empty list never reaches FocusItem, which otherwise drops the
  // prefix.
  search_.clear();
  SearchPos = -1;
  TListBox::NewList(std::move(list));
}

void TSortedListBox::FocusItem(int item) {
  TListBox::FocusItem(item);
  // A focus move from outside TrySearch ends the search, so the next letter starts a new prefix.
  if (!searching_) {
    search_.clear();
    SearchPos = -1;
  }
  PlaceSearchCursor();
}

// Builds a length-prefixed string, "ab" becoming 2, 'a', 'b'; the length has one byte, hence the
// cut at 255. The next call overwrites the same buffer.
const void* TSortedListBox::GetKey(std::string_view prefix) {
  std::size_t n = std::min<std::size_t>(prefix.size(), 255);
  key_[0] = static_cast<std::uint8_t>(n);
  std::memcpy(key_ + 1, prefix.data(), n);
  return key_;
}

bool TSortedListBox::Matches(int item, std::string_view prefix) {
  std::string text = GetText(item, 255);
  return std::string_view(text).substr(0, prefix.size()) == prefix;
}

bool TSortedListBox::TrySearch(const std::string& prefix) {
  auto* sorted = dynamic_cast<TSortedCollection*>(List());
  if (!sorted || prefix.empty()) return false;
  int index = 0;
  // The result is ignored because a prefix need not be a whole key; Matches tests the item at the
  // index instead. On failure the focus and the prefix stay as they were.
  sorted->Search(GetKey(prefix), index);
  if (index >= Range || !Matches(index, prefix)) return false;
  // Keeps FocusItem from clearing search_. Backspace passes search_ itself by reference, so
  // clearing it would empty prefix as well.
  searching_ = true;
  FocusItem(index);
  searching_ = false;
  search_ = prefix;
  SearchPos = static_cast<int>(prefix.size()) - 1;
  DrawView();
  // Draw has just put the cursor at the start of the item, so it is placed again behind the
  // matched letters.
  PlaceSearchCursor();
  return true;
}

// With Size.y 5, columns 20 wide, the focus 7 items below the top and SearchPos 1, the cursor goes
// to x = 20 + 1 + 2 = 23 in row 2.
void TSortedListBox::PlaceSearchCursor() {
  if (Range <= 0 || Focused < TopItem || Focused >= TopItem + ItemsPerPage()) return;
  int rel = Focused - TopItem;
  int x = (rel / std::max(1, Size.y)) * ColumnWidth() + 1 + (SearchPos + 1);
  SetCursor(x, rel % std::max(1, Size.y));
}

void TSortedListBox::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && (State & sfSelected)) {
    std::uint8_t ch = event.keyDown.charCode;
    if (event.keyDown.keyCode == kbBack && !search_.empty()) {
      search_.pop_back();
      if (search_.empty()) {
        SearchPos = -1;
        PlaceSearchCursor();
      } else {
        TrySearch(search_);
      }
      ClearEvent(event);
      return;
    }
    // A space is left to the base class, where it selects the focused item.
    if (ch > ' ' && event.keyDown.keyCode != kbBack && event.keyDown.keyCode != kbTab &&
        event.keyDown.keyCode != kbEnter && event.keyDown.keyCode != kbEsc) {
      ShiftState = event.keyDown.controlKeyState;
      // The search compares as the collection does: a list that ignores case says so in its
      // key and match; a plain string list finds a lower-case letter among capitals nowhere.
      TrySearch(search_ + static_cast<char>(ch));
      // Cleared even without a match, so the letter does not travel on to another view's hot key.
      ClearEvent(event);
      return;
    }
  }
  TListBox::HandleEvent(event);
}

}  // namespace tui
