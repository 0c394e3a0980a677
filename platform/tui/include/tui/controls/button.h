// Buttons. A button sends its command (evCommand, infoPtr the button) when pressed by a click,
// by Space while focused, by its hot key, or by Enter while it is the default one (the bfDefault
// button, or the button that has the focus). A button whose command is disabled is greyed and
// cannot be pressed. A two-row button casts a shadow; pressed, it shows its pressed look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tui/core/view.h"

namespace tui {

inline constexpr std::uint8_t bfNormal = 0x00;
inline constexpr std::uint8_t bfDefault = 0x01;
inline constexpr std::uint8_t bfLeftJust = 0x02;
inline constexpr std::uint8_t bfBroadcast = 0x04;  // broadcast the command to the owner instead
inline constexpr std::uint8_t bfGrabFocus = 0x08;  // a click focuses the button

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags);

  std::string Title;  // code page 437, hot key between tildes
  std::uint16_t Command;
  std::uint8_t Flags;
  bool AmDefault;  // Enter presses it now

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  const TPalette& GetPalette() const override;
  virtual void Press();
  // Draws the button up or pressed.
  void DrawState(bool down);
  void MakeDefault(bool enable);
};

}  // namespace tui
