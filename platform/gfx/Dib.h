// Device-independent rows of a bitmap at a chosen depth, as bitmap files and stored pictures hold them:
// bottom-up rows padded to 4 bytes, with a full colour table below 24 bits per pixel. Colours that the
// table lacks take its nearest entry.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace plat {

struct DibRows {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int rowBytes = 0;
  // 2^bitsPerPixel entries below 24 bits per pixel, none otherwise.
  std::vector<COLORREF> colorTable;
  std::vector<std::uint8_t> bits;
};

// The standard tables: black and white (1 bit), the sixteen standard colours (4 bits), those sixteen
// followed by a 6 x 6 x 6 colour cube and a grey ramp (8 bits).
std::vector<COLORREF> DefaultColorTable(int bitsPerPixel);

// Converts a bitmap to rows at 1, 4, 8, 24 or 32 bits per pixel. The colour table is `palette` when
// given, else the bitmap's own colour table when it has one of the right size or less, else the default
// table (black and white for monochrome bitmaps). False for another depth or an empty bitmap.
bool GetDIBits(const Bitmap& bitmap, int bitsPerPixel, const std::vector<COLORREF>* palette, DibRows& out);

}  // namespace plat
