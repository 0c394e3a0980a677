/*
 * Root of the view tree and source of its events. Run inserts the desktop, status line and menu
 * bar, draws them and enters the modal loop. GetEvent serves posted events first and otherwise
 * asks TakeEvent, which polls for input, does idle work, brings the screen up to date and only
 * then waits. The static pointers to the program and its main views are shared state that the
 * destructor clears.
 */
#include "tui/app/program.h"

#include <cstdint>

#include "core/draw_internal.h"
#include "tui/app/application.h"
#include "tui/app/desktop.h"
#include "tui/app/dialog.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_view.h"
#include "tui/app/status_line.h"
#include "tui/backend/keys.h"
#include "tui/core/event_driver.h"
#include "tui/core/heap.h"
#include "tui/core/screen.h"

namespace tui {

TProgram* TProgram::Application = nullptr;
TDeskTop* TProgram::DeskTop = nullptr;
TStatusLine* TProgram::StatusLine = nullptr;
TMenuBar* TProgram::MenuBar = nullptr;
int TProgram::AppPalette = apColor;

namespace {

// Idle passes in a row while Idle keeps changing the command set, before the loop waits.
constexpr int kMaxIdlePasses = 4;

TCommandSet StartCommands() {
  TCommandSet s;
  for (int c = 0; c < 256; ++c) s.EnableCmd(static_cast<std::uint16_t>(c));
  s.DisableCmd(TCommandSet{cmZoom, cmClose, cmResize, cmNext, cmPrev});
  return s;
}

}  // namespace

TProgram::TProgram() : TGroup(TRect(0, 0, 0, 0)) {
  Application = this;
  TScreen::Init();
  TEventDriver::Reset();
  TPoint size = TScreen::Size();
  SetBounds(TRect(0, 0, size.x, size.y));
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  SetCommands(StartCommands());
  // Cleared after SetCommands, so that the first Idle does not announce the starting set as a
  // change.
  CommandSetChanged = false;
  TheTopView = nullptr;
  detail::SetScreenRoot(this);
  AppPalette = TScreen::PaletteMode();
  ShowMarkers = AppPalette != apColor;
}

TProgram::~TProgram() {
  // The views go first, while the screen still exists; then the terminal is restored.
  while (SubViewCount() > 0) {
    // Detach hands over ownership and the reset destroys the view at once, so each round removes
    // one view.
    TView* last = Last();
    std::unique_ptr<TView> owned = Detach(last);
    owned.reset();
  }
  DeskTop = nullptr;
  StatusLine = nullptr;
  MenuBar = nullptr;
  TheTopView = nullptr;
  detail::SetScreenRoot(nullptr);
  // A program constructed later has put itself here, and its pointer must survive.
  if (Application == this) Application = nullptr;
  TEventDriver::Reset();
  TScreen::Done();
}

void TProgram::InitViews() {
  if (viewsMade_) return;
  viewsMade_ = true;
  InitDeskTop();
  InitStatusLine();
  InitMenuBar();
}

void TProgram::InitDeskTop() {
  // On a screen of 25 rows this gives rows 1 to 23, leaving row 0 to the menu bar and row 24 to
  // the status line.
  TRect r = GetExtent();
  r.a.y += 1;
  r.b.y -= 1;
  DeskTop = Insert(std::make_unique<TDeskTop>(r));
}

void TProgram::InitStatusLine() {
  TRect r = GetExtent();
  r.a.y = r.b.y - 1;
  StatusLine = Insert(std::make_unique<TStatusLine>(r, NewStatusDef(0, 0xFFFF, StdStatusKeys())));
}

void TProgram::InitMenuBar() {
  TRect r = GetExtent();
  r.b.y = r.a.y + 1;
  MenuBar = Insert(std::make_unique<TMenuBar>(r, std::make_unique<TMenu>()));
}

void TProgram::Run() {
  InitViews();
  DrawView();
  Execute();
}

void TProgram::UpdateCursor() {
  detail::UpdateScreenCursor(TheTopView != nullptr ? TheTopView : this);
}

// Returns true with an event in hand. It returns false only when a timeout of zero or more passes
// without one; a negative timeout keeps it looping.
bool TProgram::TakeEvent(TEvent& event, int timeoutMs) {
  for (;;) {
    if (TEventDriver::ResizePending()) {
      TEventDriver::TakeResize();
      ScreenResized();
    }
    // This poll does not wait. While input keeps coming, idle work and the screen flush are put
    // off.
    TEventDriver::Get(event, 0);
    if (event.what != evNothing) return true;
    if (TEventDriver::ResizePending()) continue;
    // The broadcast sent by Idle can make views change the command set again, so Idle repeats
    // until the set settles. The limit keeps handlers that go on changing it from blocking input,
    // and a posted event ends the passes early.
    for (int pass = 0; pass < kMaxIdlePasses; ++pass) {
      Idle();
      if (!pending_.empty() || !CommandSetChanged) break;
    }
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
      return true;
    }
    // Cursor and screen are updated just before the wait, so the user sees the result of all work
    // done so far.
    UpdateCursor();
    TScreen::Flush();
    TEventDriver::Get(event, timeoutMs);
    if (event.what != evNothing) return true;
    // A resize that cuts the wait short is not a timeout: the loop goes round to handle it and
    // then waits the full time again.
    if (timeoutMs >= 0 && !TEventDriver::ResizePending()) return false;
  }
}

