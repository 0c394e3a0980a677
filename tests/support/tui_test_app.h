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
#include "scripted_terminal.h"
#include "tui/app/application.h"
#include "tui/app/desktop.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_view.h"
#include "tui/app/program.h"
#include "tui/app/status_line.h"
#include "tui/backend/headless.h"
#include "tui/backend/keys.h"
#include "tui/core/commands.h"

namespace tui::testing {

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

class TestStatusLine : public TStatusLine {
 public:
  using TStatusLine::TStatusLine;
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

class TestApp : public TApplication {
 public:
  void InitMenuBar() override {
    TRect r = GetExtent();
    r.b.y = r.a.y + 1;
    MenuBar = Insert(std::make_unique<TMenuBar>(
        r, NewSubMenu("~F~ile", hcFileMenu,
                      NewItem("~O~pen...", "F3", kbF3, cmOpenFile, hcOpenFile,
                              NewItem("~S~ave", "F2", kbF2, cmSaveFile, hcSaveFile,
                                      NewLine(NewItem("~B~uild", "F9", kbF9, cmBuild, hcBuild,
                                                      NewLine(NewItem("E~x~it", "Alt+X", kbAltX,
                                                                      cmQuit, hcNoContext)))))),
                      NewSubMenu("~H~elp", hcHelpMenu,
                                 NewItem("~A~bout", "", 0, cmAboutBox, hcAboutBox)))));
  }

  void InitStatusLine() override {
    TRect r = GetExtent();
    r.a.y = r.b.y - 1;
    StatusLine = Insert(std::make_unique<TestStatusLine>(
        r,
        NewStatusDef(
            0, 4999,
            NewStatusKey("~F1~ Help", kbF1, cmHelp,
                         NewStatusKey("~F3~ Open", kbF3, cmOpenFile,
                                      NewStatusKey("~F9~ Build", kbF9, cmBuild, StdStatusKeys()))),
            NewStatusDef(5000, 0xFFFF, NewStatusKey("~F1~ Help", kbF1, cmHelp, StdStatusKeys())))));
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.what == evCommand) {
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

}  // namespace tui::testing
