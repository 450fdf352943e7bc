// The speed button on headless forms: the frame of every state and look, the flat inset, glyph states
// (two images, embossed, grey until hovered, latched checker), layouts and the drop-down mark, groups,
// the drop-down menu, glyph counts and the shared glyph lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "components/tools/UXCtrls.h"
#include "framework/stdctrls/ImgList.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ModalAnswer.h"

namespace {

plat::Pixel Px(TColor c) {
  return plat::ToPixel(ColorToRGB(c));
}

// A 16 x 16 glyph on fuchsia: a black-outlined yellow box with a red dot.
std::unique_ptr<TBitmap> MakeGlyph() {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(16, 16);
  plat::Bitmap& p = glyph->Image();
  p.Fill(RGB(255, 0, 255));
  for (int y = 3; y < 13; ++y) {
    for (int x = 3; x < 13; ++x) {
      const bool edge = x == 3 || x == 12 || y == 3 || y == 12;
      p.SetPixel(x, y, edge ? RGB(0, 0, 0) : RGB(255, 255, 0));
    }
  }
  p.SetPixel(7, 7, RGB(255, 0, 0));
  return glyph;
}

// A glyph of `count` solid images side by side, each 16 x 16, in the given colours.
std::unique_ptr<TBitmap> MakeStrip(const std::vector<COLORREF>& colours) {
  auto strip = std::make_unique<TBitmap>();
  strip->SetSize(16 * static_cast<int>(colours.size()), 16);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        strip->Image().SetPixel(static_cast<int>(i) * 16 + x, y, colours[i]);
      }
    }
  }
  strip->Image().SetPixel(0, 15, RGB(255, 0, 255));  // the bottom-left pixel gives the transparent colour
  return strip;
}

class SpeedButtonTest : public controlstest::ControlsTest {
 protected:
  void TearDown() override {
    NewStyleControls = true;
    plat::SetDialogWindowsOnHeadless(false);
    ControlsTest::TearDown();
  }

  TForm* NewForm() {
    fForm = new TForm(Application);
    fForm->SetBorderStyle(bsNone);
    fForm->SetBounds(0, 0, 240, 160);
    return fForm;
  }

  TUxSpeedButton* NewButton(int left = 10, int top = 10, int width = 30, int height = 30) {
    auto* button = new TUxSpeedButton(fForm);
    button->SetParent(fForm);
    button->SetBounds(left, top, width, height);
    return button;
  }

  plat::Pixel At(const TControl* c, int x, int y) {
    Flush();
    return PixelAt(fForm->Handle(), c->Left() + x, c->Top() + y);
  }

  // The bounding box of the pixels of one colour inside a control (less an inset, to leave out its
  // frame), in its coordinates.
  RECT Box(const TControl* c, COLORREF colour, int inset = 0) {
    Flush();
    RECT box{1000, 1000, -1, -1};
    for (int y = inset; y < c->Height() - inset; ++y) {
      for (int x = inset; x < c->Width() - inset; ++x) {
        if (PixelAt(fForm->Handle(), c->Left() + x, c->Top() + y) == plat::ToPixel(colour)) {
          box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                     std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
        }
      }
    }
    return box;
  }

  // Moves the pointer onto the control (each time to another point, so that every call is a move).
  void Hover(const TControl* c) { fDisplay->MouseMove(ScreenPoint(c, 3 + (++fMoves % 2), 3)); }
  int fMoves = 0;

  TForm* fForm = nullptr;
};

