// An input line: one line of editable text of at most MaxLen characters (code page 437),
// scrolled sideways when it is longer than the view. Typing inserts, or overwrites after Ins;
// Left/Right/Home/End and Ctrl+Left/Ctrl+Right move (with Shift they extend the selection),
// Backspace and Del delete (the selection first), Ctrl+Y clears. The mouse places the cursor,
// drags a selection (scrolling past the edges) and selects everything with a double click.
// Taking the focus selects the whole text, so typing replaces it.
// The data record is the text as a short string: a length byte and MaxLen bytes.
#pragma once

#include <string>

#include "tui/core/view.h"

namespace tui {

class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int aMaxLen);

  std::string Data;
  int MaxLen;
  int CurPos = 0;
  int FirstPos = 0;
  int SelStart = 0;
  int SelEnd = 0;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  const TPalette& GetPalette() const override;
  std::size_t DataSize() const override;
  void GetData(void* record) override;
  void SetData(const void* record) override;

  // Replaces the text (cut to MaxLen) and selects all of it.
  void SetText(std::string_view text);
  void SelectAll(bool enable);
  bool Overwrite() const { return overwrite_; }

 private:
  int Len() const { return static_cast<int>(Data.size()); }
  int Visible() const { return std::max(1, Size.x - 2); }
  void DeleteSelection();
  void MakeCursorVisible();
  void MoveTo(int pos, bool extend);
  int PosAt(int x) const;
  int WordLeft(int pos) const;
  int WordRight(int pos) const;

  bool overwrite_ = false;
  int anchor_ = 0;
};

}  // namespace tui
