// Gradient fills: the colours, the bands and shapes of each style as the windows use them, the routes
// (off-screen, clipped, straight) giving the same pixels, and nothing drawn outside.
#include <gtest/gtest.h>

#include "components/fills/flxprocsGradient.h"
#include "framework/rtl/System.h"

namespace {

std::vector<COLORREF> Colors(TColor from, TColor to, int n) {
  std::vector<COLORREF> c;
  BuildGradientColors(from, to, n, &c);
  return c;
}

std::unique_ptr<TBitmap> Surface(int w, int h, COLORREF fill = 0x00FF00) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->Image().Fill(fill);
  return b;
}

COLORREF Grey(int v) {
  return RGB(v, v, v);
}

TEST(FlxGradient, Colors) {
  std::vector<COLORREF> c = Colors(clBlack, clWhite, 61);
  ASSERT_EQ(c.size(), 61u);
  for (int i : {0, 1, 2, 30, 59, 60}) {
    EXPECT_EQ(c[static_cast<std::size_t>(i)], Grey(MulDiv(i, 255, 60))) << i;
  }
  EXPECT_EQ(c[1], Grey(4)) << "255 / 60 = 4.25";
  EXPECT_EQ(Colors(clRed, clBlue, 1), std::vector<COLORREF>{0x0000FF}) << "one colour is the start colour";
  std::vector<COLORREF> untouched{1, 2};
  BuildGradientColors(clRed, clBlue, 0, &untouched);
  EXPECT_EQ(untouched.size(), 2u);
  EXPECT_EQ(Colors(clActiveCaption, clBlack, 2)[0], 0x800000u) << "system colours resolved";
  EXPECT_TRUE(CreateGradientPalette(nullptr).empty());
  EXPECT_EQ(CreateGradientPalette(&c).size(), 61u);
}

TEST(FlxGradient, HorizontalBands) {
  std::vector<COLORREF> three = Colors(clBlack, clWhite, 3);
  auto b = Surface(14, 3);
  FillGradient(b->Canvas(), RECT{2, 0, 12, 3}, flx::gstHorizontal, POINT{}, 0, nullptr, &three);
  const int expected[14] = {-1, -1, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, -1, -1};  // [0,3), [3,7), [7,10) from L = 2
  for (int x = 0; x < 14; ++x) {
    COLORREF want = expected[x] < 0 ? 0x00FF00 : three[static_cast<std::size_t>(expected[x])];
    EXPECT_EQ(b->Image().GetPixel(x, 1), want) << x;
  }

  // The splash window: 333 x 58, black to silver in 61 colours.
  std::vector<COLORREF> splash = Colors(clBlack, clSilver, 61);
  auto s = Surface(333, 58);
  FillGradient(s->Canvas(), RECT{0, 0, 333, 58}, flx::gstHorizontal, POINT{}, kFlxGradientBitmap, nullptr,
               &splash);
  for (int i = 0; i < 61; ++i) {
    int x0 = MulDiv(i, 333, 61);
    int x1 = MulDiv(i + 1, 333, 61);
    SCOPED_TRACE(i);
    EXPECT_EQ(s->Image().GetPixel(x0, 0), Grey(MulDiv(i, 192, 60)));
    EXPECT_EQ(s->Image().GetPixel(x1 - 1, 57), Grey(MulDiv(i, 192, 60)));
  }
}

TEST(FlxGradient, SquareOfTheAboutBox) {
  std::vector<COLORREF> c = Colors(clWhite, clGray, 61);
  auto b = Surface(255, 385);
  FillGradient(b->Canvas(), RECT{0, 0, 255, 385}, flx::gstSquare, POINT{}, kFlxGradientBitmap, nullptr, &c);
  const plat::Bitmap& p = b->Image();
  EXPECT_EQ(p.GetPixel(127, 192), Grey(255)) << "white centre";
  for (auto [x, y] : {std::pair{0, 0}, std::pair{254, 0}, std::pair{0, 384}, std::pair{254, 384}}) {
    EXPECT_EQ(p.GetPixel(x, y), Grey(128)) << x << "," << y;
  }
  bool symmetric = true;
  for (int y = 0; y < 385 && symmetric; ++y) {
    for (int x = 0; x < 255 && symmetric; ++x) {
      symmetric = p.GetPixel(x, y) == p.GetPixel(254 - x, y) && p.GetPixel(x, y) == p.GetPixel(x, 384 - y);
    }
  }
  EXPECT_TRUE(symmetric);
}

