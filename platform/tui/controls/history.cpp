#include "tui/controls/history.h"

#include <algorithm>
#include <map>

#include "tui/app/frame.h"
#include "tui/backend/keys.h"
#include "tui/controls/history_viewer.h"
#include "tui/controls/history_window.h"
#include "tui/controls/input_line.h"
#include "tui/core/group.h"

namespace tui {
namespace {

std::map<std::uint8_t, std::vector<std::string>>& Lists() {
  static std::map<std::uint8_t, std::vector<std::string>> lists;
  return lists;
}

}  // namespace

void HistoryAdd(std::uint8_t id, std::string_view text) {
  if (text.empty()) return;
  std::vector<std::string>& list = Lists()[id];
  list.erase(std::remove(list.begin(), list.end(), text), list.end());
  list.insert(list.begin(), std::string(text));
  if (list.size() > static_cast<std::size_t>(kHistoryMaxEntries)) list.resize(kHistoryMaxEntries);
}

int HistoryCount(std::uint8_t id) {
  auto it = Lists().find(id);
  return it == Lists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string HistoryStr(std::uint8_t id, int index) {
  auto it = Lists().find(id);
  if (it == Lists().end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<std::size_t>(index)];
}

void ClearHistory() { Lists().clear(); }

// --- THistoryViewer ---

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                               std::uint8_t historyId)
    : TListViewer(bounds, 1, hScrollBar, vScrollBar), HistoryId(historyId) {
  SetRange(HistoryCount(historyId));
  if (Range > 1) FocusItem(1);  // the most recent one is in the line already
  // Sideways as far as the end of the longest entry comes into view.
  int textWidth = std::max(1, Size.x - 1);
  if (HScrollBar)
    HScrollBar->SetParams(0, 0, std::max(0, HistoryWidth() - textWidth), std::max(1, textWidth - 1),
                          1);
}

const TPalette& THistoryViewer::GetPalette() const {
  // Through the history window: normal text, focused, the same for the rest.
  static const TPalette palette{6, 6, 7, 6, 6};
  return palette;
}

std::string THistoryViewer::GetText(int item, int maxLen) {
  return HistoryStr(HistoryId, item).substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

int THistoryViewer::HistoryWidth() const {
  int width = 0;
  for (int i = 0; i < HistoryCount(HistoryId); ++i)
    width = std::max(width, static_cast<int>(HistoryStr(HistoryId, i).size()));
  return width;
}

void THistoryViewer::HandleEvent(TEvent& event) {
  if ((event.what == evMouseDown && event.mouse.doubleClick) ||
      (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
    if (event.what == evMouseDown) {
      int item = ItemAt(MakeLocal(event.mouse.where));
      if (item >= 0) FocusItemNum(item);
    }
    EndModal(cmOK);
    ClearEvent(event);
    return;
  }
  if ((event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
      (event.what == evCommand && event.message.command == cmCancel)) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TListViewer::HandleEvent(event);
}

// --- THistoryWindow ---

THistoryWindow::THistoryWindow(const TRect& bounds, std::uint8_t historyId)
    : TWindow(bounds, "", wnNoNumber) {
  Flags = wfClose;
  TRect r = GetExtent();
  // Both bars lie on the frame, clear of its corners.
  TScrollBar* vbar = Insert(std::make_unique<TScrollBar>(TRect(r.b.x - 1, 1, r.b.x, r.b.y - 1)));
  TScrollBar* hbar = Insert(std::make_unique<TScrollBar>(TRect(2, r.b.y - 1, r.b.x - 2, r.b.y)));
  r.Grow(-1, -1);
  r.b.x -= 1;
  if (r.b.x <= r.a.x) r.b.x = r.a.x + 1;
  viewer_ = Insert(std::make_unique<THistoryViewer>(r, hbar, vbar, historyId));
}

const TPalette& THistoryWindow::GetPalette() const {
  // Frame passive, frame active, frame icons, scroll bar page, scroll bar arrows, text,
  // focused text: in the dialog's input line and history entries.
  static const TPalette palette{19, 19, 21, 24, 25, 19, 20};
  return palette;
}

std::string THistoryWindow::GetSelection() { return viewer_->GetText(viewer_->Focused, 255); }

void THistoryWindow::HandleEvent(TEvent& event) {
  // A click outside the drop-down closes it, as if nothing was chosen.
  if (event.what == evMouseDown && !MouseInView(event.mouse.where)) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
}

// --- THistory ---

THistory::THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
  Options |= ofPostProcess;
  EventMask |= evBroadcast;
}

const TPalette& THistory::GetPalette() const {
  static const TPalette palette{22, 23};  // arrow, sides
  return palette;
}

void THistory::Draw() {
  TDrawBuffer b;
  TAttrPair colors = GetColor(0x0102);  // sides normal, the arrow as the "hot key"
  b.MoveCStr(0, "\xDE~\x19~\xDD", colors);
  WriteLine(0, 0, Size.x, Size.y, b);
}

void THistory::RecordHistory(std::string_view text) { HistoryAdd(HistoryId, text); }

void THistory::Open() {
  if (!Link || !Owner) return;
  if (!Link->Focus()) return;  // the line refused to take the focus
  RecordHistory(Link->Data);
  // Over the line, one column wider on each side, so that this button stays in sight.
  TRect r = Link->GetBounds();
  r.a.x -= 1;
  r.b.x += 1;
  r.a.y -= 1;
  r.b.y += 7;
  TRect extent = Owner->GetExtent();
  r.Intersect(extent);
  r.b.y -= 1;  // stay above the owner's frame
  if (r.Height() < 3) r.b.y = std::min(extent.b.y, r.a.y + 3);
  auto window = std::make_unique<THistoryWindow>(r, HistoryId);
  std::uint16_t result = Owner->ExecView(window.get());
  if (result == cmOK) {
    std::string chosen = window->GetSelection();
    Link->SetText(chosen);
  }
  Link->DrawView();
}

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown) {
    ClearEvent(event);
    Open();
    return;
  }
  if (event.what == evKeyDown && Link && (Link->State & sfFocused) &&
      (event.keyDown.keyCode == kbDown || event.keyDown.keyCode == kbAltDown)) {
    ClearEvent(event);
    Open();
    return;
  }
  if (event.what == evBroadcast && Link) {
    if ((event.message.command == cmReleasedFocus && event.message.infoPtr == Link) ||
        event.message.command == cmRecordHistory)
      RecordHistory(Link->Data);
  }
}

}  // namespace tui
