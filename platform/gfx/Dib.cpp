/*
 * Converts a bitmap's 0x00RRGGBB scan lines into bottom-up rows padded to 4 bytes at 1, 4, 8, 24
 * or 32 bits per pixel. GetDIBits chooses a colour table (the caller's palette, the bitmap's own,
 * or DefaultColorTable) and sizes it to 2^bpp entries. Each pixel then becomes either a table
 * index packed into the row, found by a Quantiser that remembers every pixel it has matched, or
 * its blue, green and red bytes written directly.
 */
#include "platform/gfx/Dib.h"

#include <unordered_map>

namespace plat {

namespace {

constexpr COLORREF kStandard16[16] = {
    RGB(0, 0, 0),          RGB(0x80, 0, 0),    RGB(0, 0x80, 0),    RGB(0x80, 0x80, 0),
    RGB(0, 0, 0x80),       RGB(0x80, 0, 0x80), RGB(0, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0),
    RGB(0x80, 0x80, 0x80), RGB(0xFF, 0, 0),    RGB(0, 0xFF, 0),    RGB(0xFF, 0xFF, 0),
    RGB(0, 0, 0xFF),       RGB(0xFF, 0, 0xFF), RGB(0, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF)};

// Finds table entries for pixels: exact matches first, else the entry nearest in RGB distance.
class Quantiser {
 public:
  explicit Quantiser(const std::vector<COLORREF>& table) {
    for (COLORREF c : table) {
      fTable.push_back(ToPixel(c));
    }
  }

  // Only a strictly smaller distance replaces the best, so among equally near entries the lowest
  // index wins. For example, 0x00C0C0C0 against the 16-colour table gives index 7 at distance 0.
  std::uint32_t Index(Pixel p) {
    auto it = fCache.find(p);
    if (it != fCache.end()) {
      return it->second;
    }
    std::uint32_t best = 0;
    std::int64_t bestDistance = -1;
    for (std::uint32_t i = 0; i < fTable.size(); ++i) {
      const std::int64_t dr = static_cast<std::int64_t>((p >> 16) & 0xFF) - ((fTable[i] >> 16) & 0xFF);
      const std::int64_t dg = static_cast<std::int64_t>((p >> 8) & 0xFF) - ((fTable[i] >> 8) & 0xFF);
      const std::int64_t db = static_cast<std::int64_t>(p & 0xFF) - (fTable[i] & 0xFF);
      const std::int64_t distance = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || distance < bestDistance) {
        best = i;
        bestDistance = distance;
      }
    }
    // Caching per pixel value means a bitmap with few distinct colours scans the table once per
    // colour.
    fCache.emplace(p, best);
    return best;
  }

 private:
  std::vector<Pixel> fTable;
  std::unordered_map<Pixel, std::uint32_t> fCache;
};

}  // namespace

// Depths other than 1, 4 and 8 get an empty table.
std::vector<COLORREF> DefaultColorTable(int bitsPerPixel) {
  std::vector<COLORREF> table;
  if (bitsPerPixel == 1) {
    table = {RGB(0, 0, 0), RGB(255, 255, 255)};
  } else if (bitsPerPixel == 4) {
    table.assign(std::begin(kStandard16), std::end(kStandard16));
  } else if (bitsPerPixel == 8) {
    table.assign(std::begin(kStandard16), std::end(kStandard16));
    for (int r = 0; r < 6; ++r) {
      for (int g = 0; g < 6; ++g) {
        for (int b = 0; b < 6; ++b) {
          table.push_back(RGB(r * 51, g * 51, b * 51));
        }
      }
    }
    // The 16 standard colours and the 216-entry cube (channel steps 0, 51, ..., 255) make 232
    // entries. The ramp adds 24 greys, from level 10 at i = 1 to level 244 at i = 24, and stops
    // when the size reaches 256.
    for (int i = 1; table.size() < 256; ++i) {
      const int level = i * 255 / 25;
      table.push_back(RGB(level, level, level));
    }
  }
  return table;
}

bool GetDIBits(const Bitmap& bitmap, int bitsPerPixel, const std::vector<COLORREF>* palette, DibRows& out) {
  const int bpp = bitsPerPixel;
  if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || bitmap.Empty()) {
    return false;
  }
  DibRows dib;
  dib.width = bitmap.Width();
  dib.height = bitmap.Height();
  dib.bitsPerPixel = bpp;
  // Bits per row are rounded up to a multiple of 32. A 10-pixel row at 4 bits is 40 bits, (40 +
  // 31) / 32 = 2 words, which is 8 bytes.
  dib.rowBytes = static_cast<int>(((static_cast<std::int64_t>(dib.width) * bpp + 31) / 32) * 4);
  if (bpp <= 8) {
    const std::size_t size = std::size_t{1} << bpp;
    if (palette != nullptr && !palette->empty()) {
      dib.colorTable = *palette;
    } else if (!bitmap.Palette().empty() && bitmap.Palette().size() <= size) {
      dib.colorTable = bitmap.Palette();
    } else {
      dib.colorTable = DefaultColorTable(bpp);
    }
    // Pads a short table with black and cuts a longer caller palette, so every index the Quantiser
    // returns fits in bpp bits.
    dib.colorTable.resize(size, RGB(0, 0, 0));
  }
  Quantiser quantiser(dib.colorTable);
  // The zero fill is required: the 1- and 4-bit cases OR their bits into the bytes, and padding
  // bytes must stay zero.
  dib.bits.assign(static_cast<std::size_t>(dib.rowBytes) * static_cast<std::size_t>(dib.height), 0);
  for (int fileRow = 0; fileRow < dib.height; ++fileRow) {
    // File row 0 is the bitmap's bottom scan line.
    const Pixel* src = bitmap.ScanLine(dib.height - 1 - fileRow);
    std::uint8_t* row =
        dib.bits.data() + static_cast<std::size_t>(fileRow) * static_cast<std::size_t>(dib.rowBytes);
    for (int x = 0; x < dib.width; ++x) {
      const Pixel p = src[x] & kPixelMask;
      const auto i = static_cast<std::size_t>(x);
      switch (bpp) {
        case 1:
          // The leftmost pixel goes in the highest bit: x = 10 lands in byte 1, bit 5.
          row[i >> 3] |= static_cast<std::uint8_t>(quantiser.Index(p) << (7 - (i & 7)));
          break;
        case 4:
          row[i >> 1] |= static_cast<std::uint8_t>((i & 1) ? quantiser.Index(p) : quantiser.Index(p) << 4);
          break;
        case 8:
          row[i] = static_cast<std::uint8_t>(quantiser.Index(p));
          break;
        default: {
          // Writes three or four bytes per pixel in blue, green, red order; at 32 bits the fourth
          // byte stays 0.
          const std::size_t step = static_cast<std::size_t>(bpp / 8);
          row[i * step] = static_cast<std::uint8_t>(p & 0xFF);
          row[i * step + 1] = static_cast<std::uint8_t>((p >> 8) & 0xFF);
          row[i * step + 2] = static_cast<std::uint8_t>((p >> 16) & 0xFF);
          break;
        }
      }
    }
  }
  out = std::move(dib);
  return true;
}

}  // namespace plat
