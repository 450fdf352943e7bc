// The gallery's windows like those of the programs, on the headless backend: the splash and About
// backgrounds (also as their PNG pictures, read back by netpbm), the runner's "Executing" heading over its
// tiled strip, the wizard's rotated "Scripting", and each of these windows written to a form resource,
// read back and written again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "components/fills/flxextcS.h"
#include "components/fills/flxprocsGradient.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/System.h"
#include "platform/gfx/Png.h"
#include "tests/fills/FillsFixture.h"
#include "tests/fills/NetpbmPixels.h"
#include "tools/flxgallery/FlxGallery.h"

namespace {

class FlxGalleryTest : public fillstest::FillsTest {
 protected:
  TForm* Show(const std::string& name) {
    const FlxGalleryWindow* window = FindFlxGalleryWindow(name);
    EXPECT_NE(window, nullptr) << name;
    TForm* form = MakeFlxGalleryForm(*window, 20, 20);
    form->Show();
    Flush();
    return form;
  }
  template <class C>
  static C* Find(TForm* form, const std::string& name) {
    auto* c = dynamic_cast<C*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A pixel at (x, y) of control c (of the form's window).
  static COLORREF At(TControl* c, int x, int y) {
    POINT p = c->Parent() != nullptr ? c->Parent()->ClientToScreen(POINT{c->Left() + x, c->Top() + y})
                                     : static_cast<TWinControl*>(c)->ClientToScreen(POINT{x, y});
    TCustomForm* form = c->Parent() != nullptr ? c->GetParentForm() : static_cast<TCustomForm*>(c);
    RECT w;
    plat::GetWindowRect(form->Handle(), w);
    const plat::Bitmap* pixels = plat::GetWindowPixels(form->Handle());
    return plat::ToColorRef(pixels->ScanLine(p.y - w.top)[p.x - w.left] & plat::kPixelMask);
  }
  // The band of a gradient of n colours over a length that holds position v.
  static int Band(int v, int length, int n) {
    int i = 0;
    while (i + 1 < n && MulDiv(i + 1, length, n) <= v) {
      ++i;
    }
    return i;
  }
};

TEST_F(FlxGalleryTest, SplashBackgroundInItsPngPicture) {
  TForm* splash = Show("splash");
  testsupport::TempDir dir;
  std::string error;
  ASSERT_TRUE(plat::WritePngFile(dir.File("splash.png"), *plat::GetWindowPixels(splash->Handle()), error))
      << error;
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> png = fillstest::NetpbmPixels("pngtopnm", dir.File("splash.png"), w, h);
  ASSERT_EQ(w, 333);
  ASSERT_EQ(h, 58);
  // 61 bands, band i from MulDiv(i, 333, 61) in grey MulDiv(i, 192, 60); rows 1 and 57 hold no letters.
  for (int y : {1, 57}) {
    for (int x = 0; x < 333; ++x) {
      const int i = Band(x, 333, 61);
      const std::uint32_t grey = static_cast<std::uint32_t>(MulDiv(i, 192, 60));
      ASSERT_EQ(png[static_cast<std::size_t>(y * w + x)], grey << 16 | grey << 8 | grey) << x << "," << y;
    }
  }
}

TEST_F(FlxGalleryTest, AboutBackgroundIsASquareFromWhiteToGrey) {
  TForm* about = Show("about");
  auto* fill = Find<TFlxFill>(about, "FlxFill1");
  ASSERT_EQ(fill->Width(), 255);
  ASSERT_EQ(fill->Height(), 385);
  EXPECT_EQ(At(fill, 127, 192), 0xFFFFFFu) << "white at the centre";
  for (POINT corner : {POINT{0, 0}, POINT{254, 0}, POINT{0, 384}, POINT{254, 384}}) {
    EXPECT_EQ(At(fill, corner.x, corner.y), 0x808080u) << corner.x << "," << corner.y;
  }
  // Nothing lies over the fill between the captions: the fill is symmetric there.
  for (int y = 70; y < 200; y += 3) {
    for (int x = 0; x < 127; ++x) {
      ASSERT_EQ(At(fill, x, y), At(fill, 254 - x, y)) << x << "," << y;
    }
  }
}

TEST_F(FlxGalleryTest, TheRunnersHeadingOverItsTiledStrip) {
  TForm* runner = Show("runner");
  auto* fill = Find<TFlxFill>(runner, "FlxFill1");
  auto* label = Find<TFlxLabelFill>(runner, "FlxLabelFill1");
  std::unique_ptr<TBitmap> tile = FlxGalleryStripTile();
  std::vector<COLORREF> gradient;
  BuildGradientColors(clActiveCaption, clBlack, 16, &gradient);
  ASSERT_EQ(label->Width(), 176);

  const RECT inLabel{label->Left() - fill->Left(), label->Top() - fill->Top(),
                     label->Left() - fill->Left() + label->Width(),
                     label->Top() - fill->Top() + label->Height()};
  const auto isTile = [&](int x, int y) { return At(fill, x, y) == tile->Image().GetPixel(x % 16, y % 16); };
  // Outside the label (and the line of Bevel2) every pixel is the tiled bitmap's, from the fill's corner.
  for (int y = 0; y < fill->Height(); ++y) {
    for (int x = 0; x < fill->Width(); ++x) {
      const bool line = x + fill->Left() >= 185 && x + fill->Left() < 189;
      if (!line && !PtInRect(inLabel, POINT{x, y})) {
        ASSERT_TRUE(isTile(x, y)) << x << "," << y;
      }
    }
  }
  // Inside it: the tile, the white light copy at 0, the grey shadow copy at +2, and the face at +1 in
  // the band of the gradient that its column lies in, from left to right.
  const int w = label->Width();
  const int h = label->Height();
  enum Kind { kTile, kLight, kShadow, kFace };
  std::vector<Kind> kinds(static_cast<std::size_t>(w * h));
  int faces = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = At(label, x, y);
      Kind& k = kinds[static_cast<std::size_t>(y * w + x)];
      if (c == gradient[static_cast<std::size_t>(Band(x, w, 16))]) {
        k = kFace;
        ++faces;
      } else if (c == 0xFFFFFF) {
        k = kLight;
      } else if (c == 0x808080) {
        k = kShadow;
      } else {
        ASSERT_TRUE(isTile(x + inLabel.left, y + inLabel.top)) << "an unexpected colour at " << x << "," << y;
        k = kTile;
      }
    }
  }
  EXPECT_GT(faces, 200);
  const auto kindAt = [&](int x, int y) { return kinds[static_cast<std::size_t>(y * w + x)]; };
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      if (kindAt(x, y) == kLight) {
        ASSERT_EQ(kindAt(x + 1, y + 1), kFace)
            << "a light pixel has the face one down and right, " << x << "," << y;
      } else if (kindAt(x, y) == kShadow) {
        ASSERT_EQ(kindAt(x - 1, y - 1), kFace)
            << "a shadow pixel has the face one up and left, " << x << "," << y;
      } else if (kindAt(x, y) == kFace) {
        ASSERT_NE(kindAt(x - 1, y - 1), kTile) << "under the face's corner the light copy, " << x << "," << y;
        ASSERT_NE(kindAt(x + 1, y + 1), kTile) << "beyond it the shadow copy, " << x << "," << y;
      }
    }
  }
}

