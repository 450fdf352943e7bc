// The gradient caption on headless forms: the bands of the gradient, the segments in their fonts and
// colours, no icon on a dialog, the inactive look, the region the layer may paint, dropping and cutting
// segments, and when it does not paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "components/tools/UxGrdCpt.h"
#include "framework/rtl/Resources.h"
#include "framework/rtl/System.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ModalAnswer.h"

namespace {

constexpr COLORREF kStart = RGB(0, 0, 0);
constexpr COLORREF kActive = RGB(0, 0, 128);        // active caption
constexpr COLORREF kInactive = RGB(128, 128, 128);  // inactive caption

class CaptionTest : public controlstest::ControlsTest {
 protected:
  void TearDown() override {
    NewStyleControls = true;
    ControlsTest::TearDown();
    FreeHookList();
  }

  TForm* NewForm(TFormBorderStyle style = bsDialog, int width = 300) {
    auto* form = new TForm(Application);
    form->SetBorderStyle(style);
    form->SetBounds(100, 100, width, 120);
    form->SetCaption("Layer text");
    return form;
  }

  // The caption rectangle in window coordinates.
  static RECT InWindow(TForm* form, RECT caption) {
    RECT window;
    plat::GetWindowRect(form->Handle(), window);
    OffsetRect(caption, -window.left, -window.top);
    return caption;
  }

  // Which colours show in the caption, by the column they first show in.
  std::map<plat::Pixel, int> FirstColumns(TForm* form, const RECT& r) {
    Flush();
    std::map<plat::Pixel, int> first;
    for (int x = r.left; x < r.right; ++x) {
      for (int y = r.top; y < r.bottom; ++y) {
        first.try_emplace(PixelAt(form->Handle(), x, y), x);
      }
    }
    return first;
  }

  static plat::Pixel Px(COLORREF c) { return plat::ToPixel(c); }

  // A caption made by code hooks its form at its first repaint, as one read from a form does when loaded.
  static TUxGradientCaption* NewCaption(TComponent* owner) {
    auto* caption = new TUxGradientCaption(owner);
    caption->Repaint();
    return caption;
  }
};

// The band colour of column x of a caption W wide, as the gradient computes it.
COLORREF BandColour(int x, int w, int steps, COLORREF start, COLORREF end) {
  const int extent = w + w / 4;
  const int n = std::clamp(steps, 1, extent);
  const int band = extent / n;
  const int gx = x + w / 4;
  if (gx >= n * band) {
    return end;
  }
  const int i = gx / band;
  auto channel = [&](int s, int e) { return n > 1 ? s + MulDiv(e - s, i, n - 1) : s; };
  return RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
             channel(GetBValue(start), GetBValue(end)));
}

TEST_F(CaptionTest, BandsStartAQuarterOfTheWidthToTheLeft) {
  for (int steps : {64, 7, 256}) {
    TForm* form = NewForm();
    auto* caption = NewCaption(form);
    caption->SetGradientSteps(steps);
    form->SetCaption("");
    form->Show();
    Flush();
    const RECT r = InWindow(form, caption->CaptionRect());
    const int w = r.right - r.left;
    ASSERT_GT(w, 100);
    for (int x = 0; x < w; x += 7) {
      EXPECT_EQ(PixelAt(form->Handle(), r.left + x, r.top),
                Px(steps == 256 ? kStart : BandColour(x, w, steps, kStart, kActive)))
          << "steps " << steps << " column " << x;
    }
    form->Free();
  }
}

TEST_F(CaptionTest, TheCaptionAreaFollowsTheLayersMetrics) {
  struct Case {
    TFormBorderStyle style;
    TBorderIcons icons;
    int frame, height, buttons;
  };
  const Case cases[] = {
      {bsDialog, {biSystemMenu}, 3, 18, 1},
      {bsSingle, {biSystemMenu, biMinimize, biMaximize}, 3, 18, 3},
      {bsSizeable, {biSystemMenu, biMinimize}, 4, 18, 3},  // the missing maximize button is drawn disabled
      {bsSizeable, {biMinimize, biMaximize}, 4, 18, 0},    // without the system menu there are no buttons
      {bsToolWindow, {biSystemMenu, biMinimize}, 3, 15, 1},
  };
  for (const Case& c : cases) {
    TForm* form = NewForm(c.style);
    form->SetBorderIcons(c.icons);
    auto* caption = NewCaption(form);
    form->Show();
    const RECT r = InWindow(form, caption->CaptionRect());
    const int width = c.style == bsToolWindow ? 12 : 18;
    EXPECT_EQ(r,
              (RECT{c.frame, c.frame, form->Width() - c.frame - c.buttons * width, c.frame + c.height - 1}))
        << c.style << " " << c.icons.Mask();
    form->Free();
  }
}

