/*
 * The script is queued before Run starts: a callback checks the drawn screen, then Alt-X ends the
 * loop without the app having recorded a command.
 */
#include "support/tui/tui_test_app.h"

namespace tui {

using namespace test_support;
namespace {

TEST(TuiSmoke, StartsDrawsAndQuits) {
  ScriptedTerminal term(80, 25);
  Started<TestApp> app;
  term.input.Call([&] {
    EXPECT_EQ(term.display.Text(0, 0, 14), "  File  Help  ");
    EXPECT_EQ(term.display.Text(0, 24, 10), " F1 Help  ");
    EXPECT_EQ(term.display.Cell(5, 10).ch, 0xB0);
  });
  term.input.Key(kbAltX);
  app.Run();
  EXPECT_EQ(app.commands, std::vector<std::uint16_t>{});
}

}  // namespace
}  // namespace tui
