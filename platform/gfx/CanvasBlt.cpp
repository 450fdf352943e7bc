// Block transfers: pattern fills, copies and nearest-neighbour stretches with ternary raster operations,
// colour/monochrome conversion through the background and text colours, and the brush copy.
#include <algorithm>
#include <cstdlib>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Raster.h"

namespace plat {

namespace {

// Nearest-neighbour mapping of destination cells onto source cells: destination cell i of n takes the
// source cell under its centre, (2i + 1) * srcCount / (2n). The same mapping serves images and their
// masks, so they stay aligned. Only the cells inside [lo, hi) (the clip's extent) are mapped.
struct Axis {
  int dest = 0;   // bitmap coordinate of destination cell 0
  int first = 0;  // mapped destination cells: [first, last)
  int last = 0;
  int base = 0;  // the destination cell of map[0]
  std::vector<int> map;

  // Cells are indexed relative to `base`, so `cell` must lie in [base, base + map.size());
  // KeepSourceInside only narrows [first, last) inside that range, so every cell in it can be
  // looked up.
  int Source(int cell) const { return map[static_cast<std::size_t>(cell - base)]; }
  bool Inside(int cell, int origin, int limit) const {
    // The sum is widened to 64 bits so that an origin near the int limits cannot overflow before
    // the bounds test.
    const std::int64_t s = std::int64_t{origin} + Source(cell);
    return s >= 0 && s < limit;
  }

