/*
 * Decodes BMP byte images into a Bitmap and encodes a Bitmap back into a BMP byte image. Reading
 * runs ReadHeader, which checks every field against the file size and collects the size, depth,
 * colour table and channel masks into a Header. ReadRle or ReadRows then fill a bitmap of that
 * size, with RowOf mapping file rows to bitmap rows. Finally ReadBmp records the monochrome flag,
 * pixel format and palette. Writing picks a depth and, for palette depths, builds a colour table
 * and a colour-to-index map. It then emits a 14-byte file header, a 40-byte info header, the table
 * and bottom-up rows padded to 4 bytes.
 */
#include "platform/gfx/Bmp.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace plat {

namespace {

// Compression codes as they appear in the info header's compression field.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kFileHeaderSize = 14;
// Pictures larger than these are refused before anything is allocated (a small run-length file can
// describe a large picture).
constexpr std::int64_t kMaxSide = 32768;
// 2^24 pixels, for example 4096 by 4096, checked together with kMaxSide so a large picture is
// refused before its rows are decoded.
constexpr std::int64_t kMaxFilePixels = std::int64_t{1} << 24;

// Little-endian readers; the caller must have checked that the bytes lie inside the buffer.
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t S32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(U32(p));
}

// A colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Shift counts the mask's trailing zero bits and bits counts the run of ones above them. For
  // example 0x03E0 gives shift 5, bits 5 and true, while 0x0F0F gives shift 0 and bits 4 and
  // leaves 0xF0, so it returns false. A zero mask is accepted with bits 0.
  static bool Make(std::uint32_t mask, Channel& out) {
    out = Channel{mask, 0, 0};
    if (mask == 0) {
      return true;
    }
    while (((mask >> out.shift) & 1u) == 0) {
      ++out.shift;
    }
    std::uint32_t m = mask >> out.shift;
    while (m & 1u) {
      ++out.bits;
      m >>= 1;
    }
    return m == 0;  // the mask's bits must be contiguous
  }
  // Rescales the channel's value to 0..255 with rounding. For a 5-bit channel, 31 gives (7905 +
  // 15) / 31 = 255 and 16 gives 4095 / 31 = 132. The 64-bit product keeps a 32-bit channel from
  // overflowing.
  std::uint32_t Extract(std::uint32_t value) const {
    if (bits == 0) {
      return 0;
    }
    const std::uint32_t v = (value & mask) >> shift;
    const std::uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
  }
};

struct Header {
  // Width and height are 64-bit so that negating a top-down height and multiplying width by height
  // cannot overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::size_t offBits = 0;
  // Entries are 0x00RRGGBB, converted from the file's blue-green-red order.
  std::vector<Pixel> palette;
  Channel red;
  Channel green;
  Channel blue;
};

bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

// Reads three consecutive 32-bit masks (red, green, blue); a non-contiguous mask fails the whole
// read.
bool ReadMasks(const std::uint8_t* p, Header& h, std::string& error) {
  if (!Channel::Make(U32(p), h.red) || !Channel::Make(U32(p + 4), h.green) ||
      !Channel::Make(U32(p + 8), h.blue)) {
    return Fail(error, "BMP colour masks are not contiguous");
  }
  return true;
}

