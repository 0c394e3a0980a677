// Between the views and the program: which view is the root of what the screen shows, and
// where the hardware cursor goes. Not for use outside the framework.
#pragma once

#include "tui/core/view.h"

namespace tui::detail {

void SetScreenRoot(TView* root);
TView* ScreenRoot();
// Places the screen cursor for the focused view under start (hidden when that view shows no
// cursor or the cursor cell is covered).
void UpdateScreenCursor(TView* start);
// True when the screen cell (global) shows the view, not a view lying on top of it.
bool CellShowsView(const TView* view, TPoint global);

}  // namespace tui::detail
