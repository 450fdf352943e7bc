/*
 * Implements a region as a list of non-overlapping rectangles. Every operation keeps that rule.
 * Subtraction splits each rectangle into up to four pieces. Union and xor add only the parts of
 * the other region that lie outside this one. Intersection keeps the pairwise overlaps, which
 * cannot overlap each other either. Combine runs these operations on a copy and reports the region
 * kind.
 */
#include "platform/gfx/Region.h"

#include <algorithm>

namespace plat {

namespace {

// Appends the parts of `a` outside `b` (up to four rectangles).
void SubtractRect(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  // For a = {0,0,10,10} and b = {2,3,5,20} the overlap is {2,3,5,10}, and three pieces remain: the
  // top {0,0,10,3}, the left {0,3,2,10} and the right {5,3,10,10}.
  RECT common;
  if (!IntersectRect(common, a, b)) {
    out.push_back(a);
    return;
  }
  // The top and bottom bands span a's full width; the side bands span only the overlap's rows, so
  // no two pieces overlap.
  if (a.top < common.top) {
    out.push_back(RECT{a.left, a.top, a.right, common.top});
  }
  if (common.bottom < a.bottom) {
    out.push_back(RECT{a.left, common.bottom, a.right, a.bottom});
  }
  if (a.left < common.left) {
    out.push_back(RECT{a.left, common.top, common.left, common.bottom});
  }
  if (common.right < a.right) {
    out.push_back(RECT{common.right, common.top, a.right, common.bottom});
  }
}

}  // namespace

Region::Region(const RECT& rect) {
  SetRect(rect);
}

RECT Region::Box() const {
  RECT box{};
  for (const RECT& r : fRects) {
    // UnionRect ignores empty rectangles, so the empty starting box does not drag the result
    // towards the origin.
    UnionRect(box, box, r);
  }
  return box;
}

int Region::Kind() const {
  if (fRects.empty()) {
    return NULLREGION;
  }
  return fRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::SetRect(const RECT& rect) {
  fRects.clear();
  // Empty rectangles are never stored, so Kind and Empty need only count the list.
  if (!IsRectEmpty(rect)) {
    fRects.push_back(rect);
  }
}

void Region::Intersect(const Region& other) {
  std::vector<RECT> out;
  for (const RECT& a : fRects) {
    for (const RECT& b : other.fRects) {
      RECT common;
      if (IntersectRect(common, a, b)) {
        out.push_back(common);
      }
    }
  }
  fRects = std::move(out);
}

void Region::Intersect(const RECT& rect) {
  Intersect(Region(rect));
}

void Region::Subtract(const RECT& rect) {
  if (IsRectEmpty(rect)) {
    return;
  }
  std::vector<RECT> out;
  for (const RECT& a : fRects) {
    SubtractRect(a, rect, out);
  }
  fRects = std::move(out);
}

void Region::Subtract(const Region& other) {
  for (const RECT& b : other.fRects) {
    Subtract(b);
  }
}

void Region::Union(const Region& other) {
  // Only the part of `other` outside this region is appended, which keeps the list
  // non-overlapping.
  Region extra = other;
  extra.Subtract(*this);
  fRects.insert(fRects.end(), extra.fRects.begin(), extra.fRects.end());
}

void Region::Union(const RECT& rect) {
  Union(Region(rect));
}

void Region::Xor(const Region& other) {
  // The part of `other` outside this region is taken before this region is changed; taken
  // afterwards, it would also keep the overlap.
  Region onlyOther = other;
  onlyOther.Subtract(*this);
  Subtract(other);
  fRects.insert(fRects.end(), onlyOther.fRects.begin(), onlyOther.fRects.end());
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : fRects) {
    OffsetRect(r, dx, dy);
  }
}

bool Region::Contains(int x, int y) const {
  return std::any_of(fRects.begin(), fRects.end(), [&](const RECT& r) { return PtInRect(r, POINT{x, y}); });
}

bool Region::Touches(const RECT& rect) const {
  RECT common;
  return std::any_of(fRects.begin(), fRects.end(),
                     [&](const RECT& r) { return IntersectRect(common, r, rect); });
}

// Two different rectangle lists can cover the same pixels, so the check is that neither region
// leaves anything over when the other is subtracted.
bool Region::SameArea(const Region& other) const {
  Region a = *this;
  a.Subtract(other);
  Region b = other;
  b.Subtract(*this);
  return a.Empty() && b.Empty();
}

int Region::Combine(Region& dest, const Region& a, const Region& b, int mode) {
  // The work is done on a copy, so `dest` may be the same object as `a` or `b`, and an unknown
  // mode leaves `dest` unchanged.
  Region result = a;
  switch (mode) {
    case RGN_AND:
      result.Intersect(b);
      break;
    case RGN_OR:
      result.Union(b);
      break;
    case RGN_XOR:
      result.Xor(b);
      break;
    case RGN_DIFF:
      result.Subtract(b);
      break;
    case RGN_COPY:
      break;
    default:
      return ERROR;
  }
  dest = std::move(result);
  return dest.Kind();
}

}  // namespace plat
