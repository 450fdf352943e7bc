// A family that fontconfig has only as a bitmap font reports no TrueType flag; its text still draws.
#include <gtest/gtest.h>

#include "tests/gfx/GfxTestUtil.h"
#include "tests/gfx/TinyBitmapFont.h"

namespace {

TEST(BitmapFont, AFamilyKnownOnlyAsABitmapFontIsNoTrueTypeFont) {
  testsupport::TempDir dir;
  gfxtest::WriteTinyBitmapFont(dir);
  // The tiny font is written into a temporary folder, and that folder is added to the font search,
  // so its family is known only as a bitmap font.
  ASSERT_TRUE(plat::AddFontFolder(dir.Path()));
  LOGFONT lf;
  lf.lfHeight = -12;
  for (const auto& [name, trueType] : {std::pair<const char*, bool>{gfxtest::kTinyBitmapFamily, false},
                                       {"Arial", true},
                                       {"MS Sans Serif", false},
                                       {"NoSuchFamilyAnywhere", true}}) {
    lf.lfFaceName = name;
    plat::HFONT font = plat::CreateFontIndirect(lf);
    EXPECT_EQ(font->IsTrueType(), trueType) << name;
    // The TrueType bit in the metrics must agree with IsTrueType for every family, including one
    // that exists nowhere.
    EXPECT_EQ((font->Metrics().tmPitchAndFamily & TMPF_TRUETYPE) != 0, trueType) << name;
  }
  lf.lfFaceName = gfxtest::kTinyBitmapFamily;
  plat::Bitmap bm = gfxtest::Filled(40, 20, gfxtest::kWhite);
  plat::Canvas dc(bm);
  dc.SelectFont(plat::CreateFontIndirect(lf));
  dc.TextOut(2, 2, "AB");
  // Some black pixels show that text still draws in the bitmap family.
  EXPECT_GT(gfxtest::CountOf(bm, gfxtest::kBlack), 0);
}

}  // namespace
