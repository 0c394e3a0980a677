// Input decoding without a terminal: reads of the terminal library in, events out.
#include "input_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tui/backend/keys.h"
#include "tui/core/event.h"

namespace tui {
namespace {

using input_decoder::MouseReport;
using input_decoder::Read;
using Action = RawInput::MouseAction;

constexpr std::uint32_t kKeyF0 = 0410;  // the library's code of F0; F3 is F0 + 3

TEST(TuiInputDecoder, KeysAndTheReadBehindAnEsc) {
  struct Case {
    const char* what;
    // The second read matters only when the first is an Esc; None there means that nothing
    // followed the Esc.
    Read first, afterEsc;
    bool decoded;
    std::uint16_t keyCode;
    std::size_t pending;  // Esc keys left for the next read
    // True when the read behind the Esc was no key: the Esc is delivered alone and the click or
    // resize still has to be handled.
    bool unread;
  };
  // An Esc merges with the key behind it into one Alt key, except for a second Esc: then the first
  // goes to the output and the second into the pending queue, so neither is lost.
  const Case cases[] = {
      {"plain letter", Read::Char('a'), Read::None(), true, 0x1E61, 0, false},
      {"umlaut", Read::Char(0xE4), Read::None(), true, 0x0084, 0, false},
      {"function key", Read::KeyCode(kKeyF0 + 3), Read::None(), true, kbF3, 0, false},
      {"unknown key code", Read::KeyCode(07777), Read::None(), false, 0, 0, false},
      {"lone Esc", Read::Char(27), Read::None(), true, kbEsc, 0, false},
      {"Esc x is Alt+X", Read::Char(27), Read::Char('x'), true, kbAltX, 0, false},
      {"Esc Esc is two Escs", Read::Char(27), Read::Char(27), true, kbEsc, 1, false},
      {"Esc F3 is Alt+F3", Read::Char(27), Read::KeyCode(kKeyF0 + 3), true, kbAltF3, 0, false},
      {"Esc then a click", Read::Char(27), Read::Mouse(), true, kbEsc, 0, true},
      {"Esc then a resize", Read::Char(27), Read::Resize(), true, kbEsc, 0, true},
      {"nothing read", Read::None(), Read::None(), false, 0, 0, false},
  };
  for (const auto& c : cases) {
    RawInput out;
    std::deque<RawInput> pending;
    // Starts as true so that the cases expecting false prove that DecodeKey clears the flag
    // itself.
    bool unread = true;
    EXPECT_EQ(input_decoder::DecodeKey(c.first, c.afterEsc, out, pending, unread), c.decoded)
        << c.what;
    // Without a decoded key the content of the output event is left open, so it is not compared.
    if (c.decoded) {
      EXPECT_EQ(out.kind, RawInput::Kind::kKey) << c.what;
      EXPECT_EQ(out.keyCode, c.keyCode) << c.what << std::hex << " got " << out.keyCode;
    }
    EXPECT_EQ(pending.size(), c.pending) << c.what;
    if (!pending.empty()) {
      EXPECT_EQ(pending.front().keyCode, kbEsc) << c.what;
    }
    EXPECT_EQ(unread, c.unread) << c.what;
  }
}

// The two fields that differ between the events of one report; Decode checks the kind and position
// itself.
struct MouseEvent {
  Action action;
  std::uint8_t button;
  bool operator==(const MouseEvent&) const = default;
};

// Turns one report into its list of events. Every event must carry the position of the report,
// also when a merged click unfolds into several.
std::vector<MouseEvent> Decode(std::uint32_t bits, int x = 5, int y = 7,
                               std::uint8_t* shift = nullptr) {
  std::deque<RawInput> out;
  input_decoder::DecodeMouse(MouseReport{x, y, bits}, out);
  std::vector<MouseEvent> events;
  for (const auto& r : out) {
    EXPECT_EQ(r.kind, RawInput::Kind::kMouse);
    EXPECT_EQ(r.where.x, x);
    EXPECT_EQ(r.where.y, y);
    // Each event overwrites the last, so the caller gets the state of the final one; a report
    // without events leaves the variable untouched.
    if (shift) *shift = r.shiftState;
    events.push_back({r.action, r.button});
  }
  return events;
}

TEST(TuiInputDecoder, MouseReportsBecomePressesAndReleasesInOrder) {
  using namespace input_decoder;
  struct Case {
    const char* what;
    std::uint32_t bits;
    std::vector<MouseEvent> expected;
  };
  const MouseEvent pressL{Action::kPress, mbLeftButton}, releaseL{Action::kRelease, mbLeftButton};
  // The library may merge quick presses and releases into one report, which has to unfold into
  // full pairs: a double click becomes press, release, press, release. Wheel and move events carry
  // button 0, and a move bit beside a press adds no event of its own.
  const Case cases[] = {
      {"press", kPressed1, {pressL}},
      {"release", kReleased1, {releaseL}},
      {"merged click", kClicked1, {pressL, releaseL}},
      {"merged double click", kDoubled1, {pressL, releaseL, pressL, releaseL}},
      {"merged triple click", kTripled1, {pressL, releaseL, pressL, releaseL, pressL, releaseL}},
      {"right press", kPressed3, {{Action::kPress, mbRightButton}}},
      {"middle click",
       kClicked2,
       {{Action::kPress, mbMiddleButton}, {Action::kRelease, mbMiddleButton}}},
      {"wheel up", kWheelUp, {{Action::kWheelUp, 0}}},
      {"wheel down", kWheelDown, {{Action::kWheelDown, 0}}},
      {"move", kMoved, {{Action::kMove, 0}}},
      {"a move with a press is the press", kMoved | kPressed1, {pressL}},
      {"nothing", 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bits), c.expected) << c.what;
}

TEST(TuiInputDecoder, MouseModifiers) {
  using namespace input_decoder;
  std::uint8_t shift = 0;
  // Two held keys must come out as both bits joined. The next call holds only Alt and expects that
  // bit alone, so nothing may remain from the first.
  Decode(kPressed1 | kShiftHeld | kCtrlHeld, 0, 0, &shift);
  EXPECT_EQ(shift, kbShift | kbCtrlShift);
  Decode(kPressed1 | kAltHeld, 0, 0, &shift);
  EXPECT_EQ(shift, kbAltShift);
}

}  // namespace
}  // namespace tui
