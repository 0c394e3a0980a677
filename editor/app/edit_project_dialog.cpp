#include "editor/app/edit_project_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "container/utility.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "editor/app/editor_commands.h"
#include "editor/app/project_dir_list.h"
#include "editor/app/project_file_list.h"
#include "editor/app/project_info_pane.h"
#include "editor/app/project_state.h"
#include "project/script/script_reader.h"
#include "tui/app/message_box.h"
#include "tui/controls/button.h"
#include "tui/controls/label.h"
#include "tui/controls/static_text.h"

namespace editor {

using namespace dos::literals;

namespace {

// Why a save failed, in the user's words; the I/O code without a text of its own is named.
std::string FailureReason(int code) {
  switch (code) {
    case 0:
    case dos::kDiskWriteError:
      return dos::LiteralString("Datenträger voll oder Schreibfehler"_cp437);
    case dos::kFileNotFound:
      return "Datei nicht gefunden";
    case dos::kPathNotFound:
      return "Pfad nicht gefunden";
    case dos::kTooManyOpenFiles:
      return "zu viele offene Dateien";
    case dos::kAccessDenied:
      return "Zugriff verweigert";
    default:
      return "Fehler Nr. " + std::to_string(code);
  }
}

}  // namespace

std::string SaveFailureText(const project::ScriptWriteResult& result, std::string_view scriptPath) {
  dos::String255 name(container::NamePart(scriptPath).view());
  name += container::ExtPart(scriptPath).view();
  const std::string file(container::UpperCase(name.view()).view());
  switch (result.status) {
    case project::ScriptWriteStatus::kWritten:
    case project::ScriptWriteStatus::kRemoved:
      return {};
    case project::ScriptWriteStatus::kTooLong:
      return dos::LiteralString("Zu viele Projektdateien: "_cp437) + file +
             " wurde nicht geschrieben.";
    case project::ScriptWriteStatus::kWriteFailed:
      return "Projektdatei " + file + " konnte nicht geschrieben werden (" +
             FailureReason(result.ioCode) + ").";
    case project::ScriptWriteStatus::kRemoveFailed:
      return std::string("Projektdatei ") + file +
             dos::LiteralString(" konnte nicht gelöscht werden ("_cp437) +
             FailureReason(result.ioCode) + ").";
  }
  return {};
}

TEditProjectDialog::TEditProjectDialog()
    : tui::TDialog(tui::TRect(0, 0, 70, 23), "Projekt bearbeiten"_cp437) {
  Options |= tui::ofCentered;
  std::string title = dos::LiteralString("Projektname: "_cp437);
  title += ShortenPath(ScriptPath.view(), 50).view();
  Insert(std::make_unique<tui::TStaticText>(tui::TRect(2, 2, 68, 3), title));

  DirScrollBar = Insert(std::make_unique<tui::TScrollBar>(tui::TRect(3, 13, 34, 14)));
  DirList = Insert(std::make_unique<TProjectDirList>(tui::TRect(3, 5, 34, 13), DirScrollBar));
  Insert(std::make_unique<tui::TLabel>(tui::TRect(2, 4, 34, 5), "~D~ateien"_cp437, DirList));

  ProjectScrollBar = Insert(std::make_unique<tui::TScrollBar>(tui::TRect(36, 13, 67, 14)));
  ProjectList =
      Insert(std::make_unique<TProjectFileList>(tui::TRect(36, 5, 67, 13), 2, ProjectScrollBar));
  Insert(std::make_unique<tui::TLabel>(tui::TRect(35, 4, 67, 5), "P~r~ojektdateien"_cp437,
                                       ProjectList));

  EncryptBox = Insert(std::make_unique<tui::TCheckBoxes>(
      tui::TRect(3, 16, 34, 17),
      std::initializer_list<std::string_view>{"~V~erschlüsseln mit KeyFile"_cp437}));
  // Checked whatever KEY the script holds: the reader accepts only encrypted containers, so
  // a plain one is what the user must ask for each time.
  EncryptBox->Value = 1;
  Insert(std::make_unique<tui::TLabel>(tui::TRect(2, 15, 34, 16), "Verschlüsselung"_cp437,
                                       EncryptBox));

  Insert(std::make_unique<tui::TButton>(tui::TRect(4, 18, 15, 20), "O~K~"_cp437, tui::cmOK,
                                        tui::bfDefault));
  Insert(std::make_unique<tui::TButton>(tui::TRect(16, 18, 27, 20), "Abbruch"_cp437, tui::cmCancel,
                                        tui::bfNormal));
  Insert(std::make_unique<tui::TButton>(tui::TRect(28, 18, 39, 20), "Hilfe"_cp437, tui::cmHelp,
                                        tui::bfNormal));
  Insert(std::make_unique<tui::TButton>(tui::TRect(40, 18, 51, 20), "~A~nfügen"_cp437, cmAddFile,
                                        tui::bfNormal));
  Insert(std::make_unique<tui::TButton>(tui::TRect(52, 18, 63, 20), "~L~öschen"_cp437, cmRemoveFile,
                                        tui::bfNormal));
  Insert(std::make_unique<TProjectInfoPane>(tui::TRect(1, 20, 69, 22)));
  SelectNext(false);

  container::PathString wildcard(container::DirPart(ScriptPath.view()).view());
  wildcard += "*.*";
  DirList->ReadDirectory(wildcard.view());

  ProjectList->NewList(std::make_unique<tui::TStringCollection>(5, 5));
  bool dropped = false;
  project::LoadScriptFiles(ScriptPath.view(), [&](std::string_view name) {
    // An entry with nothing behind its ")" names no file; it must not pass for a full list.
    if (!name.empty() && InsertName(name) == Insertion::kNoRoom) dropped = true;
  });
  ShowFirstEntry();
  if (dropped) tui::MessageBox("Zu viele Dateien."_cp437, tui::mfWarning | tui::mfOKButton);
}

// The script was saved when OK was pressed: a save that fails must find the dialog still
// open, with every file the user added or removed.
TEditProjectDialog::~TEditProjectDialog() { ProjectList->NewList(nullptr); }

tui::TStringCollection* TEditProjectDialog::Names() const {
  return static_cast<tui::TStringCollection*>(ProjectList->List());
}

void TEditProjectDialog::HandleEvent(tui::TEvent& event) {
  if (event.what == tui::evCommand) {
    switch (event.message.command) {
      case cmAddFile:
        if (DirList->Range > 0) {
          const std::string text = DirList->GetText(DirList->Focused, 255);
          // A directory shows as its name with "\": it can never become a project file.
          if (!text.empty() && text.back() != '\\') AddFile(text);
        }
        ClearEvent(event);
        break;
      case cmRemoveFile:
        if (Names() != nullptr && Names()->GetCount() > 0) {
          if (tui::PString entry = Names()->StrAt(ProjectList->Focused)) RemoveFile(entry);
        }
        ClearEvent(event);
        break;
      case tui::cmCancel:
        Confirmed = false;
        break;
      case tui::cmOK:
        // Only a saved script closes the dialog; after a failure the user can free space and
        // press OK again, or cancel.
        Confirmed = Save();
        if (!Confirmed) ClearEvent(event);
        break;
      default:
        break;
    }
  }
  tui::TDialog::HandleEvent(event);
}

TEditProjectDialog::Insertion TEditProjectDialog::InsertName(std::string_view name) {
  tui::TStringCollection* names = Names();
  tui::PString copy = tui::NewStr(name);
  if (copy == nullptr || names == nullptr) {
    tui::DisposeStr(copy);
    return Insertion::kNoRoom;
  }
  if (HasFile(copy)) {
    tui::DisposeStr(copy);
    return Insertion::kPresent;
  }
  if (!names->Insert(copy)) {
    tui::DisposeStr(copy);
    return Insertion::kNoRoom;
  }
  return Insertion::kInserted;
}

void TEditProjectDialog::ShowFirstEntry() {
  ProjectList->SetRange(Names() != nullptr ? Names()->GetCount() : 0);
  if (ProjectList->Range > 0) ProjectList->FocusItem(0);
  ProjectList->DrawView();
}

void TEditProjectDialog::AddFile(std::string_view name) {
  // A full list is worth a word; a copy refused by the memory reserve just is not inserted.
  if (InsertName(name) == Insertion::kNoRoom && Names() != nullptr &&
      Names()->GetCount() >= tui::MaxCollectionSize)
    tui::MessageBox("Zu viele Dateien."_cp437, tui::mfWarning | tui::mfOKButton);
  ShowFirstEntry();
}

void TEditProjectDialog::RemoveFile(tui::PString entry) {
  // Only an entry of the list itself: an equal copy from elsewhere is not the list's to free.
  if (Names() == nullptr || entry == nullptr) return;
  const int index = Names()->IndexOf(entry);
  if (index < 0 || Names()->At(index) != entry) return;
  Names()->AtDelete(index);
  tui::DisposeStr(entry);
  ShowFirstEntry();
}

bool TEditProjectDialog::HasFile(tui::PString key) const {
  tui::TStringCollection* names = Names();
  if (names == nullptr || key == nullptr) return false;
  int index = 0;
  return names->Search(key, index);
}

bool TEditProjectDialog::Save() {
  std::vector<std::string_view> list;
  if (tui::TStringCollection* names = Names()) {
    list.reserve(static_cast<std::size_t>(names->GetCount()));
    for (int i = 0; i < names->GetCount(); ++i) list.push_back(tui::StrView(names->StrAt(i)));
  }
  const project::ScriptWriteResult result =
      project::WriteScript(ScriptPath.view(), list, static_cast<std::int32_t>(EncryptBox->Value));
  // A script that stayed as it was must not look saved.
  const std::string failure = SaveFailureText(result, ScriptPath.view());
  if (failure.empty()) return true;
  tui::MessageBox(failure, tui::mfError | tui::mfOKButton);
  return false;
}

}  // namespace editor
