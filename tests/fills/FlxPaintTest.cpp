// The painting routines on bitmap canvases: bevel rectangles and colours, borders, bitmap placement and
// transparency, a fill shown through text, and alignment of rectangles.
#include <gtest/gtest.h>

#include "components/fills/flxprocsPaint.h"
#include "components/fills/flxprocsUtil.h"

namespace {

// Rectangles are compared as "left,top,right,bottom" strings so a failure prints all four values,
// for example "1,1,9,9".
std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A white canvas of the size.
std::unique_ptr<TBitmap> Canvas(int w, int h, COLORREF fill = 0xFFFFFF) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  // Callers pass a colour other than white when they need to tell unpainted pixels from painted
  // white ones.
  b->Image().Fill(fill);
  return b;
}

// Returns the COLORREF at (x, y) of the bitmap's image.
COLORREF At(TBitmap& b, int x, int y) {
  return b.Image().GetPixel(x, y);
}

TEST(FlxPaint, BevelFrames) {
  struct Case {
    TFlxBevelStyle style;
    int width;
    std::string inside;
    COLORREF topLeft;      // pixel (0, 1)
    COLORREF bottomRight;  // pixel (9, 8)
  };
  const COLORREF light = 0xFFFFFF, shadow = 0x808080;
  // Plain styles shrink the rectangle by the width on every side (1 gives 1,1,9,9 and 2 gives
  // 2,2,8,8); the frame styles take one more pixel per unit of width (width 2 gives 3,3,7,7).
  // Lowered swaps the light and shadow sides, and bvNormal paints both sides black.
  const Case cases[] = {
      {flx::bvRaised, 1, "1,1,9,9", light, shadow},       {flx::bvLowered, 1, "1,1,9,9", shadow, light},
      {flx::bvNormal, 1, "1,1,9,9", 0x000000, 0x000000},  {flx::bvRaised, 2, "2,2,8,8", light, shadow},
      {flx::bvFrameLowered, 2, "3,3,7,7", shadow, light}, {flx::bvFrameRaised, 1, "2,2,8,8", light, shadow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(RECT{0, 0, 10, 10}) + " style " + std::to_string(c.style) + " width " +
                 std::to_string(c.width));
    auto b = Canvas(10, 10, 0x00FF00);
    RECT r{0, 0, 10, 10};
    // The rectangle is passed by reference and comes back shrunk to the inside of the frame; true
    // means something was drawn.
    EXPECT_TRUE(DrawBevelFrame(b->Canvas(), r, c.style, clWhite, clGray, c.width));
    EXPECT_EQ(Str(r), c.inside);
    EXPECT_EQ(At(*b, 0, 1), c.topLeft);
    EXPECT_EQ(At(*b, 9, 8), c.bottomRight);
    EXPECT_EQ(At(*b, 5, 5), 0x00FF00u) << "the inside is left alone";
  }
  auto b = Canvas(10, 10);
  RECT r{0, 0, 10, 10};
  // bvShadow and a width of 0 both return false and leave r unchanged.
  EXPECT_FALSE(DrawBevelFrame(b->Canvas(), r, flx::bvShadow, clWhite, clGray, 2));
  EXPECT_FALSE(DrawBevelFrame(b->Canvas(), r, flx::bvRaised, clWhite, clGray, 0));
  EXPECT_EQ(Str(r), "0,0,10,10");

  auto s = Canvas(20, 20, 0x00FF00);
  RECT shadowRect{0, 0, 20, 20};
  // The rectangle shrinks by 1 on the left and top and by 4 on the right and bottom (20 - 16),
  // which leaves room for the shadow at the bottom-right.
  DrawShadowFrame(s->Canvas(), shadowRect, clBlack, clGray, clSilver, 3, 1, false);
  EXPECT_EQ(Str(shadowRect), "1,1,16,16");
  EXPECT_EQ(At(*s, 19, 19), 0x808080u) << "the shadow";
  EXPECT_EQ(At(*s, 0, 0), 0x000000u) << "the pen";
  EXPECT_EQ(At(*s, 5, 5), 0xC0C0C0u) << "the face";
  EXPECT_EQ(At(*s, 19, 0), 0xC0C0C0u) << "outside the shadow, the face colour";
}

