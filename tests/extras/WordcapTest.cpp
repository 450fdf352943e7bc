// The title-bar painter on headless windows: bands, states, depths, the parts and their dropping, the
// form's text, re-creation and destruction, and the frame still moving, sizing and closing the window.
#include "components/extras/Wordcap.h"

#include <gtest/gtest.h>

#include "components/extras/ScreenDepth.h"
#include "components/extras/WordcapGeometry.h"
#include "framework/controls/Menus.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/System.h"
#include "tests/extras/ExtrasFixture.h"
#include "tests/uisupport/ModalAnswer.h"

namespace {

// Navy and grey are the colours the bands reach on an active and an inactive bar; red and yellow
// mark the parts and handler fills the tests search for.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The frame of a sizeable form in the new style: 4-pixel sizing border, 18-pixel caption, and three
// caption buttons (close 18 + 2, maximise 18, minimise 18) at the right of the bar.
constexpr int kBorder = 4;
constexpr int kCaption = 18;
// Twenty pixels for close with its gap, plus two buttons of eighteen, give 56.
constexpr int kButtons = 20 + 18 + 18;

// The form is 400 by 200 at 50,50, so the bar positions below are fixed numbers. TearDown puts
// back the colour-depth override and NewStyleControls, which some tests change.
class BandCaptionTest : public extrastest::ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    fForm->SetBounds(50, 50, 400, 200);
    fBand = new TBandCaption(fForm);
  }
  void TearDown() override {
    SetScreenColorDepthOverride(0);
    NewStyleControls = true;
    ExtrasTest::TearDown();
  }
  HWND Window() const { return fForm->WindowHandle(); }
  // Pixels are read in window coordinates with the frame included, counted from the window's
  // top-left corner.
  COLORREF At(int x, int y) const { return plat::ToColorRef(PixelAt(Window(), x, y)); }
  // The pixels of one colour in the caption bar.
  int CountInBar(COLORREF colour) const {
    RECT r;
    plat::GetWindowRect(Window(), r);
    int n = 0;
    // Rows 4 to 20: the bar's 17 rows.
    for (int y = kBorder; y < kBorder + kCaption - 1; ++y) {
      for (int x = kBorder; x < r.right - r.left - kBorder; ++x) {
        n += At(x, y) == colour ? 1 : 0;
      }
    }
    return n;
  }
  // The leftmost and rightmost columns of a colour in the bar (-1, -1 when none).
  std::pair<int, int> ColumnsOf(COLORREF colour) const {
    RECT r;
    plat::GetWindowRect(Window(), r);
    int first = -1;
    int last = -1;
    // Columns form the outer loop, so one matching pixel settles a column.
    for (int x = kBorder; x < r.right - r.left - kBorder; ++x) {
      for (int y = kBorder; y < kBorder + kCaption - 1; ++y) {
        if (At(x, y) == colour) {
          first = first < 0 ? x : first;
          last = x;
          break;
        }
      }
    }
    return {first, last};
  }
  // The expected band colour of band i of n from black to `to`, channel by channel.
  static COLORREF Band(int i, int n, COLORREF to) {
    // Each channel rises linearly: band i of n gets i * channel / (n - 1), rounded by MulDiv. For
    // n = 64 toward navy, band 32 has blue 32 * 128 / 63 = 65 and band 63 has 128. A single band
    // stays black.
    auto ch = [&](int shift) {
      return n == 1 ? 0 : MulDiv(i, static_cast<int>((to >> shift) & 0xFF), n - 1);
    };
    return RGB(ch(0), ch(8), ch(16));
  }
  // Checks the band centres of the text area on the bar's last row.
  void ExpectBands(int n, COLORREF to) {
    RECT r;
    plat::GetWindowRect(Window(), r);
    const int left = kBorder;
    // For the 400-pixel form the width is 400 - 4 - 56 - 4 = 336.
    const int width = (r.right - r.left - kBorder - kButtons) - left;
    const int y = kBorder + kCaption - 2;
    for (int i = 0; i < n; ++i) {
      // Samples the middle of band i's span. With 64 bands over 336 pixels, band 0 covers 0..5 and
      // is sampled at x = 4 + 2 = 6.
      const int x = left + (MulDiv(i, width, n) + MulDiv(i + 1, width, n)) / 2;
      EXPECT_EQ(At(x, y), Band(i, n, to)) << "band " << i << " of " << n << " at x " << x;
    }
  }
  // Shows and activates a second form, which leaves this form's bar inactive.
  void ActivateOther() {
    fOther = new TForm(Application);
    fOther->SetBounds(600, 400, 100, 80);
    fOther->Show();
    plat::SetActiveWindow(fOther->WindowHandle());
    Flush();
  }

  TBandCaption* fBand = nullptr;
  TForm* fOther = nullptr;
};