TEST_F(FlxGalleryTest, TheWizardsRotatedHeading) {
  TForm* wizard = Show("wizard");
  auto* label = Find<TFlxLabelFill>(wizard, "FlxLabelFill1");
  auto* strip = Find<TFlxFill>(wizard, "FlxFill1");
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas()->Font()->Assign(label->Font());
  const SIZE text = probe.Canvas()->TextExtent("Scripting");
  // The box of the text and its two copies' depth (2) turned about its centre (whole half-sizes), plus
  // the margin.
  EXPECT_EQ(label->Width(), (text.cy + 2) / 2 * 2 + 2);
  EXPECT_EQ(label->Height(), (text.cx + 2) / 2 * 2 + 2);

  std::unique_ptr<TBitmap> tile = FlxGalleryStripTile();
  std::vector<COLORREF> gradient;
  BuildGradientColors(clActiveCaption, clBlack, 16, &gradient);
  const int w = label->Width();
  const int h = label->Height();
  RECT ink{w, h, 0, 0};
  RECT face{w, h, 0, 0};
  std::vector<bool> faceMask(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = At(label, x, y);
      const int sx = x + label->Left() - strip->Left();
      const int sy = y + label->Top() - strip->Top();
      if (c == tile->Image().GetPixel(sx % 16, sy % 16)) {
        continue;
      }
      ink = RECT{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                 std::max(ink.bottom, y + 1)};
      if (c != 0xFFFFFF && c != 0x808080) {
        // The vertical gradient starts at the top.
        ASSERT_EQ(c, gradient[static_cast<std::size_t>(Band(y, h, 16))]) << x << "," << y;
        faceMask[static_cast<std::size_t>(y * w + x)] = true;
        face = RECT{std::min(face.left, x), std::min(face.top, y), std::max(face.right, x + 1),
                    std::max(face.bottom, y + 1)};
      }
    }
  }

  // The face is the unrotated text turned counter-clockwise: (x, y) of the text goes to (y, W - 1 - x).
  TBitmap flat;
  flat.SetSize(text.cx, text.cy);
  flat.Canvas()->Font()->Assign(label->Font());
  flat.Canvas()->Font()->SetColor(clBlack);
  flat.Canvas()->Brush()->SetColor(clWhite);
  flat.Canvas()->FillRect(RECT{0, 0, text.cx, text.cy});
  flat.Canvas()->TextOut(0, 0, "Scripting");
  RECT flatInk{text.cx, text.cy, 0, 0};
  for (int y = 0; y < text.cy; ++y) {
    for (int x = 0; x < text.cx; ++x) {
      if (flat.Image().GetPixel(x, y) == 0) {
        flatInk = RECT{std::min(flatInk.left, x), std::min(flatInk.top, y), std::max(flatInk.right, x + 1),
                       std::max(flatInk.bottom, y + 1)};
      }
    }
  }
  // The text is centred within 1 pixel: its cell (text.cy across, text.cx along, the copies 2 more) lies
  // in the middle of the box, the face one pixel down and right of the light copy; the face's ink lies in
  // that cell as the unrotated ink lies in the unrotated cell, turned.
  const int cellLeft = (w - (text.cy + 2)) / 2 + 1;
  const int cellTop = (h - (text.cx + 2)) / 2 + 1;
  EXPECT_LE(std::abs(face.left - (cellLeft + flatInk.top)), 1) << face.left;
  EXPECT_LE(std::abs(face.top - (cellTop + text.cx - flatInk.right)), 1) << face.top;
  EXPECT_EQ(ink.left, face.left - 1) << "the light copy one up and left of the face";
  EXPECT_EQ(ink.right, face.right + 1) << "the shadow copy one down and right";
  ASSERT_EQ(face.right - face.left, flatInk.bottom - flatInk.top);
  ASSERT_EQ(face.bottom - face.top, flatInk.right - flatInk.left);
  int same = 0;
  int either = 0;
  for (int y = flatInk.top; y < flatInk.bottom; ++y) {
    for (int x = flatInk.left; x < flatInk.right; ++x) {
      const bool inFlat = flat.Image().GetPixel(x, y) == 0;
      const int rx = face.left + (y - flatInk.top);
      const int ry = face.top + (flatInk.right - 1 - x);
      const bool inFace = faceMask[static_cast<std::size_t>(ry * w + rx)];
      same += inFlat && inFace ? 1 : 0;
      either += inFlat || inFace ? 1 : 0;
    }
  }
  EXPECT_GE(same * 100, either * 90) << same << " of " << either;
}