void TProgram::GetEvent(TEvent& event) {
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
  } else {
    TakeEvent(event, -1);
  }
  // The status line turns its keys and clicks into commands before any view sees them. It takes
  // clicks of the left button alone: this happens before an application's own GetEvent can
  // look at the event, so other buttons must not give commands here.
  if (StatusLine != nullptr) {
    if (event.what == evKeyDown ||
        (event.what == evMouseDown && event.mouse.buttons == mbLeftButton &&
         ViewAt(event.mouse.where) == StatusLine))
      StatusLine->HandleEvent(event);
  }
  // A disabled command becomes an empty event, whether it was posted or came from the status line.
  if (event.what == evCommand && !CommandEnabled(event.message.command)) event = TEvent{};
}

void TProgram::PutEvent(const TEvent& event) { pending_.push_back(event); }

void TProgram::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    char c = GetAltChar(event.keyDown.keyCode);
    if (c >= '1' && c <= '9' && DeskTop != nullptr) {
      auto number = static_cast<std::intptr_t>(c - '0');
      // Alt+3 sends the number 3 as the pointer value itself, not as an address to read. A
      // non-null answer means that the key was taken.
      if (Message(DeskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(number)) !=
          nullptr)
        ClearEvent(event);
    }
  }
  // The views come first, so cmQuit ends the loop only if none of them has cleared the event.
  TGroup::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

void TProgram::Idle() {
  if (StatusLine != nullptr) StatusLine->Update();
  if (CommandSetChanged) {
    // Reset before the broadcast, so that a change made by a receiver sets it again and is not
    // lost.
    CommandSetChanged = false;
    Message(this, evBroadcast, cmCommandSetChanged, nullptr);
  }
}

void TProgram::OutOfMemory() {}

const TPalette& TProgram::GetPalette() const { return StandardAppPalette(AppPalette); }

std::uint16_t TProgram::GetHelpCtx() {
  // Without the test against this, the call would recurse endlessly when the program itself is the
  // top view.
  if (TheTopView != nullptr && TheTopView != this) return TheTopView->GetHelpCtx();
  return TGroup::GetHelpCtx();
}

void TProgram::EventError(TEvent&) {}

// Fills the dialog from data before it runs and copies back only if the result is not cmCancel, so
// cancelling leaves the caller's data as it was. The dialog is destroyed on return.
std::uint16_t TProgram::ExecuteDialog(std::unique_ptr<TDialog> dialog, void* data) {
  auto d = ValidView(std::move(dialog));
  if (!d) return cmCancel;
  if (data != nullptr) d->SetData(data);
  TGroup* host = DeskTop != nullptr ? static_cast<TGroup*>(DeskTop) : this;
  std::uint16_t result = host->ExecView(d.get());
  if (result != cmCancel && data != nullptr) d->GetData(data);
  return result;
}

TProgram::ViewCheck TProgram::CheckView(TView* view) {
  if (LowMemory()) return ViewCheck::kLowMemory;
  if (!view->Valid(cmValid)) return ViewCheck::kInvalid;
  return ViewCheck::kValid;
}

bool TProgram::LowMemory() { return tui::LowMemory(); }

void TProgram::ScreenResized() {
  Display* display = TScreen::GetDisplay();
  if (display == nullptr) return;
  TPoint size = display->Size();
  // TScreen takes the new size before the views are laid out and redrawn for it.
  TScreen::Resize(size);
  ChangeBounds(TRect(0, 0, size.x, size.y));
  Message(this, evBroadcast, cmScreenChanged, nullptr);
  DrawView();
}

void TProgram::SetScreenMode(int paletteMode) {
  AppPalette = paletteMode;
  ShowMarkers = paletteMode != apColor;
  DrawView();
}

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

}  // namespace tui
