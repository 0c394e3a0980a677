/*
 * Sets up the test program's screen and turns the commands that reach it into visible entries in
 * the log. An event passes through GetEvent, which may blank it, and then HandleEvent, where the
 * base class has the first turn and any command left over is logged before it is carried out. The
 * dialog and the message boxes run to their end inside that call, and their result is logged
 * afterwards. The log pointer is shared by nearly all of this, so the constructor has to set it
 * before events or idle passes arrive.
 */
#include "testapp.h"

#include <array>
#include <memory>

#include "dos/cp437.h"
#include "testapp_commands.h"
#include "tui/app/desktop.h"
#include "tui/app/menu.h"
#include "tui/app/menu_bar.h"
#include "tui/app/menu_view.h"
#include "tui/app/message_box.h"
#include "tui/backend/keys.h"
#include "tui/core/palette.h"

namespace testapp {

using namespace dos::literals;
using namespace tui;

// InitViews has to come first because the lines after it use DeskTop. It is called from this
// constructor's body, where virtual calls already reach this class's own overrides.
TTestApp::TTestApp(const AppOptions& options) : options_(options) {
  InitViews();
  TRect area = DeskTop->GetExtent();
  log_ = DeskTop->Insert(std::make_unique<TEventLog>(TRect(0, 0, area.b.x, 3)));
  int bottom = area.b.y - 1;
  // End coordinates are exclusive: on a desktop 23 rows high, bottom is 22 and the view covers
  // that row alone. The text's 15 characters fill columns 0 to 14, and column 15 stays free before
  // the next text.
  DeskTop->Insert(std::make_unique<TPaletteText>(TRect(0, bottom, 15, bottom + 1),
                                                 "Blinkender Text"_cp437, kBlinkEntry));
  DeskTop->Insert(std::make_unique<TPaletteText>(TRect(16, bottom, 25, bottom + 1),
                                                 "Warnfarbe"_cp437, kAlertEntry));
  DisableCommand(cmLocked);
  dialogData_.name = "Anna";
  dialogData_.place = "Köln"_cp437;
}

// Each NewItem takes the rest of its chain as last argument, so a menu is nested from its first
// entry inwards. Submenu chains are built beforehand and moved in, which leaves the local
// variables empty.
void TTestApp::InitMenuBar() {
  TRect r = GetExtent();
  r.b.y = r.a.y + 1;
  auto more = NewItem("~E~rster", "", kbNoKey, cmFirstSub, hcFirstSub,
                      NewItem("~Z~weiter", "Strg+F7", kbCtrlF7, cmSecondSub, hcSecondSub));
  auto file =
      NewItem("Ö~f~fnen..."_cp437, "F3", kbF3, cmOpenFile, hcOpenFile,
              NewItem("~N~eu", "", kbNoKey, cmNewThing, hcNewThing,
                      NewLine(NewItem("~G~esperrt", "F4", kbF4, cmLocked, hcLocked,
                                      NewSubMenu("~W~eitere", hcMore, std::move(more),
                                                 NewLine(NewItem("~B~eenden", "Alt+X", kbAltX,
                                                                 cmQuit, hcQuitItem)))))));
  auto boxes = NewItem(
      "~D~ialog...", "F2", kbF2, cmDialog, hcDialogItem,
      NewLine(NewItem(
          "~W~arnung", "", kbNoKey, cmWarningBox, hcWarning,
          NewItem("~F~ehler", "", kbNoKey, cmErrorBox, hcError,
                  NewItem("~I~nformation", "", kbNoKey, cmInfoBox, hcInfo,
                          NewItem("~B~estätigung"_cp437, "", kbNoKey, cmConfirmBox, hcConfirm,
                                  NewLine(NewItem("~S~perre umschalten", "Strg+L", kbCtrlL,
                                                  cmToggleLock, hcToggleLock))))))));
  MenuBar = Insert(std::make_unique<TMenuBar>(
      r,
      std::make_unique<TMenu>(NewSubMenu("~D~atei", hcFileMenu, std::move(file),
                                         NewSubMenu("~M~eldungen", hcBoxMenu, std::move(boxes))))));
}

// The help context picks one of two definitions. The test dialog's context 1020 falls into the
// second range, so F2, F4 and the blank item vanish while it is open. The six blanks have no key
// and can be reached only with the mouse.
void TTestApp::InitStatusLine() {
  TRect r = GetExtent();
  r.a.y = r.b.y - 1;
  StatusLine = Insert(std::make_unique<TTestStatusLine>(
      r,
      NewStatusDef(
          0, 999,
          NewStatusKey(
              "~F1~ Hilfe", kbF1, cmHelp,
              NewStatusKey("~F2~ Dialog", kbF2, cmDialog,
                           NewStatusKey("~F4~ Gesperrt", kbF4, cmLocked,
                                        NewStatusKey("      ", kbNoKey, cmBlankItem,
                                                     NewStatusKey("~Alt+X~ Ende", kbAltX, cmQuit,
                                                                  StdStatusKeys()))))),
          NewStatusDef(1000, 0xFFFF, NewStatusKey("~F1~ Hilfe", kbF1, cmHelp, StdStatusKeys())))));
}

// The palettes are built once and indexed by AppPalette, so their order must match the numeric
// order of the mode constants. The two added attributes must stay in this order too, as they
// become entries 128 and 129.
const TPalette& TTestApp::GetPalette() const {
  static const std::array<TPalette, 3> palettes = {
      StandardAppPalette(apColor).Extended({kBlinkAttr, kAlertAttr}),
      StandardAppPalette(apBlackWhite).Extended({0x8F, 0x70}),
      StandardAppPalette(apMonochrome).Extended({0x8F, 0x70}),
  };
  int mode = AppPalette;
  // A mode outside the three known ones falls back to colour instead of indexing past the array.
  if (mode < apColor || mode > apMonochrome) mode = apColor;
  return palettes[static_cast<std::size_t>(mode)];
}

void TTestApp::GetEvent(TEvent& event) {
  TApplication::GetEvent(event);
  // The buttons are compared for equality, not tested as a bit, so left and right pressed together
  // are dropped as well. Other mouse events pass unchanged.
  if (options_.ignoreRightClicks && event.what == evMouseDown &&
      event.mouse.buttons != mbLeftButton) {
    event.what = evNothing;
  }
}

void TTestApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.what != evCommand) return;
  std::uint16_t command = event.message.command;
  // Logged before the switch, so the new count is already on the screen while a modal dialog or
  // box is still open.
  log_->RecordCommand(command);
  switch (command) {
    case cmDialog:
      RunDialog();
      break;
    case cmWarningBox:
    case cmErrorBox:
    case cmInfoBox:
    case cmConfirmBox:
      ShowMessage(command);
      break;
    case cmToggleLock:
      // The command set itself holds the lock state; there is no second flag to keep in step.
      if (CommandEnabled(cmLocked)) {
        DisableCommand(cmLocked);
      } else {
        EnableCommand(cmLocked);
      }
      break;
    default:
      break;
  }
  // Commands without a case, such as cmOpenFile, end here too: the log entry is their whole
  // effect.
  ClearEvent(event);
}

