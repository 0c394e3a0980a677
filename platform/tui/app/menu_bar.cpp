/*
 * Shows a row of menu titles and runs the open menu as a modal loop. HandleEvent records how the
 * menu was started and calls ExecView, which runs Execute; that passes keys and mouse events to
 * HandleMenuKey and HandleMenuMouse until one of them returns true. A command of 0 then means that
 * nothing was chosen. The open boxes are views of the bar's owner, and boxes_ lists them from the
 * outermost to the deepest, so deeper ones must be closed before another is opened at their level.
 */
#include "tui/app/menu_bar.h"

#include <algorithm>

#include "tui/app/menu_box.h"
#include "tui/app/menu_view.h"
#include "tui/backend/keys.h"
#include "tui/core/group.h"

namespace tui {

// The base is initialized before owned_, so it receives the raw pointer while menu still holds it;
// owned_ then keeps the menu alive for as long as the bar.
TMenuBar::TMenuBar(const TRect& bounds, std::unique_ptr<TMenu> menu)
    : TMenuView(bounds, menu.get(), nullptr), owned_(std::move(menu)) {
  GrowMode = gfGrowHiX;
  Options = static_cast<std::uint16_t>(Options | ofPostProcess);
  UpdateMenu(Menu);
}

TMenuBar::TMenuBar(const TRect& bounds, std::unique_ptr<TMenuItem> items)
    : TMenuBar(bounds, std::make_unique<TMenu>(std::move(items))) {}

// The boxes point into the menu that owned_ is about to free, so they have to go first.
TMenuBar::~TMenuBar() { CloseBoxesFrom(0); }

// Titles start at column 1 and have a blank on either side. Lengths of 4 and 5 give widths of 6
// and 7, so the titles take columns 1 to 6 and 7 to 13. An item that is not in the bar gets an
// empty rectangle.
TRect TMenuBar::GetItemRect(const TMenuItem* item) const {
  int x = 1;
  for (const TMenuItem* p = Menu != nullptr ? Menu->Items.get() : nullptr; p != nullptr;
       p = p->Next.get()) {
    int w = CStrLen(p->Name) + 2;
    if (p == item) return TRect(x, 0, x + w, 1);
    x += w;
  }
  return TRect(0, 0, 0, 0);
}

void TMenuBar::Draw() {
  // Each pair holds the text colour in its low byte and the hot letter's in its high byte: 0x0301
  // is entry 1 with entry 3. The disabled pairs repeat one entry, so their hot letter does not
  // stand out.
  TAttrPair normal = GetColor(0x0301);
  TAttrPair disabled = GetColor(0x0202);
  TAttrPair selected = GetColor(0x0604);
  TAttrPair selectedDisabled = GetColor(0x0505);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal & 0xFF), Size.x);
  for (TMenuItem* p = Menu != nullptr ? Menu->Items.get() : nullptr; p != nullptr;
       p = p->Next.get()) {
    if (p->IsLine()) continue;
    TRect r = GetItemRect(p);
    if (r.a.x >= Size.x) break;
    // Current counts as selected only during a run.
    bool sel = running_ && p == Current;
    TAttrPair c = p->Disabled ? (sel ? selectedDisabled : disabled) : (sel ? selected : normal);
    b.MoveChar(r.a.x, ' ', static_cast<std::uint8_t>(c & 0xFF), r.Width());
    b.MoveCStr(r.a.x + 1, p->Name, c);
  }
  WriteLine(0, 0, Size.x, 1, b);
}

// While the menu runs, help follows the selection: the deepest box decides first, then the
// selected title, and outside a run the bar's own context applies.
std::uint16_t TMenuBar::GetHelpCtx() {
  if (!boxes_.empty()) {
    TMenuBox* box = boxes_.back();
    if (box->Current != nullptr) return box->Current->HelpCtx;
    return box->HelpCtx;
  }
  if (running_ && Current != nullptr) return Current->HelpCtx;
  return HelpCtx;
}

