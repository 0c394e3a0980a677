/*
 * Fills the desktop with a pattern and arranges the windows above it. The background goes in as
 * the desktop's first view when the desktop is built, and window switching leaves it out. Events
 * reach the group's views first; a next or previous command that comes back unhandled then changes
 * the current window. Cascade and Tile collect the windows that qualify and give them new bounds.
 */
#include "tui/app/desktop.h"

#include <cmath>
#include <vector>

#include "tui/app/background.h"

namespace tui {

TBackground::TBackground(const TRect& bounds, char pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, static_cast<std::uint8_t>(GetColor(1)), Size.x);
  WriteLine(0, 0, Size.x, Size.y, b);
}

const TPalette& TBackground::GetPalette() const {
  static const TPalette palette{1};
  return palette;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = Insert(std::make_unique<TBackground>(GetExtent(), kDefaultPattern));
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmNext:
      if (Current != nullptr) SelectNext(false);
      ClearEvent(event);
      break;
    case cmPrev:
      if (Current != nullptr && Current != Background) {
        // The current window goes to the bottom; the one that is then on top is selected.
        Current->PutInFrontOf(Background != nullptr ? Background->NextView() : First());
        if (TView* top = Last(); top != nullptr && top != Background) top->Select();
      }
      // Cleared even when there was no window to switch, so the command goes no further.
      ClearEvent(event);
      break;
    default:
      break;
  }
}

namespace {
// Collects the pointers first, so windows are moved only after the walk over the group has ended.
std::vector<TView*> Tileable(TGroup& g) {
  std::vector<TView*> views;
  g.ForEach([&views](TView* v) {
    if ((v->Options & ofTileable) && (v->State & sfVisible)) views.push_back(v);
  });
  return views;
}
}  // namespace

// Each window starts one cell further right and down, with the same lower right corner. In an area
// of 80 by 23, window 2 starts at (2, 2); from window 18 on fewer than 6 rows remain, so these all
// get the 16 by 6 corner.
void TDeskTop::Cascade(const TRect& area) {
  auto views = Tileable(*this);
  int n = static_cast<int>(views.size());
  for (int i = 0; i < n; ++i) {
    TRect r(area.a.x + i, area.a.y + i, area.b.x, area.b.y);
    if (r.Width() < 16 || r.Height() < 6)
      r = TRect(area.b.x - 16, area.b.y - 6, area.b.x, area.b.y);
    views[static_cast<std::size_t>(i)]->Locate(r);
  }
}

// The grid is as near to square as the count allows: 5 windows give 3 columns and 2 rows, with 3
// windows above and 2 below.
void TDeskTop::Tile(const TRect& area) {
  auto views = Tileable(*this);
  int n = static_cast<int>(views.size());
  // Without this, zero windows would give zero columns and a division by zero.
  if (n == 0) return;
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  int rows = (n + cols - 1) / cols;
  for (int i = 0; i < n; ++i) {
    int col = i % cols;
    int row = i / cols;
    // The last row may hold fewer windows: they share its width.
    int inRow = row == rows - 1 ? n - row * cols : cols;
    // Multiplying before dividing makes neighbours share an edge and leaves no gap at the end: a
    // width of 80 in three splits at 0, 26, 53 and 80.
    int x0 = area.a.x + area.Width() * col / inRow;
    int x1 = area.a.x + area.Width() * (col + 1) / inRow;
    int y0 = area.a.y + area.Height() * row / rows;
    int y1 = area.a.y + area.Height() * (row + 1) / rows;
    views[static_cast<std::size_t>(i)]->Locate(TRect(x0, y0, x1, y1));
  }
}

}  // namespace tui