// The bar follows activation both ways, with 64 bands reaching navy when active and grey when not.
TEST_F(BandCaptionTest, ActiveAndInactiveBarsAreBandsFromBlack) {
  ShowForm();
  ASSERT_TRUE(fBand->IsActive());
  ExpectBands(64, kNavy);
  ActivateOther();
  EXPECT_FALSE(fBand->IsActive());
  ExpectBands(64, kGrey);
  plat::SetActiveWindow(Window());
  Flush();
  ExpectBands(64, kNavy);
}

// With an 8-bit override only the active bar keeps bands, and the inactive one is solid grey. At
// normal depth the enabled mode decides instead: never gives solid bars, when-active gives bands
// on the active bar only, and always gives bands on both.
TEST_F(BandCaptionTest, AnEightBitScreenShowsTheInactiveBarSolid) {
  SetScreenColorDepthOverride(8);
  ShowForm();
  ExpectBands(64, kNavy);
  ActivateOther();
  for (int x = kBorder + 1; x < 400 - kBorder - kButtons; x += 5) {
    EXPECT_EQ(At(x, kBorder + kCaption - 2), kGrey) << x;
  }

  struct Case {
    TGradEnabled enabled;
    bool activeBands, inactiveBands;
  };
  SetScreenColorDepthOverride(0);
  for (const Case& c :
       {Case{geNever, false, false}, Case{geWhenActive, true, false}, Case{geAlways, true, true}}) {
    fBand->SetEnabled(c.enabled);
    plat::SetActiveWindow(Window());
    fBand->RepaintFrame();
    Flush();
    // The left end of the text area is band 0, which is black whenever bands are painted and
    // otherwise the solid colour.
    EXPECT_EQ(At(kBorder + 1, kBorder + kCaption - 2), c.activeBands ? RGB(0, 0, 0) : kNavy) << c.enabled;
    plat::SetActiveWindow(fOther->WindowHandle());
    Flush();
    EXPECT_EQ(At(kBorder + 1, kBorder + kCaption - 2), c.inactiveBands ? RGB(0, 0, 0) : kGrey) << c.enabled;
  }
}

// Values above 256 are clamped to 256. Values 0 and -5 are refused and leave the stored 256 in
// place. Only while designing does each bad value print an error on standard error.
TEST_F(BandCaptionTest, NumColorsIsKeptBetweenOneAndTwoHundredFiftySix) {
  struct Case {
    int set;
    int stored;
    const char* box;
  };
  const Case cases[] = {{300, 256, "Error: The highest number of gradient colors possible is 256\n"},
                        {0, 256, "Error: The number of colors must be at least 1\n"},
                        {-5, 256, "Error: The number of colors must be at least 1\n"},
                        {7, 7, ""},
                        {1, 1, ""}};
  for (bool designing : {false, true}) {
    fBand->SetNumColors(64);
    fBand->SetDesigning(designing);
    for (const Case& c : cases) {
      testing::internal::CaptureStderr();
      fBand->SetNumColors(c.set);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), designing ? c.box : "") << c.set;
      EXPECT_EQ(fBand->NumColors(), c.stored) << c.set;
    }
  }
  // The loop ends with NumColors at 1, so the bar first shows a single band.
  fBand->SetDesigning(false);
  ShowForm();
  ExpectBands(1, kNavy);  // one band: the left colour throughout
  fBand->SetNumColors(7);
  fBand->RepaintFrame();
  Flush();
  ExpectBands(7, kNavy);
}

