#pragma once

#include <cstdint>
#include <string_view>

#include "tui/app/dialog.h"
#include "tui/controls/input_line.h"
#include "tui/files/dos_path.h"
#include "tui/files/file_list.h"

namespace tui {

// The name line: it shows the focused entry while the list has the focus (a directory with
// the dialog's wildcard behind it).
class TFileInputLine : public TInputLine {
 public:
  TFileInputLine(const TRect& bounds, int aMaxLen);
  void HandleEvent(TEvent& event) override;
};

}  // namespace tui