void TMenuBar::HandleEvent(TEvent& event) {
  TMenuView::HandleEvent(event);
  if (Owner == nullptr || Menu == nullptr || Menu->Items == nullptr) return;
  // Execute takes no arguments, so the way to start is left for it in members. The command is
  // posted only after the run has ended, when the boxes are closed, and only if it is enabled at
  // that moment.
  auto run = [&](Start how, TMenuItem* title, const TEvent* mouse) {
    start_ = how;
    startTitle_ = title;
    if (mouse != nullptr) startMouse_ = *mouse;
    ClearEvent(event);
    std::uint16_t command = Owner->ExecView(this);
    if (command != 0 && CommandEnabled(command)) {
      TEvent e;
      e.what = evCommand;
      e.message.command = command;
      PutEvent(e);
    }
  };
  switch (event.what) {
    case evMouseDown:
      if (MouseInView(event.mouse.where)) {
        // A copy, because run clears the event before the menu starts and Execute still needs the
        // press.
        TEvent copy = event;
        run(Start::kMouse, nullptr, &copy);
      }
      break;
    case evKeyDown: {
      char alt = GetAltChar(event.keyDown.keyCode);
      if (alt != 0) {
        // An Alt key that matches no title goes on to the search for an item's own key below.
        if (TMenuItem* title = FindItemByHotKey(alt)) {
          run(Start::kOpenTitle, title, nullptr);
          break;
        }
      }
      if (TMenuItem* item = FindItemByKey(event.keyDown.keyCode)) {
        if (!item->Disabled && CommandEnabled(item->Command)) {
          TEvent e;
          e.what = evCommand;
          e.message.command = item->Command;
          PutEvent(e);
        }
        // A disabled item's key does nothing, and nobody else takes it either.
        ClearEvent(event);
      }
      break;
    }
    case evCommand:
      if (event.message.command == cmMenu) run(Start::kKeyboard, nullptr, nullptr);
      break;
    default:
      break;
  }
}

TMenuView* TMenuBar::Deepest() {
  if (boxes_.empty()) return this;
  return boxes_.back();
}

// The level is the number of boxes to keep: with three open, level 1 leaves the outermost. Each
// leaves the list before it is destroyed, so boxes_ holds no pointer to a dead box.
void TMenuBar::CloseBoxesFrom(std::size_t level) {
  while (boxes_.size() > level) {
    TMenuBox* box = boxes_.back();
    boxes_.pop_back();
    if (box->Owner != nullptr)
      box->Owner->Delete(box);  // disposes it
    else
      delete box;
  }
}

// The new box is added as the deepest, so callers first close any box below the given view. Items
// without a submenu are ignored.
void TMenuBar::OpenBoxFor(TMenuView* view, TMenuItem* item) {
  if (item == nullptr || !item->IsSubMenu() || Owner == nullptr) return;
  TRect anchor = view->GetItemRect(item);
  TPoint g = view->MakeGlobal(anchor.a);
  TPoint o = Owner->MakeGlobal(TPoint(0, 0));
  // Turns the item's place in its view into the owner's coordinates. An item at (1, 2) that is
  // globally at (11, 7), with the owner's origin at (0, 1), moves by (10, 4) to (11, 6).
  anchor.Move(g.x - anchor.a.x - o.x, g.y - anchor.a.y - o.y);
  auto box = std::make_unique<TMenuBox>(anchor, item->SubMenu.get(), view);
  boxes_.push_back(Owner->Insert(std::move(box)));
}

void TMenuBar::SelectTitle(TMenuItem* title, bool openBox) {
  // Nothing to do when the title is already selected and either no box is wanted or one is open.
  if (title == Current && (!openBox || !boxes_.empty())) return;
  CloseBoxesFrom(0);
  Current = title;
  DrawView();
  if (openBox) OpenBoxFor(this, title);
}

// Moves the selection by one item, wrapping at the ends. It changes only the view's selection;
// boxes are left to the caller.
void TMenuBar::MoveCurrent(TMenuView* view, bool forwards) {
  TMenu* menu = view->Menu;
  if (menu == nullptr || menu->Items == nullptr) return;
  std::vector<TMenuItem*> items;
  for (TMenuItem* p = menu->Items.get(); p != nullptr; p = p->Next.get()) items.push_back(p);
  std::size_t n = items.size();
  std::size_t at = static_cast<std::size_t>(std::find(items.begin(), items.end(), view->Current) -
                                            items.begin());
  // Of 5 items, forwards from 4 leads to (4 + 1) % 5 = 0, and backwards from 0 to (0 + 5 - 1) % 5
  // = 4. Without a selection, at equals n and the search starts at the first or last item. If
  // there are only lines, the loop ends and the selection stays as it was.
  for (std::size_t k = 1; k <= n; ++k) {
    std::size_t i =
        at >= n ? (forwards ? k - 1 : n - k) : (forwards ? (at + k) % n : (at + n - k) % n);
    TMenuItem* p = items[i];
    // Disabled items are reachable too (they show their hint); only lines are skipped.
    if (p->IsLine()) continue;
    view->Current = p;
    view->DrawView();
    return;
  }
}