// In these cases, each part that has a visible part after it is followed by a blank, except an
// empty company. Hidden parts add nothing, and an empty visible caption still leaves the blank
// after the program name.
TEST_F(BandCaptionTest, TheFormsTextIsComposedFromThePartsAndReadBack) {
  struct Case {
    const char* company;
    const char* appName;
    const char* caption;
    bool companyVisible, appNameVisible, captionVisible;
    const char* text;
  };
  const Case cases[] = {
      {"Vantorel", "Penvaro -", "", true, true, true, "Vantorel Penvaro - "},
      {"Vantorel", "Penvaro -", "script.ftp", true, true, true, "Vantorel Penvaro - script.ftp"},
      {"Vantorel", "Penvaro -", "script.ftp", false, true, true, "Penvaro - script.ftp"},
      {"Vantorel", "Penvaro -", "script.ftp", true, false, true, "Vantorel script.ftp"},
      {"Vantorel", "Penvaro -", "script.ftp", true, true, false, "Vantorel Penvaro -"},
      {"", "Penvaro -", "x", true, true, true, "Penvaro - x"},
      {"Vantorel", "", "", true, true, false, "Vantorel "},
      {"Vantorel", "", "", true, false, false, "Vantorel"},
  };
  for (const Case& c : cases) {
    fBand->CompanyText()->SetVisible(c.companyVisible);
    fBand->AppNameText()->SetVisible(c.appNameVisible);
    fBand->CaptionText()->SetVisible(c.captionVisible);
    fBand->CompanyText()->SetCaption(c.company);
    fBand->AppNameText()->SetCaption(c.appName);
    fBand->CaptionText()->SetCaption(c.caption);
    EXPECT_EQ(fForm->Caption(), c.text);
  }

  // The caption part is what follows the other two in the form's text.
  fBand->CompanyText()->SetVisible(true);
  fBand->AppNameText()->SetVisible(true);
  fBand->CompanyText()->SetCaption("Vantorel");
  fBand->AppNameText()->SetCaption("Penvaro -");
  struct Read {
    const char* formText;
    const char* caption;
  };
  // Reading back strips the company and the program name, each with its blank, from the front in
  // either order, only where they match exactly. So two blanks after the company leave one, and
  // unmatched text is kept whole.
  for (const Read& r : {Read{"Vantorel Penvaro - rest of it", "rest of it"}, Read{"Penvaro - after", "after"},
                        Read{"Vantorel  two blanks", " two blanks"}, Read{" neither part", " neither part"},
                        Read{"Penvaro - Vantorel x", "x"}, Read{"", ""}}) {
    fForm->SetCaption(r.formText);
    EXPECT_EQ(fBand->CaptionText()->Caption(), r.caption) << r.formText;
  }
  // A hidden program name is not stripped, so it stays in the caption part.
  fBand->AppNameText()->SetVisible(false);
  fForm->SetCaption("Vantorel Penvaro - rest");
  EXPECT_EQ(fBand->CaptionText()->Caption(), "Penvaro - rest");
}

