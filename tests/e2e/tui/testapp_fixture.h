#pragma once
// Starts the framework's test program in a real terminal emulator, with helpers to read the
// framework's colours back as attribute bytes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/files/scratch_folder.h"
#include "terminal.h"
#include "tui/core/palette.h"

namespace testapp_e2e {

// An entry of the standard colour palette.
inline unsigned char AppColor(int entry) {
  return tui::StandardAppPalette(tui::apColor)[static_cast<std::size_t>(entry)];
}
// An entry of the grey dialog (1-based dialog index).
inline unsigned char GrayDialogColor(int index) {
  return AppColor(tui::kAppGrayDialog - 1 + index);
}

inline std::string Hex(std::optional<unsigned char> attr) {
  if (!attr) return "none";
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[*attr >> 4] + digits[*attr & 15];
}

class TestApp : public ::testing::Test {
 public:
  // Starts the program and waits for its first screen (the event log on the desktop).
  e2e::Terminal& Start(std::vector<std::string> args = {}, int columns = 80, int rows = 25) {
    e2e::LaunchOptions options;
    options.program = TUI_TESTAPP;
    options.args = std::move(args);
    options.workingDir = dir_.Host();
    options.columns = columns;
    options.rows = rows;
    options.extraEnv = extraEnv_;
    term_ = std::make_unique<e2e::Terminal>(options);
    EXPECT_TRUE(term_->Started());
    EXPECT_TRUE(term_->WaitForText("Befehl: 0 Anzahl: 0"));
    return *term_;
  }

  e2e::Terminal& T() { return *term_; }

  // The attribute byte of a cell as the terminal shows it.
  std::optional<unsigned char> Attr(int column, int row) {
    return e2e::TextModeAttribute(term_->CellAt(column, row));
  }
  std::optional<unsigned char> Attr(e2e::CellPos pos) { return Attr(pos.column, pos.row); }

  // Where a text is; fails the test when it is not on the screen.
  e2e::CellPos Where(std::string_view text) {
    std::optional<e2e::CellPos> pos = term_->Find(text);
    EXPECT_TRUE(pos.has_value()) << "\"" << text << "\" not on the screen\n" << term_->Dump();
    return pos.value_or(e2e::CellPos{-1, -1});
  }

  // The log line of the last command, e.g. "Befehl: 110 Anzahl: 1".
  ::testing::AssertionResult WaitForCommand(int command, int count) {
    return term_->WaitForText("Befehl: " + std::to_string(command) +
                              " Anzahl: " + std::to_string(count) + " ");
  }

  // Quits with Alt+X and checks the exit code and the terminal.
  void QuitCleanly() {
    term_->Press("Alt+X");
    e2e::ExitResult result = term_->WaitExit();
    EXPECT_TRUE(result.ExitedWith(0)) << result.Describe() << "\n" << term_->Dump();
    EXPECT_TRUE(term_->Restored());
  }

  // Set before Start.
  std::vector<std::pair<std::string, std::string>> extraEnv_;

 protected:
  test_support::ScratchFolder dir_;
  std::unique_ptr<e2e::Terminal> term_;
};

}  // namespace testapp_e2e
