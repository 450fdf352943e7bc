// Colour values: the framework's TColor encoding resolved to plain RGB, the classic system colour table,
// and the conversion between colour values (0x00BBGGRR) and stored pixels (0x00RRGGBB).
#pragma once

#include <cstdint>

#include "platform/gfx/GdiTypes.h"

namespace plat {

// A stored pixel: 0x00RRGGBB (blue in the lowest byte, as the display backends expect).
using Pixel = std::uint32_t;
constexpr Pixel kPixelMask = 0x00FFFFFFu;
constexpr Pixel kBlackPixel = 0x000000u;
constexpr Pixel kWhitePixel = 0xFFFFFFu;

// The system colour of an index of the classic table; black for an unknown index.
COLORREF GetSysColor(int index);

// Resolves a framework colour value to RGB: system colours (0x80000000 + index) through the classic
// table, the palette-relative flag dropped, any other high byte ignored.
COLORREF ColorToRGB(TColor color);
inline COLORREF ColorToRGB(COLORREF color) {
  return ColorToRGB(static_cast<TColor>(color));
}

constexpr Pixel ToPixel(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ToColorRef(Pixel p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
// The pixel of a colour value after resolving system colours.
inline Pixel ResolvePixel(COLORREF c) {
  return ToPixel(ColorToRGB(c));
}
// What a colour becomes on a monochrome surface: white for light colours, black for dark ones.
constexpr Pixel MonoPixel(Pixel p) {
  const unsigned lum = ((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11;
  return lum >= 128u * 100u ? kWhitePixel : kBlackPixel;
}

}  // namespace plat