// frame is both borders, the buttons and the 18-pixel icon: 8 + 56 + 18 = 82. The company shows
// only when the width exceeds frame plus all three part widths, and at exactly that sum it is
// dropped. The program name likewise needs more than frame plus its own and the caption's widths.
// The caption part shows at every width tried.
TEST_F(BandCaptionTest, NarrowingDropsTheCompanyThenTheProgramNameThenCutsTheCaption) {
  constexpr COLORREF kAqua = RGB(0, 255, 255);
  fBand->CompanyText()->SetCaption("Vantorel");
  fBand->CompanyText()->SetColorActive(clRed);
  fBand->AppNameText()->SetCaption("Penvaro -");
  fBand->AppNameText()->SetColorActive(clYellow);
  fBand->CaptionText()->SetCaption("nightly-upload.ftp");
  fBand->CaptionText()->SetColorActive(clAqua);
  // Each part takes its text width + 3; the text area is the width less the frame, buttons and icon.
  auto partWidth = [](TCompanyText* part) {
    // Measures on a scratch canvas with the part's own font, then adds the 3 pixels each part
    // takes.
    TBitmap scratch;
    scratch.SetSize(4, 4);
    scratch.Canvas()->Font()->Assign(part->Font());
    return scratch.Canvas()->TextWidth(part->Caption()) + 3;
  };
  const int company = partWidth(fBand->CompanyText());
  const int appName = partWidth(fBand->AppNameText());
  const int caption = partWidth(fBand->CaptionText());
  const int frame = 2 * kBorder + kButtons + 18;
  ShowForm();
  struct Case {
    int width;
    bool company, appName;
  };
  for (const Case& c :
       {Case{frame + company + appName + caption + 1, true, true},
        Case{frame + company + appName + caption, false, true},
        Case{frame + appName + caption + 1, false, true}, Case{frame + appName + caption, false, false}}) {
    fForm->SetWidth(c.width);
    Flush();
    EXPECT_EQ(CountInBar(kRed) > 0, c.company) << c.width;
    EXPECT_EQ(CountInBar(kYellow) > 0, c.appName) << c.width;
    EXPECT_GT(CountInBar(kAqua), 0) << c.width;
  }
  // Narrower still: the caption part ends in an ellipsis inside the text area.
  fForm->SetWidth(frame + caption / 2);
  Flush();
  auto [first, last] = ColumnsOf(kAqua);
  EXPECT_GT(first, kBorder + 18);
  EXPECT_LT(last, frame + caption / 2 - kBorder - kButtons);
}

TEST_F(BandCaptionTest, JustificationPlacesThePartsAsOneBlock) {
  fBand->CaptionText()->SetCaption("Title");
  fBand->CaptionText()->SetColorActive(clYellow);
  ShowForm();
  const int areaLeft = kBorder + 16 + 2;  // after the icon
  struct Case {
    TJustification justification;
    bool newStyle;
    const char* where;
  };
  for (const Case& c : {Case{jLeft, true, "left"}, Case{jAuto, true, "left"}, Case{jRight, true, "right"},
                        Case{jCenter, true, "centre"}, Case{jAuto, false, "centre"}}) {
    NewStyleControls = c.newStyle;
    fBand->SetJustification(c.justification);
    fBand->RepaintFrame();
    Flush();
    auto [first, last] = ColumnsOf(kYellow);
    // The old style keeps the system menu's place and has no close button.
    const int left = c.newStyle ? areaLeft : kBorder + 18;
    // The old style reserves 36 pixels on the right for two buttons instead of 56.
    const int areaRight = 400 - kBorder - (c.newStyle ? kButtons : 36);
    // The empty company and program-name parts still take their 3 pixels each in the block.
    if (std::string(c.where) == "left") {
      EXPECT_LE(first - left, 3 + 2) << c.justification;
    } else if (std::string(c.where) == "right") {
      EXPECT_GE(areaRight - last, 6) << c.justification;
      EXPECT_LE(areaRight - last, 9) << c.justification;
    } else {
      // Centring is judged by the text's middle against the area's middle, within 3 pixels.
      EXPECT_LE(std::abs((first + last) / 2 - (left + areaRight) / 2), 3) << c.justification << c.newStyle;
    }
  }
}

