// A program on the framework that shows its controls, for the real-terminal tests.
//   F2  the controls dialog: an input line with history 1, three check boxes, a two-column
//       sorted list box with its scroll bar, a button that opens the file dialog, and a live
//       line with the controls' values; OK shows the dialog's data record on the desktop.
//   F3  the file dialog alone ("*.TXT"); its result is shown on the desktop.
//   F1  the help window on CONTROLS.HLP in the current directory, for the current context.
//   Alt+X ends the program.
#include <cstring>
#include <memory>
#include <string>

#include "dos/cp437.h"
#include "tui/app/application.h"
#include "tui/app/desktop.h"
#include "tui/app/dialog.h"
#include "tui/app/message_box.h"
#include "tui/app/program.h"
#include "tui/app/status_line.h"
#include "tui/backend/keys.h"
#include "tui/controls/button.h"
#include "tui/controls/check_boxes.h"
#include "tui/controls/cluster.h"
#include "tui/controls/history.h"
#include "tui/controls/label.h"
#include "tui/controls/list_viewer.h"
#include "tui/controls/sorted_list_box.h"
#include "tui/curses/curses_terminal.h"
#include "tui/data/dos_stream.h"
#include "tui/data/string_collection.h"
#include "tui/files/file_dialog.h"
#include "tui/help/help_window.h"

using namespace tui;
using namespace dos::literals;

namespace {

// The application handles cmControls and cmFiles, while cmFileButton belongs to the controls
// dialog. With its own number, a cmFiles command that reaches the open dialog does not match the
// branch for its file button.
constexpr std::uint16_t cmControls = 200;
constexpr std::uint16_t cmFiles = 201;
constexpr std::uint16_t cmFileButton = 202;
constexpr std::uint16_t hcControls = 1000;
constexpr std::uint16_t hcFileDialog = 2000;  // the help file has no topic for it

// The words stand here out of alphabetical order, so the sorting seen in the list has to come from
// the collection they are inserted into.
const char* const kWords[] = {
    "ZEBRA",     "APFEL",         "BIRNE",     "KIRSCHE",  "PFLAUME",      "MELONE",
    "ANANAS",    "BANANE",        "DATTEL",    "FEIGE",    "GRANATAPFEL",  "HIMBEERE",
    "INGWER",    "JOHANNISBEERE", "KIWI",      "LIMETTE",  "MANGO",        "NEKTARINE",
    "OLIVE",     "PAPAYA",        "QUITTE",    "ROSINE",   "STACHELBEERE", "TRAUBE",
    "ZITRONE",   "ERDBEERE",      "BROMBEERE", "APRIKOSE", "HOLUNDER",     "WALNUSS",
    "HASELNUSS", "MANDARINE"};

// A one-line text the program sets.
class TInfoLine : public TView {
 public:
  explicit TInfoLine(const TRect& bounds) : TView(bounds) {}
  void SetText(std::string text) {
    text_ = std::move(text);
    DrawView();
  }
  // The row is blanked over the full width first, so a shorter text leaves nothing of a longer one
  // behind it. The text is cut at Size.x; substr accepts a count beyond the end, so short and
  // empty texts need no special case.
  void Draw() override {
    TDrawBuffer b;
    std::uint8_t color = static_cast<std::uint8_t>(GetColor(1));
    b.MoveChar(0, ' ', color, Size.x);
    b.MoveStr(0, std::string_view(text_).substr(0, static_cast<std::size_t>(Size.x)), color);
    WriteLine(0, 0, Size.x, Size.y, b);
  }
  const TPalette& GetPalette() const override {
    static const TPalette palette{6};  // static text of a dialog; the menu colour on the desktop
    return palette;
  }

