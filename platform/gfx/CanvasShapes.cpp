// Lines, rectangles, ellipses and polygons with the classic pixel rules: lines draw their start point
// and not their end point; a shape with a clear pen fills [L, R-1) x [T, B-1); with a pen the outline
// lies on the border pixels and the interior inside it; ellipse pixels are chosen by their centres;
// polygons fill the pixels whose centres lie inside.
#include <algorithm>
#include <cmath>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Raster.h"

namespace plat {

namespace {

// On/off run lengths of the styled one-pixel pens.
struct DashPattern {
  // Number of entries of runs in use; the runs alternate on and off, starting with an on run.
  int count;
  int runs[6];
};

// Gives the pattern for the four dashed styles and nullptr for any other style, and callers take
// nullptr to mean a solid stroke.
const DashPattern* DashFor(int style) {
  static const DashPattern kDash{2, {18, 6}};
  static const DashPattern kDot{2, {3, 3}};
  static const DashPattern kDashDot{4, {9, 6, 3, 6}};
  static const DashPattern kDashDotDot{6, {9, 3, 3, 3, 3, 3}};
  switch (style) {
    case PS_DASH:
      return &kDash;
    case PS_DOT:
      return &kDot;
    case PS_DASHDOT:
      return &kDashDot;
    case PS_DASHDOTDOT:
      return &kDashDotDot;
    default:
      return nullptr;
  }
}

// Whether step number `step` of a styled line is in an "on" run.
bool DashOn(const DashPattern& dash, int step) {
  // The period is the sum of the runs, for example 9+6+3+6 = 24 for dash-dot. Step 10 then gives
  // pos 10, which passes run 0 (9) to leave pos 1 in run 1, an off run.
  int total = 0;
  for (int i = 0; i < dash.count; ++i) {
    total += dash.runs[i];
  }
  int pos = step % total;
  for (int i = 0; i < dash.count; ++i) {
    if (pos < dash.runs[i]) {
      return (i % 2) == 0;
    }
    pos -= dash.runs[i];
  }
  return true;
}

// The pixel span [x0, x1) of one row of the ellipse inscribed in `box`, chosen by pixel centres.
bool EllipseSpan(const RECT& box, int y, int& x0, int& x1) {
  // Semi-axes and centre of the box. For box {0,0,10,10} they are a = b = 5 and centre (5,5).
  const double a = (box.right - box.left) / 2.0;
  const double b = (box.bottom - box.top) / 2.0;
  if (a <= 0 || b <= 0) {
    return false;
  }
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  // The row is tested at its pixel centre y + 0.5, so for the example box row 0 gives dy = -0.9, t
  // = 0.19 and w ≈ 2.18.
  const double dy = (y + 0.5 - cy) / b;
  const double t = 1.0 - dy * dy;
  if (t < 0) {
    return false;
  }
  const double w = a * std::sqrt(t);
  // A pixel is taken when its centre x + 0.5 lies in [cx - w, cx + w]. For the example that gives
  // x0 = ceil(2.32) = 3 and x1 = floor(6.68) + 1 = 7, which is pixels 3 to 6.
  x0 = ClampCoord(std::ceil(cx - w - 0.5));
  x1 = ClampCoord(std::floor(cx + w - 0.5)) + 1;
  return x0 < x1;
}

// Orders the corners so that left <= right and top <= bottom, whichever way the caller passed
// them.
RECT Normalised(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

// Walks the line with Bresenham's algorithm, plotting `from` but never `to`. styleStep carries the
// dash phase from one segment to the next, and wide pens stamp a width x width square at each
// step.
void Canvas::DrawLineBitmap(POINT from, POINT to, const Paint& pen, int width, int& styleStep, bool styled,
                            const Paint& gap, bool gapVisible) {
  const DashPattern* dash = styled ? DashFor(fState.pen.style) : nullptr;
  // Computed before clipping, because ClipToReach may move both end points.
  const int endStep = styleStep + std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  // A line that cannot reach the visible area still advances the dash phase by its full length.
  if (!ClipToReach(from, to, width, styleStep)) {
    styleStep = endStep;
    return;
  }
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  // Fast path for a thin solid horizontal line. Going left from 5 to 2 fills [3, 6), which is the
  // start pixel without the end pixel. When from equals to, sx is -1 and the span [from.x+1,
  // from.x+1) is empty.
  if (dash == nullptr && width == 1 && dy == 0) {
    const int a = sx > 0 ? from.x : to.x + 1;
    const int b = sx > 0 ? to.x : from.x + 1;
    FillBitmapSpan(from.y, a, b, pen);
    return;
  }
  // err starts at dx + dy with dy negative, which covers every octant. A diagonal step moves both
  // x and y when both tests pass.
  int err = dx + dy;
  int x = from.x;
  int y = from.y;
  // The square spans x - half to x - half + width - 1: for width 3 that is x-1..x+1, and for width
  // 4 it is x-2..x+1.
  const int half = width / 2;
  while (x != to.x || y != to.y) {
    const bool on = dash == nullptr || DashOn(*dash, styleStep);
    // Gap pixels are painted only for styled pens over an opaque background.
    if (on || gapVisible) {
      const Paint& paint = on ? pen : gap;
      if (width == 1) {
        PlotBitmap(x, y, paint);
      } else {
        FillBitmapRect(RECT{x - half, y - half, x - half + width, y - half + width}, paint);
      }
    }
    ++styleStep;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // Resetting to endStep keeps the next segment's phase as if this whole line had been walked. A
  // clipped walk can take a few steps more or fewer because its end points are rounded.
  styleStep = endStep;
}

// Drops lines whose bounding box misses the clip bounds grown by width + 1, so that a wide pen's
// squares near an edge are still drawn. Lines up to kLongLine steps are kept whole. Longer ones
// are cut with Liang–Barsky parametric clipping to t in [t0, t1].
bool Canvas::ClipToReach(POINT& from, POINT& to, int width, int& styleStep) const {
  RECT reach = ClipBounds();
  if (IsRectEmpty(reach)) {
    return false;
  }
  InflateRect(reach, width + 1, width + 1);
  if (std::max(from.x, to.x) < reach.left || std::min(from.x, to.x) >= reach.right ||
      std::max(from.y, to.y) < reach.top || std::min(from.y, to.y) >= reach.bottom) {
    return false;
  }
  // 64-bit arithmetic, since the difference of two int coordinates can overflow int.
  const std::int64_t steps =
      std::max(std::abs(std::int64_t{to.x} - from.x), std::abs(std::int64_t{to.y} - from.y));
  if (steps <= kLongLine) {
    return true;
  }
  // A very long line: only the part near the visible area is walked (the pixels may differ from a full
  // walk by the rounding of the new end points, which lie outside the visible area).
  const double x0 = from.x;
  const double y0 = from.y;
  const double ddx = static_cast<double>(to.x) - from.x;
  const double ddy = static_cast<double>(to.y) - from.y;
  double t0 = 0.0;
  double t1 = 1.0;
  // Each edge keeps the point when p*t <= q. p < 0 means the line enters there, which raises t0,
  // and p > 0 means it leaves, which lowers t1. A p of 0 means the line is parallel to that edge,
  // and it lies wholly outside when q < 0.
  const double p[4] = {-ddx, ddx, -ddy, ddy};
  const double q[4] = {x0 - reach.left, reach.right - x0, y0 - reach.top, reach.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) {
        return false;
      }
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) {
    return false;
  }
  // Skipped steps advance the dash phase. For example 100000 steps with t0 = 0.25 add 25000.
  styleStep += static_cast<int>(std::llround(t0 * static_cast<double>(steps)));
  to = POINT{ClampCoord(std::round(x0 + t1 * ddx)), ClampCoord(std::round(y0 + t1 * ddy))};
  from = POINT{ClampCoord(std::round(x0 + t0 * ddx)), ClampCoord(std::round(y0 + t0 * ddy))};
  return true;
}

// Takes logical points and converts each segment itself. One step counter runs across all segments
// so dashes continue round corners. Each segment omits its end point, so a shared vertex is drawn
// once; in an open polyline the last point is not drawn, and closing adds the segment from the
// last point back to the first.
void Canvas::StrokePolyline(const POINT* points, int count, bool closed) {
  if (!PenVisible() || count < 2) {
    return;
  }
  const Paint pen = SolidPaint(fState.pen.color, fState.rop2);
  // Dash patterns apply only to one-pixel pens; wider styled pens draw solid.
  const bool styled = PenWidth() == 1 && DashFor(fState.pen.style) != nullptr;
  const Paint gap = SolidPaint(fState.bkColor, fState.rop2);
  const bool gapVisible = styled && fState.bkMode == OPAQUE;
  int step = 0;
  const int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i) {
    const POINT a = points[i];
    const POINT b = points[(i + 1) % count];
    DrawLineBitmap(ToBitmap(a), ToBitmap(b), pen, PenWidth(), step, styled, gap, gapVisible);
  }
}

// Only records the logical current position, optionally returning the old one, and draws nothing.
bool Canvas::MoveToEx(int x, int y, POINT* previous) {
  if (previous != nullptr) {
    *previous = fState.current;
  }
  fState.current = POINT{x, y};
  return true;
}

// Draws from the current position and then moves the current position there, even when the pen is
// invisible.
bool Canvas::LineTo(int x, int y) {
  const POINT points[2] = {fState.current, POINT{x, y}};
  StrokePolyline(points, 2, false);
  fState.current = POINT{x, y};
  return true;
}

// Returns false only for null or fewer than two points; an invisible pen still gives true.
bool Canvas::Polyline(const POINT* points, int count) {
  if (points == nullptr || count < 2) {
    return false;
  }
  StrokePolyline(points, count, false);
  return true;
}

bool Canvas::Rectangle(int left, int top, int right, int bottom) {
  const RECT box = ToBitmap(Normalised(left, top, right, bottom));
  if (IsRectEmpty(box)) {
    return true;
  }
  const Paint brush = BrushPaint(fState.brush, fState.rop2, true);
  // With a clear pen the fill covers [L, R-1) x [T, B-1); for (0,0,10,10) that is pixels 0..8 in
  // each direction.
  if (!PenVisible()) {
    FillBitmapRect(RECT{box.left, box.top, box.right - 1, box.bottom - 1}, brush);
    return true;
  }
  const int w = PenWidth();
  // A thin dashed outline: the interior is inset by one pixel, and the frame is traced as a closed
  // polyline through the logical corners (l,t) to (r,b). Closing it draws all four corners despite
  // each segment omitting its end.
  if (w == 1 && DashFor(fState.pen.style) != nullptr) {
    FillBitmapRect(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, brush);
    const int l = left < right ? left : right;
    const int t = top < bottom ? top : bottom;
    const int r = (left < right ? right : left) - 1;
    const int b = (top < bottom ? bottom : top) - 1;
    const POINT corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    StrokePolyline(corners, 4, true);
    return true;
  }
  // The pen is centred on the border pixels. For box (0,0,10,10) and w = 3, h = 1 gives outer
  // {-1,-1,11,11} and inner {2,2,8,8}. PS_INSIDEFRAME keeps the whole band inside the box.
  RECT outer = box;
  if (fState.pen.style != PS_INSIDEFRAME) {
    const int h = w / 2;
    outer = RECT{box.left - h, box.top - h, box.right - 1 - h + w, box.bottom - 1 - h + w};
  }
  const RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  const Paint pen = SolidPaint(fState.pen.color, fState.rop2);
  // A pen as wide as the box leaves no interior, so the whole outer rectangle is pen-coloured.
  if (IsRectEmpty(inner)) {
    FillBitmapRect(outer, pen);
    return true;
  }
  FillBitmapRect(inner, brush);
  // Top and bottom bands take the full width, and the sides only the rows between them, so no
  // pixel is painted twice. This matters for raster ops that depend on the existing pixel.
  FillBitmapRect(RECT{outer.left, outer.top, outer.right, inner.top}, pen);
  FillBitmapRect(RECT{outer.left, inner.bottom, outer.right, outer.bottom}, pen);
  FillBitmapRect(RECT{outer.left, inner.top, inner.left, inner.bottom}, pen);
  FillBitmapRect(RECT{inner.right, inner.top, outer.right, inner.bottom}, pen);
  return true;
}

// Each row of the outer ellipse is limited to the clip rows. With no ring, the row is filled with
// the interior paint. Rows where the inner ellipse has no span, near its top and bottom, are ring
// across. Other rows are split into ring, interior, ring.
void Canvas::FillEllipseSpans(const RECT& outer, const RECT& inner, const Paint* ring,
                              const Paint* interior) {
  const RECT bounds = ClipBounds();
  const int y0 = std::max(outer.top, bounds.top);
  const int y1 = std::min(outer.bottom, bounds.bottom);
  for (int y = y0; y < y1; ++y) {
    int ox0 = 0;
    int ox1 = 0;
    if (!EllipseSpan(outer, y, ox0, ox1)) {
      continue;
    }
    int ix0 = 0;
    int ix1 = 0;
    const bool hasInner = ring != nullptr && EllipseSpan(inner, y, ix0, ix1);
    if (ring == nullptr) {
      FillBitmapSpan(y, ox0, ox1, *interior);
    } else if (!hasInner) {
      FillBitmapSpan(y, ox0, ox1, *ring);
    } else {
      FillBitmapSpan(y, ox0, ix0, *ring);
      FillBitmapSpan(y, ix0, ix1, *interior);
      FillBitmapSpan(y, ix1, ox1, *ring);
    }
  }
}

// Uses the same outer and inner boxes as Rectangle, but with elliptic spans. A one-pixel pen uses
// the box itself as the outer ellipse, as the formula would also give.
bool Canvas::Ellipse(int left, int top, int right, int bottom) {
  const RECT box = ToBitmap(Normalised(left, top, right, bottom));
  if (IsRectEmpty(box)) {
    return true;
  }
  const Paint brush = BrushPaint(fState.brush, fState.rop2, true);
  if (!PenVisible()) {
    // The empty inner rectangle is never read, since no ring is given.
    FillEllipseSpans(RECT{box.left, box.top, box.right - 1, box.bottom - 1}, RECT{}, nullptr, &brush);
    return true;
  }
  const int w = PenWidth();
  RECT outer = box;
  if (w > 1 && fState.pen.style != PS_INSIDEFRAME) {
    const int h = w / 2;
    outer = RECT{box.left - h, box.top - h, box.right - 1 - h + w, box.bottom - 1 - h + w};
  }
  const RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  const Paint pen = SolidPaint(fState.pen.color, fState.rop2);
  FillEllipseSpans(outer, inner, &pen, &brush);
  return true;
}

// Fills by scanlines at pixel centres y + 0.5, using edges half-open in y so a shared vertex is
// counted once. Each crossing records +1 for a downward edge and -1 for an upward one. The
// crossings are sorted by x, and the span between neighbours is filled when the fill mode calls it
// inside.
void Canvas::FillPolygonBitmap(const std::vector<POINT>& points, const Paint& paint) {
  // Nothing is drawn for an empty paint or fewer than three points.
  if (paint.empty || points.size() < 3) {
    return;
  }
  int minY = points[0].y;
  int maxY = points[0].y;
  for (const POINT& p : points) {
    minY = std::min(minY, static_cast<int>(p.y));
    maxY = std::max(maxY, static_cast<int>(p.y));
  }
  const RECT bounds = ClipBounds();
  // Rows are limited to the clip rows. Row maxY needs no scan, since its centre lies past every
  // edge's upper bound.
  minY = std::max(minY, static_cast<int>(bounds.top));
  maxY = std::min(maxY, static_cast<int>(bounds.bottom));
  std::vector<std::pair<double, int>> crossings;
  const std::size_t n = points.size();
  for (int y = minY; y < maxY; ++y) {
    const double yc = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const POINT a = points[i];
      const POINT b = points[(i + 1) % n];
      // Horizontal edges never cross a row centre.
      if (a.y == b.y) {
        continue;
      }
      const bool down = a.y < b.y;
      const double lo = down ? a.y : b.y;
      const double hi = down ? b.y : a.y;
      if (yc < lo || yc >= hi) {
        continue;
      }
      const double x = a.x + (yc - a.y) * static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
      crossings.emplace_back(x, down ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      // Alternate mode counts crossings and fills on odd counts. Winding mode sums edge directions
      // and fills where the sum is nonzero.
      winding += fState.polyFillMode == WINDING ? crossings[i].second : 1;
      const bool inside = fState.polyFillMode == WINDING ? winding != 0 : (winding % 2) != 0;
      if (inside) {
        // Fills pixels whose centres lie in [x_i, x_{i+1}). Crossings at 2.3 and 7.6 give
        // [ceil(1.8), ceil(7.1)) = [2, 8).
        const int x0 = ClampCoord(std::ceil(crossings[i].first - 0.5));
        const int x1 = ClampCoord(std::ceil(crossings[i + 1].first - 0.5));
        FillBitmapSpan(y, x0, x1, paint);
      }
    }
  }
}

// The fill is made in bitmap coordinates and the outline goes over it. Two points are accepted:
// the fill skips them and the closed outline draws the segment both ways.
bool Canvas::Polygon(const POINT* points, int count) {
  if (points == nullptr || count < 2) {
    return false;
  }
  std::vector<POINT> device(points, points + count);
  for (POINT& p : device) {
    p = ToBitmap(p);
  }
  FillPolygonBitmap(device, BrushPaint(fState.brush, fState.rop2, true));
  StrokePolyline(points, count, true);
  return true;
}

}  // namespace plat
