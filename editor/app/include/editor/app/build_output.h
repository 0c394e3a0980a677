// Where the command interpreter's output goes during a build: a rectangle of the build window
// that takes the byte stream of the started programs and applies the cursor rules of a
// confined video service to it (write, advance, wrap, new row on carriage return, scroll).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tui/core/draw_buffer.h"
#include "tui/core/view.h"

namespace editor {

// The region's cells and its output cursor. Coordinates are screen columns and rows, all four
// edges inclusive.
class OutputRegion {
 public:
  // Takes the rectangle and attribute and puts the cursor at the top-left corner. The cells
  // start as under (one per cell, row by row; missing cells are blanks in attr), so what was
  // on the screen stays until output covers it.
  void Confine(int left, int top, int right, int bottom, std::uint8_t attr,
               const std::vector<tui::TScreenCell>& under = {});
  // Feeds bytes as the started programs wrote them (code page 437).
  void Put(std::string_view bytes);

  // A character written at the cursor in the region's attribute, whatever the program asked.
  void WriteChar(char c);
  // A cursor request of the program: only whether its column is 0 counts. Column 0 starts a
  // new row at Left; any other column moves one column right, wrapping and scrolling.
  void CursorRequest(int column);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Right() const { return right_; }
  int Bottom() const { return bottom_; }
  int Column() const { return column_; }
  int Row() const { return row_; }
  int Width() const { return right_ - left_ + 1; }
  int Height() const { return bottom_ - top_ + 1; }
  // The cell at screen position (x, y) inside the region.
  tui::TScreenCell Cell(int x, int y) const;

 private:
  void ScrollUp();

  int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
  int column_ = 0, row_ = 0;
  std::uint8_t attr_ = 0x70;
  std::vector<tui::TScreenCell> cells_;
};

// Installs the confinement: from now on ConfinedOutput goes into the region, whose cells start
// as the screen shows them. Every call puts the output cursor back to the top-left corner.
void ConfineOutput(int left, int top, int right, int bottom, int attr);
// Removes it; output that arrives afterwards is dropped.
void ReleaseOutput();
bool OutputConfined();
// The sink of the started programs' output while a build runs.
void ConfinedOutput(std::string_view cp437);
// The region of the current (or last) confinement.
const OutputRegion& ConfinedRegion();

// Holds the confinement for a scope, so that every way out of a build removes it.
class OutputConfinement {
 public:
  OutputConfinement(int left, int top, int right, int bottom, int attr) {
    ConfineOutput(left, top, right, bottom, attr);
  }
  ~OutputConfinement() { ReleaseOutput(); }
  OutputConfinement(const OutputConfinement&) = delete;
  OutputConfinement& operator=(const OutputConfinement&) = delete;
};

// Shows the confined region's cells inside the build window; it is redrawn after every piece
// of output, so the user follows the commands as they run. Place it exactly over the region.
class TOutputView : public tui::TView {
 public:
  explicit TOutputView(const tui::TRect& bounds);
  ~TOutputView() override;
  void Draw() override;
};

}  // namespace editor
