// The library's controls on a headless form: painting through the parent, transparency, bounds events,
// mouse enter and exit, automatic sizes, the fill and image controls and the filled label.
#include <gtest/gtest.h>

#include <set>

#include "components/fills/flxctrlA.h"
#include "components/fills/flxextcS.h"
#include "components/fills/flxprocsGradient.h"
#include "tests/fills/FillsFixture.h"

namespace {

// Each test gets a new 300 x 200 form at (10, 10) in the button-face colour, set up after the
// FillsTest base.
class FlxControlsTest : public fillstest::FillsTest {
 protected:
  void SetUp() override {
    FillsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBounds(10, 10, 300, 200);
    fForm->SetColor(clBtnFace);
  }
  // A pixel of the form's client area.
  COLORREF At(int x, int y) {
    // Maps the client point to the screen, then subtracts the form window's top-left to index the
    // form's pixel buffer, masking bits outside kPixelMask.
    POINT p = fForm->ClientToScreen(POINT{x, y});
    RECT w;
    plat::GetWindowRect(fForm->Handle(), w);
    const plat::Bitmap* pixels = plat::GetWindowPixels(fForm->Handle());
    return plat::ToColorRef(pixels->ScanLine(p.y - w.top)[p.x - w.left] & plat::kPixelMask);
  }
  // Flushing after Show processes the pending paints before any pixel is read.
  void Show() {
    fForm->Show();
    Flush();
  }
  TForm* fForm = nullptr;
};

TEST_F(FlxControlsTest, FillTransparencyFollowsTheFill) {
  auto* fill = new TFlxFill(fForm);
  fill->SetParent(fForm);
  fill->SetBounds(0, 0, 100, 50);
  Show();
  // A new fill with no style is empty and transparent, so the form shows through.
  EXPECT_TRUE(fill->Transparent());
  EXPECT_TRUE(fill->IsEmpty());
  EXPECT_EQ(At(20, 20), ColorToRGB(clBtnFace)) << "nothing painted";
  fill->FillObject()->SetStyle(flx::sfBrush);
  EXPECT_FALSE(fill->Transparent()) << "a solid brush makes it opaque";
  // Read without a Flush: the opaque fill must already be painted. Going back to sfNone needs a
  // Flush, because the form has to repaint under the now transparent control.
  EXPECT_EQ(At(20, 20), ColorToRGB(clWhite)) << "an opaque control paints at once";
  fill->FillObject()->SetStyle(flx::sfNone);
  EXPECT_TRUE(fill->Transparent());
  Flush();
  EXPECT_EQ(At(20, 20), ColorToRGB(clBtnFace));

  fill->FillObject()->SetStyle(flx::sfGradient);
  fill->FillObject()->Gradient()->SetStyle(flx::gstHorizontal);
  fill->FillObject()->Gradient()->SetColor(clBlack);
  fill->FillObject()->Gradient()->SetEndColor(clWhite);
  fill->FillObject()->Gradient()->SetColorCount(2);
  Flush();
  // A horizontal black-to-white gradient over 100 columns: black is expected near the left and
  // white near the right.
  EXPECT_EQ(At(10, 10), 0u);
  EXPECT_EQ(At(90, 10), 0xFFFFFFu);
  EXPECT_EQ(At(101, 10), ColorToRGB(clBtnFace)) << "nothing outside the control";
}

TEST_F(FlxControlsTest, BoundsEventsAndMouse) {
  auto* fill = new TFlxFill(fForm);
  fill->SetParent(fForm);
  fill->SetBounds(10, 10, 50, 50);
  std::vector<unsigned> changes;
  fill->OnBoundsChange = [&](TObject*, unsigned flags) { changes.push_back(flags); };
  // Setting the same bounds records nothing; a move alone gives kFlxMoved and a resize alone gives
  // kFlxResized. The last call changes both and records their union, so four calls leave three
  // entries.
  fill->SetBounds(10, 10, 50, 50);
  fill->SetBounds(20, 10, 50, 50);
  fill->SetBounds(20, 10, 60, 50);
  fill->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(changes, (std::vector<unsigned>{kFlxMoved, kFlxResized, kFlxMoved | kFlxResized}));

  auto* label = new TFlxLabelFill(fForm);
  label->SetParent(fForm);
  label->SetAutoSize(false);
  label->SetBounds(100, 100, 80, 30);
  std::vector<std::string> mouse;
  label->OnMouseEnter = [&](TObject*) { mouse.push_back("enter"); };
  label->OnMouseExit = [&](TObject*) { mouse.push_back("exit"); };
  Show();
  // (5,5) is outside the label at (100,100, 80 x 30). (110,110) and (120,112) are both inside, so
  // only one enter is recorded. The return to (5,5) gives the one exit.
  fDisplay->MouseMove(plat::HeadlessDisplay::ClientPoint(fForm->Handle(), 5, 5));
  fDisplay->MouseMove(plat::HeadlessDisplay::ClientPoint(fForm->Handle(), 110, 110));
  fDisplay->MouseMove(plat::HeadlessDisplay::ClientPoint(fForm->Handle(), 120, 112));
  fDisplay->MouseMove(plat::HeadlessDisplay::ClientPoint(fForm->Handle(), 5, 5));
  EXPECT_EQ(mouse, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(FlxControlsTest, LabelsSizeThemselves) {
  auto* label = new TFlxLabelFill(fForm);
  label->SetParent(fForm);
  label->Font()->SetName("Times New Roman");
  label->Font()->SetHeight(-16);
  label->FontFx()->SetStyle(flx::tdRaisedShadow);
  label->SetCaption("Executing");
  TBitmap probe;
  probe.SetSize(1, 1);
  // A 1 x 1 probe canvas with the label's font measures the same caption, giving the text size the
  // automatic size is built from.
  probe.Canvas()->Font()->Assign(label->Font());
  SIZE text = probe.Canvas()->TextExtent("Executing");
  // The raised shadow adds 4 to both width and height. The message states the expected split.
  EXPECT_EQ(label->Width(), text.cx + 2 + 2) << "text + depth (LD + SD) + 2";
  EXPECT_EQ(label->Height(), text.cy + 2 + 2);
  label->Bevel()->SetBorderWidth(3);
  // A border width of 3 must add 8 more to the width.
  EXPECT_EQ(label->Width(), text.cx + 2 + 8) << "and twice the bevel's extent";
}

TEST_F(FlxControlsTest, TheExecutingHeading) {
  // As on the runner's window: transparent over a tiled bitmap, faces from the active caption colour to
  // black.
  auto* back = new TFlxFill(fForm);
  back->SetParent(fForm);
  back->SetBounds(0, 0, 300, 33);
  TBitmap tile;
  tile.SetSize(4, 4);
  // The 4 x 4 tile is 0x00C000 with a darker pixel at its top-left, so tile placement shows in
  // every tile.
  tile.Image().Fill(0x00C000);
  tile.Image().SetPixel(0, 0, 0x008000);
  back->FillObject()->SetBitmap(&tile);
  back->FillObject()->SetStyle(flx::sfBitmap);
  auto* label = new TFlxLabelFill(fForm);
  label->SetParent(fForm);
  label->SetAutoSize(false);
  label->SetBounds(5, 6, 176, 21);
  label->SetAlignment(flx::agCenter);
  label->Font()->SetName("Times New Roman");
  label->Font()->SetHeight(-16);
  label->Font()->SetStyle(TFontStyles{fsBold});
  label->FontFx()->SetStyle(flx::tdRaisedShadow);
  label->FillObject()->SetStyle(flx::sfGradient);
  label->FillObject()->Gradient()->SetStyle(flx::gstHorizontal);
  label->FillObject()->Gradient()->SetColor(clActiveCaption);
  label->SetTransparent(true);
  label->SetCaption("Executing");
  Show();
  std::vector<COLORREF> gradient;
  // The allowed colours are the 16 colours from the active caption colour to black, plus the white
  // and grey copies.
  BuildGradientColors(clActiveCaption, clBlack, 16, &gradient);
  std::set<COLORREF> allowed(gradient.begin(), gradient.end());
  allowed.insert(0xFFFFFF);  // the light copy
  allowed.insert(0x808080);  // the shadow copy
  int faces = 0;
  int firstFace = -1;
  // Scans no further than the client width, in case the client area is narrower than 300.
  const int width = std::min(300, fForm->ClientWidth());
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = At(x, y);
      COLORREF tileColour = tile.Image().GetPixel(x % 4, y % 4);
      // The label's rectangle: columns 5-180 and rows 6-26. Outside it, every pixel must match the
      // tile at (x mod 4, y mod 4).
      bool inLabel = x >= 5 && x < 181 && y >= 6 && y < 27;
      if (!inLabel) {
        ASSERT_EQ(c, tileColour) << "outside the label the tiled bitmap, " << x << "," << y;
      } else if (c != tileColour) {
        ASSERT_TRUE(allowed.count(c)) << "letters show the gradient and the copies, " << x << "," << y;
        // Only gradient pixels count as letter faces, not the white or grey copies.
        if (c != 0xFFFFFF && c != 0x808080) {
          ++faces;
          if (firstFace < 0 || x < firstFace) {
            firstFace = x;
          }
        }
      }
    }
  }
  EXPECT_GT(faces, 100);
}

TEST_F(FlxControlsTest, DisabledAndUnfilledLabels) {
  auto* label = new TFlxLabelFill(fForm);
  label->SetParent(fForm);
  label->SetBounds(0, 0, 100, 40);
  label->SetCaption("Off");
  label->FillObject()->SetStyle(flx::sfGradient);
  label->SetEnabled(false);
  Show();
  bool grey = false;
  // Stops at the first pixel in the grey text colour.
  for (int y = 0; y < 40 && !grey; ++y) {
    for (int x = 0; x < 100 && !grey; ++x) {
      grey = At(x, y) == 0x808080;
    }
  }
  EXPECT_TRUE(grey) << "a disabled filled label paints plain, in grey text";
}

// An image that sizes itself while it paints leaves its painting to the repaint its new size asks for: that
// repaint comes, with nothing else to make the form paint again.
TEST_F(FlxControlsTest, AnImageThatSizesItselfIsPaintedAtItsNewSize) {
  auto* image = new TFlxNImage(fForm);
  image->SetParent(fForm);
  image->SetBounds(0, 0, 50, 50);
  image->Bevel()->SetStyleOuter(flx::bvLowered);
  TBitmap picture;
  picture.SetSize(8, 6);
  picture.Image().Fill(0x0000FF);
  image->SetBitmap(&picture);
  image->SetStyle(sbAutosize);
  Show();
  // The 8 x 6 picture plus one pixel of lowered bevel on each side gives 10 x 8. The picture then
  // runs from (1,1) to (8,6).
  ASSERT_EQ(image->Width(), 10);
  ASSERT_EQ(image->Height(), 8);
  EXPECT_EQ(At(0, 0), ColorToRGB(clBtnShadow)) << "the bevel";
  EXPECT_EQ(At(1, 1), 0x0000FFu) << "the picture";
  EXPECT_EQ(At(8, 6), 0x0000FFu) << "the picture's far corner";
}

TEST_F(FlxControlsTest, ImagesSizeAndKeyTheirBitmaps) {
  auto* image = new TFlxNImage(fForm);
  image->SetParent(fForm);
  image->SetBounds(0, 0, 50, 50);
  image->SetStyle(sbAutosize);
  Show();
  // Under sbAutosize an image with an empty bitmap is 20 pixels wide; with a bitmap it takes the
  // bitmap's 32 x 24.
  EXPECT_EQ(image->Width(), 20) << "an empty bitmap: 20 x 20";
  TBitmap icon;
  icon.SetSize(32, 24);
  icon.Image().Fill(0x0000FF);
  // Green sits at the bottom-left corner (0,23) and also at (5,5), so the inner pixel shows
  // whether that colour is left out.
  icon.Image().SetPixel(0, 23, 0x00FF00);
  icon.Image().SetPixel(5, 5, 0x00FF00);
  image->SetBitmap(&icon);
  Flush();
  EXPECT_EQ(image->Width(), 32);
  EXPECT_EQ(image->Height(), 24);
  image->TransparentStyle()->SetMode(flx::tpRestoreBack);
  image->TransparentStyle()->SetColor(clRed);
  Flush();
  // Under tpRestoreBack the bottom-left pixel's colour is the one left out, so (5,5) shows the
  // form. Red pixels stay, even though red is the rule's colour.
  EXPECT_EQ(At(5, 5), ColorToRGB(clBtnFace)) << "the bottom-left colour is left out";
  EXPECT_EQ(At(6, 5), 0x0000FFu) << "red stays, whatever the rule's colour says";
}

}  // namespace
