// The build progress window. It is not run modally: it is inserted into the desktop and the
// build runs without the event loop until the closing key wait is over.
#include "editor/app/build_window.h"

#include <functional>
#include <memory>
#include <string>

#include "container/utility.h"
#include "dos/cp437.h"
#include "editor/app/build_output.h"
#include "editor/app/project_state.h"
#include "project/build/build_steps.h"
#include "tui/app/desktop.h"
#include "tui/app/program.h"
#include "tui/core/event_driver.h"
#include "tui/core/screen.h"

namespace editor {

using namespace dos::literals;

namespace {

// The colour is set before inserting: insertion draws the view.
std::unique_ptr<TColorText> ColoredText(const tui::TRect& bounds, std::string_view text,
                                        std::uint8_t colorIndex) {
  auto view = std::make_unique<TColorText>(bounds, text);
  view->ColorIndex = colorIndex;
  return view;
}

constexpr int kWidth = 60;
constexpr int kHeight = 20;
constexpr std::uint8_t kRegionAttr = 0x70;
constexpr int kResultRow = 18;

// Reads the keyboard and mouse directly: keys typed and clicks made while the commands ran
// must not end the wait, and only one key is taken. A click can come and go between two
// looks at the button state, so a press seen as an event counts as well. A resize of the
// terminal is laid out at once (onResize), so the window does not sit garbled until the key.
void WaitForKeyOrButton(const std::function<void()>& onResize) {
  tui::TEventDriver::FlushKeys();
  tui::TEvent event;
  do tui::TEventDriver::Get(event, 0);
  while (event.what != tui::evNothing);
  tui::TEventDriver::SetMouseButtons(0);
  for (;;) {
    if (tui::TEventDriver::ResizePending()) {
      tui::TEventDriver::TakeResize();
      onResize();
    }
    if (tui::TEventDriver::KeyWaiting()) {
      tui::TEventDriver::GetKeyEvent(event);
      break;
    }
    if (tui::TEventDriver::MouseButtons() != 0) break;
    tui::TEventDriver::Get(event, -1);
    if (event.what == tui::evKeyDown || event.what == tui::evMouseDown) break;
  }
  tui::TEventDriver::SetMouseButtons(0);
}

// The window's place on the desktop: centred, in 16-bit arithmetic (a desktop narrower than
// the window puts it partly off the left edge, as the division truncates toward zero).
tui::TPoint CentreOn(const tui::TDeskTop* desktop) {
  return {static_cast<std::int16_t>((desktop->Size.x - kWidth) / 2),
          static_cast<std::int16_t>((desktop->Size.y - kHeight) / 2)};
}

}  // namespace

TBuildDialog::TBuildDialog(const tui::TRect& bounds, std::string_view title)
    : TDialog(bounds, title) {}

const tui::TPalette& TBuildDialog::GetPalette() const {
  static const tui::TPalette palette = [] {
    std::vector<std::uint8_t> entries;
    for (std::uint8_t i = 32; i <= 63; ++i) entries.push_back(i);
    entries.push_back(136);
    entries.push_back(137);
    return tui::TPalette(std::move(entries));
  }();
  return palette;
}

TColorText::TColorText(const tui::TRect& bounds, std::string_view text)
    : TStaticText(bounds, text) {}

const tui::TPalette& TColorText::GetPalette() const {
  static const tui::TPalette palette{6, 33, 34};
  return palette;
}

void TColorText::Draw() {
  const std::uint8_t index = ColorIndex >= 1 && ColorIndex <= 3 ? ColorIndex : 1;
  DrawText(static_cast<std::uint8_t>(GetColor(index) & 0xFF));
}

dos::String255 BuildingText(const project::ProjectDescription& desc) {
  dos::String255 text = "Erstelle: ";
  text += ShortenPath(container::DirPart(desc.Dir), kWidth - 16);
  text += container::NamePart(desc.Proj);
  text += container::ExtPart(desc.Proj);
  return text;
}

int RunBuildWindow(const project::ProjectDescription& desc, const ConcatStep& concat) {
  auto dialog =
      std::make_unique<TBuildDialog>(tui::TRect(0, 0, kWidth, kHeight), "Projekt erstellen"_cp437);
  dialog->Flags = 0;
  tui::TDeskTop* desktop = tui::TProgram::DeskTop;
  const tui::TPoint centre = CentreOn(desktop);
  const int x = centre.x, y = centre.y;
  dialog->MoveTo(x, y);

  // One row: a longer line shows its first 54 characters. Given whole, the static text would
  // wrap at the blank after "Erstelle:" and hide the path on a row that is not there.
  const std::string building(std::string_view(BuildingText(desc)));
  dialog->Insert(std::make_unique<tui::TStaticText>(tui::TRect(3, 2, 57, 3),
                                                    std::string_view(building).substr(0, 54)));
  std::string working(1, tui::kCenterChar);
  working += "Erstelle ...";
  dialog->Insert(ColoredText(tui::TRect(1, kResultRow, kWidth - 1, kResultRow + 1), working, 2));

  // The region is given in desktop coordinates and taken as screen coordinates, which puts it
  // one row above where the same numbers lie in the window: rows 4 to 17 of the window, clear
  // of the "Erstelle: " line and of the result row.
  const int left = x + 3, top = y + 5, right = x + kWidth - 4, bottom = y + kHeight - 2;
  const tui::TPoint windowOnScreen = desktop->MakeGlobal({x, y});
  dialog->Insert(std::make_unique<TOutputView>(
      tui::TRect(left - windowOnScreen.x, top - windowOnScreen.y, right + 1 - windowOnScreen.x,
                 bottom + 1 - windowOnScreen.y)));

  TBuildDialog* shown = desktop->Insert(std::move(dialog));
  tui::TScreen::SetCursor({0, 0}, tui::CursorShape::kHidden);
  tui::TScreen::Flush();

  int result = 0;
  {
    // Also a failure that ends the program mid-build leaves no confinement behind for a
    // later build: the scope removes it on every way out.
    OutputConfinement confinement(left, top, right, bottom, kRegionAttr);
    result = concat();
  }

  const std::string_view m1 =
      result == 0 ? "Erfolgreich erstellt: "_cp437 : "Erstellung fehlgeschlagen: "_cp437;
  const std::string_view m2 = "Taste drücken"_cp437;
  const int len1 = static_cast<int>(m1.size()), len2 = static_cast<int>(m2.size());
  const int x0 = (kWidth - len1 - len2) / 2;
  shown->Insert(ColoredText(tui::TRect(x0, kResultRow, x0 + len1, kResultRow + 1), m1, 2));
  shown->Insert(
      ColoredText(tui::TRect(x0 + len1, kResultRow, x0 + len1 + len2, kResultRow + 1), m2, 3));
  tui::TScreen::Flush();

  WaitForKeyOrButton([&] {
    tui::TProgram::Application->ScreenResized();
    const tui::TPoint moved = CentreOn(desktop);
    shown->MoveTo(moved.x, moved.y);
    tui::TScreen::SetCursor({0, 0}, tui::CursorShape::kHidden);
    tui::TScreen::Flush();
  });

  // Deleting hands the dialog back; it is disposed with everything inserted into it here.
  desktop->Delete(shown);
  tui::TScreen::Flush();
  return result;
}

void BuildScript(std::string_view scriptPath) {
  project::BuildScript(
      scriptPath, [](const project::ProjectDescription& desc, const project::BuildChain& chain) {
        return RunBuildWindow(desc, [&chain] { return chain(ConfinedOutput); });
      });
}

}  // namespace editor