// The handler receives the text area, here 22 to 340 across and rows 4 up to 21. It paints on the
// bar, and by moving r.left it pushes the text 100 pixels right.
TEST_F(BandCaptionTest, OnDrawCaptionGetsTheTextAreaAndMayNarrowIt) {
  fBand->CaptionText()->SetCaption("Title");
  fBand->CaptionText()->SetColorActive(clYellow);
  RECT seen{};
  fBand->OnDrawCaption = [&](TObject* sender, TCanvas* canvas, RECT& r) {
    EXPECT_EQ(sender, fBand);
    seen = r;
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(RECT{r.left, r.top, r.left + 10, r.bottom});
    r.left += 100;
  };
  ShowForm();
  EXPECT_EQ(seen.left, kBorder + 18);
  EXPECT_EQ(seen.right, 400 - kBorder - kButtons);
  EXPECT_EQ(seen.top, kBorder);
  EXPECT_EQ(seen.bottom, kBorder + kCaption - 1);
  // This is the handler's red fill, inside its 10 pixels starting at 22.
  EXPECT_EQ(At(kBorder + 20, kBorder + 5), kRed);
  EXPECT_GE(ColumnsOf(kYellow).first, seen.left + 100);
}

// After RecreateWnd the form has a new handle, and the bands must still be painted once it is
// activated again.
TEST_F(BandCaptionTest, ReCreatingTheWindowKeepsTheBar) {
  ShowForm();
  HWND before = Window();
  fForm->RecreateWnd();
  Flush();
  ASSERT_NE(Window(), before);
  EXPECT_TRUE(plat::IsWindowVisible(Window()));
  plat::SetActiveWindow(Window());
  Flush();
  ExpectBands(64, kNavy);
}

// Opening and closing the menu bar must not change a single pixel of the painted bar.
TEST_F(BandCaptionTest, UsingTheMenuBarKeepsThePaintedCaption) {
  auto* menu = new TMainMenu(fForm);
  auto* file = new TMenuItem(menu);
  file->SetCaption("&File");
  auto* item = new TMenuItem(menu);
  item->SetCaption("&New");
  file->Add(item);
  menu->Items()->Add(file);
  fForm->SetMenu(menu);
  fBand->CompanyText()->SetCaption("Vantorel");
  fBand->CompanyText()->SetFontKind(fkSystemBI);
  fBand->AppNameText()->SetCaption("Penvaro -");
  fBand->AppNameText()->SetFontKind(fkSystemB);
  ShowForm();
  auto bar = [&] {
    std::vector<COLORREF> pixels;
    for (int y = kBorder; y < kBorder + kCaption - 1; ++y) {
      for (int x = kBorder; x < 400 - kBorder; ++x) {
        pixels.push_back(At(x, y));
      }
    }
    return pixels;
  };
  const std::vector<COLORREF> before = bar();
  ASSERT_EQ(At(kBorder + 1, kBorder + kCaption - 2), RGB(0, 0, 0)) << "the bands are painted";
  testsupport::ModalAnswer answer(*fDisplay);
  // Armed before the key chord, so the check runs while the menu opened by Alt+F is up; the two
  // escapes then close it.
  answer.Do([&] { EXPECT_EQ(bar(), before) << "with the menu open"; }).Keys({VK_ESCAPE, VK_ESCAPE}).Arm();
  fDisplay->KeyChord({VK_MENU}, 'F');
  Flush();
  ASSERT_TRUE(answer.Ran());
  EXPECT_EQ(bar(), before) << "after the menu closed";
}

// Freeing the component removes the company and program name from the form's text and leaves the
// window's own solid caption.
TEST_F(BandCaptionTest, DestroyingTheComponentLeavesTheCaptionPart) {
  fBand->CompanyText()->SetCaption("Vantorel");
  fBand->AppNameText()->SetCaption("Penvaro -");
  fBand->CaptionText()->SetCaption("script.ftp");
  fBand->CompanyText()->SetFontKind(fkSystemBI);
  ShowForm();
  EXPECT_EQ(fForm->Caption(), "Vantorel Penvaro - script.ftp");
  fBand->Free();
  Flush();
  EXPECT_EQ(fForm->Caption(), "script.ftp");
  EXPECT_EQ(At(kBorder + 1, kBorder + kCaption - 2), kNavy) << "the layer's own caption again";
}

