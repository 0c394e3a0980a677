// The standard file dialog: a name input line with history, the file list of a directory
// (files matching the wildcard, then the directories and ".."), the info pane and the buttons
// the caller asks for, with the English texts of the standard dialog. Everything in it is a
// DOS path.
//
// Typing a name and pressing Open (or Enter, or double-clicking an entry) opens it: a wildcard
// ("*.TXT", "SUB\*.*") shows that directory with that wildcard, a directory ("SUB", "..",
// "C:\WORK") is entered with the current wildcard, anything else is the chosen file and ends
// the dialog. A name is taken relative to the dialog's directory. The data record is the full
// DOS path of the chosen file, a short string of 79 characters (80 bytes); set, it is the
// wildcard or name to start with.
#pragma once

#include <cstdint>
#include <string_view>

#include "tui/app/dialog.h"
#include "tui/controls/input_line.h"
#include "tui/files/dos_path.h"
#include "tui/files/file_input_line.h"
#include "tui/files/file_list.h"

namespace tui {

// Options of the file dialog.
inline constexpr std::uint16_t fdOKButton = 0x0001;
inline constexpr std::uint16_t fdOpenButton = 0x0002;
inline constexpr std::uint16_t fdReplaceButton = 0x0004;
inline constexpr std::uint16_t fdClearButton = 0x0008;
inline constexpr std::uint16_t fdHelpButton = 0x0010;
inline constexpr std::uint16_t fdNoLoadDir = 0x0100;

class TFileDialog : public TDialog {
 public:
  TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
              std::uint16_t aOptions, std::uint8_t histId);

  // Owned by the dialog (inserted into it).
  TFileInputLine* FileName = nullptr;
  TFileList* FileList = nullptr;
  PathStr WildCard;   // name and extension part, e.g. "*.SCT"
  PathStr Directory;  // full DOS path ending in "\"

  // The full DOS path of the name in the line.
  PathStr GetFileName() const;
  // Reads the dialog's directory with its wildcard into the list.
  void ReadDirectory();

  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;
  std::size_t DataSize() const override { return PathStr::kRecordSize; }
  void GetData(void* record) override;
  void SetData(const void* record) override;

 private:
  // Takes the typed text: true when it names a file to open, false when it changed the shown
  // directory or wildcard (or was refused with a message).
  bool TakeName();
};

}  // namespace tui