// Returns true when the run should end with the item's command. A submenu is opened instead, and a
// disabled item does nothing; both keep the menu running.
bool TMenuBar::Choose(TMenuView* view, TMenuItem* item, std::uint16_t& command) {
  if (item == nullptr || item->IsLine()) return false;
  if (item->IsSubMenu()) {
    if (view == this)
      SelectTitle(item, true);
    else {
      view->Current = item;
      view->DrawView();
      auto it = std::find(boxes_.begin(), boxes_.end(), view);
      // Closes the boxes below the one chosen in, so that the new box becomes its direct successor
      // in the list.
      if (it != boxes_.end()) CloseBoxesFrom(static_cast<std::size_t>(it - boxes_.begin()) + 1);
      OpenBoxFor(view, item);
    }
    return false;
  }
  if (item->Disabled) return false;
  command = item->Command;
  return true;
}

// Returns true to end the run; command keeps its 0 unless an item was chosen.
bool TMenuBar::HandleMenuKey(TEvent& event, std::uint16_t& command) {
  TMenuView* deep = Deepest();
  std::uint16_t key = event.keyDown.keyCode;
  switch (key) {
    case kbEsc:
      // Esc goes back one level at a time and ends the run only when no box is open.
      if (boxes_.empty()) return true;
      CloseBoxesFrom(boxes_.size() - 1);
      return false;
    case kbLeft:
    case kbRight: {
      // In a nested box Left returns to the box before it; in the first box it moves on to the
      // neighbouring title.
      if (deep != this && boxes_.size() >= 2 && key == kbLeft) {
        CloseBoxesFrom(boxes_.size() - 1);
        return false;
      }
      if (deep != this && key == kbRight && deep->Current != nullptr &&
          deep->Current->IsSubMenu()) {
        return Choose(deep, deep->Current, command);
      }
      bool reopen = !boxes_.empty();
      TMenuItem* before = Current;
      MoveCurrent(this, key == kbRight);
      TMenuItem* next = Current;
      // MoveCurrent has already changed the selection. It is put back so that SelectTitle sees a
      // change; otherwise it would return early and leave the old title's box open.
      Current = before;
      SelectTitle(next, reopen);
      return false;
    }
    case kbUp:
    case kbDown:
      if (deep == this) {
        if (Current != nullptr) SelectTitle(Current, true);
      } else {
        MoveCurrent(deep, key == kbDown);
      }
      return false;
    case kbHome:
    case kbEnd:
      if (deep != this) {
        // With no selection, MoveCurrent starts from an end of the list: the first item for Home,
        // the last for End.
        deep->Current = nullptr;
        MoveCurrent(deep, key == kbHome);
      }
      return false;
    case kbEnter:
      if (deep == this) {
        if (Current != nullptr) SelectTitle(Current, true);
        return false;
      }
      return Choose(deep, deep->Current, command);
    default:
      break;
  }
  char alt = GetAltChar(key);
  if (alt != 0) {
    if (TMenuItem* title = FindItemByHotKey(alt)) {
      SelectTitle(title, true);
      return false;
    }
  }
  char c = static_cast<char>(event.keyDown.charCode);
  // A plain character is looked up only in the deepest view. Without a match it is dropped here
  // and does not reach the search for item keys below.
  if (c != 0 && static_cast<unsigned char>(c) >= 0x20) {
    if (TMenuItem* item = deep->FindItemByHotKey(c)) {
      if (deep == this) {
        SelectTitle(item, true);
        return false;
      }
      if (item->Disabled) return false;
      deep->Current = item;
      deep->DrawView();
      return Choose(deep, item, command);
    }
    return false;
  }
  // The key of an item works while the menu is open, too.
  if (TMenuItem* item = FindItemByKey(key)) {
    if (!item->Disabled && CommandEnabled(item->Command)) {
      command = item->Command;
      return true;
    }
  }
  return false;
}

