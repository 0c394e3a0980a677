/*
 * Runs the dialog for choosing a file: an input line, a list of the directory, buttons and an info
 * pane. Directory and WildCard say what the list shows, and the typed name is completed from
 * Directory. When a command is to accept the dialog, Valid asks TakeName, which either accepts a
 * file name or uses the input to move to another directory or wildcard and keeps the dialog open.
 * In the other direction, the entry focused in the list is broadcast to the input line, which
 * shows its name.
 */
#include "tui/files/file_dialog.h"

#include <algorithm>

#include "dos/dos_search.h"
#include "tui/app/message_box.h"
#include "tui/controls/button.h"
#include "tui/controls/history.h"
#include "tui/controls/label.h"
#include "tui/controls/scroll_bar.h"
#include "tui/files/file_info_pane.h"
#include "tui/files/file_input_line.h"

namespace tui {
namespace {

// A drive alone is enough: "C:NAME" counts too, and FExpand has to complete it.
bool IsAbsolute(std::string_view name) {
  return (name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '\\');
}

// True when the DOS path names an existing directory.
bool IsDirectory(std::string_view path) {
  std::string_view p = path;
  // The search wants the entry's own name, so "C:\DOS\" is looked up as "C:\DOS". The backslash of
  // a root stays, for the test below.
  if (p.size() > 3 && p.back() == '\\') p.remove_suffix(1);
  if (p.size() == 3 && p[1] == ':' && p[2] == '\\') return true;  // a root
  if (p.size() == 2 && p[1] == ':') return false;
  dos::SearchRec rec;
  return dos::FindFirst(
             p, dos::kDirectory | dos::kHidden | dos::kSysFile | dos::kReadOnly | dos::kArchive,
             rec) == 0 &&
         (rec.Attr & dos::kDirectory);
}

// Directory part (up to the last "\" or ":") and the rest, without the 67-character cut of
// FSplit: the dialog's directory may be as long as any path.
PathStr DirOf(std::string_view path) { return PathStr(path.substr(0, dos::DirectoryEnd(path))); }
PathStr NameOf(std::string_view path) { return PathStr(path.substr(dos::DirectoryEnd(path))); }

}  // namespace

// --- TFileInputLine ---

TFileInputLine::TFileInputLine(const TRect& bounds, int aMaxLen) : TInputLine(bounds, aMaxLen) {
  // Without this bit the line would not ask for broadcasts and would miss the focus changes of the
  // list.
  EventMask |= evBroadcast;
}

void TFileInputLine::HandleEvent(TEvent& event) {
  TInputLine::HandleEvent(event);
  // While the line itself is selected the user may be typing, so a change in the list must not
  // overwrite the text.
  if (event.what == evBroadcast && event.message.command == cmFileFocused &&
      !(State & sfSelected) && event.message.infoPtr) {
    const auto* rec = static_cast<const TSearchRec*>(event.message.infoPtr);
    if (rec->Name[0] == 0) return;
    std::string text(rec->NameView());
    // A directory is shown with the wildcard, as in "SUB\*.TXT". Accepting that text makes
    // TakeName change to the directory and keep the wildcard.
    if (rec->Attr & dos::kDirectory) {
      text += '\\';
      if (auto* dialog = dynamic_cast<TFileDialog*>(Owner)) text += dialog->WildCard.view();
    }
    Data.assign(text.substr(0, static_cast<std::size_t>(MaxLen)));
    // Cursor, scrolling and selection may lie beyond the end of the new text, so they go back to
    // the start.
    CurPos = FirstPos = SelStart = SelEnd = 0;
    DrawView();
  }
}

// --- TFileDialog ---

TFileDialog::TFileDialog(std::string_view aWildCard, std::string_view aTitle,
                         std::string_view inputName, std::uint16_t aOptions, std::uint8_t histId)
    : TDialog(TRect(0, 0, 49, 19), aTitle) {
  Options |= ofCentered;
  WildCard = aWildCard;

  // Created before its label and history, which both take the pointer to it.
  FileName = Insert(std::make_unique<TFileInputLine>(TRect(3, 3, 31, 4), 79));
  FileName->Data = std::string(aWildCard.substr(0, 79));
  Insert(std::make_unique<TLabel>(TRect(2, 2, 3 + CStrLen(inputName), 3), inputName, FileName));
  Insert(std::make_unique<THistory>(TRect(31, 3, 34, 4), FileName, histId));

  TScrollBar* bar = Insert(std::make_unique<TScrollBar>(TRect(3, 14, 34, 15)));
  FileList = Insert(std::make_unique<TFileList>(TRect(3, 6, 34, 14), bar));
  Insert(std::make_unique<TLabel>(TRect(2, 5, 8, 6), "~F~iles", FileList));

  // The buttons the caller asked for, from the top; the first one is the default.
  int y = 3;
  bool first = true;
  auto button = [&](std::string_view title, std::uint16_t command) {
    Insert(std::make_unique<TButton>(TRect(35, y, 46, y + 2), title, command,
                                     first ? bfDefault : bfNormal));
    first = false;
    // Two rows for the button and one blank row.
    y += 3;
  };
  if (aOptions & fdOpenButton) button("~O~pen", cmFileOpen);
  if (aOptions & fdOKButton) button("O~K~", cmFileOpen);
  if (aOptions & fdReplaceButton) button("~R~eplace", cmFileReplace);
  if (aOptions & fdClearButton) button("~C~lear", cmFileClear);
  // Cancel has no hot key: Alt+C and a typed c stay free for the caller's own controls.
  button("Cancel", cmCancel);
  if (aOptions & fdHelpButton) button("~H~elp", cmHelp);

  Insert(std::make_unique<TFileInfoPane>(TRect(1, 16, 48, 18)));
  SelectNext(false);

  // Expanding "*" gives the current directory with "*" behind it; DirOf cuts that off and leaves
  // the closing backslash.
  Directory = DirOf(FExpand("*").view());
  if (!(aOptions & fdNoLoadDir)) ReadDirectory();
}

// Directory and WildCard are simply joined, so Directory has to end with its backslash wherever it
// is set.
void TFileDialog::ReadDirectory() {
  PathStr path(Directory.view());
  path += WildCard.view();
  FileList->ReadDirectory(path.view());
}

// A relative name belongs to the directory the dialog shows, not to the current directory of the
// process.
PathStr TFileDialog::GetFileName() const {
  std::string_view typed = FileName->Data;
  PathStr combined;
  if (IsAbsolute(typed)) {
    combined = typed;
  } else {
    combined = Directory.view();
    combined += typed;
  }
  return FExpand(combined.view());
}

// True only for a name without wildcards that is no directory itself and lies in an existing one.
// The file need not exist; that is for the caller to check.
bool TFileDialog::TakeName() {
  std::string_view typed = FileName->Data;
  if (typed.empty()) return false;
  PathStr full = GetFileName();
  PathStr dir = DirOf(full.view());
  // Wildcards come first: IsDirectory searches for its path, and a pattern could match some
  // directory there.
  if (HasWildcards(full.view())) {
    if (!IsDirectory(dir.view())) {
      MessageBox("Invalid drive or directory.", mfError | mfOKButton);
      FileName->Select();
      return false;
    }
    Directory = dir;
    WildCard = NameOf(full.view());
    ReadDirectory();
    FileName->SetText(WildCard.view());
    DrawView();
    return false;
  }
  if (IsDirectory(full.view())) {
    Directory = full.view();
    // The typed name may come without the closing backslash that ReadDirectory and GetFileName
    // rely on.
    if (Directory.empty() || Directory[Directory.size() - 1] != '\\') Directory += '\\';
    ReadDirectory();
    FileName->SetText(WildCard.view());
    DrawView();
    return false;
  }
  if (!IsDirectory(dir.view())) {
    MessageBox("Invalid drive or directory.", mfError | mfOKButton);
    FileName->Select();
    return false;
  }
  return true;
}

bool TFileDialog::Valid(std::uint16_t command) {
  // Leaving without a choice must work whatever stands in the input line, so the name is not
  // looked at.
  if (command == cmValid || command == cmCancel || command == cmClose)
    return TDialog::Valid(command);
  if (!TDialog::Valid(command)) return false;
  if (command == cmOK || command == cmFileOpen || command == cmFileReplace) {
    if (!TakeName()) return false;
    // Sent only once the name is accepted, so wildcards and changes of directory on the way send
    // no record command.
    Message(this, evBroadcast, cmRecordHistory, nullptr);
    return true;
  }
  return true;
}

void TFileDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmFileOpen:
      case cmFileReplace:
      case cmFileClear:
        if (State & sfModal) EndModal(event.message.command);
        // Cleared also when the dialog is not modal, so these commands do not reach TDialog or go
        // further.
        ClearEvent(event);
        return;
      default:
        break;
    }
  }
  TDialog::HandleEvent(event);
}

void TFileDialog::GetData(void* record) {
  PathStr path = GetFileName();
  path.ToRecord(static_cast<std::uint8_t*>(record));
}

void TFileDialog::SetData(const void* record) {
  PathStr text;
  text.FromRecord(static_cast<const std::uint8_t*>(record));
  // An empty record keeps the wildcard and the list from the constructor.
  if (text.empty()) return;
  FileName->SetText(text.view());
  if (HasWildcards(text.view())) {
    // GetFileName reads the text just put into the line, so a relative wildcard is completed with
    // Directory.
    PathStr full = GetFileName();
    PathStr dir = DirOf(full.view());
    PathStr wild = NameOf(full.view());
    // The directory is read again only when something changed or the list is empty, as after
    // fdNoLoadDir.
    if (dir.view() != Directory.view() || wild.view() != WildCard.view() || FileList->Range == 0) {
      // A directory that does not exist is passed over without a message: the old one stays and
      // only the wildcard is taken.
      if (IsDirectory(dir.view())) Directory = dir.view();
      WildCard = wild;
      ReadDirectory();
      FileName->SetText(WildCard.view());
    }
  }
}

}  // namespace tui
