// BMP reading and writing, malformed files, and PNG output checked by another program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/gfx/Bmp.h"
#include "platform/gfx/Dib.h"
#include "platform/gfx/Png.h"
#include "tests/gfx/GfxTestUtil.h"
#include "tests/support/TempDir.h"

using namespace plat;
using namespace gfxtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, as BMP fields are stored.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A file with a 40-byte header, `colours` table entries and the given pixel bytes.
Bytes MakeBmp(int width, int height, int bpp, std::uint32_t compression, const std::vector<COLORREF>& table,
              const Bytes& pixels) {
  // The 54 bytes are the 14-byte file header and the 40-byte info header; each table entry takes
  // four bytes: blue, green, red and a zero.
  Bytes b(54 + table.size() * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  // Offsets follow the BMP layout: 2 file size, 10 pixel offset, 14 header size, 18 width, 22
  // height, 26 planes, 28 bits per pixel, 30 compression, 46 colours used. A picture with four
  // table colours puts its pixels at 54 + 16 = 70.
  Put32(b, 2, static_cast<std::uint32_t>(b.size() + pixels.size()));
  Put32(b, 10, static_cast<std::uint32_t>(b.size()));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(bpp));
  Put32(b, 30, compression);
  Put32(b, 46, static_cast<std::uint32_t>(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    b[54 + i * 4] = static_cast<std::uint8_t>(GetBValue(table[i]));
    b[54 + i * 4 + 1] = static_cast<std::uint8_t>(GetGValue(table[i]));
    b[54 + i * 4 + 2] = static_cast<std::uint8_t>(GetRValue(table[i]));
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// Reads from a buffer of exactly the file's size, so the sanitizer sees any read past its end.
bool Read(const Bytes& file, Bitmap& out, std::string& error) {
  auto exact = std::make_unique<std::uint8_t[]>(file.size());
  std::memcpy(exact.get(), file.data(), file.size());
  return ReadBmp(exact.get(), file.size(), out, error);
}

Bitmap Sample(int w, int h, int colours) {
  Bitmap bm(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Index values stay below `colours`, so a picture made for 2 colours fits a 1-bit table.
      const int i = (x * 7 + y * 3) % colours;
      bm.SetPixel(x, y, RGB(i * 37, 255 - i, (i * 91) & 0xFF));
    }
  }
  return bm;
}

TEST(Bmp, EveryDepthRoundTripsPixelExactly) {
  struct Case {
    int bpp;
    int colours;
    PixelFormat format;
  };
  const Case cases[] = {{1, 2, PixelFormat::pf1bit},
                        {4, 16, PixelFormat::pf4bit},
                        {8, 200, PixelFormat::pf8bit},
                        {24, 1000, PixelFormat::pf24bit},
                        {32, 1000, PixelFormat::pf32bit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    // Odd widths exercise the row padding.
    const Bitmap original = Sample(13, 7, c.colours);
    Bytes file;
    std::string error;
    ASSERT_TRUE(WriteBmp(original, c.bpp, file, error)) << error;
    Bitmap back;
    ASSERT_TRUE(Read(file, back, error)) << error;
    EXPECT_TRUE(SamePixels(original, back));
    EXPECT_EQ(back.GetPixelFormat(), c.format);
    // Written again at its own depth, the file is the same.
    Bytes again;
    // A depth of 0 writes at the bitmap's own depth.
    ASSERT_TRUE(WriteBmp(back, 0, again, error)) << error;
    EXPECT_EQ(again, file);
  }
}

TEST(Bmp, MonochromeBitmapsRoundTripAsMonochrome) {
  Bitmap mono(9, 3, true);
  mono.SetPixel(0, 0, kBlack);
  mono.SetPixel(8, 2, kBlack);
  Bytes file;
  std::string error;
  ASSERT_TRUE(WriteBmp(mono, 0, file, error));
  // Byte 28 holds the bits per pixel.
  EXPECT_EQ(file[28], 1);
  Bitmap back;
  ASSERT_TRUE(Read(file, back, error)) << error;
  EXPECT_TRUE(back.Monochrome());
  EXPECT_TRUE(SamePixels(mono, back));
}

TEST(Bmp, TooManyColoursForTheDepthIsRefused) {
  Bytes file;
  std::string error;
  // Twenty colours don't fit the 16 entries of a 4-bit table, and 16 bits is refused even for two
  // colours.
  EXPECT_FALSE(WriteBmp(Sample(8, 8, 20), 4, file, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WriteBmp(Sample(2, 2, 2), 16, file, error));
}

TEST(Bmp, ReadsTopDownCoreAndBitFieldFiles) {
  // Top-down 24 bits: the first row in the file is the top row.
  Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0, /* row 0: red, green, pad */ 255, 0, 0, 0, 0, 0, 0, 0};
  // Pixels are stored blue, green, red, and each 6-byte row is padded to 8.
  Bytes file = MakeBmp(2, -2, 24, 0, {}, rows);
  Bitmap bm;
  std::string error;
  ASSERT_TRUE(Read(file, bm, error)) << error;
  EXPECT_EQ(bm.GetPixel(0, 0), kRed);
  EXPECT_EQ(bm.GetPixel(1, 0), kGreen);
  EXPECT_EQ(bm.GetPixel(0, 1), kBlue);

  // 16 bits with 5-6-5 masks after the header.
  Bytes masks(12);
  Put32(masks, 0, 0xF800);
  Put32(masks, 4, 0x07E0);
  Put32(masks, 8, 0x001F);
  // Little-endian, 0xF800 is stored as 00 F8 (all red) and 0x001F as 1F 00 (all blue).
  Bytes pixels = {0x00, 0xF8, 0x1F, 0x00};  // red, blue
  // Compression 3 reads its masks right after the header, so once they are appended the pixel
  // offset is rewritten to 54 + 12 = 66.
  Bytes bf = MakeBmp(2, 1, 16, 3, {}, {});
  bf.insert(bf.end(), masks.begin(), masks.end());
  Put32(bf, 10, static_cast<std::uint32_t>(bf.size()));
  bf.insert(bf.end(), pixels.begin(), pixels.end());
  ASSERT_TRUE(Read(bf, bm, error)) << error;
  EXPECT_EQ(bm.GetPixel(0, 0), kRed);
  EXPECT_EQ(bm.GetPixel(1, 0), kBlue);

  // The old 12-byte header with 3-byte colour table entries.
  Bytes core = {'B',  'M', 0,   0,   0,   0,   0, 0, 0, 0, 32, 0, 0, 0,  // file header, pixels at 32
                12,   0,   0,   0,   2,   0,   1, 0, 1, 0, 1,  0,        // 2 x 1, 1 plane, 1 bit
                0,    0,   255, 255, 255, 255,                           // red, white
                0x40, 0,   0,   0};
  // Pixels start at 14 + 12 + 6 = 32. The byte 0x40 sets only the second pixel's bit, so the first
  // pixel reads entry 0 (red) and the second entry 1 (white).
  ASSERT_TRUE(Read(core, bm, error)) << error;
  EXPECT_EQ(bm.GetPixel(0, 0), kRed);
  EXPECT_EQ(bm.GetPixel(1, 0), kWhite);
}

TEST(Bmp, ReadsRunLengthEncodedFiles) {
  const std::vector<COLORREF> table = {kBlack, kRed, kGreen, kBlue};
  // 8 bits, 6 x 3, bottom-up: row 2 (bottom): 3 red, end of line; row 1: absolute green blue green, delta
  // (1, 1); row 0: 2 blue; end.
  Bytes rle8 = {3, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 2, 1, 1, 2, 3, 0, 1};
  Bitmap bm;
  std::string error;
  // In this data, 0,3 opens an absolute run whose three indices are followed by a zero pad to an
  // even length. The delta 1,1 moves from x = 3 one pixel right and one row up, where the two blue
  // pixels land at x = 4 and 5.
  ASSERT_TRUE(Read(MakeBmp(6, 3, 8, 1, table, rle8), bm, error)) << error;
  EXPECT_EQ(Picture(bm, {{kBlack, '.'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}}),
            "....bb\n"
            "gbg...\n"
            "rrr...\n");

  // 4 bits: a run of 5 alternating red/green, then absolute blue red blue.
  Bytes rle4 = {5, 0x12, 0, 3, 0x31, 0x30, 0, 1};
  // The run repeats the nibbles 1 and 2 alternately for five pixels. The absolute run takes three
  // nibbles, 3, 1, 3, from two bytes, and 0,1 ends the bitmap.
  ASSERT_TRUE(Read(MakeBmp(8, 1, 4, 2, table, rle4), bm, error)) << error;
  EXPECT_EQ(Picture(bm, {{kBlack, '.'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}}), "rgrgrbrb\n");
}

struct BadCase {
  const char* name;
  void (*spoil)(Bytes& file);
};

// Each case spoils a copy of one valid 5 x 4, 8-bit file whose rows are padded to 8 bytes, so each
// refusal comes from that single change.
TEST(Bmp, MalformedFilesAreRefusedWithoutOverrun) {
  const BadCase cases[] = {
      {"empty", [](Bytes& f) { f.clear(); }},
      {"signature", [](Bytes& f) { f[0] = 'X'; }},
      {"header size", [](Bytes& f) { Put32(f, 14, 41); }},
      {"header past the end", [](Bytes& f) { f.resize(40); }},
      {"zero width", [](Bytes& f) { Put32(f, 18, 0); }},
      {"huge width", [](Bytes& f) { Put32(f, 18, 0x7FFFFFFF); }},
      {"size that overflows",
       [](Bytes& f) {
         // 65536 x 65536 pixels is more than 32 bits can count.
         Put32(f, 18, 0x10000);
         Put32(f, 22, 0x10000);
       }},
      {"most negative height", [](Bytes& f) { Put32(f, 22, 0x80000000u); }},
      {"planes", [](Bytes& f) { Put16(f, 26, 2); }},
      {"depth", [](Bytes& f) { Put16(f, 28, 3); }},
      {"compression", [](Bytes& f) { Put32(f, 30, 7); }},
      {"RLE at the wrong depth", [](Bytes& f) { Put32(f, 30, 2); }},
      {"palette count over 256", [](Bytes& f) { Put32(f, 46, 300); }},
      {"palette past the file",
       [](Bytes& f) {
         // 256 entries need 1024 bytes, but the file stops 100 bytes after the headers.
         Put32(f, 46, 256);
         f.resize(54 + 100);
       }},
      {"pixel offset past the file", [](Bytes& f) { Put32(f, 10, 0x7FFFFFF0); }},
      {"pixel offset inside the header", [](Bytes& f) { Put32(f, 10, 20); }},
      {"truncated rows", [](Bytes& f) { f.resize(f.size() - 3); }},
      {"rows of a taller picture", [](Bytes& f) { Put32(f, 22, 9); }},
  };
  const std::vector<COLORREF> table = {kBlack, kRed, kGreen, kBlue};
  // Four rows of 8 bytes each: 32 pixel bytes.
  const Bytes valid = MakeBmp(5, 4, 8, 0, table, Bytes(8 * 4, 1));
  Bitmap probe;
  std::string error;
  ASSERT_TRUE(Read(valid, probe, error)) << error;
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = valid;
    c.spoil(file);
    // The 3 x 3 bitmap passed in checks that a refused file leaves the output unchanged.
    Bitmap out(3, 3);
    error.clear();
    EXPECT_FALSE(Read(file, out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(out.Width(), 3);  // untouched
  }
  // Run-length data that stops in the middle of a code or an absolute run.
  const Bytes rleCuts[] = {{3}, {0, 2, 1}, {0, 5, 1, 2}};
  // The data stops as a run count without its index, as an absolute run of 2 with one pixel, and
  // as an absolute run of 5 with two.
  for (const Bytes& data : rleCuts) {
    Bitmap out;
    EXPECT_FALSE(Read(MakeBmp(6, 3, 8, 1, table, data), out, error));
  }
  // Top-down run-length files do not exist.
  EXPECT_FALSE(Read(MakeBmp(6, -3, 8, 1, table, {0, 1}), probe, error));
}

TEST(Bmp, PixelIndicesBeyondTheTableReadAsBlack) {
  Bitmap bm;
  std::string error;
  // Index 9 is past the two-entry table; the row is padded to four bytes.
  ASSERT_TRUE(Read(MakeBmp(1, 1, 8, 0, {kRed, kBlue}, {9, 0, 0, 0}), bm, error)) << error;
  EXPECT_EQ(bm.GetPixel(0, 0), kBlack);
}

TEST(Bmp, FilesOnDisk) {
  testsupport::TempDir dir;
  const Bitmap picture = Sample(5, 5, 16);
  std::string error;
  ASSERT_TRUE(WriteBmpFile(dir.File("p.bmp"), picture, 8, error)) << error;
  Bitmap back;
  ASSERT_TRUE(ReadBmpFile(dir.File("p.bmp"), back, error)) << error;
  EXPECT_TRUE(SamePixels(picture, back));
  EXPECT_FALSE(ReadBmpFile(dir.File("missing.bmp"), back, error));
}

TEST(Dib, RowsAtEachDepthWithFullColourTables) {
  Bitmap bm(5, 2);
  bm.Fill(kWhite);
  bm.SetPixel(0, 0, RGB(250, 5, 5));  // nearest standard colour: red
  bm.SetPixel(1, 0, kBlue);
  bm.SetPixel(0, 1, RGB(0x7F, 0x7F, 0x81));  // grey
  struct Case {
    int bpp;
    std::size_t tableSize;
    int rowBytes;
  };
  // Rows are padded to 32 bits: 5 pixels take 5, 20, 40, 120 and 160 bits, giving 4, 4, 8, 16 and
  // 20 bytes. Depths up to 8 get a full table of 2, 16 or 256 entries, deeper ones none.
  const Case cases[] = {{1, 2, 4}, {4, 16, 4}, {8, 256, 8}, {24, 0, 16}, {32, 0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    DibRows dib;
    ASSERT_TRUE(GetDIBits(bm, c.bpp, nullptr, dib));
    EXPECT_EQ(dib.colorTable.size(), c.tableSize);
    EXPECT_EQ(dib.rowBytes, c.rowBytes);
    EXPECT_EQ(dib.bits.size(), static_cast<std::size_t>(c.rowBytes * 2));
  }
  DibRows four;
  ASSERT_TRUE(GetDIBits(bm, 4, nullptr, four));
  // Bottom-up: the file's second row is the bitmap's top row.
  const std::uint8_t* top = four.bits.data() + four.rowBytes;
  // The high nibble of the top row's first byte is pixel 0, the near-red one, mapped to standard
  // red.
  EXPECT_EQ(four.colorTable[top[0] >> 4], kRed);
  EXPECT_EQ(four.colorTable[top[0] & 0x0F], kBlue);
  // bits[0] starts the bottom row, whose first pixel is the grey, mapped to the standard 0x808080.
  EXPECT_EQ(four.colorTable[four.bits[0] >> 4], RGB(0x80, 0x80, 0x80));
  // A given table wins; 24 bits keep the exact colours.
  const std::vector<COLORREF> two = {kWhite, kRed};
  DibRows one;
  ASSERT_TRUE(GetDIBits(bm, 1, &two, one));
  EXPECT_EQ(one.colorTable, two);
  // Bit 7 of the top row's first byte is pixel 0, and 1 selects red from the given table.
  EXPECT_EQ(one.bits[one.rowBytes] >> 7, 1);  // the near-red pixel takes red
  DibRows full;
  ASSERT_TRUE(GetDIBits(bm, 24, nullptr, full));
  // Byte 2 of pixel 0 in the top row is its red channel in blue-green-red order, kept exactly at
  // 250.
  EXPECT_EQ(full.bits[static_cast<std::size_t>(full.rowBytes) + 2], 250);
  // 16 bits is refused, as is an empty bitmap.
  EXPECT_FALSE(GetDIBits(bm, 16, nullptr, full));
  EXPECT_FALSE(GetDIBits(Bitmap(), 24, nullptr, full));
}

TEST(Png, WrittenFileIsAcceptedByPngcheck) {
  testsupport::TempDir dir;
  Bitmap bm = Sample(37, 21, 500);
  Canvas dc(bm);
  dc.DrawFocusRect(RECT{2, 2, 30, 18});
  const std::string path = dir.File("shot.png");
  std::string error;
  ASSERT_TRUE(WritePngFile(path, bm, error)) << error;
  const std::string command = "pngcheck -q '" + path + "' > /dev/null 2>&1";
  // pngcheck exits with 0 only when it finds the file valid.
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string bytes = testsupport::ReadFile(path);
  // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk; bytes 1 to 3 of the signature
  // spell PNG.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
