// Block transfers: pattern fills, copies and nearest-neighbour stretches with ternary raster operations,
// colour/monochrome conversion through the background and text colours, and the brush copy.
#include <algorithm>
#include <cstdlib>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Raster.h"

namespace plat {

namespace {

// Nearest-neighbour mapping of `destCount` destination cells onto `srcCount` source cells: cell i takes
// the source cell under its centre. The same mapping serves images and their masks, so they stay aligned.
std::vector<int> NearestMap(int destCount, int srcCount, bool mirror) {
  std::vector<int> map(static_cast<std::size_t>(destCount));
  for (int i = 0; i < destCount; ++i) {
    const auto m = static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * srcCount / (2 * static_cast<std::int64_t>(destCount)));
    map[static_cast<std::size_t>(i)] = mirror ? srcCount - 1 - m : m;
  }
  return map;
}

// A destination span of a transfer: [first, last) of the destination cells whose source cell lies inside
// the source surface (the mapping is monotonic, so they are contiguous).
void ValidRange(const std::vector<int>& map, int origin, int limit, int& first, int& last) {
  first = 0;
  last = static_cast<int>(map.size());
  while (first < last && (origin + map[static_cast<std::size_t>(first)] < 0 ||
                          origin + map[static_cast<std::size_t>(first)] >= limit)) {
    ++first;
  }
  while (last > first && (origin + map[static_cast<std::size_t>(last - 1)] < 0 ||
                          origin + map[static_cast<std::size_t>(last - 1)] >= limit)) {
    --last;
  }
}

struct Axis {
  int dest;   // first destination cell (bitmap coordinates)
  int count;  // number of destination cells
  std::vector<int> map;
};

Axis MakeAxis(int dest, int destSize, int srcSize) {
  bool mirror = false;
  if (destSize < 0) {
    dest += destSize;
    destSize = -destSize;
    mirror = !mirror;
  }
  if (srcSize < 0) {
    srcSize = -srcSize;
    mirror = !mirror;
  }
  return Axis{dest, destSize, NearestMap(destSize, srcSize, mirror)};
}

}  // namespace

void Canvas::PatternRow(const Paint& pattern, int y, int x0, int count, std::vector<Pixel>& out) const {
  out.resize(static_cast<std::size_t>(count));
  if (pattern.solid || pattern.empty) {
    std::fill(out.begin(), out.end(), pattern.empty ? kBlackPixel : pattern.color);
    return;
  }
  const int ty = PositiveMod(y - fDeviceOrigin.y, pattern.tileH);
  const Pixel* tile = pattern.tile.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(pattern.tileW);
  int tx = PositiveMod(x0 - fDeviceOrigin.x, pattern.tileW);
  for (int i = 0; i < count; ++i) {
    out[static_cast<std::size_t>(i)] = tile[tx];
    if (++tx == pattern.tileW) {
      tx = 0;
    }
  }
}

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

