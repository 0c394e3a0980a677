// Static text: words wrapped at blanks to the view's width, one text line per row. Character 3
// at the start of a line centres that line (and its wrapped continuation) up to the next break;
// a carriage return (with an optional line feed) breaks the line. A word longer than a row is
// broken after a '/' where it has one (a path), else cut at the width. Character 255 (the code
// page's non-breaking blank) is shown as a blank but never wraps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/core/view.h"

namespace tui {

inline constexpr char kCenterChar = 3;
inline constexpr char kNonBreakingBlank = '\xFF';

// The text with its blanks made non-breaking: a host path such as "/home/anna/Projekt Grüße/"
// wraps only after a '/', never at the blank inside a name.
std::string KeepTogether(std::string_view cp437);

struct TTextLine {
  int indent = 0;  // first column
  std::string text;
};

// The rows a static text shows in a width, at most maxRows of them.
std::vector<TTextLine> WrapStaticText(std::string_view text, int width, int maxRows);

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view text);

  void Draw() override;
  const TPalette& GetPalette() const override;
  // The text to show; derived views may compute it.
  virtual void GetText(std::string& text) const;

 protected:
  // Lays the text out in the given attribute: the rows of WrapStaticText, blanks elsewhere.
  void DrawText(std::uint8_t attr);

  std::string Text;  // code page 437
};

}  // namespace tui
