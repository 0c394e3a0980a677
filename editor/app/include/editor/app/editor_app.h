// The editor's application object: menu bar, status line, free-memory display, help window,
// information box, and the project commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "tui/app/application.h"
#include "tui/app/menu.h"
#include "tui/app/program.h"

namespace tui {
class TStream;
}

namespace editor {

class TFreeMemView;

// True while a help window is being opened or shown: a second one is never opened.
extern bool HelpActive;

// The framework's stream-error procedure: restores the terminal, writes "Fehler: " and the
// text of the stream's status to standard output and ends the program with the status as a
// byte (255 for -1 down to 250 for -6).
[[noreturn]] void ReportStreamError(tui::TStream& stream);
// The text for a stream status, empty for one that is not a failure.
std::string_view StreamErrorText(int status);

// Sets the key text of "Projekt ~b~earbeiten..." in the "~P~rojekt" menu of a menu bar's
// menu to the file name of path; changes nothing when either item is missing.
void UpdateProjectMenu(tui::TMenu* menuBarMenu, std::string_view path);

// The palette of 137 entries for a palette mode: the standard 127 and the entries of the
// help window and the build window.
const tui::TPalette& EditorPalette(int mode);

// The name of the help file, looked up in the current directory.
inline constexpr std::string_view kHelpFileName = "ZELMHLP2.HLP";

namespace detail {
// Limits the heap and installs the stream-error procedure and the stream types. A base of
// TEditorApp placed before TApplication, so that this happens before the framework starts.
struct PlatformSetup {
  PlatformSetup();
};
}  // namespace detail

class TEditorApp : private detail::PlatformSetup, public tui::TApplication {
 public:
  TEditorApp();
  ~TEditorApp() override;

  // The free-memory display; inserted into the application, which owns it.
  TFreeMemView* Heap = nullptr;

  void InitMenuBar() override;
  void InitStatusLine() override;
  void GetEvent(tui::TEvent& event) override;
  void HandleEvent(tui::TEvent& event) override;
  void Idle() override;
  void OutOfMemory() override;
  const tui::TPalette& GetPalette() const override;

  // The project commands.
  void NewProject();
  void OpenProject();
  void EditProject();
  void CloseProject();
  void BuildProject();
  void UpdateProjectMenu(std::string_view path);

  // Shows the help window on a context; false when the help file could not be opened.
  bool ShowHelp(std::uint16_t helpCtx);
  void ShowAbout();
};

}  // namespace editor
