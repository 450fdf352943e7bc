// Memory bitmaps: 32-bit colour surfaces and monochrome surfaces (0 black, 1 white), stored as rows of
// pixels 0x00RRGGBB (a monochrome bitmap keeps only pure black and pure white pixels). A bitmap also
// remembers the pixel format and colour table it was read with, so it can be written back the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Colors.h"

namespace plat {

enum class PixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

class Bitmap {
 public:
  // The largest number of pixels a bitmap may hold; larger requests leave the bitmap empty.
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 27;

  Bitmap() = default;
  // A bitmap of the given size filled with white; an empty one when a side is 0 or less or too large.
  Bitmap(int width, int height, bool monochrome = false);

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  bool Empty() const { return fWidth == 0 || fHeight == 0; }
  RECT Bounds() const { return RECT{0, 0, fWidth, fHeight}; }

  // Resizes, keeping the pixels of the common top-left area; new pixels are white. False (and an empty
  // bitmap) when the size is too large; sizes of 0 or less give an empty bitmap.
  bool SetSize(int width, int height);
  bool Monochrome() const { return fMonochrome; }
  // Turning a colour bitmap monochrome keeps white pixels white and makes every other pixel black.
  void SetMonochrome(bool monochrome);

  PixelFormat GetPixelFormat() const { return fFormat; }
  void SetPixelFormat(PixelFormat format) { fFormat = format; }
  // The colour table the bitmap was read with (empty for direct colour).
  const std::vector<COLORREF>& Palette() const { return fPalette; }
  void SetPalette(std::vector<COLORREF> palette) { fPalette = std::move(palette); }

  // Row access (GetDIBits-style): row 0 is the top row; y must be inside the bitmap.
  Pixel* ScanLine(int y);
  const Pixel* ScanLine(int y) const;

  // Pixel access with bounds checks: reading outside gives CLR_INVALID, writing outside does nothing.
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF color);
  void Fill(COLORREF color);

  // The colour of the bottom-left pixel, which bitmaps use as their transparent colour; CLR_INVALID
  // for an empty bitmap.
  COLORREF TransparentColor() const;

 private:
  int fWidth = 0;
  int fHeight = 0;
  bool fMonochrome = false;
  PixelFormat fFormat = PixelFormat::pfDevice;
  std::vector<COLORREF> fPalette;
  std::vector<Pixel> fPixels;
};

}  // namespace plat
