#include "tui/controls/static_text.h"

#include <algorithm>

namespace tui {
namespace {
bool IsBreak(char c) { return c == '\r' || c == '\n'; }
}  // namespace

std::string KeepTogether(std::string_view cp437) {
  std::string kept(cp437);
  std::replace(kept.begin(), kept.end(), ' ', kNonBreakingBlank);
  return kept;
}

std::vector<TTextLine> WrapStaticText(std::string_view s, int width, int maxRows) {
  std::vector<TTextLine> rows;
  if (width <= 0 || maxRows <= 0) return rows;
  const std::size_t n = s.size();
  const auto w = static_cast<std::size_t>(width);
  std::size_t p = 0;
  bool center = false;
  while (p < n && static_cast<int>(rows.size()) < maxRows) {
    if (s[p] == kCenterChar) {
      center = true;
      ++p;
    }
    std::size_t limit = std::min(n, p + w);
    std::size_t end = limit;
    std::size_t next = limit;
    bool paragraphEnds = false;
    std::size_t brk = p;
    while (brk < limit && !IsBreak(s[brk])) ++brk;
    auto afterBreak = [&](std::size_t at) {
      std::size_t q = at + 1;
      if (s[at] == '\r' && q < n && s[q] == '\n') ++q;
      return q;
    };
    if (brk < limit) {
      end = brk;
      next = afterBreak(brk);
      paragraphEnds = true;
    } else if (limit == n) {
      end = next = n;
    } else if (IsBreak(s[limit])) {
      // The line fills the width exactly and ends there.
      end = limit;
      next = afterBreak(limit);
      paragraphEnds = true;
    } else if (s[limit] == ' ') {
      end = limit;
      next = limit;
      while (next < n && s[next] == ' ') ++next;
      while (end > p && s[end - 1] == ' ') --end;
    } else {
      std::size_t blank = limit;
      while (blank > p && s[blank - 1] != ' ') --blank;
      std::size_t wordEnd = limit;
      while (wordEnd < n && s[wordEnd] != ' ' && !IsBreak(s[wordEnd])) ++wordEnd;
      // A word that no row holds is broken anyway: a path is broken after a '/', as a person
      // writes it, so no name is cut in two. The row keeps what stands before the word.
      std::size_t slash = 0;  // where the row ends after a '/', or 0
      if (wordEnd - blank > w) {
        slash = limit;
        while (slash > blank && s[slash - 1] != '/') --slash;
        if (slash <= blank + 1) slash = 0;  // no '/' after the word's first character
      }
      if (slash != 0) {
        end = next = slash;
      } else if (blank > p) {
        // Wrapped at a blank: the blanks around the wrap belong to neither row.
        end = blank - 1;
        next = blank;
        while (end > p && s[end - 1] == ' ') --end;
      }
      // A word longer than the width without a '/' to break after is cut at the width.
    }
    TTextLine line;
    line.text = std::string(s.substr(p, end - p));
    std::replace(line.text.begin(), line.text.end(), kNonBreakingBlank, ' ');
    if (center) {
      std::size_t shown = line.text.find_last_not_of(' ');
      int len = shown == std::string::npos ? 0 : static_cast<int>(shown + 1);
      line.indent = std::max(0, (width - len) / 2);
    }
    rows.push_back(std::move(line));
    if (paragraphEnds) center = false;
    p = next;
    // A break at the very end leaves no empty row behind it.
  }
  return rows;
}

TStaticText::TStaticText(const TRect& bounds, std::string_view text) : TView(bounds), Text(text) {
  GrowMode = 0;
}

const TPalette& TStaticText::GetPalette() const {
  static const TPalette palette{6};
  return palette;
}

void TStaticText::GetText(std::string& text) const { text = Text; }

void TStaticText::Draw() { DrawText(static_cast<std::uint8_t>(GetColor(1))); }

void TStaticText::DrawText(std::uint8_t attr) {
  std::string text;
  GetText(text);
  auto rows = WrapStaticText(text, Size.x, Size.y);
  TDrawBuffer b;
  // Covers the full height, so rows below the text are blanked too.
  for (int y = 0; y < Size.y; ++y) {
    b.MoveChar(0, ' ', attr, Size.x);
    if (y < static_cast<int>(rows.size())) {
      const auto& row = rows[static_cast<std::size_t>(y)];
      b.MoveStr(row.indent,
                std::string_view(row.text).substr(
                    0, static_cast<std::size_t>(std::max(0, Size.x - row.indent))),
                attr);
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

}  // namespace tui