bool ReadHeader(const std::uint8_t* data, std::size_t size, Header& h, std::string& error) {
  // 26 bytes guarantee the signature, the pixel offset and the 4-byte info size field can be read;
  // the full info header is checked once its size is known.
  if (size < kFileHeaderSize + 12) {
    return Fail(error, "BMP file is too short");
  }
  if (data[0] != 'B' || data[1] != 'M') {
    return Fail(error, "not a BMP file");
  }
  h.offBits = U32(data + 10);
  const std::uint8_t* info = data + kFileHeaderSize;
  const std::uint32_t infoSize = U32(info);
  // A 12-byte header is the core form, with 16-bit unsigned width and height and no compression or
  // colour count fields.
  const bool core = infoSize == 12;
  if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
      infoSize != 124) {
    return Fail(error, "unknown BMP header size");
  }
  if (kFileHeaderSize + infoSize > size) {
    return Fail(error, "BMP header is truncated");
  }
  int planes = 0;
  std::uint32_t colorsUsed = 0;
  if (core) {
    h.width = U16(info + 4);
    h.height = U16(info + 6);
    planes = U16(info + 8);
    h.bitCount = U16(info + 10);
  } else {
    h.width = S32(info + 4);
    h.height = S32(info + 8);
    planes = U16(info + 12);
    h.bitCount = U16(info + 14);
    h.compression = U32(info + 16);
    colorsUsed = U32(info + 32);
  }
  // A negative height marks top-down rows; after this step height is always positive.
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  if (planes != 1) {
    return Fail(error, "BMP plane count is not 1");
  }
  // The side limits are tested first, so the product cannot overflow when it is evaluated.
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide ||
      h.width * h.height > kMaxFilePixels) {
    return Fail(error, "BMP size is out of range");
  }
  const int bpp = h.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    return Fail(error, "unsupported BMP depth");
  }
  const bool valid = h.compression == kBiRgb || (h.compression == kBiRle8 && bpp == 8) ||
                     (h.compression == kBiRle4 && bpp == 4) ||
                     (h.compression == kBiBitfields && (bpp == 16 || bpp == 32));
  // Run-length images are only accepted bottom-up.
  if (!valid || (h.topDown && (h.compression == kBiRle4 || h.compression == kBiRle8))) {
    return Fail(error, "unsupported BMP compression");
  }
  std::size_t tableStart = kFileHeaderSize + infoSize;
  if (h.compression == kBiBitfields) {
    // Headers of 52 bytes or more carry the masks inside the header at offset 40; a 40-byte header
    // is followed by 12 bytes of masks, and any colour table starts after them.
    if (infoSize >= 52) {
      if (!ReadMasks(info + 40, h, error)) {
        return false;
      }
    } else {
      if (tableStart + 12 > size) {
        return Fail(error, "BMP colour masks are truncated");
      }
      if (!ReadMasks(data + tableStart, h, error)) {
        return false;
      }
      tableStart += 12;
    }
  } else if (bpp == 16) {
    // Without BI_BITFIELDS, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8, both with red
    // highest.
    Channel::Make(0x7C00, h.red);
    Channel::Make(0x03E0, h.green);
    Channel::Make(0x001F, h.blue);
  } else if (bpp == 32) {
    Channel::Make(0xFF0000, h.red);
    Channel::Make(0x00FF00, h.green);
    Channel::Make(0x0000FF, h.blue);
  }
  if (bpp <= 8) {
    const std::uint32_t maxColors = 1u << bpp;
    if (colorsUsed > maxColors) {
      return Fail(error, "BMP colour count is out of range");
    }
    // A count of 0 means the full table for the depth, for example 256 entries at 8 bits.
    const std::uint32_t count = colorsUsed == 0 ? maxColors : colorsUsed;
    // Core tables use 3-byte entries, other headers 4-byte entries whose fourth byte is ignored.
    const std::size_t entry = core ? 3 : 4;
    if (tableStart + count * entry > size) {
      return Fail(error, "BMP colour table runs past the end of the file");
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* e = data + tableStart + i * entry;
      h.palette.push_back((static_cast<Pixel>(e[2]) << 16) | (static_cast<Pixel>(e[1]) << 8) | e[0]);
    }
    tableStart += count * entry;
  }
  // The pixel offset must not point into the headers or past the end of the file; ReadRows relies
  // on offBits not exceeding size when it subtracts.
  if (h.offBits < kFileHeaderSize + infoSize || h.offBits > size) {
    return Fail(error, "BMP pixel offset is out of range");
  }
  return true;
}

Pixel PaletteColour(const Header& h, std::uint32_t index) {
  // Indices beyond the colour table read as black rather than failing.
  return index < h.palette.size() ? h.palette[index] : kBlackPixel;
}

Pixel* RowOf(Bitmap& bm, const Header& h, std::int64_t fileRow) {
  // Bottom-up files store the last bitmap row first, so file row 0 of a 10-row picture lands in
  // bitmap row 9.
  const auto y = static_cast<int>(h.topDown ? fileRow : h.height - 1 - fileRow);
  return bm.ScanLine(y);
}