bool Canvas::BitBlt(int x, int y, int width, int height, const Canvas* source, int xSrc, int ySrc, DWORD rop) {
  return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool Canvas::StretchBlt(int x, int y, int width, int height, const Canvas* source, int xSrc, int ySrc,
                        int srcWidth, int srcHeight, DWORD rop) {
  const bool usesSource = RopUsesSource(rop);
  if (!usesSource) {
    return PatBlt(x, y, width, height, rop);
  }
  if (source == nullptr || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) {
    return source != nullptr;
  }
  // A transfer within one bitmap reads from a snapshot so overlapping areas copy correctly.
  Bitmap snapshot;
  const Bitmap* src = &source->Target();
  if (src == fTarget) {
    snapshot = *src;
    src = &snapshot;
  }
  const Axis ax = MakeAxis(x + OffsetX(), width, srcWidth);
  const Axis ay = MakeAxis(y + OffsetY(), height, srcHeight);
  const int srcX = xSrc + source->OffsetX() + std::min(srcWidth, 0);
  const int srcY = ySrc + source->OffsetY() + std::min(srcHeight, 0);
  int colFirst = 0;
  int colLast = 0;
  int rowFirst = 0;
  int rowLast = 0;
  ValidRange(ax.map, srcX, src->Width(), colFirst, colLast);
  ValidRange(ay.map, srcY, src->Height(), rowFirst, rowLast);
  const RECT area{ax.dest + colFirst, ay.dest + rowFirst, ax.dest + colLast, ay.dest + rowLast};

  // Colour conversion between monochrome and colour surfaces.
  const bool toColour = src->Monochrome() && !fTarget->Monochrome();
  const bool toMono = !src->Monochrome() && fTarget->Monochrome();
  const Pixel zeroColour = SurfacePixel(fState.textColor);
  const Pixel oneColour = SurfacePixel(fState.bkColor);
  const Pixel sourceBack = ResolvePixel(source->fState.bkColor);
  const bool usesPattern = RopUsesPattern(rop);
  const Paint pattern = usesPattern ? BrushPaint(fState.brush, R2_COPYPEN, false) : Paint{};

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
      const Pixel* from = src->ScanLine(srcY + ay.map[static_cast<std::size_t>(row - ay.dest)]);
      for (int i = 0; i < n; ++i) {
        Pixel p = from[srcX + ax.map[static_cast<std::size_t>(part.left + i - ax.dest)]] & kPixelMask;
        if (toColour) {
          p = p == kBlackPixel ? zeroColour : oneColour;
        } else if (toMono) {
          p = p == sourceBack ? kWhitePixel : kBlackPixel;
        }
        srcRow[static_cast<std::size_t>(i)] = p;
      }
      if (usesPattern) {
        PatternRow(pattern, row, part.left, n, patRow);
      }
      Rop3Row(fTarget->ScanLine(row) + part.left, srcRow.data(), usesPattern ? patRow.data() : nullptr,
              static_cast<std::size_t>(n), rop);
    }
  }
  return true;
}

bool Canvas::BrushCopy(const RECT& dest, const Bitmap& source, const RECT& sourceRect, COLORREF color) {
  const RECT d = ToBitmap(dest);
  const int sw = sourceRect.right - sourceRect.left;
  const int sh = sourceRect.bottom - sourceRect.top;
  if (IsRectEmpty(d) || sw <= 0 || sh <= 0) {
    return true;
  }
  Bitmap snapshot;
  const Bitmap* src = &source;
  if (src == fTarget) {
    snapshot = source;
    src = &snapshot;
  }
  const Axis ax = MakeAxis(d.left, d.right - d.left, sw);
  const Axis ay = MakeAxis(d.top, d.bottom - d.top, sh);
  int colFirst = 0;
  int colLast = 0;
  int rowFirst = 0;
  int rowLast = 0;
  ValidRange(ax.map, sourceRect.left, src->Width(), colFirst, colLast);
  ValidRange(ay.map, sourceRect.top, src->Height(), rowFirst, rowLast);
  const RECT area{ax.dest + colFirst, ay.dest + rowFirst, ax.dest + colLast, ay.dest + rowLast};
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
      const Pixel* from = src->ScanLine(sourceRect.top + ay.map[static_cast<std::size_t>(row - ay.dest)]);
      PatternRow(brush, row, part.left, n, patRow);
      Pixel* to = fTarget->ScanLine(row) + part.left;
      for (int i = 0; i < n; ++i) {
        const Pixel p = from[sourceRect.left + ax.map[static_cast<std::size_t>(part.left + i - ax.dest)]] & kPixelMask;
        const Pixel out = p == key ? patRow[static_cast<std::size_t>(i)] : p;
        to[i] = fTarget->Monochrome() ? MonoPixel(out) : out;
      }
    }
  }
  return true;
}

}  // namespace plat
