// The bitmap file writer: headers and sizes at each depth, rows padded to 4 bytes, the quantised pixels
// as an independent reader (bmptopnm from netpbm) sees them, and 24 bits read back exactly; the payload
// forms of bitmaps and string lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "components/fills/flxprocsBitmapFile.h"
#include "components/fills/flxprocsCompress.h"
#include "framework/rtl/SysUtils.h"
#include "platform/gfx/Bmp.h"
#include "tests/fills/NetpbmPixels.h"
#include "tests/support/TempDir.h"

namespace {

// Reads a little-endian 32-bit value from the four bytes starting at `at`; the top byte is cast to
// unsigned before the shift by 24, so a byte of 0x80 or more cannot land in the sign bit of an
// int. For example, bytes 36 00 00 00 give 54.
std::uint32_t U32(const std::vector<std::uint8_t>& f, std::size_t at) {
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<std::uint32_t>(f[at + 3]) << 24;
}

// A 5 x 2 bitmap: pure colours on the first row, colours between the tables' entries on the second.
std::unique_ptr<TBitmap> Sample(TPixelFormat format = pfDevice) {
  // The pixels are set first and SetPixelFormat runs last, so every format is applied to the same
  // ten colours.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(5, 2);
  // COLORREF holds 0x00BBGGRR, so 0x0000FF is red here, and 0x123456 is read back by netpbm as
  // 0x563412.
  const COLORREF colours[2][5] = {{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000},
                                  {0x123456, 0xF0F0F0, 0x00007F, 0x808080, 0x3F3F3F}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) {
      bitmap->Image().SetPixel(x, y, colours[y][x]);
    }
  }
  bitmap->SetPixelFormat(format);
  return bitmap;
}

// The pixels bmptopnm reads from a file, as 0xRRGGBB (rows from the top).
std::vector<std::uint32_t> ReadWithNetpbm(const std::string& path) {
  // The dimensions are filled in but never checked; only the pixel vector is compared.
  int w = 0;
  int h = 0;
  return fillstest::NetpbmPixels("bmptopnm", path, w, h);
}

TEST(FlxBitmapFile, HeadersAndSizesAtEachDepth) {
  struct Case {
    int selector;
    TPixelFormat format;
    int bits;
    std::uint32_t infoSize;
    int width;
    std::uint32_t rowBytes;
  };
  // A nonzero selector forces 1, 4 or 8 bits whatever the format, and 0 follows the bitmap's
  // format, with pfDevice, pf16bit and pf32bit all written at 24. infoSize is the 40-byte header
  // plus 4 bytes per palette entry, for example 40 + 16 * 4 = 104. rowBytes rounds each row up to
  // 4 bytes: 33 pixels at 1 bit need 5 bytes and take 8, and 5 pixels at 24 bits need 15 bytes and
  // take 16.
  const Case cases[] = {
      {2, pfDevice, 1, 48, 33, 8},  {16, pfDevice, 4, 104, 9, 8}, {256, pfDevice, 8, 1064, 5, 8},
      {0, pfDevice, 24, 40, 5, 16}, {0, pf24bit, 24, 40, 3, 12},  {0, pf32bit, 24, 40, 3, 12},
      {0, pf16bit, 24, 40, 3, 12},  {0, pf8bit, 8, 1064, 4, 4},   {0, pf4bit, 4, 104, 7, 4},
      {0, pf1bit, 1, 48, 31, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selector) + " " + std::to_string(c.width) + " at " +
                 std::to_string(c.bits));
    TBitmap bitmap;
    bitmap.SetSize(c.width, 3);
    bitmap.SetPixelFormat(c.format);
    std::vector<std::uint8_t> file = BuildBitmapFile(bitmap, nullptr, c.selector);
    std::uint32_t image = c.rowBytes * 3;
    // The file is exactly the 14-byte file header, the info block with its palette, and three
    // padded rows.
    ASSERT_EQ(file.size(), 14 + c.infoSize + image);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 6), 0u);
    // The pixel data starts right after the palette.
    EXPECT_EQ(U32(file, 10), 14 + c.infoSize);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(U32(file, 22), 3u) << "positive height: rows bottom-up";
    EXPECT_EQ(file[26] | file[27] << 8, 1);
    EXPECT_EQ(file[28] | file[29] << 8, c.bits);
    // Compression 0 means uncompressed rows.
    EXPECT_EQ(U32(file, 30), 0u);
    EXPECT_EQ(U32(file, 34), image);
    // Bytes 38 to 53 hold the two resolutions and the two colour counts, and all of them are left
    // at zero.
    for (std::size_t i = 38; i < 54; ++i) {
      EXPECT_EQ(file[i], 0) << i;
    }
    std::uint32_t info = 0, size = 0;
    // GetBitmapInfoSizes must give the same two sizes without building the file.
    GetBitmapInfoSizes(bitmap, c.selector, info, size);
    EXPECT_EQ(info, c.infoSize);
    EXPECT_EQ(size, image);
  }
  TBitmap empty;
  // A bitmap that was never sized cannot be written.
  EXPECT_THROW(BuildBitmapFile(empty, nullptr, 0), EInvalidGraphic);
  // spfDefault maps to -1, which is the value WriteBitmap is given below to keep every colour.
  EXPECT_EQ(SavePixelFormatColors(spfDefault), -1);
  EXPECT_EQ(SavePixelFormatColors(spfMono), 2);
  EXPECT_EQ(SavePixelFormatColors(spf4bit), 16);
  EXPECT_EQ(SavePixelFormatColors(spf8bit), 256);
}

