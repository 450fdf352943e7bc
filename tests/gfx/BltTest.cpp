// Raster operations, colour/monochrome conversion, mask composition, stretching and edges.
#include <gtest/gtest.h>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Raster.h"
#include "tests/gfx/GfxTestUtil.h"

using namespace plat;
using namespace gfxtest;

namespace {

// One test pixel: the brush colour, the source pixel, the destination pixel, and the destination's
// colour after the operation.
struct RopCase {
  const char* name;
  DWORD rop;
  COLORREF pattern;
  COLORREF source;
  COLORREF dest;
  COLORREF expected;
};

TEST(Blits, RasterOperationsOnOnePixel) {
  // The three colours differ bit by bit in each channel, so each operation gives its own result;
  // in red, SRCAND gives 0xCC & 0xAA = 0x88.
  const COLORREF p = RGB(0xF0, 0x0F, 0x33);
  const COLORREF s = RGB(0xCC, 0xAA, 0x55);
  const COLORREF d = RGB(0xAA, 0x3C, 0x0F);
  // Expected values are the bitwise formulas applied to whole COLORREFs, where XOR with 0xFFFFFF
  // inverts all three channels. PSDPxax takes the destination where a source bit is 1 and the
  // pattern where it is 0: in red, ((0xAA ^ 0xF0) & 0xCC) ^ 0xF0 = 0xB8.
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, p, s, d, s},
      {"SRCAND", SRCAND, p, s, d, s & d},
      {"SRCPAINT", SRCPAINT, p, s, d, s | d},
      {"SRCINVERT", SRCINVERT, p, s, d, s ^ d},
      {"DSTINVERT", DSTINVERT, p, s, d, d ^ 0xFFFFFF},
      {"PATCOPY", PATCOPY, p, s, d, p},
      {"PATINVERT", PATINVERT, p, s, d, p ^ d},
      {"MERGECOPY", MERGECOPY, p, s, d, p & s},
      {"NOTSRCCOPY", NOTSRCCOPY, p, s, d, s ^ 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, p, s, d, 0},
      {"PSDPxax", ROP_PSDPxax, p, s, d, ((d ^ p) & s) ^ p},
  };
  for (const RopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap src = Filled(1, 1, c.source);
    Bitmap dst = Filled(1, 1, c.dest);
    Canvas srcDc(src);
    Canvas dstDc(dst);
    // The brush selected into the destination supplies the pattern.
    dstDc.SelectBrush(CreateSolidBrush(c.pattern));
    dstDc.BitBlt(0, 0, 1, 1, &srcDc, 0, 0, c.rop);
    EXPECT_EQ(dst.GetPixel(0, 0), c.expected);
  }
}

TEST(Blits, MonochromeAndColourConversions) {
  // Monochrome to colour: 0 takes the destination's text colour, 1 its background colour.
  Bitmap mono(2, 1, true);
  // A new monochrome bitmap starts white, so pixel 1 stays 1 and takes the background colour
  // below.
  mono.SetPixel(0, 0, kBlack);
  Bitmap colour = Filled(2, 1, kGreen);
  Canvas monoDc(mono);
  Canvas colourDc(colour);
  colourDc.SetTextColor(kRed);
  colourDc.SetBkColor(kBlue);
  colourDc.BitBlt(0, 0, 2, 1, &monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.GetPixel(0, 0), kRed);
  EXPECT_EQ(colour.GetPixel(1, 0), kBlue);

  // Colour to monochrome: pixels equal to the source's background colour become 1 (white).
  Bitmap picture = Filled(3, 1, kKey);
  picture.SetPixel(1, 0, kRed);
  picture.SetPixel(2, 0, kWhite);
  Canvas pictureDc(picture);
  pictureDc.SetBkColor(kKey);
  Bitmap mask(3, 1, true);
  Canvas maskDc(mask);
  maskDc.BitBlt(0, 0, 3, 1, &pictureDc, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.GetPixel(0, 0), kWhite);
  EXPECT_EQ(mask.GetPixel(1, 0), kBlack);
  // The white pixel is not the background colour, so it turns black like the red one: the
  // conversion compares each pixel with the background colour, not its lightness.
  EXPECT_EQ(mask.GetPixel(2, 0), kBlack);
}

