// Pixel rules of the canvas primitives, clipping, origins and saved states.
#include <gtest/gtest.h>

#include "platform/gfx/Canvas.h"
#include "tests/gfx/GfxTestUtil.h"

using namespace plat;
using namespace gfxtest;

namespace {

// One Rectangle or Ellipse call, with or without a pen, on the given box, together with the
// expected bounding boxes of what it paints.
struct ShapeCase {
  const char* name;
  bool ellipse;
  bool pen;
  RECT box;
  // Bounding boxes of the red interior and of the black outline (empty: none).
  RECT interior;
  RECT outline;
};

TEST(Primitives, ShapeInteriorsAndOutlines) {
  // Without a pen, box {2,3,8,7} fills {2,3,7,6}, one pixel short on the right and bottom. With a
  // 1-pixel pen, the outline covers the whole box and the interior shrinks by one pixel on each
  // side to {3,4,7,6}. Reversed corners draw the same as the normalised box.
  const ShapeCase cases[] = {
      {"rectangle, clear pen", false, false, {2, 3, 8, 7}, {2, 3, 7, 6}, {}},
      {"rectangle, 1-pixel pen", false, true, {2, 3, 8, 7}, {3, 4, 7, 6}, {2, 3, 8, 7}},
      {"ellipse, clear pen", true, false, {2, 2, 12, 10}, {2, 2, 11, 9}, {}},
      {"ellipse, 1-pixel pen", true, true, {2, 2, 12, 10}, {3, 3, 11, 9}, {2, 2, 12, 10}},
      {"reversed corners", false, false, {8, 7, 2, 3}, {2, 3, 7, 6}, {}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh white bitmap is made for each case, so the colour boxes measure only this case's
    // drawing.
    Bitmap bm = Filled(16, 14, kWhite);
    Canvas dc(bm);
    dc.SelectBrush(CreateSolidBrush(kRed));
    dc.SelectPen(c.pen ? CreatePen(PS_SOLID, 1, kBlack) : NullPen());
    if (c.ellipse) {
      dc.Ellipse(c.box.left, c.box.top, c.box.right, c.box.bottom);
    } else {
      dc.Rectangle(c.box.left, c.box.top, c.box.right, c.box.bottom);
    }
    EXPECT_EQ(BoxOf(bm, kRed), c.interior);
    EXPECT_EQ(BoxOf(bm, kBlack), c.outline);
    // Ellipse interiors are not rectangles, so only their bounding boxes are checked.
    if (!c.ellipse) {
      // Rectangles: the interior is the whole box inside the outline.
      EXPECT_EQ(CountOf(bm, kRed),
                (c.interior.right - c.interior.left) * (c.interior.bottom - c.interior.top));
    }
  }
}

TEST(Primitives, EllipseChosenByPixelCentres) {
  Bitmap bm = Filled(10, 8, kWhite);
  Canvas dc(bm);
  dc.SelectBrush(CreateSolidBrush(kRed));
  dc.SelectPen(CreatePen(PS_SOLID, 1, kBlack));
  // The outline follows the pixels whose centres lie on the ellipse, which makes the picture
  // symmetric top to bottom and left to right.
  dc.Ellipse(0, 0, 10, 8);
  EXPECT_EQ(Picture(bm, {{kWhite, '.'}, {kBlack, '#'}, {kRed, 'o'}}),
            "...####...\n"
            ".##oooo##.\n"
            "##oooooo##\n"
            "#oooooooo#\n"
            "#oooooooo#\n"
            "##oooooo##\n"
            ".##oooo##.\n"
            "...####...\n");
}

TEST(Primitives, AxisAlignedPolygonFillsExactlyItsBox) {
  Bitmap bm = Filled(20, 20, kWhite);
  Canvas dc(bm);
  dc.SelectBrush(CreateSolidBrush(kRed));
  dc.SelectPen(NullPen());
  const POINT square[] = {{3, 4}, {15, 4}, {15, 11}, {3, 11}};
  dc.Polygon(square, 4);
  // The polygon fill excludes the right and bottom edges, as Rectangle does without a pen: columns
  // 3..14 and rows 4..10.
  EXPECT_TRUE(ExactlyRect(bm, kRed, RECT{3, 4, 15, 11}));

  // Alternate filling leaves the inner square of a doubled outline empty; winding fills it.
  const POINT twice[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0},
                         {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};
  bm.Fill(kWhite);
  // The canvas starts in alternate fill mode. (10,10) lies inside both squares, so a ray from it
  // crosses two edges and it stays unfilled, while (2,2) crosses one edge and is filled.
  dc.Polygon(twice, 10);
  EXPECT_EQ(bm.GetPixel(10, 10), kWhite);
  EXPECT_EQ(bm.GetPixel(2, 2), kRed);
  dc.SetPolyFillMode(WINDING);
  // This draws over the same bitmap. Both squares run in the same direction, so (10,10) has
  // winding number 2 and is filled in WINDING mode.
  dc.Polygon(twice, 10);
  EXPECT_EQ(bm.GetPixel(10, 10), kRed);
}

TEST(Primitives, LinesDrawStartNotEndAndShareCorners) {
  Bitmap bm = Filled(10, 10, kWhite);
  Canvas dc(bm);
  dc.SelectPen(CreatePen(PS_SOLID, 1, kBlack));
  dc.MoveToEx(1, 1);
  // The segment paints x = 1..4: it includes its start, excludes its end, and leaves the current
  // position at the end point.
  dc.LineTo(5, 1);
  EXPECT_TRUE(ExactlyRect(bm, kBlack, RECT{1, 1, 5, 2}));
  EXPECT_EQ(dc.GetCurrentPositionEx().x, 5);

  // With an XOR pen a corner drawn twice would vanish: each corner is drawn once (by the next segment),
  // the last point not at all.
  bm.Fill(kWhite);
  // A white pen XORed onto white gives black. A pixel drawn once turns black, and a pixel drawn
  // twice would turn white again.
  dc.SetROP2(R2_XORPEN);
  dc.SelectPen(CreatePen(PS_SOLID, 1, kWhite));
  const POINT path[] = {{2, 2}, {7, 2}, {7, 7}, {2, 7}};
  dc.Polyline(path, 4);
  // The segment (2,2) to (7,2) paints x = 2..6, and (7,2) belongs to the next segment. The last
  // segment ends at (2,7), which is not drawn, so row 7 starts at x = 3.
  EXPECT_EQ(Picture(bm, {{kWhite, '.'}, {kBlack, '#'}}),
            "..........\n"
            "..........\n"
            "..######..\n"
            ".......#..\n"
            ".......#..\n"
            ".......#..\n"
            ".......#..\n"
            "...#####..\n"
            "..........\n"
            "..........\n");
}

TEST(Primitives, CornerBelongsToTheNextSegment) {
  Bitmap bm = Filled(6, 6, kWhite);
  Canvas dc(bm);
  dc.SelectPen(CreatePen(PS_SOLID, 1, kRed));
  const POINT first[] = {{0, 5}, {0, 0}, {5, 0}};
  // The red polyline paints (0,5)..(0,1), then (0,0)..(4,0).
  dc.Polyline(first, 3);
  dc.SelectPen(CreatePen(PS_SOLID, 1, kBlue));
  const POINT second[] = {{5, 0}, {5, 5}, {0, 5}};
  // The blue polyline paints (5,0)..(5,4), then (5,5)..(1,5). It never reaches its end (0,5), so
  // that pixel stays red.
  dc.Polyline(second, 3);
  EXPECT_EQ(bm.GetPixel(5, 0), kBlue);
  EXPECT_EQ(bm.GetPixel(0, 5), kRed);
  EXPECT_EQ(bm.GetPixel(0, 0), kRed);
}

TEST(Primitives, DashedPenLeavesGapsAndFillsThemWhenOpaque) {
  Bitmap bm = Filled(40, 3, kWhite);
  Canvas dc(bm);
  dc.SelectPen(CreatePen(PS_DOT, 1, kBlack));
  dc.SetBkMode(TRANSPARENT);
  dc.MoveToEx(0, 1);
  dc.LineTo(12, 1);
  // Row 1 starts at index 41 because each row is 40 pixels plus a newline, so the substring covers
  // x = 0..12. The dots run 3 on and 3 off, and x = 12 is the excluded end point.
  EXPECT_EQ(Picture(bm, {{kWhite, '.'}, {kBlack, '#'}}).substr(41, 13), "###...###....");
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(kRed);
  dc.MoveToEx(0, 2);
  dc.LineTo(6, 2);
  // In OPAQUE mode the gaps of the dot pattern take the background colour, and x = 4 falls in a
  // gap.
  EXPECT_EQ(bm.GetPixel(4, 2), kRed);
}

TEST(Primitives, FocusRectangleIsADottedXorThatErasesItself) {
  Bitmap bm(12, 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Every pixel gets its own colour so that an XOR at any spot is visible. The channels stay
      // within 0..255 here: x * 20 is at most 220 and y * 25 at most 200.
      bm.SetPixel(x, y, RGB(x * 20, y * 25, (x * y) & 0xFF));
    }
  }
  const Bitmap before = bm;
  Canvas dc(bm);
  dc.DrawFocusRect(RECT{1, 1, 11, 8});
  int changed = 0;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 12; ++x) {
      // The ring is the 1-pixel border of RECT{1,1,11,8}: columns 1 and 10, rows 1 and 7.
      const bool onRing = (x == 1 || x == 10 || y == 1 || y == 7) && x >= 1 && x <= 10 && y >= 1 && y <= 7;
      const bool expected = onRing && ((x + y) % 2 == 0);
      const COLORREF was = before.GetPixel(x, y);
      // Every other pixel of the ring, where x + y is even, is expected to have all three RGB
      // channels inverted.
      EXPECT_EQ(bm.GetPixel(x, y), expected ? (was ^ 0xFFFFFFu) : was) << x << "," << y;
      changed += expected ? 1 : 0;
    }
  }
  EXPECT_GT(changed, 0);
  // Drawing the same focus rectangle again XORs the same pixels back, so the bitmap must match its
  // earlier copy.
  dc.DrawFocusRect(RECT{1, 1, 11, 8});
  EXPECT_TRUE(SamePixels(bm, before));
}

