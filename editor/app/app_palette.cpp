// The application palette: the framework's standard 127 entries, then eight for the help
// window and two for the build window (bright white on blue, and the same blinking).
#include "editor/app/editor_app.h"
#include "tui/core/palette.h"

namespace editor {

const tui::TPalette& EditorPalette(int mode) {
  static const tui::TPalette color =
      tui::StandardAppPalette(tui::apColor)
          .Extended({0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E, 0x1F, 0x9F});
  static const tui::TPalette blackWhite =
      tui::StandardAppPalette(tui::apBlackWhite)
          .Extended({0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70, 0x1F, 0x9F});
  static const tui::TPalette monochrome =
      tui::StandardAppPalette(tui::apMonochrome)
          .Extended({0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70, 0x1F, 0x9F});
  switch (mode) {
    case tui::apBlackWhite:
      return blackWhite;
    case tui::apMonochrome:
      return monochrome;
    default:
      return color;
  }
}

const tui::TPalette& TEditorApp::GetPalette() const { return EditorPalette(AppPalette); }

}  // namespace editor