TEST_F(SpeedButtonTest, FrameOfEveryStateAndLook) {
  struct Case {
    bool pressed, newLook, flat;
    TColor outer1, outer2, inner1, inner2;  // the inner bevel's colours, clNone when there is none
  };
  const Case cases[] = {
      {false, true, true, clBtnHighlight, clBtnShadow, clNone, clNone},
      {false, true, false, clBtnHighlight, clWindowFrame, clBtnFace, clBtnShadow},
      {false, false, true, clBtnHighlight, clWindowFrame, clNone, clNone},
      {false, false, false, clWindowFrame, clWindowFrame, clBtnHighlight, clBtnShadow},
      {true, true, true, clWindowFrame, clBtnHighlight, clNone, clNone},
      {true, true, false, clWindowFrame, clBtnHighlight, clBtnShadow, clBtnFace},
      {true, false, true, clWindowFrame, clBtnHighlight, clNone, clNone},
  };
  NewForm();
  fForm->Show();
  for (const Case& c : cases) {
    TUxSpeedButton* b = NewButton();
    b->SetStyle(c.newLook ? bsNew : bsWin31);
    b->SetFlat(c.flat);
    if (c.pressed) {
      b->SetGroupIndex(1);
      b->SetDown(true);
    }
    Hover(b);  // a flat button shows its frame while hot
    const std::string what = std::to_string(c.pressed) + std::to_string(c.newLook) + std::to_string(c.flat);
    EXPECT_EQ(At(b, 0, 0), Px(c.outer1)) << what;
    EXPECT_EQ(At(b, 29, 29), Px(c.outer2)) << what;
    EXPECT_EQ(At(b, 0, 28), Px(c.outer1)) << what;
    EXPECT_EQ(At(b, 29, 0), Px(c.outer2)) << what;
    if (c.inner1 != clNone) {
      EXPECT_EQ(At(b, 1, 1), Px(c.inner1)) << what;
      EXPECT_EQ(At(b, 28, 28), Px(c.inner2)) << what;
    }
    b->Free();
  }
  // Old look, pressed by the mouse, not flat: one frame line, then a shadow line along the top and left
  // inside it.
  TUxSpeedButton* b = NewButton();
  b->SetStyle(bsAutoDetect);
  NewStyleControls = false;
  fDisplay->MouseDown(ScreenPoint(b, 5, 5));
  EXPECT_EQ(b->FaceState(), rbfDown);
  EXPECT_EQ(At(b, 0, 0), Px(clWindowFrame));
  EXPECT_EQ(At(b, 29, 29), Px(clWindowFrame));
  EXPECT_EQ(At(b, 1, 1), Px(clBtnShadow));
  EXPECT_EQ(At(b, 1, 27), Px(clBtnShadow));
  EXPECT_EQ(At(b, 28, 1), Px(clBtnShadow));
  EXPECT_EQ(At(b, 1, 28), Px(clBtnShadow));
  EXPECT_EQ(At(b, 28, 28), Px(clBtnFace));
  fDisplay->MouseUp(ScreenPoint(b, 5, 5));
}

TEST_F(SpeedButtonTest, AFlatButtonKeepsItsContentWhereTheFramedOneHasIt) {
  NewForm();
  std::unique_ptr<TBitmap> glyph = MakeGlyph();
  TUxSpeedButton* b = NewButton();
  b->SetFlat(true);
  b->SetGrayedInactive(false);
  b->SetGlyph(glyph.get());
  fForm->Show();
  const RECT flat = Box(b, RGB(0, 0, 0));
  EXPECT_EQ(At(b, 0, 0), Px(clBtnFace));  // no frame while not hot
  Hover(b);
  EXPECT_EQ(At(b, 0, 0), Px(clBtnHighlight));
  EXPECT_EQ(Box(b, RGB(0, 0, 0)), flat);  // inset 2 both ways: the glyph does not move
}

TEST_F(SpeedButtonTest, GlyphStates) {
  NewForm();
  fForm->Show();
  // Two images: the disabled button shows the second.
  std::unique_ptr<TBitmap> strip = MakeStrip({RGB(255, 0, 0), RGB(0, 0, 255)});
  TUxSpeedButton* two = NewButton(10, 10);
  two->SetGlyph(strip.get());
  EXPECT_EQ(two->NumGlyphs(), 2);
  two->SetEnabled(false);
  EXPECT_LT(Box(two, RGB(0, 0, 255)).left, 30);
  EXPECT_EQ(Box(two, RGB(255, 0, 0)).right, -1);

  // One image: the disabled button shows it embossed, its background stays button face.
  std::unique_ptr<TBitmap> glyph = MakeGlyph();
  TUxSpeedButton* one = NewButton(50, 10);
  one->SetGlyph(glyph.get());
  one->SetEnabled(false);
  const RECT shadow = Box(one, RGB(128, 128, 128), 2);
  const RECT black = [&] {
    one->SetEnabled(true);
    return Box(one, RGB(0, 0, 0), 3);  // inside the frame
  }();
  one->SetEnabled(false);
  EXPECT_EQ(shadow, black);  // the outline in the shadow colour where it was black
  EXPECT_EQ(At(one, shadow.right, shadow.bottom), plat::ToPixel(RGB(255, 255, 255)));  // the highlight
  EXPECT_EQ(Box(one, RGB(255, 0, 255)).right, -1);
  EXPECT_EQ(Box(one, RGB(255, 255, 0)).right, -1);
  EXPECT_EQ(At(one, shadow.left + 3, shadow.top + 3), Px(clBtnFace));

  // Flat and grey until hovered; hovered in colour with its frame.
  TUxSpeedButton* flat = NewButton(90, 10);
  flat->SetFlat(true);
  flat->SetGlyph(glyph.get());
  EXPECT_EQ(Box(flat, RGB(255, 255, 0)).right, -1);
  EXPECT_GT(Box(flat, RGB(226, 226, 226)).right, 0);  // yellow mapped to grey
  EXPECT_GT(Box(flat, RGB(76, 76, 76)).right, 0);     // red
  Hover(flat);
  EXPECT_GT(Box(flat, RGB(255, 255, 0)).right, 0);
  EXPECT_EQ(At(flat, 0, 0), Px(clBtnHighlight));
  fDisplay->MouseMove(POINT{200, 150});
  EXPECT_EQ(At(flat, 0, 0), Px(clBtnFace));

  // Latched: the content shows the checker of button face and highlight.
  TUxSpeedButton* latched = NewButton(130, 10);
  latched->SetGroupIndex(3);
  latched->SetDown(true);
  for (int y = 4; y < 26; y += 5) {
    for (int x = 4; x < 26; x += 3) {
      EXPECT_EQ(At(latched, x, y), (x + y) % 2 == 0 ? plat::ToPixel(RGB(255, 255, 255)) : Px(clBtnFace))
          << x << "," << y;
    }
  }
}