struct HatchCase {
  int style;
  // Tells whether device pixel (x, y) belongs to the hatch lines of the style.
  bool (*set)(int x, int y);
};

TEST(Primitives, HatchBrushesOnAnEightPixelPatternFromDeviceOrigin) {
  const HatchCase cases[] = {
      {HS_HORIZONTAL, [](int, int y) { return y % 8 == 0; }},
      {HS_VERTICAL, [](int x, int) { return x % 8 == 0; }},
      {HS_FDIAGONAL, [](int x, int y) { return (x - y + 16) % 8 == 0; }},
      {HS_BDIAGONAL, [](int x, int y) { return (x + y) % 8 == 7; }},
      {HS_CROSS, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
      {HS_DIAGCROSS, [](int x, int y) { return (x - y + 16) % 8 == 0 || (x + y) % 8 == 7; }},
  };
  for (const HatchCase& c : cases) {
    SCOPED_TRACE(c.style);
    Bitmap bm = Filled(20, 20, kGreen);
    Canvas dc(bm);
    // In the default background mode the gaps take the background colour, so inside the box every
    // pixel must be black or white.
    dc.SetBkColor(kWhite);
    // The pattern stays aligned to the device whatever the logical origin.
    dc.SetWindowOrgEx(3, 5);
    // With window origin (3,5), this rectangle covers device {0,0,16,16}. The loop checks the
    // device predicate there, which would fail if the pattern followed the logical origin.
    dc.FillRect(RECT{3, 5, 19, 21}, CreateHatchBrush(c.style, kBlack));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(bm.GetPixel(x, y), c.set(x, y) ? kBlack : kWhite) << x << "," << y;
      }
    }
    // Transparent background mode leaves the gaps alone.
    bm.Fill(kGreen);
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect(RECT{3, 5, 19, 21}, CreateHatchBrush(c.style, kBlack));
    // The predicates say whether (1,1) is a line pixel for each style; a gap pixel must keep its
    // green.
    EXPECT_EQ(bm.GetPixel(1, 1), c.set(1, 1) ? kBlack : kGreen);
    EXPECT_EQ(CountOf(bm, kWhite), 0);
  }
}