TEST_F(CaptionTest, SegmentsInTheirFontsAndNoIconOnADialog) {
  TForm* form = NewForm(bsDialog, 500);
  auto* caption = NewCaption(form);
  caption->SetStartColor(clNavy);  // a flat background: the gradient of navy to navy
  TUxCaption* first = caption->Captions()->Add();
  first->SetCaption("Vantorel");
  first->Font()->SetColor(static_cast<TColor>(RGB(217, 241, 255)));
  first->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  TUxCaption* second = caption->Captions()->Add();
  second->SetCaption(" - About...");
  second->Font()->SetColor(clYellow);
  caption->SetFormCaption(" end");
  form->Show();
  const RECT r = InWindow(form, caption->CaptionRect());
  std::map<plat::Pixel, int> columns = FirstColumns(form, r);
  ASSERT_TRUE(columns.count(Px(RGB(217, 241, 255))));
  ASSERT_TRUE(columns.count(Px(RGB(255, 255, 0))));
  ASSERT_TRUE(columns.count(Px(RGB(255, 255, 255))));  // the form caption in the caption text colour
  EXPECT_LT(columns[Px(RGB(217, 241, 255))], r.left + 8) << "no icon: the text starts 2 pixels in";
  EXPECT_LT(columns[Px(RGB(217, 241, 255))], columns[Px(RGB(255, 255, 0))]);
  EXPECT_LT(columns[Px(RGB(255, 255, 0))], columns[Px(RGB(255, 255, 255))]);
  // The layer's own caption text is not there (its font is bold white too: no white left of the end).
  EXPECT_EQ(columns.size(), 4u);

  // Inactive: the inactive caption colour (no gradient by default) and each segment's inactive colour.
  second->SetInactiveColor(clRed);
  caption->SetFontInactiveColor(clLime);
  TForm* other = NewForm(bsDialog);
  other->SetLeft(500);
  other->Show();
  Flush();
  EXPECT_FALSE(caption->WindowActive());
  columns = FirstColumns(form, r);
  EXPECT_TRUE(columns.count(Px(kInactive)));
  EXPECT_TRUE(columns.count(Px(RGB(192, 192, 192))));  // the first segment's inactive colour
  EXPECT_TRUE(columns.count(Px(RGB(255, 0, 0))));
  EXPECT_TRUE(columns.count(Px(RGB(0, 255, 0))));
  EXPECT_FALSE(columns.count(Px(RGB(255, 255, 0))));
}

// A 16 x 16 picture of one colour whose bottom-left pixel, the transparent colour, is fuchsia.
void PaintIconPicture(TBitmap& bitmap, TColor colour) {
  bitmap.SetSize(16, 16);
  bitmap.Canvas()->Brush()->SetColor(colour);
  bitmap.Canvas()->FillRect(RECT{0, 0, 16, 16});
  bitmap.Canvas()->SetPixels(0, 15, clFuchsia);
}

// The same picture as a 24-bit BMP file, as a bitmap resource holds it.
std::string IconPictureBmp(COLORREF colour) {
  std::string bmp;
  const auto put = [&bmp](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      bmp.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    }
  };
  const std::uint32_t pixels = 16 * 16 * 3;
  bmp += "BM";
  put(54 + pixels, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(16, 4);
  put(16, 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) {
    put(0, 4);
  }
  for (int row = 0; row < 16; ++row) {  // bottom row first
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = row == 0 && x == 0 ? RGB(255, 0, 255) : colour;
      put(static_cast<std::uint32_t>(GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16), 3);
    }
  }
  return bmp;
}