// A drag from a point on the bar moves the window by the same offset. One pixel inside each border
// and corner the cursor takes the matching sizing shape, and on the bar it is an arrow. Dragging
// the right border widens the window by 50, after which the bands repaint.
TEST_F(BandCaptionTest, TheFrameStillMovesSizesMinimisesMaximisesAndCloses) {
  ShowForm();
  auto windowRect = [&] {
    RECT r;
    plat::GetWindowRect(Window(), r);
    return r;
  };
  RECT start = windowRect();
  fDisplay->Drag(plat::HeadlessDisplay::WindowPoint(Window(), 150, 10),
                 plat::HeadlessDisplay::WindowPoint(Window(), 180, 40));
  EXPECT_EQ(windowRect().left, start.left + 30);
  EXPECT_EQ(windowRect().top, start.top + 30);

  struct CursorCase {
    int x, y;
    HCURSOR cursor;
  };
  const CursorCase cursors[] = {{1, 100, IDC_SIZEWE},   {398, 100, IDC_SIZEWE}, {200, 1, IDC_SIZENS},
                                {200, 198, IDC_SIZENS}, {1, 1, IDC_SIZENWSE},   {398, 198, IDC_SIZENWSE},
                                {398, 1, IDC_SIZENESW}, {1, 198, IDC_SIZENESW}, {150, 10, IDC_ARROW}};
  for (const CursorCase& c : cursors) {
    fDisplay->MouseMove(plat::HeadlessDisplay::WindowPoint(Window(), c.x, c.y));
    EXPECT_EQ(fDisplay->Cursor(), c.cursor) << c.x << "," << c.y;
  }
  RECT before = windowRect();
  fDisplay->Drag(plat::HeadlessDisplay::WindowPoint(Window(), 398, 100),
                 plat::HeadlessDisplay::WindowPoint(Window(), 448, 100));
  EXPECT_EQ(windowRect().right - windowRect().left, before.right - before.left + 50);
  Flush();
  ExpectBands(64, kNavy);

  const int width = windowRect().right - windowRect().left;
  // Buttons are located from the right edge inside the border: close covers 0..19, maximise 20..37
  // and minimise 38..55. So offsets 10, 30 and 45 fall inside each button, at row 12 of the bar.
  auto button = [&](int fromRight) {
    return plat::HeadlessDisplay::WindowPoint(Window(), width - kBorder - fromRight, kBorder + 8);
  };
  fDisplay->Click(button(30));  // maximise
  EXPECT_TRUE(plat::IsZoomed(Window()));
  // The maximised window is wider, so the restore point is measured from the current width.
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(
      Window(), windowRect().right - windowRect().left - kBorder - 30, kBorder + 8));  // restore
  EXPECT_FALSE(plat::IsZoomed(Window()));
  fDisplay->Click(button(45));  // minimise
  EXPECT_TRUE(plat::IsIconic(Window()));
  plat::ShowWindow(Window(), SW_RESTORE);
  Flush();
  fDisplay->Click(button(10));  // close
  EXPECT_FALSE(fForm->Visible());
}

// In the old style painting begins after the system menu place, 18 pixels in. So x = 6 still shows
// the window's own navy, while x = 22 is the black first band.
TEST_F(BandCaptionTest, TheOldStylePaintsOnlyTheTextArea) {
  NewStyleControls = false;
  fBand->CaptionText()->SetCaption("Old");
  fBand->CaptionText()->SetColorActive(clYellow);
  ShowForm();
  // The text area starts after the system menu's place; the layer's own caption shows outside it.
  EXPECT_EQ(At(kBorder + 2, kBorder + kCaption - 2), kNavy);
  EXPECT_EQ(At(kBorder + 18, kBorder + kCaption - 2), RGB(0, 0, 0));
  EXPECT_GT(CountInBar(kYellow), 0);
}