bool ReadRows(const std::uint8_t* data, std::size_t size, const Header& h, Bitmap& bm, std::string& error) {
  // Rows are padded to a multiple of 4 bytes. For example width 3 at 24 bits is 72 bits, (72 + 31)
  // / 32 = 3 words, so 12 bytes including 3 bytes of padding.
  const std::int64_t rowBytes = ((h.width * h.bitCount + 31) / 32) * 4;
  if (rowBytes * h.height > static_cast<std::int64_t>(size - h.offBits)) {
    return Fail(error, "BMP pixel rows are truncated");
  }
  for (std::int64_t row = 0; row < h.height; ++row) {
    const std::uint8_t* src = data + h.offBits + row * rowBytes;
    Pixel* dst = RowOf(bm, h, row);
    for (std::int64_t x = 0; x < h.width; ++x) {
      Pixel p = 0;
      switch (h.bitCount) {
        case 1:
          // At 1 bit, bit 7 of each byte is the leftmost pixel.
          p = PaletteColour(h, (src[x >> 3] >> (7 - (x & 7))) & 1u);
          break;
        case 4:
          // At 4 bits, the high nibble holds the even (left) pixel.
          p = PaletteColour(h, (x & 1) ? (src[x >> 1] & 0x0Fu) : (src[x >> 1] >> 4));
          break;
        case 8:
          p = PaletteColour(h, src[x]);
          break;
        case 24:
          p = (static_cast<Pixel>(src[x * 3 + 2]) << 16) | (static_cast<Pixel>(src[x * 3 + 1]) << 8) |
              src[x * 3];
          break;
        default: {
          // 16 and 32 bits both go through the channel masks set up by ReadHeader.
          const std::uint32_t v = h.bitCount == 16 ? U16(src + x * 2) : U32(src + x * 4);
          p = (h.red.Extract(v) << 16) | (h.green.Extract(v) << 8) | h.blue.Extract(v);
          break;
        }
      }
      dst[x] = p;
    }
  }
  return true;
}

// Run-length encoded rows (bottom-up): pixels not reached by the runs stay at colour index 0.
bool ReadRle(const std::uint8_t* data, std::size_t size, const Header& h, Bitmap& bm, std::string& error) {
  const bool four = h.compression == kBiRle4;
  // The bitmap starts out white, so it is first painted with palette entry 0 for the pixels the
  // runs skip.
  const Pixel background = PaletteColour(h, 0);
  for (int y = 0; y < bm.Height(); ++y) {
    std::fill_n(bm.ScanLine(y), bm.Width(), background);
  }
  std::size_t pos = h.offBits;
  std::int64_t x = 0;
  std::int64_t row = 0;
  // Pixels that fall outside the picture are dropped but still advance x, so a run that overflows
  // a row does not wrap into the next one.
  auto put = [&](std::uint32_t index) {
    if (x < h.width && row < h.height) {
      RowOf(bm, h, row)[x] = PaletteColour(h, index);
    }
    ++x;
  };
  // Each pass consumes at least two bytes, so the loop ends by reaching the end of the data, an
  // end-of-bitmap code, or a row past the picture.
  while (true) {
    if (pos + 2 > size) {
      return Fail(error, "BMP run-length data is truncated");
    }
    const std::uint8_t count = data[pos];
    const std::uint8_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        // For RLE4 the two nibbles of value alternate, high first.
        put(four ? ((i & 1) ? (value & 0x0Fu) : (value >> 4)) : value);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (pos + 2 > size) {
        return Fail(error, "BMP run-length data is truncated");
      }
      // A delta moves right and down by two unsigned bytes; a move past the picture only makes
      // later pixels fall outside.
      x += data[pos];
      row += data[pos + 1];
      pos += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      // Absolute data is padded to an even byte count. For example, 5 pixels at RLE4 take 3 bytes
      // and are padded to 4.
      const std::size_t bytes = four ? (value + 1u) / 2u : value;
      const std::size_t padded = (bytes + 1u) & ~std::size_t{1};
      if (pos + padded > size) {
        return Fail(error, "BMP run-length data is truncated");
      }
      for (int i = 0; i < value; ++i) {
        const std::uint8_t b =
            data[pos + (four ? static_cast<std::size_t>(i / 2) : static_cast<std::size_t>(i))];
        put(four ? ((i & 1) ? (b & 0x0Fu) : (b >> 4)) : b);
      }
      pos += padded;
    }
    // Stops once the end-of-line codes have moved past the last row, even without an end-of-bitmap
    // code.
    if (row > h.height) {
      return true;
    }
  }
}

PixelFormat FormatFor(int bpp) {
  switch (bpp) {
    case 1:
      return PixelFormat::pf1bit;
    case 4:
      return PixelFormat::pf4bit;
    case 8:
      return PixelFormat::pf8bit;
    case 24:
      return PixelFormat::pf24bit;
    case 32:
      return PixelFormat::pf32bit;
    default:
      // 16-bit images have no matching format and are recorded as device bitmaps.
      return PixelFormat::pfDevice;
  }
}

}  // namespace