// The icon left of the text is the form's own, else (when the program has an icon) the program's main
// icon resource, or the program's icon without that resource, else the default icon.
TEST_F(CaptionTest, TheCaptionIconComesFromTheFormThenTheProgram) {
  struct Case {
    const char* what;
    bool formIcon;
    bool programIcon;
    bool mainResource;
    COLORREF centre;
  };
  const COLORREF white = RGB(255, 255, 255);
  const std::vector<Case> cases = {
      {"the form's icon", true, true, true, RGB(255, 0, 0)},
      {"the main icon resource", false, true, true, RGB(0, 0, 255)},
      {"the program's icon without the resource", false, true, false, RGB(0, 255, 0)},
      {"the default icon", false, false, false, white},
      {"the default icon: a resource alone does not count", false, false, true, white},
  };
  const std::string mainIcon = IconPictureBmp(RGB(0, 0, 255));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mainResource) {
      RegisterResource(ResourceKind::Bitmap, "MAINICON", mainIcon);
    }
    if (c.programIcon) {
      PaintIconPicture(Application->Icon()->Bitmap(), clLime);
    } else {
      Application->Icon()->Bitmap().SetSize(0, 0);
    }
    TForm* form = NewForm(bsSingle);
    if (c.formIcon) {
      PaintIconPicture(form->Icon()->Bitmap(), clRed);
    }
    auto* caption = NewCaption(form);
    caption->SetStartColor(clNavy);
    form->Show();
    Flush();
    const RECT r = InWindow(form, caption->CaptionRect());
    const int h = r.bottom - r.top;
    const int x = r.left + 1 + (h - 16) / 2;
    const int y = r.top + (h - 16) / 2;
    EXPECT_EQ(PixelAt(form->Handle(), x + 8, y + 8), Px(c.centre));
    EXPECT_EQ(PixelAt(form->Handle(), x, y + 15), Px(kActive)) << "the transparent corner shows the caption";
    form->Free();
    UnregisterResource(ResourceKind::Bitmap, "MAINICON");
  }
  Application->Icon()->Bitmap().SetSize(0, 0);
}

