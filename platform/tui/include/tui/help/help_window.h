// The help window: a topic of a help file, wrapped to the window's width, scrolled by keys,
// scroll bars and the wheel. Its cross references are highlighted; Tab and Shift+Tab move
// between them, Enter or a click follows one (the window then shows the target topic). Esc or
// the close box ends the window. The colours come from the application's palette entries
// 128 to 135 (frame passive, frame active, frame icons, scroll bar page, scroll bar arrows,
// text, cross reference, selected cross reference).
#pragma once

#include <cstdint>
#include <memory>

#include "tui/app/window.h"
#include "tui/controls/scroll_bar.h"
#include "tui/help/help_file.h"
#include "tui/help/help_viewer.h"

namespace tui {

class THelpWindow : public TWindow {
 public:
  THelpWindow(std::unique_ptr<THelpFile> helpFile, std::uint16_t context);
  ~THelpWindow() override;

  THelpViewer* Viewer() const { return viewer_; }
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;

 private:
  std::unique_ptr<THelpFile> helpFile_;
  THelpViewer* viewer_ = nullptr;  // owned by this window (inserted into it)
};

}  // namespace tui