TEST(Primitives, PatternBrushTilesFromDeviceOriginAndMapsMonochromeThroughColours) {
  // A 2 x 2 pattern with black at (0,0) and (1,1); black pixels take the text colour and the
  // others take the background colour.
  auto pattern = std::make_shared<Bitmap>(2, 2, true);
  pattern->SetPixel(0, 0, kBlack);
  pattern->SetPixel(1, 1, kBlack);
  Bitmap bm = Filled(6, 6, kGreen);
  Canvas dc(bm);
  dc.SetTextColor(kRed);
  dc.SetBkColor(kBlue);
  dc.FillRect(RECT{1, 1, 5, 5}, CreatePatternBrush(pattern));
  EXPECT_EQ(bm.GetPixel(1, 1), kRed);  // (1,1) of the device is pattern (1,1): black -> text colour
  // Device (2,1) maps to pattern (0,1), which is not black, so it takes the background colour,
  // blue.
  EXPECT_EQ(bm.GetPixel(2, 1), kBlue);
  // Device (2,2) maps to pattern (0,0), which is black, so it takes the text colour, red.
  EXPECT_EQ(bm.GetPixel(2, 2), kRed);
  EXPECT_EQ(bm.GetPixel(0, 0), kGreen);
}

TEST(Primitives, EmptyRectanglesAndOutsideWritesDrawNothing) {
  Bitmap bm = Filled(8, 8, kWhite);
  Canvas dc(bm);
  const Brush red = CreateSolidBrush(kRed);
  // A zero-width rectangle paints nothing.
  dc.FillRect(RECT{4, 4, 4, 8}, red);
  dc.FillRect(RECT{-10, -10, -2, -2}, red);
  // The part past the 8 x 8 bitmap is cut off, leaving columns 6..7 and rows 6..7.
  dc.FillRect(RECT{6, 6, 100, 100}, red);
  EXPECT_TRUE(ExactlyRect(bm, kRed, RECT{6, 6, 8, 8}));
  // x = 9 lies outside a bitmap 8 pixels wide.
  EXPECT_EQ(dc.SetPixel(9, 0, kRed), CLR_INVALID);
  EXPECT_EQ(dc.GetPixel(-1, 0), CLR_INVALID);
}

