// The status line with the hint texts of the menus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tui/app/status_line.h"

namespace editor {

class TEditorStatusLine : public tui::TStatusLine {
 public:
  using tui::TStatusLine::TStatusLine;
  std::string Hint(std::uint16_t helpCtx) override;
};

// The two definitions: the plain line (F1, F3, F9 and the two blank click areas) and the
// menu line (F1 and the hint).
std::unique_ptr<tui::TStatusDef> EditorStatusDefs();

}  // namespace editor
