/*
 * Shows the program's state as text that can be read back from the screen. The log and the note
 * keep their latest values in members and redraw at once on each change, so the screen never waits
 * for another event. The log and the palette texts each have a palette of one entry, which colour
 * 1 is looked up in. The dialog's values travel as a flat record whose layout has to agree with
 * the order and length of its input lines.
 */
#include "testapp_views.h"

#include <memory>

#include "dos/cp437.h"
#include "testapp_commands.h"
#include "tui/controls/button.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/core/heap.h"

namespace testapp {

using namespace dos::literals;
using tui::TRect;

// The right edge follows the owner's width. Free memory is read here so that the first drawing
// shows a real figure instead of 0.
TEventLog::TEventLog(const TRect& bounds) : TView(bounds) {
  GrowMode = tui::gfGrowHiX;
  EventMask |= tui::evMouseDown;
  freeMemory_ = tui::MemAvail();
}

const tui::TPalette& TEventLog::GetPalette() const {
  // The menu's normal text colour: plain black on light grey.
  static const tui::TPalette palette{2};
  return palette;
}

// The blank after each value marks its end: a search for "Anzahl: 1 " does not match a count of
// 12.
void TEventLog::Draw() {
  const std::string rows[3] = {
      "Befehl: " + std::to_string(lastCommand_) + " Anzahl: " + std::to_string(commandCount_) +
          " Frei: " + std::to_string(freeMemory_) + " ",
      "Dialog: " + dialogText_ + " Meldung: " + messageText_ + " ",
      "Maus: " + mouseText_ + " ",
  };
  auto color = static_cast<std::uint8_t>(GetColor(1));
  for (int y = 0; y < Size.y; ++y) {
    tui::TDrawBuffer b;
    // Filling the whole row first wipes what a longer earlier text left behind. Rows past the
    // third stay blank, and the check below keeps the index inside the array.
    b.MoveChar(0, ' ', color, Size.x);
    if (y < 3) b.MoveStr(1, rows[y], color);
    WriteLine(0, y, Size.x, 1, b);
  }
}

void TEventLog::HandleEvent(tui::TEvent& event) {
  TView::HandleEvent(event);
  if (event.what != tui::evMouseDown) return;
  // The position is reported relative to the log: with its corner at screen column 0, row 1, a
  // press at 5,2 is shown as 5,1.
  tui::TPoint local = MakeLocal(event.mouse.where);
  mouseText_ = "Tasten " + std::to_string(event.mouse.buttons) + " bei " + std::to_string(local.x) +
               "," + std::to_string(local.y) + (event.mouse.doubleClick ? " doppelt" : " einfach");
  DrawView();
  ClearEvent(event);
}

// The count rises even when the same command comes twice, which is the only visible difference
// between the two.
void TEventLog::RecordCommand(std::uint16_t command) {
  lastCommand_ = command;
  ++commandCount_;
  DrawView();
}

// A result of 10 with the input "Anna/Ort" gives "10 Anna/Ort"; with empty input the number stands
// alone.
void TEventLog::RecordDialog(std::uint16_t result, std::string_view input) {
  dialogText_ = std::to_string(result);
  if (!input.empty()) dialogText_ += " " + std::string(input);
  DrawView();
}

void TEventLog::RecordMessage(std::uint16_t result) {
  messageText_ = std::to_string(result);
  DrawView();
}

// Idle calls this again and again, so an unchanged figure returns without drawing.
void TEventLog::UpdateFreeMemory() {
  std::int32_t now = tui::MemAvail();
  if (now == freeMemory_) return;
  freeMemory_ = now;
  DrawView();
}

// The entry is stored in one byte, so it must not exceed 255. Both the upper and the lower edge
// move with the owner's bottom, which keeps the text on the last row at its old height.
TPaletteText::TPaletteText(const TRect& bounds, std::string_view text, int appEntry)
    : TView(bounds), text_(text), palette_{static_cast<std::uint8_t>(appEntry)} {
  GrowMode = tui::gfGrowLoY | tui::gfGrowHiY;
}

// The palette is a member, not a static as in the log, because each text has its own entry.
const tui::TPalette& TPaletteText::GetPalette() const { return palette_; }

void TPaletteText::Draw() {
  tui::TDrawBuffer b;
  auto color = static_cast<std::uint8_t>(GetColor(1));
  b.MoveChar(0, ' ', color, Size.x);
  b.MoveStr(0, text_, color);
  WriteLine(0, 0, Size.x, Size.y, b);
}

// A context without a case gives an empty hint. The texts are converted to code page 437, like the
// other texts of the views.
std::string TTestStatusLine::Hint(std::uint16_t helpCtx) {
  switch (helpCtx) {
    case hcFileMenu:
      return std::string("Dateibefehle"_cp437);
    case hcOpenFile:
      return std::string("Öffnet eine Datei"_cp437);
    case hcNewThing:
      return std::string("Legt eine neue Datei an"_cp437);
    case hcLocked:
      return std::string("Ein gesperrter Befehl"_cp437);
    case hcMore:
      return std::string("Weitere Befehle"_cp437);
    case hcFirstSub:
      return std::string("Der erste Unterpunkt"_cp437);
    case hcSecondSub:
      return std::string("Der zweite Unterpunkt"_cp437);
    case hcQuitItem:
      return std::string("Beendet das Testprogramm"_cp437);
    case hcBoxMenu:
      return std::string("Dialoge und Meldungen"_cp437);
    case hcDialogItem:
      return std::string("Zeigt den Testdialog"_cp437);
    case hcWarning:
      return std::string("Zeigt eine Warnung"_cp437);
    case hcError:
      return std::string("Zeigt einen Fehler"_cp437);
    case hcInfo:
      return std::string("Zeigt eine Information"_cp437);
    case hcConfirm:
      return std::string("Fragt nach einer Bestätigung"_cp437);
    case hcToggleLock:
      return std::string("Sperrt oder entsperrt F4"_cp437);
    case hcTestDialog:
      return std::string("Tab wechselt das Feld"_cp437);
    default:
      return {};
  }
}

// The name starts at byte 0 and the place at byte 21, 42 bytes in all, so the buffer must hold
// kSize bytes. This order has to match the order in which the dialog inserts its input lines.
void TestDialogData::ToRecord(std::uint8_t* record) const {
  name.ToRecord(record);
  place.ToRecord(record + decltype(name)::kRecordSize);
}

void TestDialogData::FromRecord(const std::uint8_t* record) {
  name.FromRecord(record);
  place.FromRecord(record + decltype(name)::kRecordSize);
}

void TNoteText::SetText(std::string_view text) {
  Text = std::string(text);
  DrawView();
}

// Insertion order matters: it sets the Tab order and the order of the fields in the data record.
// Each input line is created before its label because the label needs the pointer to it.
TTestDialog::TTestDialog() : TDialog(TRect(0, 0, 52, 17), "Testdialog"_cp437) {
  Options |= tui::ofCentered;
  HelpCtx = hcTestDialog;
  // The text area is 48 columns wide and three rows high: one row for the centred line, and two
  // for the 67 characters after the carriage return.
  Insert(std::make_unique<tui::TStaticText>(
      TRect(2, 2, 50, 5),
      "\x03Zentrierte Zeile\rUmlaute: äöüß ÄÖÜ, ein Text der am rechten Rand des Feldes "
      "umbricht"_cp437));
  // The limit of 20 characters matches the short strings in TestDialogData; changing one means
  // changing the other.
  auto* name = Insert(std::make_unique<tui::TInputLine>(TRect(14, 6, 36, 7), 20));
  Insert(std::make_unique<tui::TLabel>(TRect(2, 6, 13, 7), "~N~ame:"_cp437, name));
  auto* place = Insert(std::make_unique<tui::TInputLine>(TRect(14, 8, 36, 9), 20));
  Insert(std::make_unique<tui::TLabel>(TRect(2, 8, 13, 9), "~O~rt:"_cp437, place));
  Insert(std::make_unique<tui::TButton>(TRect(2, 11, 14, 13), "~E~ins"_cp437, cmButtonOne,
                                        tui::bfNormal));
  Insert(std::make_unique<tui::TButton>(TRect(16, 11, 26, 13), "O~K~"_cp437, tui::cmOK,
                                        tui::bfDefault));
  Insert(std::make_unique<tui::TButton>(TRect(28, 11, 40, 13), "Abbruch"_cp437, tui::cmCancel,
                                        tui::bfNormal));
  pressed_ = Insert(std::make_unique<TNoteText>(TRect(2, 14, 50, 15), "Gedrückt: -"_cp437));
  // Puts the focus on the name field, whichever control the insertions left current.
  name->Select();
}

// The base class goes first, so only a command it left over is counted here. The second press
// shows "Eins 2"; the count starts again with each new dialog object.
void TTestDialog::HandleEvent(tui::TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.what == tui::evCommand && event.message.command == cmButtonOne) {
    ++pressCount_;
    pressed_->SetText(std::string("Gedrückt: Eins "_cp437) + std::to_string(pressCount_));
    ClearEvent(event);
  }
}

}  // namespace testapp