TEST(Primitives, FrameRectAndInvertRect) {
  Bitmap bm = Filled(8, 8, kWhite);
  Canvas dc(bm);
  dc.FrameRect(RECT{1, 1, 7, 6}, CreateSolidBrush(kBlack));
  EXPECT_EQ(BoxOf(bm, kBlack), (RECT{1, 1, 7, 6}));
  // The frame is one pixel wide. The top and bottom rows hold 6 pixels each, and the side columns
  // add the 3 rows between them, for 18 in all.
  EXPECT_EQ(CountOf(bm, kBlack), 2 * 6 + 2 * 3);
  dc.InvertRect(RECT{0, 0, 8, 8});
  // InvertRect swaps white and black, so the white outside turns black and the frame turns white.
  EXPECT_EQ(bm.GetPixel(0, 0), kBlack);
  EXPECT_EQ(bm.GetPixel(1, 1), kWhite);
}

TEST(Primitives, OriginsMoveDrawingAndClipRegionsStayInDeviceCoordinates) {
  Bitmap bm = Filled(30, 30, kWhite);
  Canvas dc(bm);
  dc.SetDeviceOrigin(10, 10);  // as a window's client area inside its backing bitmap
  dc.SetViewportOrgEx(2, 0);
  dc.SetWindowOrgEx(0, -1);
  dc.FillRect(RECT{0, 0, 3, 3}, CreateSolidBrush(kRed));
  // Logical (x, y) maps to bitmap (x - 0 + 2 + 10, y + 1 + 0 + 10), so (0,0) becomes (12,11) and
  // the 3 x 3 fill covers {12,11,15,14}.
  EXPECT_TRUE(ExactlyRect(bm, kRed, RECT{12, 11, 15, 14}));

  bm.Fill(kWhite);
  Region clip(RECT{0, 0, 4, 4});  // device coordinates: not moved by the window and viewport origins
  dc.SelectClipRgn(&clip);
  dc.FillRect(RECT{-10, -10, 20, 20}, CreateSolidBrush(kRed));
  // The clip region is offset by the device origin only, so {0,0,4,4} limits painting to bitmap
  // {10,10,14,14}.
  EXPECT_TRUE(ExactlyRect(bm, kRed, RECT{10, 10, 14, 14}));

  RECT box;
  dc.GetClipBox(box);
  // The clip box comes back in logical coordinates: bitmap 10..14 minus 12 gives x -2..2, and
  // minus 11 gives y -1..3.
  EXPECT_EQ(box, (RECT{-2, -1, 2, 3}));
  EXPECT_TRUE(dc.PtVisible(-2, -1));
  // x = 2 is the excluded right edge of the clip box.
  EXPECT_FALSE(dc.PtVisible(2, -1));
}