bool ReadBmp(const std::uint8_t* data, std::size_t size, Bitmap& out, std::string& error) {
  Header h;
  if (data == nullptr || !ReadHeader(data, size, h, error)) {
    // A null pointer is reported with the same text as a file that is too short.
    if (data == nullptr) {
      error = "BMP file is too short";
    }
    return false;
  }
  Bitmap bm(static_cast<int>(h.width), static_cast<int>(h.height));
  // The Bitmap constructor can still refuse a size that passed ReadHeader's limits.
  if (bm.Empty()) {
    return Fail(error, "BMP size is out of range");
  }
  const bool rle = h.compression == kBiRle4 || h.compression == kBiRle8;
  if (!(rle ? ReadRle(data, size, h, bm, error) : ReadRows(data, size, h, bm, error))) {
    return false;
  }
  // Only a 1-bit image whose whole colour table is black and white becomes monochrome, so
  // SetMonochrome changes no pixel here.
  const bool blackWhite = h.bitCount == 1 && std::all_of(h.palette.begin(), h.palette.end(), [](Pixel p) {
                            return p == kBlackPixel || p == kWhitePixel;
                          });
  if (blackWhite) {
    bm.SetMonochrome(true);
  }
  bm.SetPixelFormat(FormatFor(h.bitCount));
  std::vector<COLORREF> palette;
  for (Pixel p : h.palette) {
    palette.push_back(ToColorRef(p));
  }
  bm.SetPalette(std::move(palette));
  // out is assigned only on success, so it stays unchanged on every failure path.
  out = std::move(bm);
  return true;
}

bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Fail(error, "cannot open the BMP file");
  }
  // Reads the whole file into memory; an empty or short file fails ReadHeader's size check.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadBmp(bytes.data(), bytes.size(), out, error);
}

namespace {

// Little-endian writers matching U16 and U32.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

int DefaultDepth(const Bitmap& bitmap) {
  // The monochrome flag wins over the recorded pixel format; device and 24-bit formats both write
  // 24 bits.
  if (bitmap.Monochrome()) {
    return 1;
  }
  switch (bitmap.GetPixelFormat()) {
    case PixelFormat::pf1bit:
      return 1;
    case PixelFormat::pf4bit:
      return 4;
    case PixelFormat::pf8bit:
      return 8;
    case PixelFormat::pf32bit:
      return 32;
    default:
      return 24;
  }
}

// The colour table for a palette depth: the bitmap's own when it holds every colour used, else the
// colours used in order of appearance (black and white for monochrome bitmaps).
bool BuildPalette(const Bitmap& bitmap, int bpp, std::vector<Pixel>& palette,
                  std::map<Pixel, std::uint32_t>& index, std::string& error) {
  // 2^bpp entries, for example 16 at 4 bits.
  const std::size_t limit = std::size_t{1} << bpp;
  for (COLORREF c : bitmap.Palette()) {
    const Pixel p = ToPixel(c);
    // The bitmap's own colours come first, without duplicates, and only up to the depth's limit,
    // so their indices match the table the bitmap was read with.
    if (palette.size() < limit && index.emplace(p, static_cast<std::uint32_t>(palette.size())).second) {
      palette.push_back(p);
    }
  }
  // A monochrome bitmap with no table gets black at index 0 and white at index 1.
  if (bitmap.Monochrome() && palette.empty()) {
    palette = {kBlackPixel, kWhitePixel};
    index = {{kBlackPixel, 0}, {kWhitePixel, 1}};
  }
  for (int y = 0; y < bitmap.Height(); ++y) {
    const Pixel* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Pixels are keyed by their kPixelMask bits, the same masking WriteBmp uses when it looks up
      // indices.
      const Pixel p = row[x] & kPixelMask;
      if (index.count(p) == 0) {
        // A colour missing from the table fails once the table is full, even when the table came
        // from the bitmap's own palette.
        if (palette.size() >= limit) {
          return Fail(error, "the bitmap has more colours than the BMP depth can hold");
        }
        index.emplace(p, static_cast<std::uint32_t>(palette.size()));
        palette.push_back(p);
      }
    }
  }
  if (palette.empty()) {
    palette.push_back(kBlackPixel);
  }
  return true;
}

}  // namespace

