// Points and rectangles of the screen. A rectangle holds its top-left corner `a` and the corner
// one past its bottom-right cell `b`: right and bottom are exclusive, so (0, 0, 80, 25) is the
// whole of an 80 x 25 screen and its width is b.x - a.x.
#pragma once

#include <algorithm>

namespace tui {

struct TPoint {
  int x = 0;
  int y = 0;

  constexpr TPoint() = default;
  constexpr TPoint(int px, int py) : x(px), y(py) {}

  constexpr TPoint& operator+=(TPoint o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr TPoint& operator-=(TPoint o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  friend constexpr TPoint operator+(TPoint l, TPoint r) { return {l.x + r.x, l.y + r.y}; }
  friend constexpr TPoint operator-(TPoint l, TPoint r) { return {l.x - r.x, l.y - r.y}; }
  friend constexpr bool operator==(TPoint l, TPoint r) = default;
};

struct TRect {
  TPoint a;
  TPoint b;

  constexpr TRect() = default;
  constexpr TRect(int ax, int ay, int bx, int by) : a(ax, ay), b(bx, by) {}
  constexpr TRect(TPoint pa, TPoint pb) : a(pa), b(pb) {}

  // Shifts the rectangle by (dx, dy).
  constexpr TRect& Move(int dx, int dy) {
    a.x += dx;
    a.y += dy;
    b.x += dx;
    b.y += dy;
    return *this;
  }
  // Widens each side by dx and dy; negative values shrink it.
  constexpr TRect& Grow(int dx, int dy) {
    a.x -= dx;
    a.y -= dy;
    b.x += dx;
    b.y += dy;
    return *this;
  }
  // The common part of both; an empty rectangle when they do not overlap.
  constexpr TRect& Intersect(const TRect& r) {
    a.x = std::max(a.x, r.a.x);
    a.y = std::max(a.y, r.a.y);
    b.x = std::min(b.x, r.b.x);
    b.y = std::min(b.y, r.b.y);
    return *this;
  }
  // The smallest rectangle that holds both.
  constexpr TRect& Union(const TRect& r) {
    a.x = std::min(a.x, r.a.x);
    a.y = std::min(a.y, r.a.y);
    b.x = std::max(b.x, r.b.x);
    b.y = std::max(b.y, r.b.y);
    return *this;
  }
  constexpr bool Contains(TPoint p) const {
    return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y;
  }
  constexpr bool IsEmpty() const { return a.x >= b.x || a.y >= b.y; }
  constexpr int Width() const { return b.x - a.x; }
  constexpr int Height() const { return b.y - a.y; }
  friend constexpr bool operator==(const TRect& l, const TRect& r) = default;
};

}  // namespace tui
