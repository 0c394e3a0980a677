// Commands and command sets. Commands 0 to 255 can be disabled; a disabled command is not
// delivered (menus, status line and buttons show it greyed and do not send it, and the event
// loop drops a queued one). Commands from 256 on are always enabled.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace tui {

// Standard commands.
inline constexpr std::uint16_t cmValid = 0;
inline constexpr std::uint16_t cmQuit = 1;
inline constexpr std::uint16_t cmError = 2;
inline constexpr std::uint16_t cmMenu = 3;
inline constexpr std::uint16_t cmClose = 4;
inline constexpr std::uint16_t cmZoom = 5;
inline constexpr std::uint16_t cmResize = 6;
inline constexpr std::uint16_t cmNext = 7;
inline constexpr std::uint16_t cmPrev = 8;
inline constexpr std::uint16_t cmHelp = 9;
// Dialog commands: a modal dialog ends with them.
inline constexpr std::uint16_t cmOK = 10;
inline constexpr std::uint16_t cmCancel = 11;
inline constexpr std::uint16_t cmYes = 12;
inline constexpr std::uint16_t cmNo = 13;
inline constexpr std::uint16_t cmDefault = 14;  // broadcast by Enter: the default button presses

// Broadcasts of the framework (evBroadcast); infoPtr names the sender where it matters.
inline constexpr std::uint16_t cmReceivedFocus = 50;      // infoPtr: the view that got the focus
inline constexpr std::uint16_t cmReleasedFocus = 51;      // infoPtr: the view that lost it
inline constexpr std::uint16_t cmCommandSetChanged = 52;  // sent by Idle after a change
inline constexpr std::uint16_t cmScrollBarChanged = 53;   // infoPtr: the scroll bar
inline constexpr std::uint16_t cmScrollBarClicked = 54;   // infoPtr: the scroll bar
inline constexpr std::uint16_t cmSelectWindowNum = 55;    // infoPtr: the number (as intptr_t)
inline constexpr std::uint16_t cmListItemSelected = 56;   // infoPtr: the list viewer
inline constexpr std::uint16_t cmRecordHistory = 60;      // a button is pressed: keep input
inline constexpr std::uint16_t cmGrabDefault = 61;        // a button took the focus
inline constexpr std::uint16_t cmReleaseDefault = 62;     // a button lost the focus
inline constexpr std::uint16_t cmScreenChanged = 63;      // the screen size changed

// Help contexts.
inline constexpr std::uint16_t hcNoContext = 0;
inline constexpr std::uint16_t hcDragging = 1;

class TCommandSet {
 public:
  TCommandSet() = default;
  TCommandSet(std::initializer_list<std::uint16_t> commands) {
    for (auto c : commands) EnableCmd(c);
  }

  bool Has(std::uint16_t command) const { return command > 255 || bits_.test(command); }
  void EnableCmd(std::uint16_t command) {
    if (command <= 255) bits_.set(command);
  }
  void DisableCmd(std::uint16_t command) {
    if (command <= 255) bits_.reset(command);
  }
  void EnableCmd(const TCommandSet& s) { bits_ |= s.bits_; }
  void DisableCmd(const TCommandSet& s) { bits_ &= ~s.bits_; }
  bool IsEmpty() const { return bits_.none(); }

  TCommandSet& operator+=(std::uint16_t c) {
    EnableCmd(c);
    return *this;
  }
  TCommandSet& operator-=(std::uint16_t c) {
    DisableCmd(c);
    return *this;
  }
  TCommandSet& operator+=(const TCommandSet& s) {
    EnableCmd(s);
    return *this;
  }
  TCommandSet& operator-=(const TCommandSet& s) {
    DisableCmd(s);
    return *this;
  }
  friend TCommandSet operator+(TCommandSet l, const TCommandSet& r) { return l += r; }
  friend TCommandSet operator-(TCommandSet l, const TCommandSet& r) { return l -= r; }
  // The commands in both.
  friend TCommandSet operator&(TCommandSet l, const TCommandSet& r) {
    l.bits_ &= r.bits_;
    return l;
  }
  friend bool operator==(const TCommandSet& l, const TCommandSet& r) { return l.bits_ == r.bits_; }

 private:
  std::bitset<256> bits_;
};

}  // namespace tui