TEST(Primitives, ClipOperationsAndSaveRestore) {
  Bitmap bm = Filled(20, 20, kWhite);
  Canvas dc(bm);
  const Brush red = CreateSolidBrush(kRed);
  // SaveDC records the clip and the text colour, and the later RestoreDC brings both back.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(2, 2, 12, 12);
  dc.ExcludeClipRect(5, 5, 8, 8);
  dc.SetTextColor(kBlue);
  dc.FillRect(RECT{0, 0, 20, 20}, red);
  EXPECT_EQ(BoxOf(bm, kRed), (RECT{2, 2, 12, 12}));
  EXPECT_EQ(bm.GetPixel(6, 6), kWhite);
  // RectVisible is true when any part of the rectangle is visible; {0,0,3,3} overlaps the clip at
  // (2,2).
  EXPECT_TRUE(dc.RectVisible(RECT{0, 0, 3, 3}));
  EXPECT_FALSE(dc.RectVisible(RECT{5, 5, 8, 8}));

  EXPECT_TRUE(dc.RestoreDC(saved));
  EXPECT_EQ(dc.GetTextColor(), kBlack);
  bm.Fill(kWhite);
  dc.FillRect(RECT{0, 0, 20, 20}, red);
  // After the restore there is no clip, so all 20 * 20 = 400 pixels are painted.
  EXPECT_EQ(CountOf(bm, kRed), 400);
  // Restoring a level pops it, so the same level cannot be restored twice.
  EXPECT_FALSE(dc.RestoreDC(saved));  // already restored

  // Negative levels count back from the latest save.
  dc.SetBkColor(kGreen);
  dc.SaveDC();
  dc.SetBkColor(kBlue);
  dc.SaveDC();
  dc.SetBkColor(kRed);
  // -2 goes back two saves, to the state saved while the background was green.
  EXPECT_TRUE(dc.RestoreDC(-2));
  EXPECT_EQ(dc.GetBkColor(), kGreen);
}

TEST(Primitives, SystemClipLimitsEverythingAndSurvivesRestore) {
  Bitmap bm = Filled(20, 20, kWhite);
  Canvas dc(bm);
  Region visible(RECT{0, 0, 10, 20});
  visible.Subtract(RECT{0, 0, 5, 5});
  dc.SetSystemClip(&visible);
  dc.SaveDC();
  dc.RestoreDC(-1);
  dc.FillRect(RECT{0, 0, 20, 20}, CreateSolidBrush(kRed));
  // The fill keeps to the system clip, which is 10 x 20 minus the 5 x 5 corner = 175 pixels, even
  // after a SaveDC and RestoreDC.
  EXPECT_EQ(CountOf(bm, kRed), 10 * 20 - 25);
  EXPECT_EQ(bm.GetPixel(2, 2), kWhite);
}

TEST(Primitives, SystemColoursResolveThroughTheClassicTable) {
  Bitmap bm = Filled(4, 4, kWhite);
  Canvas dc(bm);
  // A colour with the 0x80000000 bit set and a COLOR_ index in its low bits is resolved as a
  // system colour.
  dc.FillRect(RECT{0, 0, 4, 4}, CreateSolidBrush(static_cast<COLORREF>(0x80000000u | COLOR_BTNFACE)));
  EXPECT_EQ(bm.GetPixel(0, 0), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x80000000u | COLOR_ACTIVECAPTION)), RGB(0, 0, 0x80));
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x80000000u | COLOR_3DLIGHT)), RGB(0xDF, 0xDF, 0xDF));
  // A PALETTERGB value resolves to the plain RGB with the same channels.
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(PALETTERGB(1, 2, 3))), RGB(1, 2, 3));
  EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 24);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
}

TEST(Primitives, WidePenOutlinesCentreOnTheBorder) {
  // A 3-pixel pen on (L+1, T+1, R-1, B-1) covers exactly [L, R) x [T, B).
  Bitmap bm = Filled(20, 20, kWhite);
  Canvas dc(bm);
  dc.SelectPen(CreatePen(PS_SOLID, 3, kBlack));
  dc.SelectBrush(CreateSolidBrush(kRed));
  // With the pen centred on the edge, box (3,3,15,13) gives black over [2,16) x [2,14). The red
  // interior starts 3 pixels in from those outer edges: {5,5,13,11}.
  dc.Rectangle(3, 3, 15, 13);
  EXPECT_EQ(BoxOf(bm, kBlack), (RECT{2, 2, 16, 14}));
  EXPECT_EQ(BoxOf(bm, kRed), (RECT{5, 5, 13, 11}));
}