  // Narrows [first, last) to the cells whose source lies in [0, limit) after adding origin; the mapping
  // is monotonic, so they are contiguous.
  void KeepSourceInside(int origin, int limit) {
    while (first < last && !Inside(first, origin, limit)) {
      ++first;
    }
    while (last > first && !Inside(last - 1, origin, limit)) {
      --last;
    }
  }
};

// A negative destSize moves `start` to the low edge and mirrors the map, and a negative srcSize
// mirrors it again, so two negatives cancel. For example, dest 10 with destSize -4 gives start 6,
// count 4, covering cells 6..9 read right to left.
Axis MakeAxis(int dest, int destSize, int srcSize, int lo, int hi) {
  bool mirror = false;
  std::int64_t start = dest;
  std::int64_t count = destSize;
  std::int64_t source = srcSize;
  if (count < 0) {
    start += count;
    count = -count;
    mirror = !mirror;
  }
  if (source < 0) {
    source = -source;
    mirror = !mirror;
  }
  Axis axis;
  axis.dest = ClampCoord(start);
  // Only the cells falling inside [lo, hi) are kept. For example, start 6, count 4, lo 8 gives
  // first 2 and last 4.
  const std::int64_t first = std::max<std::int64_t>(0, std::int64_t{lo} - start);
  const std::int64_t last = std::min<std::int64_t>(count, std::int64_t{hi} - start);
  // An axis with nothing visible keeps first = last = 0 and an empty map, so the area built from
  // it is empty and Source is never called.
  if (first >= last) {
    return axis;
  }
  axis.first = static_cast<int>(first);
  axis.last = static_cast<int>(last);
  axis.base = axis.first;
  axis.map.reserve(static_cast<std::size_t>(last - first));
  for (std::int64_t i = first; i < last; ++i) {
    // For count 4 and source 2: i = 0..3 gives 2/8, 6/8, 10/8 and 14/8, that is 0, 0, 1, 1, so
    // each source cell is doubled. Mirroring turns m into source - 1 - m.
    const auto m = static_cast<int>((2 * i + 1) * source / (2 * count));
    axis.map.push_back(mirror ? static_cast<int>(source) - 1 - m : m);
  }
  return axis;
}

}  // namespace

// `out` is resized to `count` on every call, so one buffer can be reused across rows. An empty
// paint yields black, and a solid paint yields its colour.
void Canvas::PatternRow(const Paint& pattern, int y, int x0, int count, std::vector<Pixel>& out) const {
  out.resize(static_cast<std::size_t>(count));
  if (pattern.solid || pattern.empty) {
    std::fill(out.begin(), out.end(), pattern.empty ? kBlackPixel : pattern.color);
    return;
  }
  // Tile rows and columns are counted from the device origin, so the pattern lines up with device
  // (0, 0) whatever part of the row is drawn.
  const int ty = PositiveMod(y - fDeviceOrigin.y, pattern.tileH);
  const Pixel* tile =
      pattern.tile.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(pattern.tileW);
  int tx = PositiveMod(x0 - fDeviceOrigin.x, pattern.tileW);
  for (int i = 0; i < count; ++i) {
    out[static_cast<std::size_t>(i)] = tile[tx];
    if (++tx == pattern.tileW) {
      tx = 0;
    }
  }
}

// PatBlt has no source, so any raster operation that reads one is rejected. The remaining
// operations combine each destination row with the brush's pattern row, clip rectangle by clip
// rectangle.
bool Canvas::PatBlt(int x, int y, int width, int height, DWORD rop) {
  if (RopUsesSource(rop)) {
    return false;
  }
  RECT r = ToBitmap(RECT{x, y, x + width, y + height});
  const Paint pattern = BrushPaint(fState.brush, R2_COPYPEN, false);
  std::vector<Pixel> pat;
  for (const RECT& clip : ClipRects()) {
    RECT part;
    if (!IntersectRect(part, clip, r)) {
      continue;
    }
    const int n = part.right - part.left;
    for (int row = part.top; row < part.bottom; ++row) {
      PatternRow(pattern, row, part.left, n, pat);
      Rop3Row(fTarget->ScanLine(row) + part.left, nullptr, pat.data(), static_cast<std::size_t>(n), rop);
    }
  }
  return true;
}

bool Canvas::BitBlt(int x, int y, int width, int height, const Canvas* source, int xSrc, int ySrc,
                    DWORD rop) {
  // With equal sizes, a positive width takes StretchBlt's unscaled path.
  return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool Canvas::StretchBlt(int x, int y, int width, int height, const Canvas* source, int xSrc, int ySrc,
                        int srcWidth, int srcHeight, DWORD rop) {
  const bool usesSource = RopUsesSource(rop);
  // Operations that do not read the source go to PatBlt, so a null source is accepted for them.
  if (!usesSource) {
    return PatBlt(x, y, width, height, rop);
  }
  if (source == nullptr || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) {
    // A zero size on either side draws nothing; the call reports failure only when there is no
    // source.
    return source != nullptr;
  }
  // A transfer within one bitmap reads from a snapshot so overlapping areas copy correctly.
  Bitmap snapshot;
  const Bitmap* src = &source->Target();
  if (src == fTarget) {
    snapshot = *src;
    src = &snapshot;
  }
  const RECT bounds = ClipBounds();
  const POINT at = ToBitmap(POINT{x, y});
  // The axes are cut to the clip's bounding box first; the row loop below then intersects the
  // result with each clip rectangle.
  Axis ax = MakeAxis(at.x, width, srcWidth, bounds.left, bounds.right);
  Axis ay = MakeAxis(at.y, height, srcHeight, bounds.top, bounds.bottom);
  const POINT srcAt = source->ToBitmap(POINT{xSrc, ySrc});
  // For a negative source width, the origin moves to the low edge so that the mirrored map's
  // indices 0..|srcWidth|-1 count from there. For example, srcAt.x 20 with srcWidth -5 gives srcX
  // 15, so cells 19 down to 15 are read.
  const int srcX = ClampCoord(std::int64_t{srcAt.x} + std::min(srcWidth, 0));
  const int srcY = ClampCoord(std::int64_t{srcAt.y} + std::min(srcHeight, 0));
  // Destination cells whose source lies outside the source bitmap are dropped, so every row and
  // column index used below falls within the bitmap's size.
  ax.KeepSourceInside(srcX, src->Width());
  ay.KeepSourceInside(srcY, src->Height());
  const RECT area{ax.dest + ax.first, ay.dest + ay.first, ax.dest + ax.last, ay.dest + ay.last};

  // Colour conversion between monochrome and colour surfaces.
  const bool toColour = src->Monochrome() && !fTarget->Monochrome();
  const bool toMono = !src->Monochrome() && fTarget->Monochrome();
  const Pixel zeroColour = SurfacePixel(fState.textColor);
  const Pixel oneColour = SurfacePixel(fState.bkColor);
  const Pixel sourceBack = ResolvePixel(source->fState.bkColor);
  const bool usesPattern = RopUsesPattern(rop);
  const Paint pattern = usesPattern ? BrushPaint(fState.brush, R2_COPYPEN, false) : Paint{};

  // Only the width needs to match; rows still go through `ay`, so heights may differ. A negative
  // width fails the `width > 0` test because the run would be mirrored.
  const bool unscaledCopy = width == srcWidth && width > 0 && !toColour && !toMono;
  std::vector<Pixel> srcRow;
  std::vector<Pixel> patRow;
  for (const RECT& clip : ClipRects()) {
    RECT part;
    if (!IntersectRect(part, clip, area)) {
      continue;
    }
    const int n = part.right - part.left;
    srcRow.resize(static_cast<std::size_t>(n));
    for (int row = part.top; row < part.bottom; ++row) {
      const Pixel* from = src->ScanLine(srcY + ay.Source(row - ay.dest));
      if (unscaledCopy) {
        // Cells map one to one across: a straight run of the source row, copied at once for SRCCOPY.
        const Pixel* run = from + srcX + (part.left - ax.dest);
        // SRCCOPY writes the run straight into the target and skips Rop3Row; other operations
        // stage the run in srcRow for Rop3Row.
        Pixel* to = rop == SRCCOPY ? fTarget->ScanLine(row) + part.left : srcRow.data();
        for (int i = 0; i < n; ++i) {
          to[i] = run[i] & kPixelMask;
        }
        if (rop == SRCCOPY) {
          continue;
        }
      }
      // This loop does not run when the unscaled path has already filled srcRow.
      for (int i = 0; i < n && !unscaledCopy; ++i) {
        Pixel p = from[srcX + ax.Source(part.left + i - ax.dest)] & kPixelMask;
        if (toColour) {
          p = p == kBlackPixel ? zeroColour : oneColour;
        } else if (toMono) {
          p = p == sourceBack ? kWhitePixel : kBlackPixel;
        }
        srcRow[static_cast<std::size_t>(i)] = p;
      }
      // A pattern row is built only when the operation reads the pattern; otherwise Rop3Row
      // receives a null pattern.
      if (usesPattern) {
        PatternRow(pattern, row, part.left, n, patRow);
      }
      Rop3Row(fTarget->ScanLine(row) + part.left, srcRow.data(), usesPattern ? patRow.data() : nullptr,
              static_cast<std::size_t>(n), rop);
    }
  }
  return true;
}

// The source rectangle is in the bitmap's own coordinates, while `dest` is logical. There is no
// raster operation: each pixel is either the source pixel or the brush's pixel, reduced with
// MonoPixel on a monochrome target.
bool Canvas::BrushCopy(const RECT& dest, const Bitmap& source, const RECT& sourceRect, COLORREF color) {
  const RECT d = ToBitmap(dest);
  // An empty or reversed source rectangle draws nothing and still succeeds.
  const int sw = ClampCoord(std::int64_t{sourceRect.right} - sourceRect.left);
  const int sh = ClampCoord(std::int64_t{sourceRect.bottom} - sourceRect.top);
  if (IsRectEmpty(d) || sw <= 0 || sh <= 0) {
    return true;
  }
  Bitmap snapshot;
  const Bitmap* src = &source;
  if (src == fTarget) {
    snapshot = source;
    src = &snapshot;
  }
  const RECT bounds = ClipBounds();
  Axis ax = MakeAxis(d.left, d.right - d.left, sw, bounds.left, bounds.right);
  Axis ay = MakeAxis(d.top, d.bottom - d.top, sh, bounds.top, bounds.bottom);
  ax.KeepSourceInside(sourceRect.left, src->Width());
  ay.KeepSourceInside(sourceRect.top, src->Height());
  const RECT area{ax.dest + ax.first, ay.dest + ay.first, ax.dest + ax.last, ay.dest + ay.last};
  const Pixel key = ResolvePixel(color);
  const Paint brush = BrushPaint(fState.brush, R2_COPYPEN, false);
  std::vector<Pixel> patRow;
  for (const RECT& clip : ClipRects()) {
    RECT part;
    if (!IntersectRect(part, clip, area)) {
      continue;
    }
    const int n = part.right - part.left;
    for (int row = part.top; row < part.bottom; ++row) {
      const Pixel* from = src->ScanLine(sourceRect.top + ay.Source(row - ay.dest));
      PatternRow(brush, row, part.left, n, patRow);
      Pixel* to = fTarget->ScanLine(row) + part.left;
      for (int i = 0; i < n; ++i) {
        const Pixel p = from[sourceRect.left + ax.Source(part.left + i - ax.dest)] & kPixelMask;
        // For example, with `color` red, a red source pixel takes the brush's pixel at that
        // position; every other source pixel is copied unchanged.
        const Pixel out = p == key ? patRow[static_cast<std::size_t>(i)] : p;
        to[i] = fTarget->Monochrome() ? MonoPixel(out) : out;
      }
    }
  }
  return true;
}

}  // namespace plat
