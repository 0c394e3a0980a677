// The help window on a help context, and the information box.
#include "tui/help/help_window.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "dos/cp437.h"
#include "editor/app/editor_app.h"
#include "installed_help.h"
#include "tui/app/desktop.h"
#include "tui/app/dialog.h"
#include "tui/app/message_box.h"
#include "tui/app/program.h"
#include "tui/controls/button.h"
#include "tui/controls/static_text.h"
#include "tui/data/dos_stream.h"
#include "tui/data/stream.h"
#include "tui/help/help_file.h"

namespace editor {

using namespace dos::literals;

namespace {

// The message names both places looked at, as host paths: the user must learn where to put
// the file (or that the installation lacks it). A long path takes as many rows as it needs,
// broken only after a '/'.
void ShowNoHelpFile() {
  std::string text = dos::LiteralString("Kann Hilfedatei nicht öffnen."_cp437);
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  text += "\r\rGesucht: ";
  text += tui::KeepTogether(dos::Utf8ToCp437(ec ? std::string(kHelpFileName)
                                                : (here / std::string(kHelpFileName)).string()));
  if (const std::string installed = InstalledHelpPlace(); !installed.empty()) {
    text += "\rund: ";
    text += tui::KeepTogether(dos::Utf8ToCp437(installed));
  }
  // The box's frame, margins and button take 5 of its rows and 5 of its columns.
  constexpr int kWidth = 72;
  constexpr int kChrome = 5;
  int height = std::max(
      11, kChrome + static_cast<int>(tui::WrapStaticText(text, kWidth - kChrome, 1000).size()));
  tui::TRect r(0, 0, kWidth, height);
  if (tui::TProgram::Application != nullptr) {
    const tui::TPoint s = tui::TProgram::Application->Size;
    r.b.y = std::min(r.b.y, s.y);
    r.Move((s.x - r.Width()) / 2, (s.y - r.Height()) / 2);
  }
  tui::MessageBoxRect(r, text, tui::mfError | tui::mfOKButton);
}

}  // namespace

bool TEditorApp::ShowHelp(std::uint16_t helpCtx) {
  if (HelpActive) return false;
  HelpActive = true;
  // A file that does not open only sets the stream's status; a failure while reading an
  // opened file goes to the stream-error procedure and ends the program.
  auto helpFile = std::make_unique<tui::THelpFile>(
      std::make_unique<tui::TDosStream>(kHelpFileName, tui::stOpenRead));
  bool opened = helpFile->Stream().Status == tui::stOk;
  // An installed editor runs in any folder: without a help file there, it shows its own.
  if (!opened) {
    if (const std::string installed = InstalledHelpFile(); !installed.empty()) {
      helpFile = std::make_unique<tui::THelpFile>(
          std::make_unique<tui::TDosStream>(installed, tui::stOpenRead));
      opened = helpFile->Stream().Status == tui::stOk;
    }
  }
  if (!opened) {
    helpFile.reset();
    ShowNoHelpFile();
  } else {
    auto window = ValidView(std::make_unique<tui::THelpWindow>(std::move(helpFile), helpCtx));
    // Above the desktop and the bars, so the help covers whatever asked for it.
    if (window) ExecView(window.get());
  }
  HelpActive = false;
  return opened;
}

namespace {
std::string AboutText() {
  const std::string center(1, tui::kCenterChar);
  std::string text = "\r";
  text += center + "ZELMO-EDITOR\r";
  text += "\r";
  text += center + "Erstellt aus mehreren Dateien \r";
  text += center + "eine Datei.\r";
  text += "\r";
  text += center + "Version 0.1\r";
  text += "\r";
  text += center + dos::LiteralString("(c) Zelmo-Projekt"_cp437);
  return text;
}
}  // namespace

void TEditorApp::ShowAbout() {
  auto dialog =
      std::make_unique<tui::TDialog>(tui::TRect(0, 0, 40, 14), "Infos über ZELMO-EDITOR"_cp437);
  dialog->Options |= tui::ofCentered;
  tui::TRect r = dialog->GetExtent();
  r.Grow(-1, -1);
  r.b.y -= 3;
  dialog->Insert(std::make_unique<tui::TStaticText>(r, AboutText()));
  dialog->Insert(
      std::make_unique<tui::TButton>(tui::TRect(15, 11, 25, 13), "O~K", tui::cmOK, tui::bfDefault));
  auto valid = ValidView(std::move(dialog));
  if (valid) DeskTop->ExecView(valid.get());
}

}  // namespace editor
