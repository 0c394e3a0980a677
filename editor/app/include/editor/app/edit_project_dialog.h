// "Projekt bearbeiten": which files of the script's directory belong to the current project,
// and whether its container is built encrypted. The dialog loads the script's FILES list when
// it is made and writes the whole script when OK is pressed, closing only once that worked;
// Cancel, Esc and the close box write nothing. It exchanges no data record.
#pragma once

#include <string_view>

#include "project/script/script_writer.h"
#include "tui/app/dialog.h"
#include "tui/controls/check_boxes.h"
#include "tui/controls/cluster.h"
#include "tui/controls/scroll_bar.h"
#include "tui/data/string_collection.h"

namespace editor {

class TProjectDirList;
class TProjectFileList;

class TEditProjectDialog : public tui::TDialog {
 public:
  // Builds the dialog for the script named by ScriptPath, reads its directory and loads the
  // script's files.
  TEditProjectDialog();
  // Frees the project's names.
  ~TEditProjectDialog() override;

  // Set by a cmOK whose save worked, cleared by cmCancel.
  bool Confirmed = false;
  // The views below are inserted into the dialog, which owns them; these only refer to them.
  tui::TScrollBar* DirScrollBar = nullptr;
  TProjectFileList* ProjectList = nullptr;
  tui::TScrollBar* ProjectScrollBar = nullptr;
  tui::TCheckBoxes* EncryptBox = nullptr;
  TProjectDirList* DirList = nullptr;

  void HandleEvent(tui::TEvent& event) override;

  // Puts a name into the project list unless an equal one is there; the selection bar goes
  // to the first entry afterwards.
  void AddFile(std::string_view name);
  // Takes an entry of the project list out and frees it.
  void RemoveFile(tui::PString entry);
  // True when an entry equal to key (byte for byte, case included) is in the project list.
  bool HasFile(tui::PString key) const;

 private:
  enum class Insertion { kInserted, kPresent, kNoRoom };
  tui::TStringCollection* Names() const;
  Insertion InsertName(std::string_view name);
  void ShowFirstEntry();
  // Writes the script; false, after an error box that names the script and the reason, when
  // the script on disk could not be made to match.
  bool Save();
};

// The message for a script that could not be saved, empty for a save that worked.
std::string SaveFailureText(const project::ScriptWriteResult& result, std::string_view scriptPath);

}  // namespace editor
