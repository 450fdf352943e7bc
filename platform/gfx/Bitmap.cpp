/*
 * Keeps a bitmap's pixels in one row-major vector of fWidth pixels per row. A size change keeps
 * the overlapping top-left part and fills the rest white. A monochrome bitmap holds only black and
 * white: SetMonochrome folds the pixels it already has, and SetPixel and Fill fold each new one
 * through MonoPixel. A size past kMaxPixels, or with a side of zero or less, leaves the bitmap
 * empty.
 */
#include "platform/gfx/Bitmap.h"

#include <algorithm>

#include "platform/core/Check.h"

namespace plat {

namespace {

bool SizeAllowed(int width, int height) {
  // Multiplied in 64 bits, so 70000 by 70000 (4.9 billion) is compared instead of overflowing int.
  return width > 0 && height > 0 &&
         static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height) <= Bitmap::kMaxPixels;
}

}  // namespace

Bitmap::Bitmap(int width, int height, bool monochrome) : fMonochrome(monochrome) {
  if (monochrome) {
    fFormat = PixelFormat::pf1bit;
  }
  SetSize(width, height);
}

bool Bitmap::SetSize(int width, int height) {
  // An unchanged size returns early, keeping the pixels and their storage.
  if (width == fWidth && height == fHeight) {
    return true;
  }
  const bool allowed = SizeAllowed(width, height);
  if (!allowed) {
    fPixels.clear();
    fWidth = fHeight = 0;
    // An empty size (a side of zero or less) counts as success, a too large one as failure; either
    // way the bitmap becomes 0 by 0.
    return width <= 0 || height <= 0;
  }
  // Growing 2 by 2 to 3 by 3 keeps the four old pixels at the top-left, with the new row and
  // column white.
  std::vector<Pixel> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhitePixel);
  const int keepW = std::min(width, fWidth);
  const int keepH = std::min(height, fHeight);
  for (int y = 0; y < keepH; ++y) {
    // The destination offset uses the new width, the source the old one through ScanLine.
    std::copy_n(ScanLine(y), keepW, pixels.data() + static_cast<std::size_t>(y) * width);
  }
  fPixels = std::move(pixels);
  fWidth = width;
  fHeight = height;
  return true;
}

void Bitmap::SetMonochrome(bool monochrome) {
  if (monochrome && !fMonochrome) {
    for (Pixel& p : fPixels) {
      // Only pure white after masking stays white; every other colour becomes black, and the
      // palette is dropped.
      p = (p & kPixelMask) == kWhitePixel ? kWhitePixel : kBlackPixel;
    }
    fFormat = PixelFormat::pf1bit;
    fPalette.clear();
  } else if (!monochrome && fMonochrome) {
    // Leaving monochrome changes only the format; the pixels stay black and white.
    fFormat = PixelFormat::pfDevice;
  }
  fMonochrome = monochrome;
}

Pixel* Bitmap::ScanLine(int y) {
  OSTWICK_CHECK(y >= 0 && y < fHeight, "a scan line lies inside the bitmap");
  return fPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fWidth);
}

const Pixel* Bitmap::ScanLine(int y) const {
  OSTWICK_CHECK(y >= 0 && y < fHeight, "a scan line lies inside the bitmap");
  return fPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fWidth);
}

COLORREF Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) {
    return CLR_INVALID;
  }
  return ToColorRef(ScanLine(y)[x]);
}

void Bitmap::SetPixel(int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) {
    return;
  }
  const Pixel p = ResolvePixel(color);
  // Writes outside the bitmap are ignored.
  ScanLine(y)[x] = fMonochrome ? MonoPixel(p) : p;
}

void Bitmap::Fill(COLORREF color) {
  const Pixel p = ResolvePixel(color);
  std::fill(fPixels.begin(), fPixels.end(), fMonochrome ? MonoPixel(p) : p);
}

COLORREF Bitmap::TransparentColor() const {
  // The bottom-left pixel serves as the transparent colour; an empty bitmap has none.
  return Empty() ? CLR_INVALID : GetPixel(0, fHeight - 1);
}

}  // namespace plat
