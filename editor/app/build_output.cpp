// The confined output of a build. The started programs' bytes stand for what the video
// service saw of them: each character a write at the cursor followed by a cursor request for
// the next column, a carriage return a request for column 0, a line feed a request that keeps
// the (non-zero) column, so after CR LF a new line begins one column right of Left.
#include "editor/app/build_output.h"

#include <algorithm>

#include "tui/core/screen.h"

namespace editor {

void OutputRegion::Confine(int left, int top, int right, int bottom, std::uint8_t attr,
                           const std::vector<tui::TScreenCell>& under) {
  left_ = left;
  top_ = top;
  right_ = std::max(right, left);
  bottom_ = std::max(bottom, top);
  attr_ = attr;
  column_ = left;
  row_ = top;
  const std::size_t count = static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height());
  cells_.assign(count, tui::TScreenCell{' ', attr});
  std::copy_n(under.begin(), std::min(count, under.size()), cells_.begin());
}

tui::TScreenCell OutputRegion::Cell(int x, int y) const {
  if (x < left_ || x > right_ || y < top_ || y > bottom_) return {};
  return cells_[static_cast<std::size_t>((y - top_) * Width() + (x - left_))];
}

void OutputRegion::WriteChar(char c) {
  if (cells_.empty()) return;
  cells_[static_cast<std::size_t>((row_ - top_) * Width() + (column_ - left_))] =
      tui::TScreenCell{static_cast<std::uint8_t>(c), attr_};
}

void OutputRegion::CursorRequest(int column) {
  if (cells_.empty()) return;
  if (column == 0) column_ = right_;
  ++column_;
  if (column_ > right_) {
    ++row_;
    column_ = left_;
  }
  if (row_ > bottom_) {
    row_ = bottom_;
    ScrollUp();
  }
}

void OutputRegion::ScrollUp() {
  const auto width = static_cast<std::size_t>(Width());
  std::move(cells_.begin() + static_cast<std::ptrdiff_t>(width), cells_.end(), cells_.begin());
  std::fill(cells_.end() - static_cast<std::ptrdiff_t>(width), cells_.end(),
            tui::TScreenCell{' ', attr_});
}

void OutputRegion::Put(std::string_view bytes) {
  for (char c : bytes) {
    switch (c) {
      case '\r':
        CursorRequest(0);
        break;
      // The line feed keeps the physical column, which is never 0 inside the region's
      // window, so it counts as a plain advance.
      case '\n':
        CursorRequest(column_ + 1);
        break;
      case '\a':
        break;
      case '\b':
        if (column_ > 0) CursorRequest(column_ - 1);
        break;
      // The interpreter expands tabs to blanks up to the next stop of eight.
      case '\t':
        do {
          WriteChar(' ');
          CursorRequest(column_ + 1);
        } while ((column_ - left_) % 8 != 0);
        break;
      default:
        WriteChar(c);
        CursorRequest(column_ + 1);
    }
  }
}

namespace {

OutputRegion region;
bool confined = false;
// The view showing the region while a build window is on the screen; it registers and
// unregisters itself, so this never outlives it.
TOutputView* shownIn = nullptr;

}  // namespace

void ConfineOutput(int left, int top, int right, int bottom, int attr) {
  auto low = [](int v) { return static_cast<int>(static_cast<std::uint8_t>(v)); };
  left = low(left);
  top = low(top);
  right = low(right);
  bottom = low(bottom);
  std::vector<tui::TScreenCell> under;
  const tui::TPoint screen = tui::TScreen::Size();
  for (int y = top; y <= std::max(top, bottom); ++y)
    for (int x = left; x <= std::max(left, right); ++x)
      under.push_back(x < screen.x && y < screen.y
                          ? tui::TScreen::CellAt(x, y)
                          : tui::TScreenCell{' ', static_cast<std::uint8_t>(attr)});
  region.Confine(left, top, right, bottom, static_cast<std::uint8_t>(attr), under);
  confined = true;
}

void ReleaseOutput() { confined = false; }

bool OutputConfined() { return confined; }

const OutputRegion& ConfinedRegion() { return region; }

void ConfinedOutput(std::string_view cp437) {
  if (!confined) return;
  region.Put(cp437);
  if (shownIn != nullptr && tui::TScreen::Active()) {
    shownIn->DrawView();
    tui::TScreen::Flush();
  }
}

// A new window starts blank: the region of an earlier build must not show through before
// this build's confinement takes the screen under it.
TOutputView::TOutputView(const tui::TRect& bounds) : TView(bounds) {
  region = OutputRegion();
  shownIn = this;
}

TOutputView::~TOutputView() {
  if (shownIn == this) shownIn = nullptr;
}

// The view's top-left cell shows the region's top-left cell: when a resize re-centres the
// window after the build, the region's text moves with it.
void TOutputView::Draw() {
  std::vector<tui::TScreenCell> row(static_cast<std::size_t>(std::max(Size.x, 0)));
  for (int y = 0; y < Size.y; ++y) {
    for (int x = 0; x < Size.x; ++x) {
      const int sx = region.Left() + x, sy = region.Top() + y;
      const bool inside = sx <= region.Right() && sy <= region.Bottom();
      row[static_cast<std::size_t>(x)] = inside ? region.Cell(sx, sy) : tui::TScreenCell{' ', 0x70};
    }
    WriteBuf(0, y, Size.x, 1, row.data());
  }
}

}  // namespace editor