TEST(Blits, AndOrMaskCompositionCopiesEveryPixelButTheKeyColour) {
  // Picture: a key-coloured frame around a red and blue centre.
  Bitmap picture = Filled(6, 6, kKey);
  Canvas pictureDc(picture);
  pictureDc.FillRect(RECT{1, 1, 5, 3}, CreateSolidBrush(kRed));
  pictureDc.FillRect(RECT{1, 3, 5, 5}, CreateSolidBrush(kBlue));
  // Mask: key pixels white, the rest black.
  Bitmap mask(6, 6, true);
  Canvas maskDc(mask);
  pictureDc.SetBkColor(kKey);
  maskDc.BitBlt(0, 0, 6, 6, &pictureDc, 0, 0, SRCCOPY);
  // Image: key pixels turned black (mask laid in with text white, background black, then AND).
  Bitmap image = picture;
  // The check at the end reads picture again, so this copy must not share pixels with it.
  Canvas imageDc(image);
  imageDc.SetTextColor(kWhite);
  imageDc.SetBkColor(kBlack);
  // White mask pixels (the key) come in as black and black ones as white, so the AND blackens the
  // key pixels and keeps the rest.
  imageDc.BitBlt(0, 0, 6, 6, &maskDc, 0, 0, SRCAND);
  // Destination: AND the mask (background white, text black), then OR the image.
  Bitmap dest(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Each background pixel has its own colour, so a pixel taken from the wrong place shows.
      dest.SetPixel(x, y, RGB(x * 40, y * 40, 77));
    }
  }
  const Bitmap background = dest;
  Canvas destDc(dest);
  destDc.SetBkColor(kWhite);
  destDc.SetTextColor(kBlack);
  // With background white and text black, the AND keeps the destination under key pixels and
  // blackens the rest. The OR then fills those black holes with the picture and leaves the kept
  // background as it is, since the image is black there.
  destDc.BitBlt(0, 0, 6, 6, &maskDc, 0, 0, SRCAND);
  destDc.BitBlt(0, 0, 6, 6, &imageDc, 0, 0, SRCPAINT);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const COLORREF want =
          picture.GetPixel(x, y) == kKey ? background.GetPixel(x, y) : picture.GetPixel(x, y);
      EXPECT_EQ(dest.GetPixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(Blits, MaskInBrushColour) {
  Bitmap mask(3, 1, true);
  // Pixel 1 is black (0), so it takes the text colour black; the others stay white and take white,
  // so only pixel 1 lets the brush through.
  mask.SetPixel(1, 0, kBlack);
  Canvas maskDc(mask);
  Bitmap dest = Filled(3, 1, kGreen);
  Canvas destDc(dest);
  destDc.SelectBrush(CreateSolidBrush(kRed));
  destDc.SetTextColor(kBlack);
  destDc.SetBkColor(kWhite);
  // Where the expanded source is all ones the destination stays green; where it is zero, the red
  // brush is laid in.
  destDc.BitBlt(0, 0, 3, 1, &maskDc, 0, 0, ROP_PSDPxax);
  EXPECT_EQ(dest.GetPixel(0, 0), kGreen);
  EXPECT_EQ(dest.GetPixel(1, 0), kRed);
  EXPECT_EQ(dest.GetPixel(2, 0), kGreen);
}

TEST(Blits, StretchMapsByCellCentresAndMasksFollowTheSameMapping) {
  Bitmap src(4, 1);
  const COLORREF colours[4] = {kRed, kGreen, kBlue, kBlack};
  for (int x = 0; x < 4; ++x) {
    src.SetPixel(x, 0, colours[x]);
  }
  Canvas srcDc(src);
  struct Case {
    int destWidth;
    std::vector<COLORREF> expected;
  };
  // Each destination pixel samples the source at its centre. For width 6, pixel i reads source x =
  // floor((i + 0.5) * 4 / 6), giving 0, 1, 1, 2, 3, 3. For width 2 the centres fall at 1 and 3, so
  // green and black.
  const Case cases[] = {
      {8, {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kBlack, kBlack}},
      {2, {kGreen, kBlack}},
      {-4, {kBlack, kBlue, kGreen, kRed}},  // negative width mirrors
      {6, {kRed, kGreen, kGreen, kBlue, kBlack, kBlack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destWidth);
    Bitmap dst = Filled(8, 1, kWhite);
    Canvas dstDc(dst);
    // A negative width runs leftwards from x, so starting at 4 it fills pixels 3 down to 0,
    // mirrored.
    const int x = c.destWidth < 0 ? -c.destWidth : 0;
    dstDc.StretchBlt(x, 0, c.destWidth, 1, &srcDc, 0, 0, 4, 1, SRCCOPY);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(dst.GetPixel(static_cast<int>(i), 0), c.expected[i]) << i;
    }
  }
  // A mask made from the image and stretched the same way keeps marking the same pixels.
  Bitmap image(5, 3);
  Bitmap mask(5, 3, true);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Roughly a quarter of the pixels are on, scattered so that the scale factors (5 to 13 and 3
      // to 7), which are not whole numbers, meet both kinds of pixel.
      const bool on = (x * 3 + y) % 4 == 0;
      image.SetPixel(x, y, on ? kRed : kKey);
      mask.SetPixel(x, y, on ? kBlack : kWhite);
    }
  }
  Canvas imageDc(image);
  Canvas maskDc(mask);
  Bitmap bigImage = Filled(13, 7, kWhite);
  Bitmap bigMask(13, 7, true);
  Canvas bigImageDc(bigImage);
  Canvas bigMaskDc(bigMask);
  bigImageDc.StretchBlt(0, 0, 13, 7, &imageDc, 0, 0, 5, 3, SRCCOPY);
  bigMaskDc.StretchBlt(0, 0, 13, 7, &maskDc, 0, 0, 5, 3, SRCCOPY);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13; ++x) {
      EXPECT_EQ(bigImage.GetPixel(x, y) == kRed, bigMask.GetPixel(x, y) == kBlack) << x << "," << y;
    }
  }
}

