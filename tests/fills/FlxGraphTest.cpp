// The drawing descriptions: setter rules and notifications, the bevel's extent and painting, the caption's
// font rule, the fill's transparency and the pixels of each fill style.
#include <gtest/gtest.h>

#include "components/fills/flxgraph.h"
#include "framework/classes/Properties.h"
#include "tests/fills/FillsFixture.h"

namespace {

class FlxGraphTest : public fillstest::FillsTest {};

int Notes(TFlxObject& o, const std::function<void()>& action) {
  int count = 0;
  o.OnChange = [&](TObject*) { ++count; };
  action();
  o.OnChange = nullptr;
  return count;
}

TEST_F(FlxGraphTest, BevelCouplingAndExtent) {
  TFlxBevel bevel;
  EXPECT_EQ(bevel.Extent(), 0);
  bevel.SetStyleOuter(flx::bvShadow);
  EXPECT_EQ(bevel.StyleInner(), flx::bvShadow);
  bevel.SetStyleInner(flx::bvRaised);
  EXPECT_EQ(bevel.StyleOuter(), flx::bvNone);

  struct Case {
    const char* what;
    std::function<void(TFlxBevel&)> set;
    int extent;
  };
  const Case cases[] = {
      {"nothing, whatever the standard style", [](TFlxBevel& b) { b.SetStandardStyle(flx::lsDoubleRaised); },
       0},
      {"a frame style of width 2",
       [](TFlxBevel& b) { b.SetStyleOuter(flx::bvFrameRaised), b.SetWidthOuter(2); }, 3},
      {"raised 2 and lowered 1 with bands 3 and 1",
       [](TFlxBevel& b) {
         b.SetStyleOuter(flx::bvRaised), b.SetWidthOuter(2), b.SetStyleInner(flx::bvLowered);
         b.SetBorderWidth(3), b.SetBorderInnerWidth(1);
       },
       7},
      {"shadow", [](TFlxBevel& b) { b.SetStyleInner(flx::bvShadow), b.SetWidthOuter(5), b.SetWidthInner(2); },
       5},
      {"standard single", [](TFlxBevel& b) { b.SetMode(flx::bmStandard), b.SetStandardStyle(flx::lsSingle); },
       1},
      {"edges", [](TFlxBevel& b) { b.SetMode(flx::bmEdge), b.SetBorderInnerWidth(2); }, 4},
      {"edges without sides",
       [](TFlxBevel& b) { b.SetMode(flx::bmEdge), b.SetBorderSides(TFlxFrameSides{}); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFlxBevel b;
    c.set(b);
    EXPECT_EQ(b.Extent(), c.extent);
  }

  TFlxBevel none;
  none.SetStandardStyle(flx::lsRaised);
  auto canvas = std::make_unique<TBitmap>();
  canvas->SetSize(10, 10);
  canvas->Image().Fill(0x00FF00);
  RECT inside = none.PaintBevel(canvas->Canvas(), RECT{0, 0, 10, 10}, false);
  EXPECT_TRUE((inside == RECT{0, 0, 10, 10}));
  EXPECT_EQ(canvas->Image().GetPixel(0, 0), 0x00FF00u) << "an extent of 0 paints nothing";
  EXPECT_EQ(Notes(none, [&] { none.SetStandardStyle(flx::lsSingle); }), 0) << "only in bmStandard";

  TFlxBevel banded;
  banded.SetBorderWidth(2);
  banded.SetBorderColor(clRed);
  EXPECT_TRUE((banded.PaintBevel(canvas->Canvas(), RECT{0, 0, 10, 10}, false) == RECT{2, 2, 8, 8}));
  EXPECT_EQ(canvas->Image().GetPixel(1, 5), 0x0000FFu);
  canvas->Image().Fill(0x00FF00);
  banded.PaintBevel(canvas->Canvas(), RECT{0, 0, 10, 10}, true);
  EXPECT_EQ(canvas->Image().GetPixel(1, 5), 0x00FF00u) << "a transparent band only shrinks";
}

TEST_F(FlxGraphTest, CaptionsAngleAndTheFontRule) {
  TFlxFxCaption fx;
  fx.SetAngle(360);
  EXPECT_EQ(fx.Angle(), 0);
  fx.SetAngle(90);
  EXPECT_EQ(fx.Angle(), 90);
  EXPECT_EQ(Notes(fx, [&] { fx.SetPosition(4, 5); }), 0);
  EXPECT_EQ(fx.PosX(), 4);

  TFlxCaption caption;
  caption.Font()->SetName("MS Sans Serif");
  caption.FontFx()->SetAngle(90);
  EXPECT_EQ(caption.Font()->Name(), "Arial") << "rotating a non-TrueType font makes it Arial";
  caption.Font()->SetName("Courier");
  EXPECT_EQ(caption.FontFx()->Angle(), 0) << "a non-TrueType font on a rotated caption resets the angle";
  caption.Font()->SetName("Times New Roman");
  caption.FontFx()->SetAngle(45);
  EXPECT_EQ(caption.Font()->Name(), "Times New Roman");

  TFlx3DCaption plain;
  plain.SetStyle(flx::tdRaisedShadow);
  plain.SetShadowDepth(3);
  TFlxFxCaption rotated;
  rotated.SetAngle(90);
  rotated.Assign(&plain);
  EXPECT_EQ(rotated.Style(), flx::tdRaisedShadow);
  EXPECT_EQ(rotated.Angle(), 90) << "a plain 3D style copies its own part only";
  EXPECT_EQ(rotated.Depth(flx::tdRaisedShadow), 4);
  TFlxBevel other;
  EXPECT_THROW(rotated.Assign(&other), EConvertError);
}

TEST_F(FlxGraphTest, FillObjectRulesAndNotifications) {
  TFlxFillObject fill;
  EXPECT_EQ(fill.Style(), flx::sfNone);
  EXPECT_EQ(Notes(fill, [&] { fill.SetOffsetX(5); }), 0) << "stored silently under tmTile";
  EXPECT_EQ(fill.OffsetX(), 5);
  fill.SetStyle(flx::sfBitmap);
  fill.SetTileMode(flx::tmNone);
  EXPECT_EQ(Notes(fill, [&] { fill.SetOffsetY(3); }), 1);
  EXPECT_EQ(Notes(fill, [&] { fill.SetAlignment(flx::agCenter); }), 1);

  TFlxFillObject source;
  source.SetStyle(flx::sfGradient);
  source.Gradient()->SetColorCount(61);
  source.SetOffsetX(99);
  EXPECT_EQ(Notes(fill, [&] { fill.Assign(&source); }), 1) << "Assign notifies once";
  EXPECT_EQ(fill.Style(), flx::sfGradient);
  EXPECT_EQ(fill.Gradient()->Colors().size(), 61u);
  EXPECT_EQ(fill.OffsetX(), 5) << "the offsets stay";

  struct Case {
    TFlxFillStyle style;
    TBrushStyle brush;
    TFlxTileMode tile;
    bool fillInner;
    bool transparent;
  };
  const Case cases[] = {
      {flx::sfNone, bsSolid, flx::tmTile, true, true},
      {flx::sfBrush, bsSolid, flx::tmTile, false, false},
      {flx::sfBrush, bsCross, flx::tmTile, false, true},
      {flx::sfBrush, bsCross, flx::tmTile, true, false},
      {flx::sfBitmap, bsSolid, flx::tmNone, false, true},
      {flx::sfBitmap, bsSolid, flx::tmCenter, false, true},
      {flx::sfBitmap, bsSolid, flx::tmCenter, true, false},
      {flx::sfBitmap, bsSolid, flx::tmTile, false, false},
      {flx::sfBitmapList, bsSolid, flx::tmNone, false, true},
      {flx::sfGradient, bsSolid, flx::tmNone, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.brush) + "/" + std::to_string(c.tile));
    TFlxFillObject f;
    f.SetStyle(c.style);
    f.Brush()->SetStyle(c.brush);
    f.SetTileMode(c.tile);
    f.SetOptions(c.fillInner ? TFlxFillOptions{flx::foFillInner} : TFlxFillOptions{});
    EXPECT_EQ(f.IsTransparent(), c.transparent);
  }
  EXPECT_EQ(GetPropValue(fill, "Style"), "sfGradient");
  SetPropValue(fill, "Gradient.Style", "gstElliptic");
  EXPECT_EQ(fill.Gradient()->Style(), flx::gstElliptic);
}

TEST_F(FlxGraphTest, FillStylesPaint) {
  TBitmap tile;
  tile.SetSize(3, 2);
  tile.Image().Fill(0x0000FF);
  tile.Image().SetPixel(0, 0, 0xFF0000);
  struct Case {
    const char* what;
    std::function<void(TFlxFillObject&)> set;
    POINT probe;
    COLORREF colour;
  };
  const Case cases[] = {
      {"tiled from the top-left", [](TFlxFillObject& f) { f.SetStyle(flx::sfBitmap); }, {6, 2}, 0xFF0000},
      {"centred",
       [](TFlxFillObject& f) { f.SetStyle(flx::sfBitmap), f.SetTileMode(flx::tmCenter); },
       {3, 4},
       0xFF0000},
      {"centred, background",
       [](TFlxFillObject& f) { f.SetStyle(flx::sfBitmap), f.SetTileMode(flx::tmCenter); },
       {0, 0},
       0xC0C0C0},
      {"stretched",
       [](TFlxFillObject& f) { f.SetStyle(flx::sfBitmap), f.SetTileMode(flx::tmStretch); },
       {2, 2},
       0xFF0000},
      {"placed bottom-right, moved",
       [](TFlxFillObject& f) {
         f.SetStyle(flx::sfBitmap), f.SetTileMode(flx::tmNone), f.SetAlignment(flx::agBottomRight);
         f.SetOffsetX(-1);
       },
       {6, 8},
       0xFF0000},
      {"without foFillInner the background stays",
       [](TFlxFillObject& f) {
         f.SetStyle(flx::sfBitmap), f.SetTileMode(flx::tmNone), f.SetOptions(TFlxFillOptions{});
       },
       {9, 9},
       0x00FF00},
      {"a hatched brush fills its gaps",
       [](TFlxFillObject& f) { f.SetStyle(flx::sfBrush), f.Brush()->SetStyle(bsVertical); },
       {1, 1},
       0xC0C0C0},
      {"a solid brush",
       [](TFlxFillObject& f) { f.SetStyle(flx::sfBrush), f.Brush()->SetColor(clRed); },
       {5, 5},
       0x0000FF},
      {"nothing", [](TFlxFillObject& f) { f.SetStyle(flx::sfNone); }, {5, 5}, 0x00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFlxFillObject fill;
    fill.SetBitmap(&tile);
    c.set(fill);
    TBitmap canvas;
    canvas.SetSize(10, 10);
    canvas.Image().Fill(0x00FF00);
    fill.PaintClipped(canvas.Canvas(), RECT{0, 0, 10, 10}, POINT{}, clSilver);
    EXPECT_EQ(canvas.Image().GetPixel(c.probe.x, c.probe.y), c.colour);
  }
}

}  // namespace
