// Dialogs: windows with the grey dialog palette, run modally. Esc and the close box end a
// modal dialog with cmCancel; Enter broadcasts cmDefault, which the default button answers;
// cmOK, cmCancel, cmYes and cmNo end it with that command.
#pragma once

#include <string_view>

#include "tui/app/window.h"

namespace tui {

inline constexpr int dpGrayDialog = 0;
inline constexpr int dpBlueDialog = 1;
inline constexpr int dpCyanDialog = 2;

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view title);

  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
  bool Valid(std::uint16_t command) override;
};

}  // namespace tui
