// Message boxes: a centred dialog with the message, a title by kind and the chosen buttons;
// gives the command of the button pressed (cmCancel for Esc).
#pragma once

#include <cstdint>
#include <string_view>

#include "tui/core/geometry.h"

namespace tui {

// Kind (the title): "Warnung", "Fehler", "Information", "Bestätigung".
inline constexpr std::uint16_t mfWarning = 0x0000;
inline constexpr std::uint16_t mfError = 0x0001;
inline constexpr std::uint16_t mfInformation = 0x0002;
inline constexpr std::uint16_t mfConfirmation = 0x0003;
// Buttons, in this order: "~J~a" cmYes, "~N~ein" cmNo, "O~K~" cmOK, "Abbruch" cmCancel; the first
// one is the default button.
inline constexpr std::uint16_t mfYesButton = 0x0100;
inline constexpr std::uint16_t mfNoButton = 0x0200;
inline constexpr std::uint16_t mfOKButton = 0x0400;
inline constexpr std::uint16_t mfCancelButton = 0x0800;
inline constexpr std::uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr std::uint16_t mfOKCancel = mfOKButton | mfCancelButton;

// The message (code page 437; character 3 centres a line, a carriage return breaks it) in a
// 40 x 9 box in the middle of the screen.
std::uint16_t MessageBox(std::string_view message, std::uint16_t options);
std::uint16_t MessageBoxRect(const TRect& bounds, std::string_view message, std::uint16_t options);

}  // namespace tui