// Returns true to end the run, as HandleMenuKey does. Pressing selects and opens, dragging follows
// the mouse, and a command is chosen only at the release.
bool TMenuBar::HandleMenuMouse(TEvent& event, std::uint16_t& command) {
  TPoint g = event.mouse.where;
  // The view under the mouse: the deepest box first, the bar last.
  TMenuView* hit = nullptr;
  std::size_t level = 0;
  for (std::size_t i = boxes_.size(); i-- > 0;) {
    if (boxes_[i]->MouseInView(g)) {
      hit = boxes_[i];
      level = i;
      break;
    }
  }
  if (hit == nullptr && MouseInView(g)) hit = this;
  TMenuItem* item = hit != nullptr ? hit->ItemAt(hit->MakeLocal(g)) : nullptr;

  switch (event.what) {
    case evMouseDown:
      // Remembers that the press was seen by this run, so that moves and a release without one are
      // ignored.
      dragging_ = true;
      if (hit == nullptr) return true;  // a click outside closes the menu
      if (hit == this) {
        if (item == nullptr) return true;
        if (item == Current && !boxes_.empty()) {
          // A click on the open title closes it again.
          return true;
        }
        SelectTitle(item, true);
        return false;
      }
      // Boxes deeper than the one pressed belong to an earlier selection there.
      CloseBoxesFrom(level + 1);
      if (item != nullptr) {
        hit->Current = item;
        hit->DrawView();
        if (item->IsSubMenu()) OpenBoxFor(hit, item);
      }
      return false;
    case evMouseMove:
    case evMouseAuto:
      if (!dragging_ || hit == nullptr || item == nullptr) return false;
      if (hit == this) {
        if (item != Current) SelectTitle(item, true);
        return false;
      }
      // Acts only when the item changes; otherwise each mouse event on the same item would close
      // its submenu and open it again.
      if (item != hit->Current) {
        CloseBoxesFrom(level + 1);
        hit->Current = item;
        hit->DrawView();
        if (item->IsSubMenu()) OpenBoxFor(hit, item);
      }
      return false;
    case evMouseUp:
      if (!dragging_) return false;
      dragging_ = false;
      if (hit == nullptr) return true;
      // A release on a title, a line or a submenu item leaves the menu open, so it can also be
      // used with separate clicks.
      if (hit == this || item == nullptr || item->IsSubMenu()) return false;
      return Choose(hit, item, command);
    default:
      return false;
  }
}

// Runs until a handler or a command event ends it, and returns the chosen command or 0.
std::uint16_t TMenuBar::Execute() {
  std::uint16_t command = 0;
  running_ = true;
  dragging_ = false;
  bool done = false;
  switch (start_) {
    case Start::kKeyboard: {
      // Clearing the selection first makes MoveCurrent pick the first title that is not a line.
      Current = nullptr;
      MoveCurrent(this, true);
      DrawView();
      break;
    }
    case Start::kOpenTitle:
      Current = nullptr;
      SelectTitle(startTitle_, true);
      break;
    case Start::kMouse:
      Current = nullptr;
      DrawView();
      // The press that started the menu is handled like any later one; if it hit no title, the run
      // ends before the loop begins.
      done = HandleMenuMouse(startMouse_, command);
      break;
  }
  // The boxes are inserted into the owner; they must not outlive the run, however it ends.
  struct CloseOnUnwind {
    TMenuBar* bar;
    ~CloseOnUnwind() {
      if (bar != nullptr) {
        bar->CloseBoxesFrom(0);
        bar->running_ = false;
      }
    }
  } guard{this};
  while (!done) {
    TEvent e;
    GetEvent(e);
    switch (e.what) {
      case evKeyDown:
        done = HandleMenuKey(e, command);
        break;
      case evMouseDown:
      case evMouseUp:
      case evMouseMove:
      case evMouseAuto:
        done = HandleMenuMouse(e, command);
        break;
      case evCommand:
        // A command from elsewhere (the status line) ends the menu and goes on; F10 just ends it.
        if (e.message.command != cmMenu) PutEvent(e);
        done = true;
        break;
      case evBroadcast:
        // The loop takes all events itself, so broadcasts are handed on for the owner's other
        // views to hear.
        Owner->HandleEvent(e);
        break;
      default:
        break;
    }
  }
  // From here the normal end does the clearing up itself, so the guard has nothing left to do.
  guard.bar = nullptr;
  CloseBoxesFrom(0);
  running_ = false;
  Current = nullptr;
  // Drawn after running_ and Current are reset, so that no title still looks selected.
  DrawView();
  return command;
}

}  // namespace tui
