// The file info pane; see file_list.h for the family.
#pragma once

#include <cstdint>
#include <string>

#include "dos/short_string.h"
#include "tui/controls/list_viewer.h"
#include "tui/files/file_collection.h"
#include "tui/files/file_list.h"

namespace tui {

class TFileInfoPane : public TView {
 public:
  explicit TFileInfoPane(const TRect& bounds);

  TSearchRec FileBlock{};

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
};

}  // namespace tui