// Every control of every window lies whole within its parent's client area.
TEST_F(FlxGalleryTest, EveryControlIsShownWhole) {
  for (const FlxGalleryWindow& window : FlxGalleryWindows()) {
    SCOPED_TRACE(window.name);
    TForm* form = MakeFlxGalleryForm(window, 20, 20);
    form->Show();
    Flush();
    std::vector<TWinControl*> parents{form};
    while (!parents.empty()) {
      TWinControl* parent = parents.back();
      parents.pop_back();
      const RECT client = parent->ClientRect();
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible()) {
          continue;
        }
        const RECT r = c->BoundsRect();
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                    r.bottom <= client.bottom)
            << c->Name() << " at " << r.left << "," << r.top << "," << r.right << "," << r.bottom
            << " outside " << client.right << " x " << client.bottom;
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
          parents.push_back(w);
        }
      }
    }
    form->Free();
    Flush();
  }
}

TEST_F(FlxGalleryTest, WindowsWrittenBackGiveTheSameResource) {
  RegisterFlxGalleryClasses();
  for (const FlxGalleryWindow& window : FlxGalleryWindows()) {
    if (!window.fromResources) {
      continue;
    }
    SCOPED_TRACE(window.name);
    // Written before it shows, as a form being designed is.
    TForm* form = MakeFlxGalleryForm(window, 20, 20);
    const std::string text = WriteComponentResource(form);
    form->Show();
    Flush();
    const plat::Bitmap before = *plat::GetWindowPixels(form->Handle());
    form->Free();
    Flush();
    auto* again = new TForm(Application);
    ReadComponentResource(again, text);
    EXPECT_EQ(WriteComponentResource(again), text);
    again->Show();
    Flush();
    const plat::Bitmap& after = *plat::GetWindowPixels(again->Handle());
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    int differ = 0;
    for (int y = 0; y < after.Height(); ++y) {
      for (int x = 0; x < after.Width(); ++x) {
        differ +=
            (after.ScanLine(y)[x] & plat::kPixelMask) != (before.ScanLine(y)[x] & plat::kPixelMask) ? 1 : 0;
      }
    }
    EXPECT_EQ(differ, 0) << "the window read back paints the same pixels";
    again->Free();
    Flush();
  }
}

TEST_F(FlxGalleryTest, AStoredRotatedPositionIsRecomputedOnLoading) {
  RegisterFlxGalleryClasses();
  TForm* wizard = MakeFlxGalleryForm(*FindFlxGalleryWindow("wizard"), 20, 20);
  auto* label = Find<TFlxLabelFill>(wizard, "FlxLabelFill1");
  const int posX = label->FontFx()->PosX();
  const int posY = label->FontFx()->PosY();
  std::string text = WriteComponentResource(wizard);
  wizard->Free();
  for (auto [from, to] :
       {std::pair{"FontFx.PosX = " + std::to_string(posX), std::string("FontFx.PosX = 9")},
        std::pair{"FontFx.PosY = " + std::to_string(posY), std::string("FontFx.PosY = 99")}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << "\n" << text;
    text.replace(at, from.size(), to);
  }
  auto* again = new TForm(Application);
  ReadComponentResource(again, text);
  auto* read = Find<TFlxLabelFill>(again, "FlxLabelFill1");
  EXPECT_EQ(read->FontFx()->PosX(), posX);
  EXPECT_EQ(read->FontFx()->PosY(), posY);
  again->Free();
}

}  // namespace
