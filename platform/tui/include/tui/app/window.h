// Windows: a group with a frame, a title and the window flags. Selecting a window makes it the
// active one and enables the window commands its flags allow (cmClose, cmZoom, cmResize,
// cmNext, cmPrev).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tui/core/group.h"

namespace tui {

class TFrame;

// Window flags (TWindow::Flags).
inline constexpr std::uint8_t wfMove = 0x01;
inline constexpr std::uint8_t wfGrow = 0x02;
inline constexpr std::uint8_t wfClose = 0x04;
inline constexpr std::uint8_t wfZoom = 0x08;

// Window palettes (TWindow::Palette).
inline constexpr int wpBlueWindow = 0;
inline constexpr int wpCyanWindow = 1;
inline constexpr int wpGrayWindow = 2;

inline constexpr int wnNoNumber = 0;

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string_view title, int number);
  ~TWindow() override;

  // Fields.
  std::uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect ZoomRect;           // the bounds to go back to after zooming
  int Number = wnNoNumber;  // shown in the frame, selected with Alt+number
  int Palette = wpBlueWindow;
  TFrame* Frame = nullptr;  // owned by the window (it is inserted into it)
  std::string Title;        // code page 437

  // The title as the frame shows it, cut to maxSize.
  virtual std::string GetTitle(int maxSize) const;
  // Closes the window when Valid(cmClose) agrees (a modal one ends with cmCancel instead).
  virtual void Close();
  virtual void Zoom();
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  const TPalette& GetPalette() const override;
};

}  // namespace tui
