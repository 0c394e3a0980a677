// The history window; see history.h for the family.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/app/window.h"
#include "tui/controls/history.h"
#include "tui/controls/history_viewer.h"
#include "tui/controls/list_viewer.h"

namespace tui {

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, std::uint8_t historyId);

  // The focused entry.
  std::string GetSelection();
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;

 private:
  THistoryViewer* viewer_;  // owned by this window (inserted into it)
};

}  // namespace tui