TEST_F(CaptionTest, TheLayerPaintsTheFrameButNotTheCaption) {
  TForm* form = NewForm(bsSingle);
  form->HandleNeeded();
  // A filter below the hook sees what reaches the layer.
  std::vector<plat::Region> seen;
  plat::AddWindowProc(form->Handle(), [&seen](HWND hwnd, plat::Message& m, plat::ProcId self) {
    if (m.msg == WM_NCPAINT && m.wParam > 1) {
      seen.push_back(*reinterpret_cast<const plat::Region*>(m.wParam));
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  auto* caption = NewCaption(form);
  form->Show();
  Flush();
  seen.clear();
  caption->Repaint();
  ASSERT_EQ(seen.size(), 1u);
  const RECT c = caption->CaptionRect();
  EXPECT_FALSE(seen[0].Touches(c));
  RECT window;
  plat::GetWindowRect(form->Handle(), window);
  EXPECT_TRUE(seen[0].Contains(window.left, window.top));  // the frame is still the layer's
  EXPECT_TRUE(seen[0].Contains(c.right + 5, c.top + 5));   // and so are the buttons
  // The icon of a single-bordered form sits at the left of the caption; the text starts after it.
  const RECT r = InWindow(form, c);
  EXPECT_EQ(PixelAt(form->Handle(), r.left + 4, r.top + 8), Px(RGB(255, 255, 255)));
}

TEST_F(CaptionTest, HideDirections) {
  // Three segments too wide together: left to right drops whole segments from the left; right to left
  // cuts the first one with "..." and draws nothing after it.
  for (THideDirection direction : {hdLeftToRight, hdRightToLeft}) {
    TForm* form = NewForm(bsDialog, 200);
    auto* caption = NewCaption(form);
    caption->SetStartColor(clNavy);
    caption->SetHideDirection(direction);
    const TColor colours[] = {clRed, clYellow, clLime};
    for (int i = 0; i < 3; ++i) {
      TUxCaption* s = caption->Captions()->Add();
      s->SetCaption(i == 2 ? "Tail" : "A rather long segment");
      s->Font()->SetColor(colours[i]);
    }
    // Room for the first segment and a few pixels more: dialog frames of 3, the close button of 18.
    form->SetWidth(6 + 18 + 2 + caption->Captions()->Items(0)->TextWidth() + 4);
    form->Show();
    const RECT r = InWindow(form, caption->CaptionRect());
    std::map<plat::Pixel, int> columns = FirstColumns(form, r);
    if (direction == hdLeftToRight) {
      EXPECT_FALSE(columns.count(Px(RGB(255, 0, 0))));
      EXPECT_FALSE(columns.count(Px(RGB(255, 255, 0))));
      EXPECT_TRUE(columns.count(Px(RGB(0, 255, 0))));
    } else {
      EXPECT_TRUE(columns.count(Px(RGB(255, 0, 0))));
      EXPECT_FALSE(columns.count(Px(RGB(255, 255, 0))));
      EXPECT_FALSE(columns.count(Px(RGB(0, 255, 0))));
    }
    form->Free();
  }
  // When the last segment alone is still too wide, left to right draws only the form caption, shortened.
  TForm* form = NewForm(bsDialog, 120);
  auto* caption = NewCaption(form);
  caption->SetStartColor(clNavy);
  TUxCaption* s = caption->Captions()->Add();
  s->SetCaption("A segment far too wide for this");
  s->Font()->SetColor(clRed);
  caption->SetFormCaption("And a form caption too");
  form->Show();
  std::map<plat::Pixel, int> columns = FirstColumns(form, InWindow(form, caption->CaptionRect()));
  EXPECT_FALSE(columns.count(Px(RGB(255, 0, 0))));
  EXPECT_TRUE(columns.count(Px(RGB(255, 255, 255))));
}

TEST_F(CaptionTest, WhenItDoesNotPaint) {
  // Old-style controls: inactive, the layer paints its own caption.
  NewStyleControls = false;
  TForm* form = NewForm(bsDialog);
  auto* caption = NewCaption(form);
  EXPECT_FALSE(caption->Active());
  form->Show();
  Flush();
  RECT r = InWindow(form, caption->CaptionRect());
  EXPECT_EQ(PixelAt(form->Handle(), r.left + 1, r.top + 1), Px(kActive));
  form->Free();
  NewStyleControls = true;

  // A form without a border gets nothing; a component not on a form is never active.
  TForm* bare = NewForm(bsNone);
  bare->SetColor(clFuchsia);
  NewCaption(bare);
  bare->Show();
  Flush();
  EXPECT_EQ(PixelAt(bare->Handle(), 2, 2), Px(RGB(255, 0, 255)));
  TUxGradientCaption loose(nullptr);
  EXPECT_FALSE(loose.Active());

  // Turned off, the hook goes and the layer's caption comes back.
  TForm* dialog = NewForm(bsDialog);
  auto* off = NewCaption(dialog);
  int activations = 0;
  off->OnDeactivate = [&activations](TObject*) { ++activations; };
  dialog->Show();
  off->SetActive(false);
  EXPECT_EQ(activations, 1);
  Flush();
  r = InWindow(dialog, off->CaptionRect());
  EXPECT_EQ(PixelAt(dialog->Handle(), r.left + 1, r.top + 1), Px(kActive));
}

TEST_F(CaptionTest, AnInactiveColourChangeOnAnActiveWindowDoesNotRepaint) {
  TForm* form = NewForm(bsDialog);
  auto* caption = NewCaption(form);
  TUxCaption* s = caption->Captions()->Add();
  s->SetCaption("x");
  form->Show();
  Flush();
  int paints = 0;
  plat::AddWindowProc(form->Handle(), [&paints](HWND hwnd, plat::Message& m, plat::ProcId self) {
    paints += m.msg == WM_NCPAINT ? 1 : 0;
    plat::CallPreviousProc(hwnd, self, m);
  });
  ASSERT_TRUE(caption->WindowActive());
  s->SetInactiveColor(clRed);
  EXPECT_EQ(paints, 0);
  s->SetCaption("y");
  EXPECT_EQ(paints, 1);
}

TEST_F(CaptionTest, ARightClickOnTheFrameShowsThePopupMenu) {
  plat::SetDialogWindowsOnHeadless(true);
  TForm* form = NewForm(bsSizeable);
  auto* caption = NewCaption(form);
  auto* menu = new TPopupMenu(form);
  std::vector<std::string> chosen;
  for (const char* name : {"&First", "&Second"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(name);
    item->OnClick = [&chosen, name](TObject*) { chosen.push_back(name); };
    menu->Items()->Add(item);
  }
  form->Show();
  Flush();
  struct Case {
    const char* what;
    POINT at;  // window coordinates
  };
  const Case cases[] = {{"the caption", {80, 10}}, {"the sizing frame", {1, 60}}};
  for (const Case& c : cases) {
    caption->SetPopupMenu(menu);
    chosen.clear();
    const POINT screen = plat::HeadlessDisplay::WindowPoint(form->Handle(), c.at.x, c.at.y);
    testsupport::ModalAnswer answer(*fDisplay);
    RECT shown{};
    answer.Do([&] { plat::GetWindowRect(plat::GetMenuWindow(0), shown); }).Keys({'S'}).Arm();
    fDisplay->Click(screen, 1);
    Flush();
    EXPECT_TRUE(answer.Ran()) << c.what;
    EXPECT_EQ(shown.left, screen.x) << c.what;
    EXPECT_EQ(chosen, std::vector<std::string>{"&Second"}) << c.what;
    EXPECT_EQ(menu->PopupComponent(), caption) << c.what;
  }
  // Without a menu (or with AutoPopup off) the layer's own handling runs: the window menu on the caption.
  menu->SetAutoPopup(false);
  testsupport::ModalAnswer answer(*fDisplay);
  bool systemMenu = false;
  answer.Do([&] { systemMenu = plat::GetMenuWindow(0) != nullptr; }).Keys({VK_ESCAPE}).Arm();
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(form->Handle(), 80, 10), 1);
  Flush();
  EXPECT_TRUE(systemMenu);
  EXPECT_TRUE(chosen.size() == 1);
  plat::SetDialogWindowsOnHeadless(false);
}

}  // namespace
