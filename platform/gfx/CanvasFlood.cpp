// Flood fills: the area 4-connected to a start pixel is found first (one mark per pixel, spans pushed
// as seeds), then painted with the brush, so that a brush of the area's own colour cannot make the walk
// go round in circles.
#include <algorithm>
#include <vector>

#include "platform/gfx/Canvas.h"

namespace plat {

namespace {

struct Span {
  int y;
  int x0;
  int x1;  // exclusive
};

}  // namespace

bool Canvas::ExtFloodFill(int x, int y, COLORREF color, UINT type) {
  const POINT start = ToBitmap(POINT{x, y});
  const int width = fTarget->Width();
  const int height = fTarget->Height();
  if (start.x < 0 || start.y < 0 || start.x >= width || start.y >= height || !InClip(start.x, start.y)) {
    return false;
  }
  const Pixel target = SurfacePixel(color);
  const bool surface = type == FLOODFILLSURFACE;
  std::vector<bool> seen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
  auto fits = [&](int px, int py) {
    const std::size_t index =
        static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px);
    if (seen[index] || !InClip(px, py)) {
      return false;
    }
    const bool same = (fTarget->ScanLine(py)[px] & kPixelMask) == target;
    return surface == same;
  };
  if (!fits(start.x, start.y)) {
    return false;
  }
  std::vector<Span> spans;
  std::vector<POINT> seeds{start};
  while (!seeds.empty()) {
    const POINT seed = seeds.back();
    seeds.pop_back();
    if (!fits(seed.x, seed.y)) {
      continue;
    }
    int x0 = seed.x;
    int x1 = seed.x + 1;
    while (x0 > 0 && fits(x0 - 1, seed.y)) {
      --x0;
    }
    while (x1 < width && fits(x1, seed.y)) {
      ++x1;
    }
    const std::size_t row = static_cast<std::size_t>(seed.y) * static_cast<std::size_t>(width);
    std::fill(seen.begin() + static_cast<std::ptrdiff_t>(row) + x0,
              seen.begin() + static_cast<std::ptrdiff_t>(row) + x1, true);
    spans.push_back(Span{seed.y, x0, x1});
    for (int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= height) {
        continue;
      }
      for (int nx = x0; nx < x1; ++nx) {
        if (fits(nx, ny)) {
          seeds.push_back(POINT{nx, ny});
          // The rest of this run is reached from the seed.
          while (nx + 1 < x1 && fits(nx + 1, ny)) {
            ++nx;
          }
        }
      }
    }
  }
  const Paint paint = BrushPaint(fState.brush, R2_COPYPEN, false);
  for (const Span& s : spans) {
    FillBitmapSpan(s.y, s.x0, s.x1, paint);
  }
  return true;
}

}  // namespace plat