 private:
  std::string text_;
};

// Needs a running application, because the dialog is executed through TProgram::Application. Both
// the F3 command and the button inside the controls dialog come here.
std::string RunFileDialog() {
  auto dialog = std::make_unique<TFileDialog>("*.TXT", "Datei öffnen"_cp437, "~N~ame",
                                              fdOpenButton | fdHelpButton, 2);
  // Has to be set before the call below, which takes the dialog over and leaves this pointer
  // empty.
  dialog->HelpCtx = hcFileDialog;
  dos::ShortString<79> path("*.TXT");
  // One length byte plus the 79 characters of the path. The record carries the start value "*.TXT"
  // in and the chosen path out; after a cancel it is not read.
  std::uint8_t record[80];
  path.ToRecord(record);
  std::uint16_t result = TProgram::Application->ExecuteDialog(std::move(dialog), record);
  if (result == cmCancel) return "abgebrochen";
  path.FromRecord(record);
  return path.str();
}

// The order of insertion matters: the controls exchange their data in that order, so name, boxes
// and list must match the record struct in TControlsApp::HandleEvent. The pointers kept here only
// observe views that the dialog owns.
class TControlsDialog : public TDialog {
 public:
  TControlsDialog() : TDialog(TRect(0, 0, 60, 22), "Steuerelemente") {
    Options |= ofCentered;
    HelpCtx = hcControls;
    // A limit of 40 characters makes this field 41 bytes in the data record, counting the length
    // byte.
    name_ = Insert(std::make_unique<TInputLine>(TRect(3, 3, 30, 4), 40));
    Insert(std::make_unique<TLabel>(TRect(2, 2, 10, 3), "~N~ame", name_));
    Insert(std::make_unique<THistory>(TRect(30, 3, 33, 4), name_, 1));

    boxes_ = Insert(std::make_unique<TCheckBoxes>(
        TRect(3, 6, 30, 9),
        std::initializer_list<std::string_view>{"~R~ot", "~G~rün"_cp437, "~B~lau"}));
    Insert(std::make_unique<TLabel>(TRect(2, 5, 10, 6), "~F~arben", boxes_));

    // Inserted ahead of the list, whose constructor takes the pointer to it.
    TScrollBar* bar = Insert(std::make_unique<TScrollBar>(TRect(3, 15, 45, 16)));
    list_ = Insert(std::make_unique<TSortedListBox>(TRect(3, 11, 45, 15), 2, bar));
    Insert(std::make_unique<TLabel>(TRect(2, 10, 10, 11), "~L~iste", list_));
    auto words = std::make_unique<TStringCollection>(10, 10);
    for (const char* w : kWords) words->Insert(NewStr(w));
    list_->NewList(std::move(words));

    Insert(std::make_unique<TButton>(TRect(46, 3, 58, 5), "~D~atei...", cmFileButton, bfNormal));
    Insert(std::make_unique<TButton>(TRect(46, 6, 58, 8), "O~K~", cmOK, bfDefault));
    Insert(std::make_unique<TButton>(TRect(46, 9, 58, 11), "Abbruch", cmCancel, bfNormal));
    live_ = Insert(std::make_unique<TInfoLine>(TRect(2, 17, 58, 18)));
    text_ = Insert(std::make_unique<TInfoLine>(TRect(2, 18, 58, 19)));
    path_ = Insert(std::make_unique<TInfoLine>(TRect(2, 19, 58, 20)));
    path_->SetText("Pfad: -");
    SelectNext(false);
    ShowValues();
  }

  void HandleEvent(TEvent& event) override {
    if (event.what == evCommand && event.message.command == cmFileButton) {
      // Clearing the event first means the base class below no longer sees the command. ShowValues
      // then runs after every event, whichever control changed.
      ClearEvent(event);
      path_->SetText("Pfad: " + RunFileDialog());
    }
    TDialog::HandleEvent(event);
    ShowValues();
  }

 private:
  void ShowValues() {
    // Events can arrive while the constructor is still inserting views. These two pointers are set
    // after name_, boxes_ and list_, so testing them covers all five.
    if (!live_ || !text_) return;
    live_->SetText("Wert=" + std::to_string(boxes_->Value) + " Fokus=" +
                   std::to_string(list_->Focused) + " " + list_->GetText(list_->Focused, 20));
    text_->SetText("Text=" + name_->Data + " ");
  }

  TInputLine* name_ = nullptr;
  TCheckBoxes* boxes_ = nullptr;
  TSortedListBox* list_ = nullptr;
  TInfoLine* live_ = nullptr;
  TInfoLine* text_ = nullptr;
  TInfoLine* path_ = nullptr;
};

class TControlsApp : public TApplication {
 public:
  TControlsApp() {
    RegisterHelpFile();
    // Called from this constructor because virtual calls made during the base class's construction
    // would not reach the overrides below. DeskTop is used only after it.
    InitViews();
    TRect r = DeskTop->GetExtent();
    result_ = DeskTop->Insert(std::make_unique<TInfoLine>(TRect(0, 0, r.b.x, 1)));
    result_->SetText("Bereit");
  }

