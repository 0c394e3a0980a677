/*
 * Shows a row of key hints chosen by help context and turns their keys and clicks into commands.
 * Each definition covers a range of contexts; Update, called from the program's Idle, watches the
 * top view's context and switches to the matching item list. Drawing and hit testing walk that
 * list with the same widths, so they must stay in step. Commands are not sent from here:
 * HandleEvent rewrites the event in place, and its caller passes it on.
 */
#include "tui/app/status_line.h"

#include <algorithm>

#include "tui/backend/keys.h"
#include "tui/core/draw_buffer.h"

namespace tui {

std::unique_ptr<TStatusDef> NewStatusDef(std::uint16_t min, std::uint16_t max,
                                         std::unique_ptr<TStatusItem> items,
                                         std::unique_ptr<TStatusDef> next) {
  auto def = std::make_unique<TStatusDef>();
  def->Min = min;
  def->Max = max;
  def->Items = std::move(items);
  def->Next = std::move(next);
  return def;
}

std::unique_ptr<TStatusItem> NewStatusKey(std::string_view text, std::uint16_t keyCode,
                                          std::uint16_t command,
                                          std::unique_ptr<TStatusItem> next) {
  auto item = std::make_unique<TStatusItem>();
  item->Text = std::string(text);
  item->KeyCode = keyCode;
  item->Command = command;
  item->Next = std::move(next);
  return item;
}

// The texts are empty, so these items take no columns and cannot be clicked, yet their keys still
// work. The caller's items follow after them.
std::unique_ptr<TStatusItem> StdStatusKeys(std::unique_ptr<TStatusItem> next) {
  return NewStatusKey(
      "", kbAltX, cmQuit,
      NewStatusKey(
          "", kbF10, cmMenu,
          NewStatusKey("", kbAltF3, cmClose,
                       NewStatusKey("", kbF5, cmZoom,
                                    NewStatusKey("", kbCtrlF5, cmResize,
                                                 NewStatusKey("", kbF6, cmNext,
                                                              NewStatusKey("", kbShiftF6, cmPrev,
                                                                           std::move(next))))))));
}

TStatusLine::TStatusLine(const TRect& bounds, std::unique_ptr<TStatusDef> defs)
    : TView(bounds), defs_(std::move(defs)) {
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  Options = static_cast<std::uint16_t>(Options | ofPreProcess);
  EventMask = static_cast<std::uint16_t>(EventMask | evBroadcast);
  // FindItems reads the context, so it must be set first.
  helpCtx_ = hcNoContext;
  FindItems();
}

TStatusLine::~TStatusLine() = default;

const TPalette& TStatusLine::GetPalette() const {
  // normal, disabled, hot key, selected, selected disabled, selected hot key
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return palette;
}

// An empty hint makes DrawSelect leave out the separator as well.
std::string TStatusLine::Hint(std::uint16_t) { return {}; }

// Both ends of a range are included and the first match wins, so a narrow range must stand before
// a wider one that covers it. Without a match the line has no items.
void TStatusLine::FindItems() {
  Items = nullptr;
  for (TStatusDef* d = defs_.get(); d != nullptr; d = d->Next.get()) {
    if (helpCtx_ >= d->Min && helpCtx_ <= d->Max) {
      Items = d->Items.get();
      return;
    }
  }
}

void TStatusLine::Update() {
  TView* top = TopView();
  std::uint16_t h = top != nullptr ? top->GetHelpCtx() : hcNoContext;
  if (h != helpCtx_) {
    helpCtx_ = h;
    FindItems();
    DrawView();
  }
}

// A visible item has a blank on each side: a text of 8 columns takes 10.
int TStatusLine::ItemWidth(const TStatusItem& item) {
  return item.Text.empty() ? 0 : CStrLen(item.Text) + 2;
}

// With widths of 8 and 10, the items cover columns 0 to 7 and 8 to 17, so x = 8 finds the second.
// Items without text are skipped.
TStatusItem* TStatusLine::ItemAt(int x) const {
  int col = 0;
  for (TStatusItem* p = Items; p != nullptr; p = p->Next.get()) {
    int w = ItemWidth(*p);
    if (w == 0) continue;
    if (x >= col && x < col + w) return p;
    col += w;
  }
  return nullptr;
}

void TStatusLine::Draw() { DrawSelect(nullptr); }

void TStatusLine::DrawSelect(TStatusItem* selected) {
  TAttrPair normal = GetColor(0x0301);
  TAttrPair disabled = GetColor(0x0202);
  TAttrPair select = GetColor(0x0604);
  TAttrPair selectDisabled = GetColor(0x0505);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal & 0xFF), Size.x);
  int x = 0;
  for (TStatusItem* p = Items; p != nullptr; p = p->Next.get()) {
    int w = ItemWidth(*p);
    if (w == 0) continue;
    // Only an item that fits whole is drawn: a cut one would leave stray letters at the edge.
    if (x + w <= std::min(Size.x, TDrawBuffer::kMaxWidth)) {
      bool enabled = CommandEnabled(p->Command);
      TAttrPair c =
          p == selected ? (enabled ? select : selectDisabled) : (enabled ? normal : disabled);
      b.MoveChar(x, ' ', static_cast<std::uint8_t>(c & 0xFF), w);
      b.MoveCStr(x + 1, p->Text, c);
    }
    // Advances past an item that did not fit too, so that no later item or hint moves into its
    // place and the columns agree with ItemAt.
    x += w;
  }
  // The hint needs a separator, a blank and at least one column of text: on a line of 80 it can
  // still start at x = 77, but not at 78.
  if (x + 2 < Size.x) {
    std::string hint = Hint(helpCtx_);
    if (!hint.empty()) {
      b.MoveChar(x, static_cast<char>(0xB3), static_cast<std::uint8_t>(normal & 0xFF), 1);
      b.MoveStr(x + 2, hint, static_cast<std::uint8_t>(normal & 0xFF));
    }
  }
  WriteLine(0, 0, Size.x, 1, b);
}

void TStatusLine::HandleEvent(TEvent& event) {
  switch (event.what) {
    case evMouseDown: {
      TStatusItem* tracked = nullptr;
      bool first = true;
      do {
        TStatusItem* p =
            MouseInView(event.mouse.where) ? ItemAt(MakeLocal(event.mouse.where).x) : nullptr;
        // The first round draws even if no item is hit; later ones draw only when the mouse
        // reaches another item or leaves them.
        if (p != tracked || first) {
          DrawSelect(p);
          tracked = p;
          first = false;
        }
      } while (MouseEvent(event, evMouseMove | evMouseAuto));
      DrawSelect(nullptr);
      // The item under the mouse at the end of tracking counts, not the one first pressed. Ending
      // off the items or on a disabled one uses up the click without a command.
      if (tracked != nullptr && CommandEnabled(tracked->Command)) {
        event = TEvent{};
        event.what = evCommand;
        event.message.command = tracked->Command;
      } else {
        ClearEvent(event);
      }
      break;
    }
    case evKeyDown:
      for (TStatusItem* p = Items; p != nullptr; p = p->Next.get()) {
        // A key whose command is disabled is left unchanged for the views, unless a later item has
        // the same key and an enabled command.
        if (p->KeyCode != 0 && event.keyDown.keyCode == p->KeyCode && CommandEnabled(p->Command)) {
          event = TEvent{};
          event.what = evCommand;
          event.message.command = p->Command;
          return;
        }
      }
      break;
    case evBroadcast:
      // Item colours depend on which commands are enabled.
      if (event.message.command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}

}  // namespace tui
