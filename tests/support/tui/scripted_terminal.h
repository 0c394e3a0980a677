// The headless terminal for tests that script their input.
#pragma once

#include <gtest/gtest.h>

#include "tui/backend/headless.h"

namespace test_support {

// Checks at the end that the program used the whole script, so a check placed in the script
// (Call) cannot be skipped unnoticed, and input meant for a dialog that never opened shows.
class ScriptedTerminal : public tui::HeadlessTerminal {
 public:
  using tui::HeadlessTerminal::HeadlessTerminal;
  ~ScriptedTerminal() { EXPECT_TRUE(input.Empty()) << "the program ended before the script did"; }
};

}  // namespace test_support