// Checks pure geometry on a 200 by 100 frame. Sizeable frames have a 4-pixel border and a 17-row
// bar, single and dialog frames a 3-pixel border, and tool windows a 14-row bar with 14-pixel
// buttons. With the system menu the new style adds close and turns either minimise or maximise
// into both, help appears only with neither, and dialogs keep only close and help. The old style
// drops close and starts the text 18 pixels right. In every case the text ends at the bar's right
// less the buttons.
TEST_F(BandCaptionTest, GeometryFollowsTheBorderStyleAndIcons) {
  using namespace wordcap;
  struct Case {
    TFormBorderStyle border;
    TBorderIcons icons;
    bool newStyle;
    TCaptionButtons buttons;
    RECT bar;
    int textLeft, textRight;
  };
  const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  const TBorderIcons help{biSystemMenu, biHelp};
  const Case cases[] = {
      {bsSizeable, all, true, {cbClose, cbMinimize, cbMaximize}, {4, 4, 196, 21}, 4, 196 - 56},
      {bsSizeable, all, false, {cbMinimize, cbMaximize}, {4, 4, 196, 21}, 4 + 18, 196 - 36},
      {bsSingle,
       TBorderIcons{biSystemMenu, biMinimize},
       true,
       {cbClose, cbMinimize, cbMaximize},
       {3, 3, 197, 20},
       3,
       197 - 56},
      {bsSingle,
       TBorderIcons{biSystemMenu, biMinimize},
       false,
       {cbMinimize},
       {3, 3, 197, 20},
       3 + 18,
       197 - 18},
      {bsSingle, help, true, {cbClose, cbHelp}, {3, 3, 197, 20}, 3, 197 - 40},
      {bsDialog, help, true, {cbClose, cbHelp}, {3, 3, 197, 20}, 3, 197 - 40},
      {bsDialog, all, true, {cbClose}, {3, 3, 197, 20}, 3, 197 - 20},
      {bsToolWindow, all, true, {cbClose}, {3, 3, 197, 17}, 3, 197 - 14},
      {bsSizeToolWin, all, true, {cbClose}, {4, 4, 196, 18}, 4, 196 - 14},
      {bsSizeable, TBorderIcons{}, true, {}, {4, 4, 196, 21}, 4, 196},
      {bsNone, all, true, {}, {0, 0, 0, 0}, 0, 2},
  };
  for (const Case& c : cases) {
    FrameFacts f;
    f.border = c.border;
    f.icons = c.icons;
    f.newStyle = c.newStyle;
    f.width = 200;
    f.height = 100;
    EXPECT_EQ(CaptionButtons(f), c.buttons) << c.border << " " << c.newStyle;
    EXPECT_EQ(CaptionBarRect(f), c.bar) << c.border << " " << c.newStyle;
    RECT text = TextArea(f);
    EXPECT_EQ(text.left, c.textLeft) << c.border << " " << c.newStyle;
    EXPECT_EQ(text.right, c.textRight) << c.border << " " << c.newStyle;
  }
  // A form being designed gets the sizeable new-style bar and all three buttons, even with no
  // border and no icons.
  FrameFacts designing;
  designing.border = bsNone;
  designing.icons = TBorderIcons{};
  designing.designing = true;
  designing.width = 200;
  designing.height = 100;
  EXPECT_EQ(CaptionButtons(designing), (TCaptionButtons{cbClose, cbMinimize, cbMaximize}));
  EXPECT_EQ(CaptionBarRect(designing), (RECT{4, 4, 196, 21}));
  // A minimised window measures its bar from a 3-pixel border in the new style and a 4-pixel
  // border in the old style.
  FrameFacts minimised;
  minimised.iconic = true;
  minimised.width = 160;
  minimised.height = 27;
  EXPECT_EQ(CaptionBarRect(minimised), (RECT{3, 3, 157, 20}));
  minimised.newStyle = false;
  EXPECT_EQ(CaptionBarRect(minimised), (RECT{4, 4, 156, 21}));
}