TEST_F(SpeedButtonTest, GlyphCountsFollowTheBitmap) {
  struct Case {
    int width;
    int expected;
  };
  NewForm();
  TUxSpeedButton* b = NewButton();
  b->SetNumGlyphs(3);
  for (Case c : {Case{64, 4}, Case{96, 1}, Case{40, 1}, Case{80, 5}, Case{40, 5}}) {
    TBitmap g;
    g.SetSize(c.width, 16);
    b->SetGlyph(&g);
    EXPECT_EQ(b->NumGlyphs(), c.expected) << c.width;
  }
  b->SetNumGlyphs(9);
  EXPECT_EQ(b->NumGlyphs(), 5);
  b->SetNumGlyphs(0);
  EXPECT_EQ(b->NumGlyphs(), 5);
}

TEST_F(SpeedButtonTest, CaptionLayoutsAndTheDropDownMark) {
  NewForm();
  fForm->Show();
  std::unique_ptr<TBitmap> red = MakeStrip({RGB(255, 0, 0)});
  struct Case {
    TButtonLayout layout;
    std::function<bool(const RECT& glyph, const RECT& text)> check;
  };
  const Case cases[] = {
      {blGlyphLeft, [](const RECT& g, const RECT& t) { return g.right <= t.left; }},
      {blGlyphRight, [](const RECT& g, const RECT& t) { return t.right <= g.left; }},
      {blGlyphTop, [](const RECT& g, const RECT& t) { return g.bottom <= t.top; }},
      {blGlyphBottom, [](const RECT& g, const RECT& t) { return t.bottom <= g.top; }},
  };
  for (const Case& c : cases) {
    TUxSpeedButton* b = NewButton(10, 10, 90, 60);
    b->SetGlyph(red.get());
    b->SetCaption("Ab");
    b->SetLayout(c.layout);
    const RECT g = Box(b, RGB(255, 0, 0));
    const RECT t = Box(b, RGB(0, 0, 0), 3);
    EXPECT_EQ(g.right - g.left, 16) << c.layout;
    EXPECT_TRUE(c.check(g, t)) << c.layout;
    b->Free();
  }
  // The mark right of a glyph laid out on top: 16 + 6 wide centred in the content area of a 40 x 25 button
  // (inset 3), the glyph at (3 + 17 - 11, 3 + 1), the mark's rows at x = glyph x + 17 from y = glyph y + 7.
  auto* menu = new TPopupMenu(fForm);
  TUxSpeedButton* b = NewButton(10, 80, 40, 25);
  b->SetGlyph(red.get());
  b->SetDropDownMenu(menu);
  const RECT g = Box(b, RGB(255, 0, 0));
  EXPECT_EQ(g.left, 9);
  EXPECT_EQ(g.top, 4);
  const int x = 9 + 17;
  const int y = 4 + 8;
  const plat::Pixel ink = Px(clBtnText);
  for (int dx = 0; dx < 7; ++dx) {
    EXPECT_EQ(At(b, x + dx, y - 1), ink) << dx;
  }
  EXPECT_NE(At(b, x, y), ink);
  EXPECT_EQ(At(b, x + 1, y), ink);
  EXPECT_EQ(At(b, x + 2, y + 1), ink);
  EXPECT_EQ(At(b, x + 3, y + 2), ink);
  EXPECT_NE(At(b, x + 3, y + 3), ink);
  b->SetMarkDropDown(false);
  EXPECT_NE(At(b, x, y - 1), ink);
}

