// 3D and rotated text: where each colour's copy lands, the disabled rules, extra spacing, measuring
// (blank texts, rotated boxes and the centring position).
#include <gtest/gtest.h>

#include "components/fills/flxprocsText.h"
#include "components/fills/flxprocsUtil.h"
#include "tests/fills/FillsFixture.h"

namespace {

class FlxTextTest : public fillstest::FillsTest {};

// The font is bold Arial with a negative height, which sets a character height of 30 pixels, so
// "I" is wide enough to show every offset.
std::unique_ptr<TBitmap> White(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->Image().Fill(0xFFFFFF);
  b->Canvas()->Font()->SetName("Arial");
  b->Canvas()->Font()->SetHeight(-30);
  b->Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  return b;
}

// The leftmost column and topmost row holding a pixel of the colour; (-1, -1) when none.
POINT FirstOf(TBitmap& b, COLORREF colour) {
  POINT p{-1, -1};
  for (int x = 0; x < b.Width() && p.x < 0; ++x) {
    for (int y = 0; y < b.Height(); ++y) {
      if (b.Image().GetPixel(x, y) == colour) {
        p.x = x;
        break;
      }
    }
  }
  // The row is found by its own scan, so the column and the row may come from different pixels.
  for (int y = 0; y < b.Height() && p.y < 0; ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Image().GetPixel(x, y) == colour) {
        p.y = y;
        break;
      }
    }
  }
  return p;
}