// A wide plain bevel paints every pixel of its band: the top-left colour on the top and left sides, up
// to the diagonals at the top-right and bottom-left corners, the bottom-right colour on the others.
TEST(FlxPaint, WidePlainBevelsHaveSolidJoins) {
  const COLORREF light = 0xFFFFFF, shadow = 0x808080, under = 0x00FF00;
  struct Case {
    int w, h, width;
  };
  // The cases include wide and tall rectangles and widths from 2 to 5, so each diagonal join is
  // checked in both orientations.
  for (const Case& c : {Case{20, 14, 4}, Case{20, 14, 2}, Case{31, 9, 3}, Case{12, 30, 5}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " width " + std::to_string(c.width));
    auto b = Canvas(c.w, c.h, under);
    RECT r{0, 0, c.w, c.h};
    ASSERT_TRUE(DrawBevelFrame(b->Canvas(), r, flx::bvRaised, clWhite, clGray, c.width));
    ASSERT_EQ(Str(r), Str(RECT{c.width, c.width, c.w - c.width, c.h - c.width}));
    // Every pixel outside the inside rectangle must differ from the green underneath, so no gap
    // may be left at a join.
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        if (!PtInRect(r, POINT{x, y})) {
          ASSERT_NE(At(*b, x, y), under) << "unpainted at " << x << "," << y;
        }
      }
    }
    // Along the midlines, each of the width rows and columns takes the side's colour: light at the
    // top and left, shadow at the bottom and right.
    for (int i = 0; i < c.width; ++i) {
      EXPECT_EQ(At(*b, i, c.h / 2), light) << "left side, column " << i;
      EXPECT_EQ(At(*b, c.w / 2, i), light) << "top side, row " << i;
      EXPECT_EQ(At(*b, c.w - 1 - i, c.h / 2), shadow) << "right side, column " << i;
      EXPECT_EQ(At(*b, c.w / 2, c.h - 1 - i), shadow) << "bottom side, row " << i;
    }
  }
  // The joins of a 20 x 14 bevel of width 4, pixel by pixel.
  auto b = Canvas(20, 14, under);
  RECT r{0, 0, 20, 14};
  DrawBevelFrame(b->Canvas(), r, flx::bvRaised, clWhite, clGray, 4);
  // The light pixels lie on x + y = 18 = 20 - 2 at the top-right and on x + y = 12 = 14 - 2 at the
  // bottom-left; the corner pixels (19, 0) and (0, 13) beyond them are shadow.
  for (POINT p : {POINT{18, 0}, POINT{17, 1}, POINT{16, 2}, POINT{15, 3}, POINT{3, 9}, POINT{2, 10},
                  POINT{1, 11}, POINT{0, 12}}) {
    EXPECT_EQ(At(*b, p.x, p.y), light) << p.x << "," << p.y;
  }
  EXPECT_EQ(At(*b, 19, 0), shadow);
  EXPECT_EQ(At(*b, 0, 13), shadow);
}