TEST_F(SpeedButtonTest, GroupsAndAllowAllUp) {
  NewForm();
  fForm->Show();
  std::vector<TUxSpeedButton*> group;
  int clicks = 0;
  for (int i = 0; i < 3; ++i) {
    TUxSpeedButton* b = NewButton(10 + 40 * i, 10);
    b->SetGroupIndex(7);
    b->OnClick = [&clicks](TObject*) { ++clicks; };
    group.push_back(b);
  }
  TUxSpeedButton* loose = NewButton(10, 60);
  loose->SetDown(true);  // outside a group a button cannot stay down
  EXPECT_FALSE(loose->Down());

  fDisplay->Click(ScreenPoint(group[1], 5, 5));
  EXPECT_TRUE(group[1]->Down());
  EXPECT_EQ(clicks, 1);
  fDisplay->Click(ScreenPoint(group[2], 5, 5));
  EXPECT_FALSE(group[1]->Down());
  EXPECT_TRUE(group[2]->Down());
  // The down button stays down without AllowAllUp, by code and by a click.
  group[2]->SetDown(false);
  EXPECT_TRUE(group[2]->Down());
  fDisplay->Click(ScreenPoint(group[2], 5, 5));
  EXPECT_TRUE(group[2]->Down());
  // AllowAllUp set on one button reaches the whole group.
  group[0]->SetAllowAllUp(true);
  EXPECT_TRUE(group[2]->AllowAllUp());
  fDisplay->Click(ScreenPoint(group[2], 5, 5));
  EXPECT_FALSE(group[2]->Down());
  EXPECT_EQ(clicks, 4);
  // A release one pixel below the bottom edge still counts as inside.
  fDisplay->MouseDown(ScreenPoint(loose, 5, 5));
  fDisplay->MouseUp(ScreenPoint(loose, 5, 30));
  EXPECT_EQ(clicks, 4);
  loose->OnClick = [&clicks](TObject*) { clicks += 10; };
  fDisplay->MouseDown(ScreenPoint(loose, 5, 5));
  fDisplay->MouseUp(ScreenPoint(loose, 5, 30));
  EXPECT_EQ(clicks, 14);
  fDisplay->MouseDown(ScreenPoint(loose, 5, 5));
  fDisplay->MouseUp(ScreenPoint(loose, 5, 31));
  EXPECT_EQ(clicks, 14);
  // The modal result reaches the form whatever it is.
  fForm->SetModalResult(mrOk);
  fDisplay->Click(ScreenPoint(loose, 5, 5));
  EXPECT_EQ(fForm->ModalResult(), mrNone);
}

// The underlined letter of the caption presses a speed button that is shown and enabled, with Alt from a
// control of the form that has the focus.
TEST_F(SpeedButtonTest, TheCaptionsLetterPressesAShownButton) {
  NewForm();
  auto* edit = new TEdit(fForm);
  edit->SetParent(fForm);
  edit->SetBounds(10, 100, 100, 21);
  fForm->Show();
  TUxSpeedButton* button = NewButton(10, 10, 80, 25);
  button->SetCaption("&Go");
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  edit->SetFocus();
  struct Case {
    const char* name;
    bool visible, enabled;
    UINT key;
    int clicks;
  };
  const Case cases[] = {
      {"its letter", true, true, 'G', 1},
      {"another letter", true, true, 'H', 0},
      {"hidden", false, true, 'G', 0},
      {"disabled", true, false, 'G', 0},
  };
  for (const Case& c : cases) {
    clicks = 0;
    button->SetVisible(c.visible);
    button->SetEnabled(c.enabled);
    fDisplay->KeyChord({VK_MENU}, c.key);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_TRUE(edit->Focused()) << c.name;
  }
}

