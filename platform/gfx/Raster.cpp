/*
 * Applies a ternary raster operation to a row of pixels. Common codes take direct copy, fill or
 * bitwise loops. Every other code is evaluated bit by bit by Rop3 from the operation byte that
 * RopIndex pulls out of the code.
 */
#include "platform/gfx/Raster.h"

#include <algorithm>

namespace plat {

namespace {

// Each set bit k of `index` selects the minterm where pattern, source and destination match bits
// 4, 2 and 1 of k; for SRCCOPY (0xCC), bits 2, 3, 6 and 7 are exactly the minterms with the source
// set, so the result is the source.
Pixel Rop3(Pixel p, Pixel s, Pixel d, unsigned index) {
  Pixel r = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if ((index >> bit) & 1u) {
      const Pixel pp = (bit & 4u) ? p : ~p;
      const Pixel ss = (bit & 2u) ? s : ~s;
      const Pixel dd = (bit & 1u) ? d : ~d;
      r |= pp & ss & dd;
    }
  }
  // The complements also set bits above the pixel, so the result is cut back to kPixelMask.
  return r & kPixelMask;
}

}  // namespace

void Rop3Row(Pixel* dst, const Pixel* source, const Pixel* pattern, std::size_t count, DWORD rop) {
  switch (rop) {
    case SRCCOPY:
      std::copy_n(source, count, dst);
      return;
    case SRCAND:
      for (std::size_t i = 0; i < count; ++i) {
        dst[i] &= source[i];
      }
      return;
    case SRCPAINT:
      for (std::size_t i = 0; i < count; ++i) {
        dst[i] |= source[i];
      }
      return;
    case SRCINVERT:
      for (std::size_t i = 0; i < count; ++i) {
        dst[i] ^= source[i];
      }
      return;
    case PATCOPY:
      std::copy_n(pattern, count, dst);
      return;
    case DSTINVERT:
      for (std::size_t i = 0; i < count; ++i) {
        dst[i] ^= kPixelMask;
      }
      return;
    case BLACKNESS:
      std::fill_n(dst, count, kBlackPixel);
      return;
    case WHITENESS:
      std::fill_n(dst, count, kWhitePixel);
      return;
    default:
      break;
  }
  // Only the generic path treats a null source or pattern as black.
  const unsigned index = RopIndex(rop);
  for (std::size_t i = 0; i < count; ++i) {
    dst[i] = Rop3(pattern ? pattern[i] : 0, source ? source[i] : 0, dst[i], index);
  }
}

}  // namespace plat
