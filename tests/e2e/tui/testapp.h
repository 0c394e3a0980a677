#pragma once
// The framework's test program: a menu bar, a status line with hints, a dialog, message
// boxes, its own palette entries, and an event log that shows what reached it.

#include <cstdint>

#include "testapp_views.h"
#include "tui/app/application.h"
#include "tui/app/program.h"

namespace testapp {

struct AppOptions {
  // Drops every mouse press that is not the left button alone, as an application's
  // GetEvent may do.
  bool ignoreRightClicks = false;
};

class TTestApp : public tui::TApplication {
 public:
  explicit TTestApp(const AppOptions& options);

  void InitMenuBar() override;
  void InitStatusLine() override;
  void GetEvent(tui::TEvent& event) override;
  void HandleEvent(tui::TEvent& event) override;
  void Idle() override;
  const tui::TPalette& GetPalette() const override;

 private:
  void RunDialog();
  void ShowMessage(std::uint16_t command);

  AppOptions options_;
  TEventLog* log_ = nullptr;  // owned by the desktop
  TestDialogData dialogData_;
};

}  // namespace testapp