TEST(FlxGradient, EllipticReachesBeyondWhenUnclippedAndFillsEveryPixel) {
  std::vector<COLORREF> c = Colors(clBlue, clBlack, 31);
  auto b = Surface(300, 200);
  const RECT rect{100, 70, 200, 130};  // 100 x 60 around (150, 100)
  FillGradient(b->Canvas(), rect, flx::gstElliptic, POINT{}, 0, nullptr, &c);
  const plat::Bitmap& p = b->Image();
  EXPECT_EQ(p.GetPixel(150 - 71, 100), c[30]) << "half-axis 71 to the left";
  EXPECT_EQ(p.GetPixel(150 - 72, 100), 0x00FF00u);
  EXPECT_EQ(p.GetPixel(150, 100 - 43), c[30]) << "half-axis 43 upwards";
  EXPECT_EQ(p.GetPixel(150, 100 - 44), 0x00FF00u);
  EXPECT_EQ(p.GetPixel(149, 99), c[0]) << "the innermost ellipse lies just above and left of the centre";

  auto f = Surface(100, 60);
  FillGradient(f->Canvas(), RECT{0, 0, 100, 60}, flx::gstElliptic, POINT{}, kFlxGradientBitmap, nullptr, &c);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) {
      ASSERT_NE(std::find(c.begin(), c.end(), f->Image().GetPixel(x, y)), c.end()) << x << "," << y;
    }
  }
  EXPECT_EQ(f->Image().GetPixel(0, 0), c[30]) << "corners take the last colour";
  EXPECT_EQ(f->Image().GetPixel(99, 59), c[30]);
}

TEST(FlxGradient, CornerStyles) {
  std::vector<COLORREF> two = Colors(clWhite, clBlack, 2);
  auto b = Surface(10, 10);
  FillGradient(b->Canvas(), RECT{0, 0, 10, 10}, flx::gstTopLeft, POINT{}, 0, nullptr, &two);
  for (int i = 0; i < 10; ++i) {
    COLORREF want = i <= 4 ? two[0] : two[1];
    EXPECT_EQ(b->Image().GetPixel(i, 0), want) << i;
    EXPECT_EQ(b->Image().GetPixel(0, i), want) << i;
  }
  struct Corner {
    TFlxGradientStyle style;
    POINT first;  // where colour 0 lies
    POINT last;
  };
  std::vector<COLORREF> c = Colors(clRed, clBlue, 8);
  for (Corner k :
       {Corner{flx::gstTopLeft, {0, 0}, {19, 11}}, Corner{flx::gstTopRight, {19, 0}, {0, 11}},
        Corner{flx::gstBottomLeft, {0, 11}, {19, 0}}, Corner{flx::gstBottomRight, {19, 11}, {0, 0}}}) {
    SCOPED_TRACE(static_cast<int>(k.style));
    auto s = Surface(20, 12);
    FillGradient(s->Canvas(), RECT{0, 0, 20, 12}, k.style, POINT{}, kFlxGradientBitmap, nullptr, &c);
    EXPECT_EQ(s->Image().GetPixel(k.first.x, k.first.y), c[0]);
    EXPECT_EQ(s->Image().GetPixel(k.last.x, k.last.y), c[7]);
  }
}

// Every style and size: the off-screen picture, the clipped shapes and (inside the rectangle) the shapes
// drawn straight give the same pixels; nothing outside changes when clipped or off-screen.
TEST(FlxGradient, RoutesGiveTheSamePixels) {
  std::vector<COLORREF> c = Colors(clYellow, clNavy, 23);
  for (int s = flx::gstHorizontal; s <= flx::gstBottomRight; ++s) {
    for (SIZE size : {SIZE{37, 21}, SIZE{64, 64}, SIZE{5, 90}, SIZE{1, 1}}) {
      auto style = static_cast<TFlxGradientStyle>(s);
      SCOPED_TRACE(std::to_string(s) + " " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
      const RECT rect{30, 20, 30 + size.cx, 20 + size.cy};
      auto bitmapRoute = Surface(200, 200);
      auto clippedRoute = Surface(200, 200);
      auto paletteRoute = Surface(200, 200);
      FillGradient(bitmapRoute->Canvas(), rect, style, POINT{}, kFlxGradientBitmap, nullptr, &c);
      FillGradient(clippedRoute->Canvas(), rect, style, POINT{}, kFlxGradientClip, nullptr, &c);
      FillGradient(paletteRoute->Canvas(), rect, style, POINT{}, kFlxGradientBitmap | kFlxGradientPalette, &c,
                   &c);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
          COLORREF a = bitmapRoute->Image().GetPixel(x, y);
          ASSERT_EQ(a, clippedRoute->Image().GetPixel(x, y)) << x << "," << y;
          ASSERT_EQ(a, paletteRoute->Image().GetPixel(x, y)) << x << "," << y;
          bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
          if (!inside) {
            ASSERT_EQ(a, 0x00FF00u) << "outside " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(FlxGradient, NothingForNoColoursOrAnEmptyRectangle) {
  std::vector<COLORREF> none;
  std::vector<COLORREF> c = Colors(clRed, clBlue, 4);
  auto b = Surface(10, 10);
  FillGradient(b->Canvas(), RECT{0, 0, 10, 10}, flx::gstSquare, POINT{}, 0, nullptr, &none);
  FillGradient(b->Canvas(), RECT{0, 0, 10, 10}, flx::gstSquare, POINT{}, 0, nullptr, nullptr);
  FillGradient(b->Canvas(), RECT{5, 5, 5, 9}, flx::gstSquare, POINT{}, 0, nullptr, &c);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      ASSERT_EQ(b->Image().GetPixel(x, y), 0x00FF00u);
    }
  }
}

}  // namespace
