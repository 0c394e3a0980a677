/*
 * Checks the counted heap, the mouse events made from raw input, the hot key helpers, and the
 * program loop on resizing, command changes and queued commands. The heap budget is shared by all
 * tests, so those that change it hold a HeapBudgetGuard. The event tests work without an
 * application: they call TScreen::Init and TEventDriver::Reset, queue input, fetch the events
 * themselves and finish with TScreen::Done. The program tests queue a script that ends in Alt-X
 * and then call Run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/tui/tui_test_app.h"
#include "tui/app/dialog.h"
#include "tui/controls/button.h"
#include "tui/core/event_driver.h"
#include "tui/core/heap.h"
#include "tui/core/screen.h"

namespace tui {

using namespace test_support;
namespace {

// Restores the budget a test changed.
class HeapBudgetGuard {
 public:
  // Saves the budget found at construction, so a guard has to be declared before SetHeapBudget is
  // called.
  HeapBudgetGuard() : saved_(HeapBudget()) {}
  ~HeapBudgetGuard() { SetHeapBudget(saved_); }

 private:
  std::size_t saved_;
};

TEST(TuiHeap, GuardedAllocationKeepsTheSafetyPool) {
  HeapBudgetGuard guard;
  // Leaves 1000 bytes above the safety pool. A block of 512 fits, but 600 more would need 1112 and
  // is refused.
  SetHeapBudget(HeapUsed() + kSafetyPoolSize + 1000);
  EXPECT_FALSE(LowMemory());
  std::int32_t before = MemAvail();
  void* a = MemAlloc(512);
  ASSERT_NE(a, nullptr);
  // Free memory must drop by at least 512. It may drop by more, which leaves room for bookkeeping
  // in the block.
  EXPECT_LT(MemAvail(), before - 511) << "the block is counted";
  EXPECT_EQ(MemAlloc(600), nullptr) << "it would eat into the safety pool";
  EXPECT_FALSE(LowMemory());
  MemFree(a);
  // Exactly the old value, so whatever was counted for the block has been given back as well.
  EXPECT_EQ(MemAvail(), before);
  MemFree(nullptr);

  // Ordinary allocations are never refused, but they show as low memory.
  void* big = HeapAlloc(2000);
  // 2000 bytes are more than the 1000 above the pool, so the pool is now partly used and even a
  // guarded block of 16 bytes is refused.
  EXPECT_TRUE(LowMemory());
  EXPECT_EQ(MemAlloc(16), nullptr);
  // The size is passed again here, whereas MemFree manages with the pointer alone.
  HeapFree(big, 2000);
  EXPECT_FALSE(LowMemory());
}

TEST(TuiHeap, CountedContainersAndStrings) {
  std::size_t before = HeapUsed();
  {
    std::vector<int, HeapAllocator<int>> v(1000);
    // 1000 integers of 4 bytes make 4000, and the string adds its 300 characters below.
    EXPECT_GE(HeapUsed(), before + 4000);
    CountedString s = MakeCountedString(std::string(300, 'x'));
    EXPECT_GE(HeapUsed(), before + 4300);
  }
  // Both objects have gone out of scope, and the count must be exactly where it was.
  EXPECT_EQ(HeapUsed(), before);
}

TEST(TuiHeap, TheBudgetHoldsADirectoryAtTheCollectionLimit) {
  // 16380 entries of 22 bytes, each a guarded block, and the pointer array of the collection.
  HeapBudgetGuard guard;
  SetHeapBudget(kDefaultHeapBudget);
  std::vector<void*> blocks;
  std::vector<void*, HeapAllocator<void*>> items;
  // Takes the whole pointer array at once, so it is counted before the first entry is allocated
  // and does not have to grow.
  items.reserve(16380);
  for (int i = 0; i < 16380; ++i) {
    void* b = MemAlloc(22);
    ASSERT_NE(b, nullptr) << "entry " << i;
    blocks.push_back(b);
  }
  EXPECT_FALSE(LowMemory());
  for (void* b : blocks) MemFree(b);
}

class LowMemoryApp : public TestApp {
 public:
  // Counts the calls, so that the tests can see when the program reports a shortage.
  void OutOfMemory() override { ++outOfMemory; }
  int outOfMemory = 0;
};

TEST(TuiHeap, ValidViewRefusesViewsWhenMemoryIsLowAndFreeMemoryMoves) {
  ScriptedTerminal term(80, 25);
  Started<LowMemoryApp> app;
  // Declared after the application, so the old budget is back before the application is destroyed.
  HeapBudgetGuard guard;
  std::int32_t idle = MemAvail();
  {
    auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 10), "D");
    d->Insert(std::make_unique<TButton>(TRect(2, 2, 12, 4), "O~K~", cmOK, bfDefault));
    EXPECT_LT(MemAvail(), idle) << "a dialog allocates";
    // ValidView takes the dialog over and hands it back if it is accepted. A refused one comes
    // back as null.
    auto ok = app.ValidView(std::move(d));
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(app.outOfMemory, 0);
  }
  EXPECT_EQ(MemAvail(), idle) << "and gives it back";

  // Leaves half of the safety pool free, which counts as low memory although small blocks would
  // still fit.
  SetHeapBudget(HeapUsed() + kSafetyPoolSize / 2);
  ASSERT_TRUE(app.LowMemory());
  auto refused = app.ValidView(std::make_unique<TDialog>(TRect(0, 0, 40, 10), "D"));
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(app.outOfMemory, 1);
  // No input is queued, so this returns because the dialog is refused before it runs. The refusal
  // is reported a second time.
  EXPECT_EQ(app.ExecuteDialog(std::make_unique<TDialog>(TRect(0, 0, 40, 10), "D"), nullptr),
            cmCancel);
  EXPECT_EQ(app.outOfMemory, 2);
}

// Events as the drivers make them from raw input.
std::vector<TEvent> Drain(HeadlessInput& in, int count) {
  std::vector<TEvent> out;
  for (int i = 0; i < count; ++i) {
    TEvent e;
    TEventDriver::Get(e, -1);
    out.push_back(e);
  }
  EXPECT_TRUE(in.Empty());
  return out;
}

TEST(TuiEvents, DoubleClicksAreTwoPressesOnOneCellWithinTheInterval) {
  struct Case {
    const char* what;
    int secondX;
    int pause;
    std::uint8_t button;
    bool doubleClick;
  };
  const Case cases[] = {
      {"same cell at once", 5, 50, mbLeftButton, true},
      {"same cell, just in time", 5, TEventDriver::kDoubleClickMs - 5, mbLeftButton, true},
      {"same cell too late", 5, TEventDriver::kDoubleClickMs + 50, mbLeftButton, false},
      {"another cell", 6, 50, mbLeftButton, false},
      {"another button", 5, 50, mbRightButton, false},
  };
  for (const auto& c : cases) {
    ScriptedTerminal term(80, 25);
    TScreen::Init();
    // Forgets the click of the case before, which was on the same cell and could otherwise pair
    // with the first click of this one.
    TEventDriver::Reset();
    term.input.Click(5, 5)
        .Wait(c.pause)
        .Press(c.secondX, 5, c.button)
        .Release(c.secondX, 5, c.button);
    // Two clicks make four events: press, release, press, release. The second press is therefore
    // ev[2].
    auto ev = Drain(term.input, 4);
    EXPECT_EQ(ev[0].what, evMouseDown) << c.what;
    EXPECT_FALSE(ev[0].mouse.doubleClick) << c.what;
    EXPECT_EQ(ev[2].what, evMouseDown) << c.what;
    EXPECT_EQ(ev[2].mouse.doubleClick, c.doubleClick) << c.what;
    // The double click is reported twice, as a field and as a bit in the flags, and both must
    // agree.
    EXPECT_EQ((ev[2].mouse.eventFlags & meDoubleClick) != 0, c.doubleClick) << c.what;
    EXPECT_EQ(ev[2].mouse.buttons, c.button) << c.what;
    EXPECT_EQ(ev[3].what, evMouseUp) << c.what;
    // A release reports the buttons still held, and none is.
    EXPECT_EQ(ev[3].mouse.buttons, 0) << c.what;
    TScreen::Done();
  }
}

TEST(TuiEvents, AThirdClickStartsANewPair) {
  ScriptedTerminal term(80, 25);
  TScreen::Init();
  TEventDriver::Reset();
  term.input.Click(1, 1).Click(1, 1).Click(1, 1).Click(1, 1);
  auto ev = Drain(term.input, 8);
  std::vector<bool> dbl;
  for (const auto& e : ev)
    if (e.what == evMouseDown) dbl.push_back(e.mouse.doubleClick);
  // The second press completes a pair, so the third counts as a first press again, although it is
  // just as close in time.
  EXPECT_EQ(dbl, (std::vector<bool>{false, true, false, true}));
  TScreen::Done();
}

TEST(TuiEvents, AHeldButtonRepeatsAndMovesReportTheButtons) {
  ScriptedTerminal term(80, 25);
  TScreen::Init();
  TEventDriver::Reset();
  // The first repeat comes after the delay and three more follow at the interval, which makes four
  // evMouseAuto events. The extra 10 ms keep the last one clear of the edge.
  term.input.Press(3, 3)
      .Wait(TEventDriver::kRepeatDelayMs + 3 * TEventDriver::kRepeatIntervalMs + 10)
      .Move(4, 3)
      .Release(4, 3);
  std::vector<std::uint16_t> whats;
  // Reads up to the release instead of a fixed number of events, because the number of repeats is
  // what is being tested.
  for (;;) {
    TEvent e;
    TEventDriver::Get(e, -1);
    whats.push_back(e.what);
    if (e.what == evMouseMove) {
      EXPECT_EQ(e.mouse.buttons, mbLeftButton);
      EXPECT_EQ(e.mouse.where, TPoint(4, 3));
    }
    if (e.what == evMouseUp) break;
  }
  EXPECT_EQ(whats, (std::vector<std::uint16_t>{evMouseDown, evMouseAuto, evMouseAuto, evMouseAuto,
                                               evMouseAuto, evMouseMove, evMouseUp}));
  EXPECT_EQ(TEventDriver::MouseButtons(), 0);
  TScreen::Done();
}

TEST(TuiKeys, AltCodesAndHotKeys) {
  EXPECT_EQ(GetAltCode('p'), kbAltP);
  EXPECT_EQ(GetAltChar(kbAltX), 'X');
  EXPECT_EQ(GetAltChar(kbF1), 0);
  EXPECT_EQ(HotKey("~P~rojekt"), 'P');
  // A '~' without a partner still marks the letter after it. Text without any gives 0, as the next
  // check shows.
  EXPECT_EQ(HotKey("O~K"), 'K');
  EXPECT_EQ(HotKey("Abbruch"), 0);
  // The two marks take no room on the screen, so the 10 characters count as 8.
  EXPECT_EQ(CStrLen("~F1~ Hilfe"), 8);
}

TEST(TuiProgram, ResizeLaysTheProgramOutAgain) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 10), "Centred");
  d->Options |= ofCentered;
  TDialog* dialog = TProgram::DeskTop->Insert(std::move(d));
  struct Check {
    int w, h;
  };
  auto check = [&](Check c) {
    EXPECT_EQ(app.Size, TPoint(c.w, c.h));
    EXPECT_EQ(TProgram::DeskTop->GetBounds(), TRect(0, 1, c.w, c.h - 1));
    EXPECT_EQ(TProgram::StatusLine->GetBounds(), TRect(0, c.h - 1, c.w, c.h));
    EXPECT_EQ(TProgram::MenuBar->GetBounds(), TRect(0, 0, c.w, 1));
    // In desktop coordinates, where the menu and status lines are already taken off: (30, 9) at
    // 100 x 30 and (20, 6) at 80 x 25.
    EXPECT_EQ(dialog->Origin, TPoint((c.w - 40) / 2, (c.h - 2 - 10) / 2))
        << "a centred dialog stays centred";
    EXPECT_EQ(term.display.Text(0, c.h - 1, 8), " F1 Help");
    EXPECT_EQ(term.display.Cell(c.w - 1, c.h - 2).ch, 0xB0) << "the desktop reaches the new corner";
  };
  term.input.Resize(term.display, 100, 30).Call([&] { check({100, 30}); });
  term.input.Resize(term.display, 80, 25).Call([&] { check({80, 25}); });
  term.input.Key(kbAltX);
  app.Run();
}

class BroadcastCounter : public TView {
 public:
  explicit BroadcastCounter(int* count) : TView(TRect(0, 0, 0, 0)), count_(count) {
    // Lets broadcasts alone through to this view, which takes no part in keys or mouse.
    EventMask = evBroadcast;
  }
  void HandleEvent(TEvent& e) override {
    if (e.what == evBroadcast && e.message.command == cmCommandSetChanged) ++*count_;
  }

 private:
  int* count_;
};

TEST(TuiProgram, ACommandSetChangeIsBroadcastOnceByIdle) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  int count = 0;
  app.Insert(std::make_unique<BroadcastCounter>(&count));
  TCommandSet some{cmOpenFile, cmSaveFile};
  term.input.Call([&] {
    // Still 0, so the change of a command set does not send the broadcast by itself.
    EXPECT_EQ(count, 0);
    TView::DisableCommands(some);
    TView::DisableCommands(some);  // no change the second time
  });
  term.input.Key(kbF5).Call([&] {
    // Two calls lead to one broadcast, sent when the loop next went idle. The F5 gives it the
    // round it needs.
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(TView::CommandEnabled(cmOpenFile));
    EXPECT_TRUE(TView::CommandEnabled(300)) << "commands from 256 on cannot be disabled";
    TView::EnableCommands(some);
  });
  term.input.Key(kbF5).Call([&] { EXPECT_EQ(count, 2); });
  term.input.Key(kbF5).Call([&] { EXPECT_EQ(count, 2) << "nothing changed"; });
  term.input.Key(kbAltX);
  app.Run();
}

TEST(TuiProgram, QueuedCommandsThatAreDisabledAreDropped) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  TView::DisableCommand(cmSaveFile);
  TEvent e;
  e.what = evCommand;
  e.message.command = cmSaveFile;
  app.PutEvent(e);
  e.message.command = cmOpenFile;
  app.PutEvent(e);
  term.input.Key(kbAltX);
  app.Run();
  // The disabled command is dropped without holding up the one queued behind it.
  EXPECT_EQ(app.commands, std::vector<std::uint16_t>{cmOpenFile});
}

}  // namespace
}  // namespace tui
