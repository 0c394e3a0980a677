// Input histories: for each history number a list of the texts entered, kept for the run, the
// most recent first, without duplicates and bounded (the oldest ones drop out).
//
// THistory is the small button at the right of an input line. It records the line's text when
// the line loses the focus or a button is pressed (cmRecordHistory), and opens a window with
// the history on a click or on Down while the line has the focus: over the line and one column
// wider on each side, from the row above it to seven rows below it, kept inside the owner and
// off its bottom frame, with scroll bars on its frame for the entries and for their width.
// Enter or a double click takes the chosen text into the line, Esc or a click outside leaves
// the line as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/app/window.h"
#include "tui/controls/list_viewer.h"

namespace tui {

class TInputLine;

inline constexpr int kHistoryMaxEntries = 20;

void HistoryAdd(std::uint8_t id, std::string_view text);
int HistoryCount(std::uint8_t id);
// The entry at index (0 = the most recent), empty outside.
std::string HistoryStr(std::uint8_t id, int index);
void ClearHistory();

class THistory : public TView {
 public:
  // The link is a sibling in the same group, which outlives this view's use of it.
  THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId);

  TInputLine* Link;
  std::uint8_t HistoryId;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
  // Records the linked line's text in the history.
  virtual void RecordHistory(std::string_view text);

 private:
  void Open();
};

}  // namespace tui