TEST(FlxPaint, StandardBorders) {
  struct Case {
    TFlxBorderStyle style;
    int extent;
    std::string inside;  // of (0, 0, 20, 20)
  };
  // Shrinking need not be symmetric: lsSingle moves only the left and top edges by 1, lsRaisedspb
  // moves the left and top by 1 and the right and bottom by 2, and lsLoweredspb does the reverse.
  const Case cases[] = {
      {flx::lsNone, 0, "0,0,20,20"},          {flx::lsSingle, 1, "1,1,20,20"},
      {flx::lsLowered, 2, "2,2,18,18"},       {flx::lsRaised, 2, "2,2,18,18"},
      {flx::lsRaisedspb, 2, "1,1,18,18"},     {flx::lsLoweredspb, 2, "2,2,19,19"},
      {flx::lsRaisedExt, 2, "2,2,18,18"},     {flx::lsLoweredExt, 2, "2,2,18,18"},
      {flx::lsFrameInset, 2, "2,2,18,18"},    {flx::lsFrameOffset, 2, "2,2,18,18"},
      {flx::lsWindowBorder, 2, "2,2,18,18"},  {flx::lsSingleRaised, 1, "1,1,19,19"},
      {flx::lsSingleLowered, 1, "1,1,19,19"}, {flx::lsDoubleRaised, 2, "2,2,18,18"},
      {flx::lsDoubleLowered, 2, "2,2,18,18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    EXPECT_EQ(StandardBorderExtent(c.style), c.extent);
    auto b = Canvas(20, 20, 0x00FF00);
    RECT r{0, 0, 20, 20};
    DrawStandardBorder(b->Canvas(), r, c.style, 0);
    EXPECT_EQ(Str(r), c.inside);
    EXPECT_EQ(At(*b, 10, 10), 0x00FF00u);
    // Pixel (19, 10) changes exactly when the extent is nonzero, even for lsSingle, whose inside
    // keeps its right edge at 20.
    EXPECT_EQ(c.extent == 0, At(*b, 19, 10) == 0x00FF00u) << "a border covers the right edge";
  }
}

TEST(FlxPaint, Placements) {
  RECT dest{5, 5, 30, 20};  // 25 x 15
  // Tiles are laid from (5, 5) in 10-pixel steps; the last of the 12 is column 3, row 2, which
  // gives left 5 + 30 = 35 and top 5 + 20 = 25.
  auto tiles = BlitPlacements(dest, 10, 10, kFlxBlitTile);
  ASSERT_EQ(tiles.size(), 12u) << "rows 0 to 2 and columns 0 to 3";
  EXPECT_EQ(Str(tiles.back()), "35,25,45,35");
  // The offsets are (25 - 10) / 2 = 7 and (15 - 10) / 2 = 2 in integer division.
  EXPECT_EQ(Str(BlitPlacements(dest, 10, 10, kFlxBlitCenter)[0]), "12,7,22,17") << "(L + 7, T + 2)";
  EXPECT_EQ(Str(BlitPlacements(dest, 10, 10, kFlxBlitStretch)[0]), "5,5,30,20");
  // Fitting 20 x 10 into 25 x 15 is limited by the width: 25 x 12.5 comes out as 25 x 12, the same
  // as keeping the width.
  EXPECT_EQ(Str(BlitPlacements(dest, 20, 10, kFlxBlitStretch | kFlxBlitFit)[0]), "5,5,30,17");
  EXPECT_EQ(Str(BlitPlacements(dest, 20, 10, kFlxBlitStretch | kFlxBlitKeepWidth)[0]), "5,5,30,17")
      << "height Round(25 / 20 x 10) = 12 (12.5 to even)";
  // Keeping the height scales by 15 / 10, so the width becomes 30 and the right edge 35, past the
  // destination.
  EXPECT_EQ(Str(BlitPlacements(dest, 20, 10, kFlxBlitStretch | kFlxBlitKeepHeight)[0]), "5,5,35,20");
  // With no flags, the bitmap keeps its own size at the top-left corner.
  EXPECT_EQ(Str(BlitPlacements(dest, 10, 10, 0)[0]), "5,5,15,15");

  struct Align {
    TFlxAlignment a;
    std::string rect;
  };
  // A 4 x 2 rectangle in 10 x 10 is centred at offsets (10 - 4) / 2 = 3 and (10 - 2) / 2 = 4;
  // right and bottom alignment put it at 6 and 8.
  for (Align c : {Align{flx::agTopLeft, "0,0,4,2"}, Align{flx::agTopCenter, "3,0,7,2"},
                  Align{flx::agTopRight, "6,0,10,2"}, Align{flx::agCenterLeft, "0,4,4,6"},
                  Align{flx::agCenter, "3,4,7,6"}, Align{flx::agCenterRight, "6,4,10,6"},
                  Align{flx::agBottomLeft, "0,8,4,10"}, Align{flx::agBottomCenter, "3,8,7,10"},
                  Align{flx::agBottomRight, "6,8,10,10"}}) {
    EXPECT_EQ(Str(AlignRectIn(c.a, RECT{0, 0, 4, 2}, RECT{0, 0, 10, 10})), c.rect) << c.a;
  }
}

TEST(FlxPaint, BitmapsPlainKeyedMaskedAndBrushCopied) {
  // A 4 x 2 picture: red with a blue bottom-left pixel (its transparent colour).
  TBitmap picture;
  picture.SetSize(4, 2);
  picture.Image().Fill(0x0000FF);
  picture.Image().SetPixel(0, 1, 0xFF0000);

  auto tiled = Canvas(25, 15);
  DrawBitmapEx(tiled->Canvas(), RECT{0, 0, 25, 15}, &picture, 0, kFlxBlitTile);
  // The position within a tile is 24 mod 4 = 0 and 13 mod 2 = 1.
  EXPECT_EQ(At(*tiled, 24, 13), 0xFF0000u) << "tiles from the top-left corner: (24, 13) is (0, 1) of a tile";
  EXPECT_EQ(At(*tiled, 5, 0), 0x0000FFu);

  auto keyed = Canvas(10, 10, 0x00FF00);
  // The picture starts at (2, 2), so its blue key pixel (0, 1) lands at (2, 3).
  DrawBitmapEx(keyed->Canvas(), RECT{2, 2, 10, 10}, &picture, static_cast<TColor>(0xFF0000),
               kFlxBlitKeyColor);
  EXPECT_EQ(At(*keyed, 2, 3), 0x00FF00u) << "the key colour lets the background through";
  EXPECT_EQ(At(*keyed, 3, 3), 0x0000FFu);

  auto brushed = Canvas(10, 10, 0x00FF00);
  // The yellow brush shows as 0x00FFFF in COLORREF order.
  DrawBitmapEx(brushed->Canvas(), RECT{0, 0, 4, 2}, &picture, clYellow, kFlxBlitBrushCopy);
  EXPECT_EQ(At(*brushed, 0, 1), 0x00FFFFu) << "the bitmap's transparent colour becomes the brush";
  EXPECT_EQ(At(*brushed, 1, 1), 0x0000FFu);

  // A mask canvas: white keeps the destination, black takes the source.
  TBitmap mask;
  mask.SetSize(4, 2);
  mask.SetMonochrome(true);
  mask.Image().Fill(0);
  mask.Image().SetPixel(3, 0, 0xFFFFFF);
  TBitmap source;
  source.SetSize(4, 2);
  source.Image().Fill(0x0000FF);
  source.Image().SetPixel(3, 0, 0);
  auto masked = Canvas(4, 2, 0x00FF00);
  // These colours are set beforehand so that 495 can check that BlitCanvasEx restores them.
  masked->Canvas()->Handle()->SetTextColor(0x0000FF);
  masked->Canvas()->Handle()->SetBkColor(0xFF0000);
  FlxBlitExtra extra;
  extra.mask = mask.Canvas();
  // The last rectangle is the part of the source that is read, here all of it. Mask pixel (3, 0)
  // is white and keeps the green destination; (0, 0) is black and takes the red source.
  BlitCanvasEx(masked->Canvas(), RECT{0, 0, 4, 2}, source.Canvas(), extra, 0, kFlxBlitMask, RECT{0, 0, 4, 2});
  EXPECT_EQ(At(*masked, 3, 0), 0x00FF00u);
  EXPECT_EQ(At(*masked, 0, 0), 0x0000FFu);
  EXPECT_EQ(masked->Canvas()->Handle()->GetTextColor(), 0x0000FFu) << "the canvas's colours come back";

  // Clipped drawing stays inside the rectangle, and the previous clip comes back.
  auto clipped = Canvas(20, 20);
  // Column 5 lies inside the 6-wide clip and is painted, while column 7 stays white; the full
  // black fill that follows reaches (19, 19), which shows the clip was removed.
  DrawBitmapAt(clipped->Canvas(), RECT{0, 0, 6, 6}, &picture, 0, POINT{}, kFlxBlitTile | kFlxBlitClip);
  EXPECT_EQ(At(*clipped, 7, 0), 0xFFFFFFu);
  EXPECT_EQ(At(*clipped, 5, 0), 0x0000FFu);
  clipped->Canvas()->Brush()->SetColor(clBlack);
  clipped->Canvas()->FillRect(RECT{0, 0, 20, 20});
  EXPECT_EQ(At(*clipped, 19, 19), 0u);
}

TEST(FlxPaint, TextFilled) {
  // The text bitmap: background white, two face pixels red, one light pixel grey.
  TBitmap text;
  text.SetSize(4, 1);
  text.Image().Fill(0xFFFFFF);
  text.Image().SetPixel(1, 0, 0x0000FF);
  text.Image().SetPixel(2, 0, 0x0000FF);
  text.Image().SetPixel(3, 0, 0x808080);
  TBitmap fill;
  fill.SetSize(4, 1);
  fill.Image().Fill(0x00FF00);
  auto target = Canvas(4, 1, 0x123456);
  // Text pixels equal to the white background leave the canvas alone, pixels equal to the red face
  // show the fill, and any other pixel is copied as it is.
  DrawTextFilled(target->Canvas(), RECT{0, 0, 4, 1}, &text, clWhite, clRed, &fill);
  EXPECT_EQ(At(*target, 0, 0), 0x123456u) << "the background leaves the canvas";
  EXPECT_EQ(At(*target, 1, 0), 0x00FF00u) << "a face pixel shows the fill";
  EXPECT_EQ(At(*target, 3, 0), 0x808080u) << "a copy keeps its colour";
  EXPECT_TRUE(text.Monochrome()) << "the text bitmap became the mask";
}

TEST(FlxPaint, Pairs) {
  TBitmap source;
  source.SetSize(3, 1);
  source.Image().SetPixel(0, 0, 0x00FF00);
  source.Image().SetPixel(1, 0, 0x0000FF);
  source.Image().SetPixel(2, 0, 0x00FF00);
  TBitmap mask, image;
  // Pixels equal to the green key become white in the mask and black in the image; all others are
  // black in the mask and keep their colour in the image.
  MakeBitmapTransparentPair(&source, &mask, &image, static_cast<TColor>(0x00FF00));
  EXPECT_TRUE(mask.Monochrome());
  EXPECT_EQ(mask.Image().GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(mask.Image().GetPixel(1, 0), 0u);
  EXPECT_EQ(image.Image().GetPixel(0, 0), 0u) << "key pixels black in the image";
  EXPECT_EQ(image.Image().GetPixel(1, 0), 0x0000FFu);
  TBitmap prepared;
  // The bitmap is sized to the rectangle, 10 - 3 = 7 by 8 - 4 = 4, and filled teal, so (6, 3) is
  // its last pixel.
  PrepareBitmap(&prepared, RECT{3, 4, 10, 8}, clTeal);
  EXPECT_EQ(prepared.Width(), 7);
  EXPECT_EQ(prepared.Image().GetPixel(6, 3), ColorToRGB(clTeal));
  // The test requires only that a null bitmap returns.
  PrepareBitmap(nullptr, RECT{0, 0, 1, 1}, clTeal);
}

}  // namespace
