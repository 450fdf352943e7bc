// Flood fills on small pictures: 4-connected areas, borders, the clip and the brush.
#include <gtest/gtest.h>

#include "tests/gfx/GfxTestUtil.h"

namespace {

using gfxtest::kBlack;
using gfxtest::kBlue;
using gfxtest::kGreen;
using gfxtest::kRed;
using gfxtest::kWhite;

// Each test colour maps to one picture character, and both FromPicture and gfxtest::Picture use
// this map, so the before and after strings of a case share one alphabet.
const std::map<COLORREF, char> kLegend{
    {kWhite, '.'}, {kBlack, '#'}, {kGreen, 'g'}, {kRed, 'r'}, {kBlue, 'b'}};

// Builds a bitmap from rows of equal length, each ending in '\n'. The width is the index of the
// first newline and the height is the total length divided by width + 1; for example, "g.\n..\n"
// gives w = 2 and h = 6 / 3 = 2. A character not in the legend leaves that pixel as the Bitmap
// constructor made it.
plat::Bitmap FromPicture(const std::string& picture) {
  int w = static_cast<int>(picture.find('\n'));
  int h = static_cast<int>(picture.size()) / (w + 1);
  plat::Bitmap bm(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (const auto& [colour, c] : kLegend) {
        // Row y starts at y * (w + 1) because every row carries its own newline character.
        if (picture[static_cast<std::size_t>(y * (w + 1) + x)] == c) {
          bm.SetPixel(x, y, colour);
        }
      }
    }
  }
  return bm;
}

// One flood fill: the picture before, the start point, the colour and fill type passed to
// ExtFloodFill, the brush it paints with, and the expected return value and picture after.
struct FillCase {
  const char* name;
  const char* before;
  POINT start;
  // With FLOODFILLSURFACE this is the colour of the area to fill; with FLOODFILLBORDER it is the
  // colour that bounds the area.
  COLORREF colour;
  UINT type;
  COLORREF brush;
  bool result;
  const char* after;
};

TEST(FloodFill, FillsTheConnectedAreaOnly) {
  // In the first case the green pixel at (4,4) meets the big green area only diagonally, at (3,3),
  // so it keeps its colour. The last case requires the fill to return even though painting changes
  // no pixel.
  const FillCase cases[] = {
      {"surface stops at other colours and at diagonals",
       "gggg.\n"
       "g##g.\n"
       "g#.gg\n"
       "gggg#\n"
       "###.g\n",
       {0, 0},
       kGreen,
       FLOODFILLSURFACE,
       kRed,
       true,
       "rrrr.\n"
       "r##r.\n"
       "r#.rr\n"
       "rrrr#\n"
       "###.g\n"},
      {"border fills everything up to the border colour",
       "..#..\n"
       ".#g#.\n"
       "#g.g#\n"
       ".#g#.\n"
       "..#..\n",
       {2, 2},
       kBlack,
       FLOODFILLBORDER,
       kBlue,
       true,
       "..#..\n"
       ".#b#.\n"
       "#bbb#\n"
       ".#b#.\n"
       "..#..\n"},
      {"a start pixel of another colour fills nothing",
       "g.\n"
       "..\n",
       {1, 1},
       kGreen,
       FLOODFILLSURFACE,
       kRed,
       false,
       "g.\n"
       "..\n"},
      {"a start pixel on the border fills nothing",
       "#.\n"
       "..\n",
       {0, 0},
       kBlack,
       FLOODFILLBORDER,
       kRed,
       false,
       "#.\n"
       "..\n"},
      {"a brush of the area's own colour ends",
       "gg\n"
       "g.\n",
       {0, 0},
       kGreen,
       FLOODFILLSURFACE,
       kGreen,
       true,
       "gg\n"
       "g.\n"},
  };
  // Every case gets a fresh bitmap and canvas, so no case sees another's pixels or brush.
  for (const FillCase& c : cases) {
    plat::Bitmap bm = FromPicture(c.before);
    plat::Canvas dc(bm);
    // The fill paints with the selected brush, so the brush has to be selected before ExtFloodFill
    // is called.
    dc.SelectBrush(plat::CreateSolidBrush(c.brush));
    EXPECT_EQ(dc.ExtFloodFill(c.start.x, c.start.y, c.colour, c.type), c.result) << c.name;
    EXPECT_EQ(gfxtest::Picture(bm, kLegend), c.after) << c.name;
  }
}

TEST(FloodFill, KeepsToTheClipAndTakesLogicalCoordinates) {
  plat::Bitmap bm = gfxtest::Filled(6, 3, kGreen);
  plat::Canvas dc(bm);
  dc.SelectBrush(plat::CreateSolidBrush(kRed));
  // The clip is set while the window origin is still 0, so it covers device columns 1..3 and rows
  // 0..1.
  dc.IntersectClipRect(1, 0, 4, 2);
  dc.SetWindowOrgEx(10, 10);
  // With window origin (10,10), logical (10,10) is device (0,0), which lies left of the clip, so
  // nothing is filled and the call returns false.
  EXPECT_FALSE(dc.ExtFloodFill(10, 10, kGreen, FLOODFILLSURFACE)) << "the start pixel is clipped";
  // Logical (12,11) is device (2,1), inside the clip. The fill spreads only over the clipped 3 x 2
  // block, which gives the red pixels in the expected picture.
  EXPECT_TRUE(dc.ExtFloodFill(12, 11, kGreen, FLOODFILLSURFACE));
  EXPECT_EQ(gfxtest::Picture(bm, kLegend),
            "grrrgg\n"
            "grrrgg\n"
            "gggggg\n");
}

}  // namespace
