// Raster operations on pixels: the sixteen binary operations of pens and fills, and the 256 ternary
// operations of block transfers, evaluated bitwise on whole rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/Colors.h"

namespace plat {

// Bitmap coordinates are kept within this bound, so arithmetic on them never overflows; everything
// beyond it lies far outside any bitmap anyway.
constexpr std::int64_t kCoordLimit = std::int64_t{1} << 28;
constexpr int ClampCoord(std::int64_t v) {
  return static_cast<int>(v < -kCoordLimit ? -kCoordLimit : (v > kCoordLimit ? kCoordLimit : v));
}
inline int ClampCoord(double v) {
  return v != v ? 0 : static_cast<int>(v < -kCoordLimit ? -kCoordLimit : (v > kCoordLimit ? kCoordLimit : v));
}

constexpr int PositiveMod(int value, int modulus) {
  const int m = value % modulus;
  return m < 0 ? m + modulus : m;
}

// A binary raster operation (R2_BLACK .. R2_WHITE) of pen p on destination d.
inline Pixel Rop2(Pixel p, Pixel d, int rop2) {
  const unsigned table = static_cast<unsigned>(rop2 - 1);
  Pixel r = 0;
  if (table & 1u) {
    r |= ~p & ~d;
  }
  if (table & 2u) {
    r |= ~p & d;
  }
  if (table & 4u) {
    r |= p & ~d;
  }
  if (table & 8u) {
    r |= p & d;
  }
  return r & kPixelMask;
}

// The operation byte of a ternary raster operation code.
constexpr unsigned RopIndex(DWORD rop) {
  return (rop >> 16) & 0xFFu;
}
constexpr bool RopUsesSource(DWORD rop) {
  return ((RopIndex(rop) >> 2) ^ RopIndex(rop)) & 0x33u;
}
constexpr bool RopUsesPattern(DWORD rop) {
  return ((RopIndex(rop) >> 4) ^ RopIndex(rop)) & 0x0Fu;
}

// dst[i] = rop(pattern[i], source[i], dst[i]); a null source or pattern counts as black.
void Rop3Row(Pixel* dst, const Pixel* source, const Pixel* pattern, std::size_t count, DWORD rop);

}  // namespace plat
