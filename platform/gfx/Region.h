// A clip region: a list of non-overlapping rectangles. Regions combine by intersection, union and
// difference, move by an offset, and answer whether a point lies inside or a rectangle touches them.
#pragma once

#include <vector>

#include "platform/gfx/GdiTypes.h"

namespace plat {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect);

  bool Empty() const { return fRects.empty(); }
  const std::vector<RECT>& Rects() const { return fRects; }
  // The bounding box; empty for an empty region.
  RECT Box() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;

  void SetRect(const RECT& rect);
  void Intersect(const Region& other);
  void Intersect(const RECT& rect);
  void Union(const Region& other);
  void Union(const RECT& rect);
  void Subtract(const Region& other);
  void Subtract(const RECT& rect);
  void Xor(const Region& other);
  void Offset(int dx, int dy);

  bool Contains(int x, int y) const;
  // True when some pixel of the rectangle lies inside the region.
  bool Touches(const RECT& rect) const;

  // The region's pixels, the same whatever list of rectangles describes them.
  bool SameArea(const Region& other) const;

  // The Windows combination: mode is RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY; returns the
  // resulting region kind, ERROR for an unknown mode.
  static int Combine(Region& dest, const Region& a, const Region& b, int mode);

 private:
  std::vector<RECT> fRects;
};

}  // namespace plat
