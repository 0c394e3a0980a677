// The program: the outermost group, covering the screen, with the desktop, the status line and
// the menu bar, the event loop and the command set.
//
// Overview for readers of this folder
// - Construct the application (TApplication or a class derived from it), then Run() it; its
//   destructor restores the terminal. Only one program exists at a time (TProgram::Application).
// - C++ constructors cannot call the overrides of a derived class, so the desktop, status line
//   and menu bar are made by InitViews(), which calls the virtual InitDeskTop, InitStatusLine and
//   InitMenuBar. A derived application that needs them in its own constructor calls
//   InitViews() there first; otherwise Run() does it. Each Init* creates its view, inserts it
//   and sets the static pointer (DeskTop, StatusLine, MenuBar).
// - GetEvent: the pending events of PutEvent first (in order), then keyboard and mouse; when
//   nothing is waiting it calls Idle (again while Idle changed the command set), flushes the
//   screen and waits. Keys and clicks on the status line become its commands before anyone
//   sees them; a queued command that is disabled is dropped.
// - Idle: the status line follows the current help context (GetHelpCtx: the running menu's
//   highlighted item, else the focused view's), and a changed command set is broadcast as
//   cmCommandSetChanged so menus, status line and buttons grey what is disabled.
// - Dialogs: ExecuteDialog(std::make_unique<TMyDialog>(...), &record) checks the view with
//   ValidView (LowMemory -> OutOfMemory), SetData, runs it on the desktop, GetData unless
//   cancelled, and disposes it. ExecView runs a view the caller keeps.
// - Palettes: GetPalette gives the 127-entry standard palette of AppPalette (palette.h); an
//   application overrides it to extend the palette.
// - Code that runs outside the event loop (a long job with a window showing its progress)
//   draws its views as usual and calls TScreen::Flush() to show them; TEventDriver
//   (event_driver.h) reads the keyboard and the mouse buttons directly.
// - Backends: TScreen::Install (screen.h) before construction picks the display and input
//   (tests install the headless backend of headless.h); by default the ncursesw terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "tui/core/group.h"

namespace tui {

class TDeskTop;
class TStatusLine;
class TMenuBar;
class TDialog;

class TProgram : public TGroup {
 public:
  TProgram();
  ~TProgram() override;

  static TProgram* Application;
  static TDeskTop* DeskTop;
  static TStatusLine* StatusLine;
  static TMenuBar* MenuBar;
  static int AppPalette;  // apColor, apBlackWhite or apMonochrome

  // Makes desktop, status line and menu bar (once).
  void InitViews();
  virtual void InitDeskTop();
  virtual void InitStatusLine();
  virtual void InitMenuBar();

  // The event loop, until cmQuit.
  virtual void Run();
  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  virtual void Idle();
  virtual void OutOfMemory();
  const TPalette& GetPalette() const override;
  std::uint16_t GetHelpCtx() override;
  void EventError(TEvent& event) override;

  std::uint16_t ExecuteDialog(std::unique_ptr<TDialog> dialog, void* data);
  // The view when memory is not low and it is Valid(cmValid); otherwise disposes it (calling
  // OutOfMemory for low memory) and gives nullptr.
  template <class V>
  std::unique_ptr<V> ValidView(std::unique_ptr<V> view) {
    if (!view) return view;
    ViewCheck check = CheckView(view.get());
    if (check == ViewCheck::kValid) return view;
    view.reset();  // disposed before the message, so the message box finds the memory
    if (check == ViewCheck::kLowMemory) OutOfMemory();
    return nullptr;
  }
  bool LowMemory();
  // Re-lays the program out for the terminal's current size and redraws everything.
  void ScreenResized();
  // Chooses the palette mode (and markers) and redraws.
  void SetScreenMode(int paletteMode);

 private:
  enum class ViewCheck { kValid, kLowMemory, kInvalid };
  ViewCheck CheckView(TView* view);
  void UpdateCursor();
  bool TakeEvent(TEvent& event, int timeoutMs);

  std::deque<TEvent> pending_;
  bool viewsMade_ = false;
};

}  // namespace tui