TEST_F(SpeedButtonTest, ADropDownButtonShowsItsMenuAndDoesNotClick) {
  plat::SetDialogWindowsOnHeadless(true);
  NewForm();
  auto* menu = new TPopupMenu(fForm);
  std::vector<std::string> chosen;
  auto* item = new TMenuItem(menu);
  item->SetCaption("&Template");
  item->OnClick = [&chosen](TObject*) { chosen.push_back("template"); };
  menu->Items()->Add(item);
  TUxSpeedButton* b = NewButton(10, 10, 40, 25);
  b->SetDropDownMenu(menu);
  int clicks = 0;
  b->OnClick = [&clicks](TObject*) { ++clicks; };
  fForm->Show();
  testsupport::ModalAnswer answer(*fDisplay);
  RECT shown{};
  answer.Do([&] { plat::GetWindowRect(plat::GetMenuWindow(0), shown); }).Keys({'T'}).Arm();
  fDisplay->Click(ScreenPoint(b, 5, 5));
  Flush();
  EXPECT_TRUE(answer.Ran());
  EXPECT_EQ(shown.left, b->ClientToScreen(POINT{-1, 25}).x);  // left-aligned below the button
  EXPECT_EQ(shown.top, b->ClientToScreen(POINT{-1, 25}).y);
  EXPECT_EQ(chosen, std::vector<std::string>{"template"});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(menu->PopupComponent(), b);
  EXPECT_EQ(b->FaceState(), rbfUp);

  // The click that closes the menu on the button itself does not press it again.
  int menus = 0;
  answer.Do([&] { ++menus; }).Click(ScreenPoint(b, 5, 5)).Arm();
  fDisplay->Click(ScreenPoint(b, 5, 5));
  Flush();
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(plat::MenuActive());
  EXPECT_EQ(b->FaceState(), rbfUp);
}

TEST_F(SpeedButtonTest, GlyphListsAreSharedPerSizeAndReuseSlots) {
  NewForm();
  fForm->Show();
  std::unique_ptr<TBitmap> glyph = MakeGlyph();
  std::unique_ptr<TBitmap> wide = MakeStrip({RGB(1, 2, 3), RGB(4, 5, 6)});
  wide->SetSize(48, 24);
  TUxSpeedButton* a = NewButton(10, 10);
  TUxSpeedButton* b = NewButton(50, 10);
  a->SetGlyph(glyph.get());
  b->SetGlyph(glyph.get());
  Flush();
  TGlyphList* list = a->ButtonGlyph()->GlyphList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(b->ButtonGlyph()->GlyphList(), list);
  const int images = list->Count();
  EXPECT_EQ(list->UsedCount(), 2);  // one up image each
  TUxSpeedButton* c = NewButton(90, 10);
  c->SetGlyph(wide.get());
  Flush();
  EXPECT_NE(c->ButtonGlyph()->GlyphList(), list);  // another size, another list
  EXPECT_EQ(GlyphCache()->Count(), 2);

  // A freed slot is taken by the next image before the list grows.
  const int slotOfA = a->ButtonGlyph()->CreateFaceImage(rbfUp);
  a->SetGlyph(nullptr);
  EXPECT_EQ(list->UsedCount(), 1);
  EXPECT_EQ(b->ButtonGlyph()->CreateFaceImage(rbfLatched), slotOfA);
  EXPECT_EQ(list->Count(), images);
  // The last slot returned frees the list; the last painter frees the cache.
  b->Free();
  EXPECT_EQ(GlyphCache()->Count(), 1);
  c->Free();
  a->Free();
  EXPECT_EQ(GlyphCache(), nullptr);
}

TEST(ButtonGlyph, PaintsFromAnImageListWhenGivenOne) {
  // A list of one 16 x 16 image: a yellow box with a black outline on fuchsia.
  TImageList images(nullptr);
  std::unique_ptr<TBitmap> picture = MakeGlyph();
  images.AddMasked(picture.get(), clFuchsia);
  TUxButtonGlyph painter;  // no glyph of its own
  TBitmap surface;
  surface.SetSize(20, 20);
  struct Case {
    TUxButtonFace state;
    COLORREF outline, inside;  // at (2 + 3, 2 + 3) and (2 + 5, 2 + 5)
  };
  const Case cases[] = {
      {rbfUp, RGB(0, 0, 0), RGB(255, 255, 0)},
      {rbfLatched, RGB(0, 0, 0), RGB(255, 255, 0)},
      {rbfDisabled, RGB(128, 128, 128), RGB(128, 128, 128)},  // the mask in the shadow colour
      {rbfInactive, RGB(0, 0, 0), RGB(226, 226, 226)},        // grey-mapped
  };
  for (const Case& c : cases) {
    surface.Image().Fill(RGB(192, 192, 192));
    painter.PaintButton(surface.Canvas(), RECT{0, 0, 20, 20}, "", blGlyphTop, -1, 1, false, c.state,
                        DT_CENTER, &images, 0);
    EXPECT_EQ(surface.Image().GetPixel(5, 5), c.outline) << c.state;
    EXPECT_EQ(surface.Image().GetPixel(7, 7), c.inside) << c.state;
    EXPECT_EQ(surface.Image().GetPixel(2, 2), RGB(192, 192, 192)) << c.state;  // transparent
  }
}

}  // namespace