bool WriteBmp(const Bitmap& bitmap, int bitsPerPixel, std::vector<std::uint8_t>& out, std::string& error) {
  // A depth of 0 asks DefaultDepth; any other value must be one of the five supported depths.
  const int bpp = bitsPerPixel == 0 ? DefaultDepth(bitmap) : bitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
    return Fail(error, "unsupported BMP depth");
  }
  if (bitmap.Empty()) {
    return Fail(error, "the bitmap is empty");
  }
  std::vector<Pixel> palette;
  std::map<Pixel, std::uint32_t> index;
  // Every colour the bitmap uses is in index after this call, so the later index[p] lookups find
  // an existing entry.
  if (bpp <= 8 && !BuildPalette(bitmap, bpp, palette, index, error)) {
    return false;
  }
  const std::int64_t w = bitmap.Width();
  const std::int64_t h = bitmap.Height();
  const std::int64_t rowBytes = ((w * bpp + 31) / 32) * 4;
  // 14-byte file header, 40-byte info header, then 4 bytes per table entry; for example 2 colours
  // give 62.
  const std::size_t offBits = kFileHeaderSize + 40 + palette.size() * 4;
  const std::size_t fileSize = offBits + static_cast<std::size_t>(rowBytes * h);
  std::vector<std::uint8_t> file;
  file.reserve(fileSize);
  file.push_back('B');
  file.push_back('M');
  Put32(file, static_cast<std::uint32_t>(fileSize));
  Put32(file, 0);
  Put32(file, static_cast<std::uint32_t>(offBits));
  Put32(file, 40);
  Put32(file, static_cast<std::uint32_t>(w));
  // A positive height declares bottom-up rows, matching the row order written below.
  Put32(file, static_cast<std::uint32_t>(h));
  Put16(file, 1);
  Put16(file, static_cast<std::uint32_t>(bpp));
  Put32(file, kBiRgb);
  Put32(file, static_cast<std::uint32_t>(rowBytes * h));
  Put32(file, 3780);  // 96 dots per inch in dots per metre
  Put32(file, 3780);
  // The colours-used field is the table's length at palette depths and 0 for direct colour.
  Put32(file, bpp <= 8 ? static_cast<std::uint32_t>(palette.size()) : 0);
  Put32(file, 0);
  for (Pixel p : palette) {
    // Table entries are written blue, green, red, then a zero byte.
    file.push_back(static_cast<std::uint8_t>(p & 0xFF));
    file.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
    file.push_back(static_cast<std::uint8_t>((p >> 16) & 0xFF));
    file.push_back(0);
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
  for (std::int64_t fileRow = 0; fileRow < h; ++fileRow) {
    // The row is cleared each time because the 1- and 4-bit cases OR bits in, and the padding
    // bytes must be zero.
    std::fill(row.begin(), row.end(), 0);
    // File row 0 is the bottom bitmap row.
    const Pixel* src = bitmap.ScanLine(static_cast<int>(h - 1 - fileRow));
    for (std::int64_t x = 0; x < w; ++x) {
      const Pixel p = src[x] & kPixelMask;
      const auto i = static_cast<std::size_t>(x);
      switch (bpp) {
        case 1:
          row[i >> 3] |= static_cast<std::uint8_t>(index[p] << (7 - (i & 7)));
          break;
        case 4:
          row[i >> 1] |= static_cast<std::uint8_t>((i & 1) ? index[p] : index[p] << 4);
          break;
        case 8:
          row[i] = static_cast<std::uint8_t>(index[p]);
          break;
        default: {
          // At 32 bits the fourth byte of each pixel stays 0 from the clearing above.
          const std::size_t step = bpp / 8;
          row[i * step] = static_cast<std::uint8_t>(p & 0xFF);
          row[i * step + 1] = static_cast<std::uint8_t>((p >> 8) & 0xFF);
          row[i * step + 2] = static_cast<std::uint8_t>((p >> 16) & 0xFF);
          break;
        }
      }
    }
    file.insert(file.end(), row.begin(), row.end());
  }
  out = std::move(file);
  return true;
}

bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, int bitsPerPixel, std::string& error) {
  std::vector<std::uint8_t> bytes;
  // The image is encoded completely before the file is opened, so a failed encode leaves any
  // existing file untouched.
  if (!WriteBmp(bitmap, bitsPerPixel, bytes, error)) {
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream failed after write, so one check covers both.
  if (!file) {
    return Fail(error, "cannot write the BMP file");
  }
  return true;
}

}  // namespace plat