  void InitStatusLine() override {
    TRect r = GetExtent();
    // Keeps just the bottom row: with an extent of 25 rows, a.y becomes 24. The single definition
    // spans contexts 0 to 0xFFFF, so the same keys show inside the dialogs too.
    r.a.y = r.b.y - 1;
    StatusLine = Insert(std::make_unique<TStatusLine>(
        r, NewStatusDef(
               0, 0xFFFF,
               NewStatusKey("~F1~ Hilfe", kbF1, cmHelp,
                            NewStatusKey("~F2~ Dialog", kbF2, cmControls,
                                         NewStatusKey("~F3~ Datei", kbF3, cmFiles,
                                                      NewStatusKey("~Alt+X~ Ende", kbAltX, cmQuit,
                                                                   StdStatusKeys())))))));
  }
  void InitMenuBar() override {}

  const TPalette& GetPalette() const override {
    static const TPalette palette = TProgram::GetPalette().Extended(
        {0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E, 0x1F, 0x9F});
    return palette;
  }

  // Help is caught while events are fetched, not in HandleEvent, so it also works while a modal
  // dialog runs its own loop. With help already open, helpActive_ lets the command pass instead of
  // stacking a second window.
  void GetEvent(TEvent& event) override {
    TApplication::GetEvent(event);
    if (event.what == evCommand && event.message.command == cmHelp && !helpActive_) {
      ShowHelp(GetHelpCtx());
      ClearEvent(event);
    }
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.what != evCommand) return;
    switch (event.message.command) {
      case cmControls: {
        // Must stay packed: the dialog's data has no gaps, 41 + 2 + 2 = 45 bytes. Otherwise a
        // padding byte would push boxes from offset 41 to 42.
        struct {
          std::uint8_t name[41];
          std::uint16_t boxes;
          std::uint16_t focused;
        } __attribute__((packed)) record{};
        // Length byte 5 and five letters, without the closing NUL. The hex escape ends at S; a
        // name starting with A to F would be read as part of it.
        std::memcpy(record.name, "\x05START", 6);
        // One bit per box, so 2 checks the second one, and the first and third together would give
        // 5.
        record.boxes = 2;
        std::uint16_t result = ExecuteDialog(std::make_unique<TControlsDialog>(), &record);
        if (result == cmOK) {
          // The text has no terminator, so its length comes from the first byte.
          std::string name(reinterpret_cast<const char*>(record.name + 1), record.name[0]);
          result_->SetText("OK: Name=" + name + " Farben=" + std::to_string(record.boxes) +
                           " Liste=" + std::to_string(record.focused));
        } else {
          result_->SetText("Dialog abgebrochen");
        }
        ClearEvent(event);
        break;
      }
      case cmFiles:
        result_->SetText("Datei: " + RunFileDialog());
        ClearEvent(event);
        break;
      default:
        break;
    }
  }

 private:
  void ShowHelp(std::uint16_t context) {
    // Set before the message box or the help window runs, since both fetch events through
    // GetEvent. Both branches reach the reset at the end.
    helpActive_ = true;
    auto file =
        std::make_unique<THelpFile>(std::make_unique<TDosStream>("CONTROLS.HLP", stOpenRead));
    if (file->Stream().Status != stOk) {
      MessageBox("Kann Hilfedatei nicht öffnen."_cp437, mfError | mfOKButton);
    } else {
      // The window takes over the file, so the stream's status is checked beforehand. ValidView
      // may return null, and ExecView only borrows the window, which is destroyed when this block
      // ends.
      auto window = ValidView(std::make_unique<THelpWindow>(std::move(file), context));
      if (window) ExecView(window.get());
    }
    helpActive_ = false;
  }

  TInfoLine* result_ = nullptr;
  bool helpActive_ = false;
};

// A stream failure ends the program with the stream's status, as applications do.
void StreamFailed(TStream& stream) { std::exit(256 + stream.Status); }

}  // namespace

int main() {
  // The terminal and the stream error handler are set up before the application, whose constructor
  // already builds the screen.
  tui::UseCursesTerminal();
  SetStreamErrorProc(&StreamFailed);
  TControlsApp app;
  app.Run();
  return 0;
}
