#include "editor/app/free_mem_view.h"

#include <string>

#include "tui/core/draw_buffer.h"
#include "tui/core/heap.h"

namespace editor {

TFreeMemView::TFreeMemView(const tui::TRect& bounds) : tui::TView(bounds) {}

void TFreeMemView::Draw() {
  shown_ = tui::MemAvail();
  std::string number = std::to_string(shown_);
  std::string line(static_cast<std::size_t>(Size.x), ' ');
  if (number.size() >= line.size()) {
    // A number wider than the view shows its last digits, as a right-aligned field would.
    line = number.substr(number.size() - line.size());
  } else {
    line.replace(line.size() - number.size(), number.size(), number);
  }
  WriteStr(0, 0, line, 2);
}

void TFreeMemView::Update() {
  if (tui::MemAvail() != shown_) DrawView();
}

}  // namespace editor
