// Writing views into the screen buffer. A view owns no cells: each write is clipped to the
// view, its owners and the clip rectangle of a partial redraw, and a cell is skipped where a
// view later in some owner's drawing order lies on top, or darkened where such a view casts its
// shadow. That keeps every write correct without redrawing whole groups.
#include <vector>

#include "core/draw_internal.h"
#include "tui/core/group.h"
#include "tui/core/screen.h"

namespace tui {
namespace detail {
namespace {

// Turns view-relative writes into cells on the screen. Each write builds a Coverage by climbing
// from the view through its owners, then tests every cell against it and passes the survivors to
// TScreen::SetCell. Coverage is computed afresh per call, so moving or reordering views leaves
// nothing stale. The text cursor goes through the same test. g_root is the shared state: a view
// whose owner chain does not end there draws nothing.
TView* g_root = nullptr;

struct Coverage {
  bool visible = false;
  TRect clip;                  // global
  std::vector<TRect> hidden;   // global
  std::vector<TRect> shadows;  // global
};

// Each early return leaves visible false, so callers may use the rectangles only after checking
// it.
Coverage CoverageOf(const TView* view) {
  Coverage c;
  TPoint org = view->MakeGlobal(TPoint(0, 0));
  c.clip = TRect(org, org + view->Size);
  c.clip.Intersect(TScreen::Clip());
  TPoint screen = TScreen::Size();
  c.clip.Intersect(TRect(0, 0, screen.x, screen.y));
  const TView* v = view;
  for (;;) {
    if (!(v->State & sfVisible)) return c;
    const TGroup* owner = v->Owner;
    if (owner == nullptr) {
      // A chain that ends anywhere but at the registered root is not on screen; with no root set,
      // this holds for every view.
      if (v != g_root) return c;
      break;
    }
    TPoint oorg = owner->MakeGlobal(TPoint(0, 0));
    TRect ownerArea(oorg, oorg + owner->Size);
    c.clip.Intersect(ownerArea);
    bool above = false;
    // Only siblings at a higher index than v lie on top, so collecting starts once v itself has
    // been passed.
    for (std::size_t i = 0; i < owner->SubViewCount(); ++i) {
      const TView* s = owner->At(i);
      if (s == v) {
        above = true;
        continue;
      }
      if (!above || !(s->State & sfVisible)) continue;
      TRect r = s->GetBounds();
      r.Move(oorg.x, oorg.y);
      c.hidden.push_back(r);
      if (s->State & sfShadow) {
        // Two strips, offset to the lower right: bounds (10,5)-(30,10) give right (30,6)-(32,11)
        // and below (12,10)-(30,11). The corner belongs to the right strip alone.
        TRect right(r.b.x, r.a.y + 1, r.b.x + 2, r.b.y + 1);
        TRect below(r.a.x + 2, r.b.y, r.b.x, r.b.y + 1);
        right.Intersect(ownerArea);
        below.Intersect(ownerArea);
        if (!right.IsEmpty()) c.shadows.push_back(right);
        if (!below.IsEmpty()) c.shadows.push_back(below);
      }
    }
    // Continue one level up, because whatever covers the owner covers this view too.
    v = owner;
  }
  c.visible = !c.clip.IsEmpty();
  return c;
}

enum class CellLook { kOff, kOpen, kShadow };

CellLook Look(const Coverage& c, TPoint g) {
  if (!c.clip.Contains(g)) return CellLook::kOff;
  // Hidden areas are tested before shadows, so a cell under both is skipped, not darkened.
  for (const auto& r : c.hidden)
    if (r.Contains(g)) return CellLook::kOff;
  for (const auto& r : c.shadows)
    if (r.Contains(g)) return CellLook::kShadow;
  return CellLook::kOpen;
}

std::uint8_t ShadowAttr() { return TScreen::PaletteMode() == apMonochrome ? 0x07 : 0x08; }

void Put(const Coverage& c, TPoint g, TScreenCell cell) {
  switch (Look(c, g)) {
    case CellLook::kOff:
      return;
    case CellLook::kShadow:
      // The character stays readable; only its colour is replaced.
      cell.attr = ShadowAttr();
      break;
    case CellLook::kOpen:
      break;
  }
  TScreen::SetCell(g.x, g.y, cell);
}

}  // namespace

void SetScreenRoot(TView* root) { g_root = root; }
TView* ScreenRoot() { return g_root; }

// A shadowed cell still counts as showing the view.
bool CellShowsView(const TView* view, TPoint global) {
  Coverage c = CoverageOf(view);
  return c.visible && Look(c, global) != CellLook::kOff;
}

void UpdateScreenCursor(TView* start) {
  TView* v = start;
  // Follow the Current chain down to the innermost view; a group without a Current is tested
  // itself.
  while (auto* g = dynamic_cast<TGroup*>(v)) {
    if (g->Current == nullptr) break;
    v = g->Current;
  }
  if (v != nullptr && (v->State & sfCursorVis) && (v->State & sfFocused) &&
      v->GetExtent().Contains(v->Cursor)) {
    TPoint g = v->MakeGlobal(v->Cursor);
    if (CellShowsView(v, g)) {
      TScreen::SetCursor(g, (v->State & sfCursorIns) ? CursorShape::kInsert : CursorShape::kNormal);
      return;
    }
  }
  TScreen::SetCursor(TPoint(0, 0), CursorShape::kHidden);
}

}  // namespace detail

// Looks only at visibility and the clip, not at covering siblings, so a fully covered view still
// counts as exposed.
bool TView::Exposed() const { return detail::CoverageOf(this).visible; }

// cells must hold w * h entries row by row, even when part of the block is clipped away.
void TView::WriteBuf(int x, int y, int w, int h, const TScreenCell* cells) {
  if (w <= 0 || h <= 0) return;
  auto c = detail::CoverageOf(this);
  if (!c.visible) return;
  TPoint org = MakeGlobal(TPoint(x, y));
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      detail::Put(c, TPoint(org.x + col, org.y + row), cells[row * w + col]);
}

// Unlike WriteBuf, it repeats the same w cells on each of the h rows.
void TView::WriteLine(int x, int y, int w, int h, const TScreenCell* cells) {
  if (w <= 0 || h <= 0) return;
  auto c = detail::CoverageOf(this);
  if (!c.visible) return;
  TPoint org = MakeGlobal(TPoint(x, y));
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) detail::Put(c, TPoint(org.x + col, org.y + row), cells[col]);
}

void TView::WriteChar(int x, int y, char ch, std::uint8_t color, int count) {
  if (count <= 0) return;
  TDrawBuffer b;
  b.MoveChar(0, ch, MapColor(color), std::min(count, TDrawBuffer::kMaxWidth));
  WriteLine(x, y, std::min(count, TDrawBuffer::kMaxWidth), 1, b);
}

void TView::WriteStr(int x, int y, std::string_view text, std::uint8_t color) {
  if (text.empty()) return;
  TDrawBuffer b;
  int n = b.MoveStr(0, text, MapColor(color));
  WriteLine(x, y, std::min(n, TDrawBuffer::kMaxWidth), 1, b);
}

}  // namespace tui