TEST_F(FlxTextTest, EachCopyAtItsOffset) {
  // The letter "I" alone: each copy's first column and row show its offset.
  struct Case {
    TFlxThreeDStyle style;
    int shadow, light, face;  // offsets, -1 for no copy
  };
  // With light depth 1 and shadow depth 3: raised styles put the light copy at 0 and the face at
  // +1; tdRaisedShadow puts the shadow at 1 + 3 = 4. Sunken styles put the face after the light
  // copy, and tdSunkenShadow places the face at 3 and the light at 3 + 1 = 4.
  const Case cases[] = {
      {flx::tdRaisedShadow, 4, 0, 1}, {flx::tdSunkenShadow, 0, 4, 3}, {flx::tdRaised, -1, 0, 1},
      {flx::tdSunken, -1, 1, 0},      {flx::tdShadow, 3, -1, 0},      {flx::tdNone, -1, -1, 0},
  };
  POINT origin{};
  {
    // A plain draw of the same text fixes the origin column from which every offset is measured.
    auto plain = White(60, 60);
    plain->Canvas()->Font()->SetColor(clBlack);
    TFlx3DCaption none;
    DrawText3D(plain->Canvas(), "I", &none, RECT{10, 10, 60, 60}, DT_SINGLELINE, kFlxTextEnabled, nullptr);
    origin = FirstOf(*plain, 0x000000);
    ASSERT_GE(origin.x, 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto b = White(60, 60);
    b->Canvas()->Font()->SetColor(clBlack);
    TFlx3DCaption style;
    style.SetStyle(c.style);
    style.SetLightDepth(1);
    style.SetShadowDepth(3);
    style.SetLightColor(clRed);
    style.SetShadowColor(clBlue);
    DrawText3D(b->Canvas(), "I", &style, RECT{10, 10, 60, 60}, DT_SINGLELINE, kFlxTextEnabled, nullptr);
    // A colour that does not appear gives -1, matching the "no copy" entries. In COLORREF, the
    // blue shadow is 0xFF0000 and the red light is 0x0000FF.
    auto offset = [&](COLORREF colour) {
      POINT p = FirstOf(*b, colour);
      return p.x < 0 ? -1 : p.x - origin.x;
    };
    EXPECT_EQ(offset(0xFF0000), c.shadow) << "shadow";
    EXPECT_EQ(offset(0x0000FF), c.light) << "light";
    EXPECT_EQ(offset(0x000000), c.face) << "face";
  }
}

TEST_F(FlxTextTest, DisabledRulesAndSpacing) {
  struct Case {
    TFlxDisabledStyle disabled;
    unsigned flags;
    bool sunken;  // a light copy at +1 under a grey face
    bool grey;
  };
  // None of these flags includes kFlxTextEnabled, so each case draws disabled. ds3d is always
  // sunken, dsAuto is sunken only with the flag, dsStandard stays flat even with it, and dsNone
  // draws the face with no grey.
  for (Case c :
       {Case{flx::ds3d, 0, true, true}, Case{flx::dsAuto, kFlxTextSunkenWhenDisabled, true, true},
        Case{flx::dsAuto, 0, false, true}, Case{flx::dsStandard, kFlxTextSunkenWhenDisabled, false, true},
        Case{flx::dsNone, 0, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.disabled));
    auto b = White(60, 60);
    b->Canvas()->Font()->SetColor(clBlack);
    TFlx3DCaption style;
    style.SetDisabledStyle(c.disabled);
    style.SetLightColor(clRed);
    DrawText3D(b->Canvas(), "I", &style, RECT{10, 10, 60, 60}, DT_SINGLELINE, c.flags, nullptr);
    EXPECT_EQ(FirstOf(*b, 0x0000FF).x >= 0, c.sunken);
    EXPECT_EQ(FirstOf(*b, 0x808080).x >= 0, c.grey);
  }

  auto b = White(200, 60);
  TFlx3DCaption tight;
  TFlx3DCaption wide;
  wide.SetTracing(5);
  RECT narrow{0, 0, 200, 60};
  RECT spaced{0, 0, 200, 60};
  MeasureText3D("WIDE", &tight, narrow, b->Canvas()->Font(), false, false, 0);
  MeasureText3D("WIDE", &wide, spaced, b->Canvas()->Font(), false, false, 0);
  // Tracing adds 5 pixels to each character: 4 x 5 = 20.
  EXPECT_EQ(spaced.right - narrow.right, 20) << "four characters, 5 pixels each";
  DrawText3D(b->Canvas(), "WIDE", &wide, RECT{0, 0, 200, 60}, DT_SINGLELINE, kFlxTextEnabled, nullptr);
  EXPECT_EQ(b->Canvas()->Handle()->GetTextCharacterExtra(), 0) << "the spacing is taken back";
}

TEST_F(FlxTextTest, Measuring) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  auto b = White(10, 10);
  b->Canvas()->Font()->Assign(&font);
  // The expected sizes come from the canvas with the same font assigned.
  SIZE blank = b->Canvas()->TextExtent(" ");
  SIZE text = b->Canvas()->TextExtent("Scripting");
  struct Case {
    const char* text;
    bool accelerator;
    SIZE size;
  };
  // An empty text and a lone "&" measured with accelerators both take the size of one space; every
  // result is the text size plus 2.
  for (Case c : {Case{"", false, blank}, Case{"&", true, blank}, Case{"Scripting", false, text}}) {
    SCOPED_TRACE(c.text);
    TFlx3DCaption none;
    RECT r{0, 0, 500, 100};
    MeasureText3D(c.text, &none, r, &font, false, c.accelerator, 0);
    EXPECT_EQ(r.right, c.size.cx + 2);
    EXPECT_EQ(r.bottom, c.size.cy + 2);
  }
  TFlxFxCaption rotated;
  rotated.SetAngle(90);
  rotated.SetStyle(flx::tdNone);
  RECT r{0, 0, 500, 500};
  // With 3 as the last argument the box grows by 8, where a last argument of 0 added 2, and the
  // rotated box puts the text's height across.
  MeasureText3D("Scripting", &rotated, r, &font, false, false, 3);
  EXPECT_EQ(r.right, text.cy + 8) << "the rotated box: height across, plus the margin";
  EXPECT_EQ(r.bottom, text.cx + 8);
  RECT box{0, 0, text.cy, text.cx};
  // In integer division, PosX is cy / 2 - cy / 2 = 0, and PosY is cx / 2 + cx / 2; for example, cx
  // = 81 gives 40 + 40 = 80.
  EXPECT_EQ(rotated.PosX(), box.right / 2 - text.cy / 2) << "the text's centre at the box's centre";
  EXPECT_EQ(rotated.PosY(), box.bottom / 2 + text.cx / 2);
  TFlxFxCaption positioned;
  positioned.SetPosition(7, 9);
  RECT p{0, 0, 100, 100};
  MeasureText3D("x", &positioned, p, &font, false, false, 0);
  EXPECT_EQ(positioned.PosX(), 0) << "measuring an unrotated caption clears its position";

  TFont raster;
  raster.SetName("MS Sans Serif");
  // The raster font name is not TrueType; Arial is.
  EXPECT_FALSE(IsTrueTypeFont(&raster));
  EXPECT_TRUE(IsTrueTypeFont(&font));
  // Bottom-right alignment puts the text rectangle's right and bottom edges on those of the given
  // rectangle.
  RECT aligned =
      AlignedTextRect(flx::agBottomRight, "Scripting", nullptr, RECT{0, 0, 300, 100}, &font, false, false);
  EXPECT_EQ(aligned.right, 300);
  EXPECT_EQ(aligned.bottom, 100);
}

}  // namespace