TEST(FlxBitmapFile, AnIndependentReaderSeesTheQuantisedPixels) {
  testsupport::TempDir dir;
  struct Case {
    int selector;
    std::vector<std::uint32_t> pixels;  // as 0xRRGGBB, top row first
  };
  // Nearest by RGB: black and white; the sixteen standard colours; the grey ramp and the 6 x 6 x 6 cube.
  const Case cases[] = {
      {2,
       {0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000,  // pure colours are nearer black than white
        0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}},
      {16,
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x800000, 0xFFFFFF, 0x800000, 0x808080, 0x000000}},
      {256,
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x663300, 0xF4F4F4, 0x800000, 0x808080, 0x3D3D3D}},
      {0,
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x563412, 0xF0F0F0, 0x7F0000, 0x808080, 0x3F3F3F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    // The sample uses pf24bit, so selector 0 writes 24 bits and every colour survives except for
    // the BGR-to-RGB swap.
    std::unique_ptr<TBitmap> bitmap = Sample(pf24bit);
    std::string path = dir.File("sample" + std::to_string(c.selector) + ".bmp");
    TFileStream file(path, fmCreate);
    WriteBitmapFile(file, *bitmap, nullptr, c.selector, false);
    // The stream is still open, so it is flushed to let the external reader see the whole file.
    file.FlushBuffer();
    EXPECT_EQ(ReadWithNetpbm(path), c.pixels);
  }
}

TEST(FlxBitmapFile, TwentyFourBitsReadBackExactly) {
  // A pf32bit source with selector 0 is written at 24 bits, and plat::ReadBmp parses it
  // independently of the writer.
  std::unique_ptr<TBitmap> bitmap = Sample(pf32bit);
  std::vector<std::uint8_t> file = BuildBitmapFile(*bitmap, nullptr, 0);
  plat::Bitmap back;
  std::string error;
  ASSERT_TRUE(plat::ReadBmp(file.data(), file.size(), back, error)) << error;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(back.GetPixel(x, y), bitmap->Image().GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST(FlxBitmapFile, PayloadsPlainAndCompressed) {
  TStringList lines;
  lines.Add("first");
  // The empty middle line checks that an empty entry survives the round trip.
  lines.Add("");
  lines.Add("third line");
  std::unique_ptr<TBitmap> bitmap = Sample(pf24bit);
  TBitmap mono;
  mono.SetSize(9, 2);
  mono.SetMonochrome(true);
  // Only one pixel of the monochrome bitmap is set to black; it is read back at the same place
  // below.
  mono.Image().SetPixel(1, 1, 0);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    TMemoryStream s;
    // All four payloads share one stream and are read back in the same order. The last argument of
    // WriteBitmap is a colour count: -1 keeps every colour, and 16 and 256 quantise.
    WriteStringList(s, lines, compressed);
    WriteBitmap(s, *bitmap, compressed, -1);
    WriteBitmap(s, *bitmap, compressed, 16);
    WriteBitmap(s, mono, compressed, 256);
    if (!compressed) {
      // An uncompressed list starts with its byte length: "first\r\n" is 7, "\r\n" is 2 and "third
      // line\r\n" is 12, which adds up to 21.
      EXPECT_EQ(ReadInt32(*std::make_unique<TStringStream>(std::string(s.Memory(), 4))), 21)
          << "the list's text with CR LF after each line";
    }
    s.SetPosition(0);
    TStringList back;
    ReadStringList(s, back, compressed);
    EXPECT_EQ(back.Text(), lines.Text());
    TBitmap b1, b2, b3;
    ReadBitmap(s, b1, compressed);
    ReadBitmap(s, b2, compressed);
    ReadBitmap(s, b3, compressed);
    // Nothing may be left over after the three bitmaps, so every reader consumes exactly what its
    // writer wrote.
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(b1.Image().GetPixel(0, 1), 0x123456u) << "the framework's own writer keeps every colour";
    EXPECT_EQ(b2.Image().GetPixel(0, 1), 0x000080u) << "maroon, the nearest standard colour at 4 bits";
    EXPECT_EQ(b3.Image().GetPixel(1, 1), 0u);
    // The same monochrome bitmap, written with 256 colours, comes back at pf8bit when
    // uncompressed.
    EXPECT_EQ(b3.PixelFormat(), compressed ? pf1bit : pf8bit)
        << "compressed, a monochrome bitmap is always written at 1 bit per pixel";
  }
  // The length field is the largest positive 32-bit value, but only three bytes follow it.
  TStringStream huge(std::string("\xFF\xFF\xFF\x7F", 4) + "abc");
  TStringList none;
  EXPECT_THROW(ReadStringList(huge, none, false), FlxEStreamFormatError) << "a length beyond the data";
}

}  // namespace