TEST(Bitmaps, ResizeMonochromeAndTransparentColour) {
  Bitmap bm = Filled(4, 3, kRed);
  bm.SetPixel(0, 2, kBlue);
  // The transparent colour is read from the bottom-left pixel, (0, height - 1), which is blue
  // here.
  EXPECT_EQ(bm.TransparentColor(), kBlue);
  // Enlarging keeps the old pixels where they were and makes the new area white, as (5,4) shows;
  // (6,0) is outside the new width.
  bm.SetSize(6, 5);
  EXPECT_EQ(bm.GetPixel(0, 2), kBlue);
  EXPECT_EQ(bm.GetPixel(5, 4), kWhite);
  EXPECT_EQ(bm.GetPixel(6, 0), CLR_INVALID);
  // The conversion makes red black and leaves white white. A later near-white pixel (250,250,250)
  // reads back as white.
  bm.SetMonochrome(true);
  EXPECT_EQ(bm.GetPixel(0, 0), kBlack);
  EXPECT_EQ(bm.GetPixel(5, 4), kWhite);
  bm.SetPixel(1, 1, RGB(250, 250, 250));
  EXPECT_EQ(bm.GetPixel(1, 1), kWhite);
  EXPECT_TRUE(Bitmap(0, 5).Empty());
  // Both a zero-width bitmap and a 2^20 x 2^20 one are expected to be empty.
  EXPECT_TRUE(Bitmap(1 << 20, 1 << 20).Empty());
}

}  // namespace

namespace {

TEST(Primitives, HugeCoordinatesAreCutToTheVisibleArea) {
  // 2000000000 is close to INT_MAX, so differences such as kBig - (-kBig) do not fit in an int.
  // The test requires every primitive to still cut its output to the 10 x 10 bitmap.
  constexpr int kBig = 2000000000;
  Bitmap bm = Filled(10, 10, kWhite);
  Canvas dc(bm);
  dc.SelectPen(CreatePen(PS_SOLID, 1, kBlack));
  dc.MoveToEx(-kBig, -kBig);
  dc.LineTo(kBig, kBig);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bm.GetPixel(i, i), kBlack) << i;
  }
  // Only the 10 diagonal pixels are painted, with no stray pixels from rounding.
  EXPECT_EQ(CountOf(bm, kBlack), 10);

  dc.SelectBrush(CreateSolidBrush(kRed));
  dc.SelectPen(NullPen());
  dc.Rectangle(-kBig, -kBig, kBig, kBig);
  EXPECT_EQ(CountOf(bm, kRed), 100);
  bm.Fill(kWhite);
  dc.Ellipse(-kBig, -kBig, kBig, kBig);
  EXPECT_EQ(CountOf(bm, kRed), 100);
  const POINT triangle[] = {{-kBig, -kBig}, {kBig, -kBig}, {kBig, kBig}};
  bm.Fill(kWhite);
  dc.Polygon(triangle, 3);
  EXPECT_EQ(bm.GetPixel(5, 0), kRed);
  // The triangle covers the part above the diagonal from (-kBig,-kBig) to (kBig,kBig), so (5,0) is
  // inside it and (0,5) is outside.
  EXPECT_EQ(bm.GetPixel(0, 5), kWhite);

  Bitmap src = Filled(2, 2, kBlue);
  Canvas srcDc(src);
  bm.Fill(kWhite);
  dc.StretchBlt(-kBig, 0, kBig, 10, &srcDc, 0, 0, 2, 2, SRCCOPY);
  // The stretched copy is expected to cover all 100 pixels of the destination.
  EXPECT_EQ(CountOf(bm, kBlue), 100);
  dc.SetWindowOrgEx(-kBig, -kBig);
  dc.SetViewportOrgEx(kBig, kBig);
  bm.Fill(kWhite);
  dc.FillRect(RECT{0, 0, 5, 5}, CreateSolidBrush(kRed));
  // Logical (0,0) maps to device 0 + kBig + kBig = 4e9, which does not fit in an int. The test
  // expects nothing drawn rather than a wrapped position.
  EXPECT_EQ(CountOf(bm, kRed), 0);
}

}  // namespace
