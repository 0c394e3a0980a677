#pragma once
// Commands and help contexts of the test program; the e2e tests read them back from the
// screen as numbers, so they are part of what the tests rely on.

#include <cstdint>

namespace testapp {

// Below 256, so that each of them can be disabled.
inline constexpr std::uint16_t cmOpenFile = 100;
inline constexpr std::uint16_t cmNewThing = 101;
inline constexpr std::uint16_t cmLocked = 102;  // disabled until cmToggleLock
inline constexpr std::uint16_t cmFirstSub = 103;
inline constexpr std::uint16_t cmSecondSub = 104;
inline constexpr std::uint16_t cmDialog = 110;
inline constexpr std::uint16_t cmWarningBox = 111;
inline constexpr std::uint16_t cmErrorBox = 112;
inline constexpr std::uint16_t cmInfoBox = 113;
inline constexpr std::uint16_t cmConfirmBox = 114;
inline constexpr std::uint16_t cmToggleLock = 115;
inline constexpr std::uint16_t cmBlankItem = 116;  // the status item without visible text
inline constexpr std::uint16_t cmButtonOne = 120;  // a dialog button that does not end it

inline constexpr std::uint16_t hcFileMenu = 1000;
inline constexpr std::uint16_t hcOpenFile = 1001;
inline constexpr std::uint16_t hcNewThing = 1002;
inline constexpr std::uint16_t hcLocked = 1003;
inline constexpr std::uint16_t hcMore = 1004;
inline constexpr std::uint16_t hcFirstSub = 1005;
inline constexpr std::uint16_t hcSecondSub = 1006;
inline constexpr std::uint16_t hcQuitItem = 1007;
inline constexpr std::uint16_t hcBoxMenu = 1010;
inline constexpr std::uint16_t hcDialogItem = 1011;
inline constexpr std::uint16_t hcWarning = 1012;
inline constexpr std::uint16_t hcError = 1013;
inline constexpr std::uint16_t hcInfo = 1014;
inline constexpr std::uint16_t hcConfirm = 1015;
inline constexpr std::uint16_t hcToggleLock = 1016;
inline constexpr std::uint16_t hcTestDialog = 1020;

// Entries the program adds after the 127 of the standard application palette.
inline constexpr int kBlinkEntry = 128;  // blinking bright white on blue
inline constexpr int kAlertEntry = 129;  // yellow on red
inline constexpr unsigned char kBlinkAttr = 0x9F;
inline constexpr unsigned char kAlertAttr = 0x4E;

}  // namespace testapp