TEST(Blits, SourceOutsideItsBitmapLeavesTheDestinationAndOverlapsCopyCorrectly) {
  Bitmap src = Filled(4, 4, kRed);
  Canvas srcDc(src);
  Bitmap dst = Filled(8, 8, kWhite);
  Canvas dstDc(dst);
  // The source origin at (-2, -2) puts the 4 x 4 bitmap at 2 to 6; destination pixels whose source
  // lies outside the bitmap stay white.
  dstDc.BitBlt(0, 0, 8, 8, &srcDc, -2, -2, SRCCOPY);
  EXPECT_TRUE(ExactlyRect(dst, kRed, RECT{2, 2, 6, 6}));

  // Scrolling a bitmap down by one row inside itself.
  Bitmap strip(1, 4);
  for (int y = 0; y < 4; ++y) {
    strip.SetPixel(0, y, RGB(y, 0, 0));
  }
  Canvas stripDc(strip);
  // Source rows 0 to 2 go to rows 1 to 3 of the same bitmap. Copying top down in place would
  // spread row 0 all the way, so the expected 0, 1, 2 show that each source row was read before it
  // was overwritten.
  stripDc.BitBlt(0, 1, 1, 3, &stripDc, 0, 0, SRCCOPY);
  EXPECT_EQ(strip.GetPixel(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(strip.GetPixel(0, 2), RGB(1, 0, 0));
  EXPECT_EQ(strip.GetPixel(0, 3), RGB(2, 0, 0));
}

TEST(Blits, PatBltAndBrushCopy) {
  Bitmap bm = Filled(4, 4, kWhite);
  Canvas dc(bm);
  dc.SelectBrush(CreateSolidBrush(kRed));
  dc.PatBlt(1, 1, 2, 2, PATINVERT);
  // Red XOR white is cyan.
  EXPECT_TRUE(ExactlyRect(bm, RGB(0, 255, 255), RECT{1, 1, 3, 3}));
  EXPECT_FALSE(dc.PatBlt(0, 0, 1, 1, SRCCOPY));  // needs a source

  Bitmap glyph = Filled(2, 2, kKey);
  glyph.SetPixel(0, 0, kBlue);
  Bitmap dest = Filled(4, 4, kWhite);
  Canvas destDc(dest);
  destDc.SelectBrush(CreateSolidBrush(kGreen));
  // The 2 x 2 glyph is stretched onto 4 x 4. Its one blue pixel covers four destination pixels,
  // and the twelve that come from key pixels are filled with the green brush.
  destDc.BrushCopy(RECT{0, 0, 4, 4}, glyph, RECT{0, 0, 2, 2}, kKey);
  EXPECT_EQ(CountOf(dest, kBlue), 4);
  EXPECT_EQ(CountOf(dest, kGreen), 12);
}

struct EdgeCase {
  const char* name;
  UINT edge;
  UINT flags;
  // Colours at the middle of the left, top, right and bottom sides, outer ring then inner ring.
  int outer[4];
  int inner[4];
  RECT adjusted;
};

TEST(Edges, ColoursPerSideAndTheRectangleLeft) {
  const int L = COLOR_3DLIGHT;
  const int H = COLOR_BTNHIGHLIGHT;
  const int S = COLOR_BTNSHADOW;
  const int D = COLOR_3DDKSHADOW;
  // BF_ADJUST shrinks the rectangle by one pixel per drawn ring on each drawn side. Two rings all
  // round turn {0,0,12,10} into {2,2,10,8}, the outer ring alone gives {1,1,11,9}, and left and
  // top alone move only those two sides.
  const EdgeCase cases[] = {
      {"raised", EDGE_RAISED, BF_RECT, {L, L, D, D}, {H, H, S, S}, {2, 2, 10, 8}},
      {"sunken", EDGE_SUNKEN, BF_RECT, {S, S, H, H}, {D, D, L, L}, {2, 2, 10, 8}},
      {"raised soft", EDGE_RAISED, BF_RECT | BF_SOFT, {H, H, D, D}, {L, L, S, S}, {2, 2, 10, 8}},
      {"sunken soft", EDGE_SUNKEN, BF_RECT | BF_SOFT, {D, D, H, H}, {S, S, L, L}, {2, 2, 10, 8}},
      {"etched", EDGE_ETCHED, BF_RECT, {S, S, H, H}, {H, H, S, S}, {2, 2, 10, 8}},
      {"bump", EDGE_BUMP, BF_RECT, {L, L, D, D}, {D, D, L, L}, {2, 2, 10, 8}},
      {"outer only", BDR_RAISEDOUTER, BF_RECT, {L, L, D, D}, {-1, -1, -1, -1}, {1, 1, 11, 9}},
      {"left and top", EDGE_SUNKEN, BF_LEFT | BF_TOP, {S, S, -1, -1}, {D, D, -1, -1}, {2, 2, 12, 10}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bm = Filled(12, 10, kGreen);
    Canvas dc(bm);
    RECT r{0, 0, 12, 10};
    dc.DrawEdge(r, c.edge, c.flags | BF_ADJUST);
    EXPECT_EQ(r, c.adjusted);
    for (int ring = 0; ring < 2; ++ring) {
      const int* want = ring == 0 ? c.outer : c.inner;
      // For the 12 x 10 bitmap, these are the middles of the left, top, right and bottom sides,
      // `ring` pixels inward.
      const POINT probes[4] = {{ring, 5}, {6, ring}, {11 - ring, 5}, {6, 9 - ring}};
      for (int side = 0; side < 4; ++side) {
        // A negative entry marks a side the edge leaves alone, which keeps the green fill.
        const COLORREF expected = want[side] < 0 ? kGreen : GetSysColor(want[side]);
        EXPECT_EQ(bm.GetPixel(probes[side].x, probes[side].y), expected)
            << "ring " << ring << " side " << side;
      }
    }
  }
}

TEST(Edges, BottomRightLinesOwnTheCornersAndMiddleFillsTheFace) {
  Bitmap bm = Filled(6, 6, kGreen);
  Canvas dc(bm);
  RECT r{0, 0, 6, 6};
  dc.DrawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
  // The top-right and bottom-left corners take the shadow colour, so the bottom and right lines
  // are drawn over the ends of the top and left ones.
  EXPECT_EQ(bm.GetPixel(5, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(bm.GetPixel(0, 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(bm.GetPixel(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(bm.GetPixel(3, 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(r, (RECT{0, 0, 6, 6}));  // no BF_ADJUST: the rectangle stays
}

TEST(Edges, FrameControlsDrawTheirGlyphsInsideTheirRectangle) {
  struct Case {
    UINT type;
    UINT state;
  };
  const Case cases[] = {
      {DFC_CAPTION, DFCS_CAPTIONCLOSE},
      {DFC_CAPTION, DFCS_CAPTIONMIN},
      {DFC_CAPTION, DFCS_CAPTIONMAX},
      {DFC_CAPTION, DFCS_CAPTIONRESTORE},
      {DFC_CAPTION, DFCS_CAPTIONHELP},
      {DFC_SCROLL, DFCS_SCROLLUP},
      {DFC_SCROLL, DFCS_SCROLLDOWN},
      {DFC_SCROLL, DFCS_SCROLLLEFT},
      {DFC_SCROLL, DFCS_SCROLLRIGHT},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.state);
    Bitmap bm = Filled(24, 22, kGreen);
    Canvas dc(bm);
    EXPECT_TRUE(dc.DrawFrameControl(RECT{3, 3, 19, 17}, c.type, c.state));
    RECT drawn{};
    for (int y = 0; y < 22; ++y) {
      for (int x = 0; x < 24; ++x) {
        if (bm.GetPixel(x, y) != kGreen) {
          // drawn grows to the bounding box of every pixel that changed from the green fill.
          UnionRect(drawn, drawn, RECT{x, y, x + 1, y + 1});
        }
      }
    }
    RECT inside;
    IntersectRect(inside, drawn, RECT{3, 3, 19, 17});
    // The bounding box equals its intersection with the control rectangle only if nothing was
    // drawn outside that rectangle.
    EXPECT_EQ(inside, drawn);
    // The glyph: text-coloured pixels in the middle, away from the edges.
    int glyph = 0;
    for (int y = 7; y < 13; ++y) {
      for (int x = 7; x < 15; ++x) {
        glyph += bm.GetPixel(x, y) == kBlack ? 1 : 0;
      }
    }
    EXPECT_GT(glyph, 3);
  }
}

}  // namespace

namespace {

TEST(Blits, MonochromeSurfacesHoldOnlyBlackAndWhite) {
  Bitmap mask(8, 4, true);
  Canvas dc(mask);
  // Filling a monochrome surface turns each colour into black or white by lightness, and the two
  // greys fall on opposite sides.
  dc.FillRect(RECT{0, 0, 4, 4}, CreateSolidBrush(RGB(200, 200, 200)));  // light: white
  dc.FillRect(RECT{4, 0, 8, 4}, CreateSolidBrush(RGB(100, 100, 100)));  // dark: black
  EXPECT_EQ(mask.GetPixel(0, 0), kWhite);
  EXPECT_EQ(mask.GetPixel(4, 0), kBlack);
  dc.SelectPen(CreatePen(PS_SOLID, 1, kRed));
  dc.MoveToEx(0, 2);
  dc.LineTo(4, 2);
  // All 32 pixels are still black or white after a red line is drawn.
  EXPECT_EQ(CountOf(mask, kWhite) + CountOf(mask, kBlack), 32);
  EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 1);
}

}  // namespace