// The record is filled before the dialog opens and read back unless it was cancelled. Cancelling
// therefore keeps the earlier values, and the log shows those next to the result.
void TTestApp::RunDialog() {
  std::array<std::uint8_t, TestDialogData::kSize> record{};
  dialogData_.ToRecord(record.data());
  std::uint16_t result = ExecuteDialog(std::make_unique<TTestDialog>(), record.data());
  if (result != cmCancel) dialogData_.FromRecord(record.data());
  log_->RecordDialog(
      result, std::string(dialogData_.name.view()) + "/" + std::string(dialogData_.place.view()));
}

void TTestApp::ShowMessage(std::uint16_t command) {
  std::uint16_t result = cmCancel;
  switch (command) {
    case cmWarningBox:
      // The literal is split because a hex escape takes every hex digit that follows: joined, the
      // D of "Dies" would become part of the escape.
      result = MessageBox(
          "\x03"
          "Dies ist eine Warnung."_cp437,
          mfWarning | mfOKButton);
      break;
    case cmErrorBox:
      result = MessageBox(
          "\x03"
          "Dies ist ein Fehler."_cp437,
          mfError | mfOKButton);
      break;
    case cmInfoBox:
      result = MessageBox(
          "\x03"
          "Zur Information."_cp437,
          mfInformation | mfOKButton);
      break;
    default:
      result = MessageBox("\x03Wirklich fortfahren?"_cp437, mfConfirmation | mfYesNoCancel);
      break;
  }
  log_->RecordMessage(result);
}

// Polling here keeps the memory figure current even when no event arrives.
void TTestApp::Idle() {
  TApplication::Idle();
  log_->UpdateFreeMemory();
}

}  // namespace testapp
