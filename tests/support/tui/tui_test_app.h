// A small application on the headless terminal for the framework's tests: a menu bar and a
// status line of its own, and a record of every command that reached the application.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "support/tui/scripted_terminal.h"
#include "tui/app/application.h"
#include "tui/app/desktop.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_view.h"
#include "tui/app/program.h"
#include "tui/app/status_line.h"
#include "tui/backend/headless.h"
#include "tui/backend/keys.h"
#include "tui/core/commands.h"

namespace test_support {

inline constexpr std::uint16_t cmOpenFile = 100;
inline constexpr std::uint16_t cmSaveFile = 101;
inline constexpr std::uint16_t cmBuild = 102;
inline constexpr std::uint16_t cmAboutBox = 103;
inline constexpr std::uint16_t hcFileMenu = 5000;
inline constexpr std::uint16_t hcOpenFile = 5001;
inline constexpr std::uint16_t hcSaveFile = 5002;
inline constexpr std::uint16_t hcBuild = 5003;
inline constexpr std::uint16_t hcHelpMenu = 5010;
inline constexpr std::uint16_t hcAboutBox = 5011;

class TestStatusLine : public tui::TStatusLine {
 public:
  using tui::TStatusLine::TStatusLine;
  std::string Hint(std::uint16_t helpCtx) override {
    switch (helpCtx) {
      case hcOpenFile:
        return "Opens a file";
      case hcSaveFile:
        return "Saves it";
      case hcBuild:
        return "Builds";
      default:
        return {};
    }
  }
};

class TestApp : public tui::TApplication {
 public:
  void InitMenuBar() override {
    tui::TRect r = GetExtent();
    r.b.y = r.a.y + 1;
    MenuBar = Insert(std::make_unique<tui::TMenuBar>(
        r, tui::NewSubMenu(
               "~F~ile", hcFileMenu,
               tui::NewItem(
                   "~O~pen...", "F3", tui::kbF3, cmOpenFile, hcOpenFile,
                   tui::NewItem("~S~ave", "F2", tui::kbF2, cmSaveFile, hcSaveFile,
                                tui::NewLine(tui::NewItem(
                                    "~B~uild", "F9", tui::kbF9, cmBuild, hcBuild,
                                    tui::NewLine(tui::NewItem("E~x~it", "Alt+X", tui::kbAltX,
                                                              tui::cmQuit, tui::hcNoContext)))))),
               tui::NewSubMenu("~H~elp", hcHelpMenu,
                               tui::NewItem("~A~bout", "", 0, cmAboutBox, hcAboutBox)))));
  }

  void InitStatusLine() override {
    tui::TRect r = GetExtent();
    r.a.y = r.b.y - 1;
    StatusLine = Insert(std::make_unique<TestStatusLine>(
        r,
        tui::NewStatusDef(
            0, 4999,
            tui::NewStatusKey("~F1~ Help", tui::kbF1, tui::cmHelp,
                              tui::NewStatusKey("~F3~ Open", tui::kbF3, cmOpenFile,
                                                tui::NewStatusKey("~F9~ Build", tui::kbF9, cmBuild,
                                                                  tui::StdStatusKeys()))),
            tui::NewStatusDef(
                5000, 0xFFFF,
                tui::NewStatusKey("~F1~ Help", tui::kbF1, tui::cmHelp, tui::StdStatusKeys())))));
  }

  void HandleEvent(tui::TEvent& event) override {
    tui::TApplication::HandleEvent(event);
    if (event.what == tui::evCommand) {
      commands.push_back(event.message.command);
      if (onCommand) onCommand(event.message.command);
      ClearEvent(event);
    }
  }

  std::vector<std::uint16_t> commands;
  std::function<void(std::uint16_t)> onCommand;
};

// An application with its views made: the overrides of a derived class take part only once
// its constructor has run, so the views are made here, last.
template <class App>
class Started : public App {
 public:
  Started() { this->InitViews(); }
};

// Code page 437 bytes of a UTF-8 literal, for comparing screen text.
inline std::string Cp(std::string_view utf8) { return dos::Utf8ToCp437(utf8); }

}  // namespace test_support
