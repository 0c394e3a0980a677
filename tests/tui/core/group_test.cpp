/*
 * Checks how a group holds its views and passes events to them, and how a modal dialog runs from
 * its first focus to its result. The dialog tests queue keys, clicks and callbacks first and then
 * call ExecuteDialog, which consumes them until something ends the dialog. The group tests need no
 * event loop: they build a TGroup and hand it events directly. Views defined here log what reaches
 * them or decide when a dialog may end. Groups own their views, so the raw pointers kept by the
 * tests are good only while the view's owner lives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/tui/tui_test_app.h"
#include "tui/app/dialog.h"
#include "tui/app/frame.h"
#include "tui/controls/button.h"
#include "tui/controls/label.h"
#include "tui/controls/static_text.h"
#include "tui/core/heap.h"

namespace tui {

using namespace test_support;
namespace {

// Three consecutive values, which lets Ender test for them as a range. They lie below 256 because
// commands from 256 on cannot be disabled, and one test disables cmSecond.
inline constexpr std::uint16_t cmFirst = 200;
inline constexpr std::uint16_t cmSecond = 201;
inline constexpr std::uint16_t cmThird = 202;

// A dialog of three buttons, the second disabled by the command set.
std::unique_ptr<TDialog> ThreeButtons(TButton** buttons) {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 50, 10), "Three");
  d->Options |= ofCentered;
  // The caller's array needs room for three pointers. They are borrowed; the dialog owns the
  // buttons.
  buttons[0] =
      d->Insert(std::make_unique<TButton>(TRect(2, 6, 12, 8), "~F~irst", cmFirst, bfDefault));
  buttons[1] =
      d->Insert(std::make_unique<TButton>(TRect(14, 6, 24, 8), "~S~econd", cmSecond, bfNormal));
  buttons[2] =
      d->Insert(std::make_unique<TButton>(TRect(26, 6, 36, 8), "~T~hird", cmThird, bfNormal));
  // Inserting leaves the third button current, and one step on from there wraps around to the
  // first.
  d->SelectNext(false);
  return d;
}

class TuiDialogs : public ::testing::Test {
 protected:
  ScriptedTerminal term{80, 25};
  Started<TestApp> app;
};

TEST_F(TuiDialogs, SelectNextFalseFromTheLastInsertedPicksTheFirst) {
  TButton* b[3];
  auto d = ThreeButtons(b);
  EXPECT_EQ(d->Current, b[0]);
}

TEST_F(TuiDialogs, TabFollowsInsertionOrderAndSkipsDisabledViews) {
  // Done before the buttons are created, so that the second one comes up with sfDisabled already
  // set.
  TView::DisableCommand(cmSecond);
  TButton* b[3];
  auto d = ThreeButtons(b);
  ASSERT_TRUE(b[1]->State & sfDisabled);
  std::vector<TView*> seen;
  // d is empty after the move into ExecuteDialog, so the callbacks reach the dialog through this
  // pointer. They run only while it is being executed.
  TDialog* raw = d.get();
  auto record = [&] { seen.push_back(raw->Current); };
  // Starts on the first button. Tab passes over the disabled second to the third, the next Tab
  // wraps to the first, and Shift+Tab wraps back to the third. Esc then ends the dialog.
  term.input.Call(record)
      .Key(kbTab)
      .Call(record)
      .Key(kbTab)
      .Call(record)
      .Key(kbShiftTab)
      .Call(record)
      .Key(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(std::move(d), nullptr), cmCancel);
  EXPECT_EQ(seen, (std::vector<TView*>{b[0], b[2], b[0], b[2]}));
}

// Ends the dialog with whatever of the three button commands arrives (post-process).
class Ender : public TView {
 public:
  // Has no area and is not selectable, so it neither covers a button nor takes the focus.
  // Post-processing lets it see commands although it is not the focused view.
  Ender() : TView(TRect(0, 0, 0, 0)) {
    EventMask = evCommand;
    Options |= ofPostProcess;
  }
  void HandleEvent(TEvent& e) override {
    if (e.what == evCommand && e.message.command >= cmFirst && e.message.command <= cmThird) {
      // The command itself becomes the result of ExecuteDialog. Clearing the event afterwards
      // marks it as handled.
      EndModal(e.message.command);
      ClearEvent(e);
    }
  }
};

TEST_F(TuiDialogs, EndingCommands) {
  // The 50 x 10 dialog is centred on the 80 x 23 desktop, which starts on screen row 1.
  const TPoint at(15, 7);
  struct Case {
    const char* what;
    std::function<void(HeadlessInput&)> script;
    std::uint16_t expected;
  };
  // The corner is at column (80 - 50) / 2 = 15 and row 1 + (23 - 10) / 2 = 7, rounded down. The
  // second button begins 14 columns and 6 rows further in, so the click at (31, 13) lands on its
  // face, and the row below that holds its shadow.
  const Case cases[] = {
      {"Esc", [](HeadlessInput& in) { in.Key(kbEsc); }, cmCancel},
      {"Enter presses the default button", [](HeadlessInput& in) { in.Key(kbEnter); }, cmFirst},
      {"Enter presses the focused button",
       [](HeadlessInput& in) { in.Key(kbTab).Key(kbTab).Key(kbEnter); }, cmThird},
      {"Space presses the focused button", [](HeadlessInput& in) { in.Key(kbTab).Char(' '); },
       cmSecond},
      {"Alt+hot key", [](HeadlessInput& in) { in.Key(kbAltT); }, cmThird},
      {"hot letter in the post-process phase", [](HeadlessInput& in) { in.Char('s'); }, cmSecond},
      {"click on a button", [&](HeadlessInput& in) { in.Click(at.x + 16, at.y + 6); }, cmSecond},
      {"click on the close box",
       [&](HeadlessInput& in) { in.Click(at.x + TFrame::kCloseIconX + 1, at.y); }, cmCancel},
      {"release off the button does not press it",
       [&](HeadlessInput& in) {
         // Pressed on the button but released three rows above it. No command results, so Esc is
         // needed to end the dialog, and cmCancel proves that the button did not fire.
         in.Press(at.x + 16, at.y + 6)
             .Move(at.x + 16, at.y + 3)
             .Release(at.x + 16, at.y + 3)
             .Key(kbEsc);
       },
       cmCancel},
      {"a click on the button shadow does not press it",
       [&](HeadlessInput& in) { in.Click(at.x + 18, at.y + 7).Key(kbEsc); }, cmCancel},
  };
  for (const auto& c : cases) {
    TButton* b[3];
    // Built anew for each case, since ExecuteDialog takes the dialog over.
    auto d = ThreeButtons(b);
    d->Insert(std::make_unique<Ender>());
    c.script(term.input);
    EXPECT_EQ(app.ExecuteDialog(std::move(d), nullptr), c.expected) << c.what;
    // Input left behind would mean that the dialog ended too early, and it would leak into the
    // next case.
    EXPECT_TRUE(term.input.Empty()) << c.what;
  }
}

// A view with a 4-byte data record.
class NumberView : public TView {
 public:
  explicit NumberView(const TRect& r) : TView(r) {}
  std::size_t DataSize() const override { return 4; }
  // The record is plain bytes without a type; memcpy copies the 4 bytes whatever the alignment of
  // rec.
  void GetData(void* rec) override { std::memcpy(rec, &value, 4); }
  void SetData(const void* rec) override { std::memcpy(&value, rec, 4); }
  std::int32_t value = 0;
};

TEST_F(TuiDialogs, ExecuteDialogExchangesTheRecordUnlessCancelledAndDisposesTheDialog) {
  for (std::uint16_t key : {kbEnter, kbEsc}) {
    // Taken before the dialog exists, so that the comparison at the end covers everything it
    // allocated.
    std::size_t before = HeapUsed();
    auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 8), "Data");
    auto* first = d->Insert(std::make_unique<NumberView>(TRect(1, 1, 2, 2)));
    d->Insert(std::make_unique<TStaticText>(TRect(2, 2, 20, 3), "no record"));
    auto* second = d->Insert(std::make_unique<NumberView>(TRect(1, 3, 2, 4)));
    d->Insert(std::make_unique<TButton>(TRect(2, 5, 12, 7), "O~K~", cmOK, bfDefault));
    // Two number views of 4 bytes each; the static text and the button add nothing.
    EXPECT_EQ(d->DataSize(), 8u);
    std::int32_t record[2] = {7, 9};
    // Runs with the dialog open. The values must have come in from record by now, in insertion
    // order, and the new ones should go back only on OK.
    term.input.Call([&] {
      EXPECT_EQ(first->value, 7);
      EXPECT_EQ(second->value, 9);
      first->value = 70;
      second->value = 90;
    });
    term.input.Key(key);
    std::uint16_t result = app.ExecuteDialog(std::move(d), record);
    if (key == kbEnter) {
      EXPECT_EQ(result, cmOK);
      EXPECT_EQ(record[0], 70);
      EXPECT_EQ(record[1], 90);
    } else {
      EXPECT_EQ(result, cmCancel);
      EXPECT_EQ(record[0], 7) << "a cancelled dialog hands nothing back";
    }
    EXPECT_EQ(HeapUsed(), before) << "the dialog and its views are disposed";
  }
}

TEST_F(TuiDialogs, ValidDecidesWhetherTheDialogMayEnd) {
  // Refuses cmOK as often as *left says and accepts other commands at once, so Esc would still
  // work. The counter belongs to the test because the view is gone by the time it is checked.
  struct Refuser : TView {
    explicit Refuser(int* refusals) : TView(TRect(0, 0, 0, 0)), left(refusals) {}
    bool Valid(std::uint16_t command) override {
      if (command == cmOK && *left > 0) {
        --*left;
        return false;
      }
      return true;
    }
    int* left;
  };
  int refusals = 1;
  auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 8), "V");
  d->Insert(std::make_unique<Refuser>(&refusals));
  d->Insert(std::make_unique<TButton>(TRect(2, 5, 12, 7), "O~K~", cmOK, bfDefault));
  int shown = 0;
  // The first Enter takes the counter from 1 to 0 and is refused. The callback can run only if the
  // dialog is still open, and the second Enter is accepted.
  term.input.Key(kbEnter).Call([&] { ++shown; }).Key(kbEnter);
  EXPECT_EQ(app.ExecuteDialog(std::move(d), nullptr), cmOK);
  EXPECT_EQ(shown, 1) << "the first OK was refused, the dialog stayed";
  EXPECT_EQ(refusals, 0);
}

// Records the phase in which it saw each key.
class PhaseView : public TView {
 public:
  PhaseView(std::string name, std::vector<std::string>* log, std::uint16_t options, bool consume)
      : TView(TRect(0, 0, 1, 1)), name_(std::move(name)), log_(log), consume_(consume) {
    Options |= options;
  }
  void HandleEvent(TEvent& e) override {
    if (e.what != evKeyDown) return;
    // The owner's Phase is read during the call, as it changes while the group passes one event
    // around.
    const char* phase = Owner->Phase == phPreProcess    ? "pre"
                        : Owner->Phase == phPostProcess ? "post"
                                                        : "focused";
    log_->push_back(name_ + ":" + phase);
    // A cleared event is no longer passed on, which is why "post" is missing from the second case.
    if (consume_) ClearEvent(e);
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  bool consume_;
};

TEST(TuiGroup, FocusedEventsPassPreFocusedAndPostPhasesInOrder) {
  struct Case {
    bool focusedConsumes;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {false, {"pre:pre", "focus:focused", "post:post"}},
      {true, {"pre:pre", "focus:focused"}},
  };
  ScriptedTerminal term(80, 25);
  for (const auto& c : cases) {
    std::vector<std::string> log;
    TGroup g(TRect(0, 0, 10, 10));
    // Inserted in an order unlike the expected one, so the log shows that the phases decide and
    // not the insertion. "none" has no option set and is not current, so it must not see the key.
    g.Insert(std::make_unique<PhaseView>("post", &log, ofPostProcess, false));
    g.Insert(std::make_unique<PhaseView>("pre", &log, ofPreProcess, false));
    auto* focus =
        g.Insert(std::make_unique<PhaseView>("focus", &log, ofSelectable, c.focusedConsumes));
    g.Insert(std::make_unique<PhaseView>("none", &log, 0, false));
    EXPECT_EQ(g.Current, focus);
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = kbF5;
    g.HandleEvent(e);
    EXPECT_EQ(log, c.expected);
  }
}

TEST(TuiGroup, MouseEventsGoToTheTopmostViewUnderTheMouse) {
  ScriptedTerminal term(80, 25);
  std::vector<std::string> hits;
  struct Hit : TView {
    Hit(const TRect& r, std::string n, std::vector<std::string>* h)
        : TView(r), name(std::move(n)), hits(h) {}
    void HandleEvent(TEvent& e) override {
      // The event is not cleared here, so a single entry per click shows that the group picks one
      // view and does not offer the click to those below.
      if (e.what == evMouseDown) hits->push_back(name);
    }
    std::string name;
    std::vector<std::string>* hits;
  };
  TGroup g(TRect(0, 0, 20, 10));
  g.Options |= ofFirstClick;  // the click that would select the group is handled as well
  g.Insert(std::make_unique<Hit>(TRect(0, 0, 10, 10), "lower", &hits));
  g.Insert(std::make_unique<Hit>(TRect(5, 0, 15, 10), "upper", &hits));
  // Column 2 lies in the lower view only, 7 in both, 12 in the upper only and 17 in neither. Four
  // clicks therefore give three hits, and the one at 7 goes to the upper view.
  for (int x : {2, 7, 12, 17}) {
    TEvent e;
    e.what = evMouseDown;
    e.mouse.where = TPoint(x, 3);
    g.HandleEvent(e);
  }
  EXPECT_EQ(hits, (std::vector<std::string>{"lower", "upper", "upper"}));
}

TEST(TuiGroup, DeletingAViewHandsItBackAndMovesTheSelection) {
  ScriptedTerminal term(80, 25);
  TGroup g(TRect(0, 0, 20, 10));
  auto* a = g.Insert(std::make_unique<TButton>(TRect(0, 0, 5, 1), "a", cmOK, 0));
  auto* b = g.Insert(std::make_unique<TButton>(TRect(0, 2, 5, 3), "b", cmOK, 0));
  // The selectable view inserted last becomes current.
  EXPECT_EQ(g.Current, b);
  // Ownership passes to the caller: the view lives on without an owner, and the selection falls
  // back to the remaining button.
  std::unique_ptr<TView> back = g.Delete(b);
  EXPECT_EQ(back.get(), b);
  EXPECT_EQ(b->Owner, nullptr);
  EXPECT_EQ(g.Current, a);
  EXPECT_EQ(g.SubViewCount(), 1u);
  // A view deleted while inserted takes itself out of its owner.
  delete g.Delete(a).release();
  auto* c = g.Insert(std::make_unique<TButton>(TRect(0, 0, 5, 1), "c", cmOK, 0));
  delete c;
  // If c were still listed, the group would keep a pointer to a destroyed view.
  EXPECT_EQ(g.SubViewCount(), 0u);
  EXPECT_EQ(g.Current, nullptr);
}

}  // namespace
}  // namespace tui
