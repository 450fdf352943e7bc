// BMP files: read at 1, 4, 8, 16, 24 and 32 bits per pixel (colour tables, bottom-up and top-down rows,
// RLE4 and RLE8, bit-field masks), written at 1, 4, 8, 24 and 32 bits. Every header field is checked
// against the file's size before it is used; a bad file gives an error text, never a partial read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace plat {

// Reads a BMP file image. On failure returns false, leaves `out` unchanged and sets `error`.
bool ReadBmp(const std::uint8_t* data, std::size_t size, Bitmap& out, std::string& error);
bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error);

// Writes a bottom-up BMP file image at 1, 4, 8, 24 or 32 bits per pixel (0: from the bitmap's pixel
// format, 1 for monochrome bitmaps, 24 for device bitmaps). The palette depths use the bitmap's own
// colour table when it holds every colour, else a table of the colours used; false with an error when
// the bitmap has more colours than the depth can hold.
bool WriteBmp(const Bitmap& bitmap, int bitsPerPixel, std::vector<std::uint8_t>& out, std::string& error);
bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, int bitsPerPixel, std::string& error);

}  // namespace plat