TEST_F(BandCaptionTest, FontKindsFollowTheSystemCaptionFont) {
  TFont* system = fBand->SystemCaptionFont();
  EXPECT_EQ(system->Name(), "MS Sans Serif");
  EXPECT_EQ(system->Height(), -11);
  EXPECT_EQ(system->Style(), TFontStyles{fsBold});
  struct Case {
    TFontKind kind;
    TFontStyles style;
  };
  for (const Case& c : {Case{fkSystem, {fsBold}}, Case{fkSystemI, {fsBold, fsItalic}},
                        Case{fkSystemB, {fsBold}}, Case{fkSystemBI, {fsBold, fsItalic}}}) {
    fBand->AppNameText()->SetFontKind(c.kind);
    EXPECT_EQ(fBand->AppNameText()->Font()->Style(), c.style) << c.kind;
    EXPECT_EQ(fBand->AppNameText()->Font()->Name(), "MS Sans Serif");
  }
  TFont big;
  big.SetName("Times New Roman");
  big.SetHeight(-30);
  fBand->CompanyText()->SetFont(&big);
  EXPECT_EQ(fBand->CompanyText()->FontKind(), fkCustom);
  EXPECT_EQ(fBand->CompanyText()->Font()->Height(), -30);
  fBand->CompanyText()->SetFontKind(fkAutoHeight);
  EXPECT_EQ(fBand->CompanyText()->Font()->Name(), "Times New Roman");
  EXPECT_EQ(fBand->CompanyText()->Font()->Height(), -11) << "the caption font's character height";
  fBand->CompanyText()->SetFontKind(fkSystem);
  EXPECT_EQ(fBand->CompanyText()->Font()->Name(), "MS Sans Serif");
}

// WM_NCACTIVATE sent to the frame form sets both its own bar and the child's bar.
TEST_F(BandCaptionTest, MultipleDocumentFormsPassTheActivationToTheirChild) {
  fForm->SetFormStyle(fsMDIForm);
  auto* child = new TForm(Application);
  child->SetFormStyle(fsMDIChild);
  child->SetBounds(80, 80, 200, 100);
  auto* childBand = new TBandCaption(child);
  child->Show();
  ShowForm();
  plat::SendMessage(Window(), WM_NCACTIVATE, 1, 0);
  EXPECT_TRUE(fBand->IsActive());
  EXPECT_TRUE(childBand->IsActive());
  plat::SendMessage(Window(), WM_NCACTIVATE, 0, 0);
  EXPECT_FALSE(fBand->IsActive());
  EXPECT_FALSE(childBand->IsActive());
}

// A band caption owned by something other than a form raises EInvalidCast.
TEST_F(BandCaptionTest, OnlyAFormCanOwnIt) {
  EXPECT_THROW(TBandCaption band(Application), EInvalidCast);
}

// Hooks are asked in the order installed until one returns true. The first hook removes the second
// while the message is being passed along, so the second is never asked. The third sets the result
// that SendMessage returns. A message the first hook handles reaches no other hook.
TEST_F(BandCaptionTest, ApplicationHooksAreAskedInOrderUntilOneHandles) {
  std::vector<int> asked;
  int second = 0;
  int first = Application->HookMainWindow([&](TMessage& m) {
    asked.push_back(1);
    Application->UnhookMainWindow(second);  // removed before its turn
    return m.msg == WM_USER + 1;
  });
  second = Application->HookMainWindow([&](TMessage&) {
    asked.push_back(2);
    return true;
  });
  int third = Application->HookMainWindow([&](TMessage& m) {
    asked.push_back(3);
    m.result = 42;
    return true;
  });
  EXPECT_EQ(plat::SendMessage(Application->Handle(), WM_USER + 2, 0, 0), 42);
  EXPECT_EQ(asked, (std::vector<int>{1, 3}));
  asked.clear();
  plat::SendMessage(Application->Handle(), WM_USER + 1, 0, 0);
  EXPECT_EQ(asked, std::vector<int>{1});
  Application->UnhookMainWindow(first);
  Application->UnhookMainWindow(third);
}

}  // namespace
