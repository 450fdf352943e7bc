// More of the library's controls on a headless form: repainting with a changed fill, accelerators, the
// image placements and transparency modes, fills from a linked list, unfilled labels, literal
// ampersands, controls at negative positions, the design frame, and the windowed panels (children inside
// the bevel, a background copied from a parent, wheel steps).
#include <gtest/gtest.h>

#include <set>

#include "components/fills/flxcontImage.h"
#include "components/fills/flxctrlA.h"
#include "components/fills/flxextcS.h"
#include "components/fills/flxprocsGradient.h"
#include "framework/classes/FormResource.h"
#include "framework/stdctrls/StdCtrls.h"
#include "tests/fills/FillsFixture.h"

namespace {

// Each test gets a new 300 x 220 form at (10, 10) in the button-face colour, set up after the
// FillsTest base. Controls made with the form as owner are placed on it through Put.
class FlxControlsPaintTest : public fillstest::FillsTest {
 protected:
  void SetUp() override {
    FillsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBounds(10, 10, 300, 220);
    fForm->SetColor(clBtnFace);
  }
  // A pixel at (x, y) of the control's parent's client area (the form's by default).
  COLORREF At(int x, int y, TWinControl* parent = nullptr) {
    // Maps the client point to the screen through the given parent, then subtracts the form
    // window's top-left to index the form's pixel buffer. For example, a window top of 10 and a
    // screen y of 40 read row 30. Bits outside kPixelMask are masked off before conversion.
    POINT p = (parent != nullptr ? parent : fForm)->ClientToScreen(POINT{x, y});
    RECT w;
    plat::GetWindowRect(fForm->Handle(), w);
    const plat::Bitmap* pixels = plat::GetWindowPixels(fForm->Handle());
    return plat::ToColorRef(pixels->ScanLine(p.y - w.top)[p.x - w.left] & plat::kPixelMask);
  }
  // The colours found in a rectangle of the form's client area.
  std::set<COLORREF> Colours(const RECT& r) {
    // A set keeps each colour once, so tests check whether a colour is present, not how many
    // pixels have it. Points go through At with no parent, so r is in the form's client
    // coordinates.
    std::set<COLORREF> found;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        found.insert(At(x, y));
      }
    }
    return found;
  }
  // The columns of a rectangle that hold a pixel other than the background.
  std::pair<int, int> InkColumns(const RECT& r, COLORREF background) {
    // Starts with an empty range, first past the right edge and last before the left. If every
    // pixel equals the background, the result stays {r.right, r.left - 1}, which is a negative
    // width.
    int first = r.right;
    int last = r.left - 1;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (At(x, y) != background) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
    return {first, last};
  }
  // Flushing after Show processes the pending paints, so pixels read afterwards show the painted
  // controls.
  void Show() {
    fForm->Show();
    Flush();
  }
  // Sets the parent (the form by default) before the bounds, and returns the control so a test can
  // create and place it in one expression.
  template <class C>
  C* Put(C* control, int l, int t, int w, int h, TWinControl* parent = nullptr) {
    control->SetParent(parent != nullptr ? parent : fForm);
    control->SetBounds(l, t, w, h);
    return control;
  }
  TForm* fForm = nullptr;
};

// A w x h bitmap of one colour, owned by the caller through the unique_ptr.
std::unique_ptr<TBitmap> Solid(int w, int h, COLORREF c) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->Image().Fill(c);
  return b;
}

TEST_F(FlxControlsPaintTest, ChangedFillOrSizeRepaintsWithTheNewFill) {
  auto* label = Put(new TFlxLabelFill(fForm), 0, 0, 120, 40);
  label->SetAutoSize(false);
  label->Font()->SetHeight(-30);
  label->Font()->SetName("Arial");
  label->Font()->SetStyle(TFontStyles{fsBold});
  label->FillObject()->SetStyle(flx::sfGradient);
  label->FillObject()->Gradient()->SetColorCount(2);
  label->FillObject()->Gradient()->SetColor(clRed);
  label->FillObject()->Gradient()->SetEndColor(clRed);
  label->SetCaption("WWW");
  Show();
  // COLORREF keeps red in the low byte, so 0x0000FF is red, 0x00FF00 lime and 0xFF0000 blue. Equal
  // start and end colours give one-colour letter faces.
  EXPECT_TRUE(Colours(RECT{0, 0, 120, 40}).count(0x0000FF)) << "red faces";
  label->FillObject()->Gradient()->SetColor(clLime);
  label->FillObject()->Gradient()->SetEndColor(clLime);
  // Only a Flush separates the colour change from the read, so the repaint has to come from the
  // change itself.
  Flush();
  std::set<COLORREF> now = Colours(RECT{0, 0, 120, 40});
  EXPECT_TRUE(now.count(0x00FF00)) << "the fill made anew";
  // No red left at all means the earlier fill was not painted again.
  EXPECT_FALSE(now.count(0x0000FF));
  // A wider label takes a wider fill: a horizontal gradient's last colour reaches its new right part.
  label->FillObject()->Gradient()->SetStyle(flx::gstHorizontal);
  label->FillObject()->Gradient()->SetEndColor(clBlue);
  label->SetAlignment(flx::agCenterRight);
  label->SetCaption("WWWWWW");
  // With right alignment and six letters, the ink reaches columns 200-240, which were outside the
  // old 120-pixel width.
  label->SetBounds(0, 0, 240, 40);
  Flush();
  EXPECT_TRUE(Colours(RECT{200, 0, 240, 40}).count(0xFF0000)) << "the end colour at the far right";
}

TEST_F(FlxControlsPaintTest, OpaqueRepaintsAtOnceTransparentIsInvalidated) {
  auto* opaque = Put(new TFlxFill(fForm), 0, 0, 50, 50);
  opaque->FillObject()->SetStyle(flx::sfBrush);
  auto* clear = Put(new TFlxFill(fForm), 60, 0, 50, 50);
  clear->FillObject()->SetStyle(flx::sfBrush);
  clear->FillObject()->Brush()->SetStyle(bsCross);
  // Empty options with a cross-hatch brush; the ASSERT after Show requires that this combination
  // leaves the control transparent.
  clear->FillObject()->SetOptions(TFlxFillOptions{});
  Show();
  ASSERT_TRUE(clear->Transparent());
  opaque->FillObject()->Brush()->SetColor(clRed);
  clear->FillObject()->Brush()->SetColor(clRed);
  // Read before any Flush: the opaque fill must already show the new red brush colour.
  EXPECT_EQ(At(10, 10), 0x0000FFu) << "painted before the loop runs";
  // count on a set gives 0 or 1, so "not 1" means red is absent until the parent repaints the
  // transparent control's area.
  EXPECT_NE(Colours(RECT{60, 0, 110, 50}).count(0x0000FF), 1u) << "not yet";
  Flush();
  EXPECT_EQ(Colours(RECT{60, 0, 110, 50}).count(0x0000FF), 1u) << "after the parent painted the area";
  // The cross hatch leaves the form's colour visible between its lines.
  EXPECT_TRUE(Colours(RECT{60, 0, 110, 50}).count(ColorToRGB(clBtnFace))) << "the form between the lines";
}

TEST_F(FlxControlsPaintTest, AcceleratorMovesTheFocus) {
  auto* edit = Put(new TEdit(fForm), 100, 100, 80, 22);
  auto* label = Put(new TFlxLabelFill(fForm), 0, 100, 80, 20);
  label->SetCaption("&Name");
  label->SetFocusControl(edit);
  Show();
  struct Case {
    bool show;
    bool enabled;
    char key;
    bool moves;
  };
  // Only the first case is handled: 'n' matches the '&N' accelerator regardless of case. A
  // different key, the accelerator display switched off, or a disabled label each leave the focus
  // where it is.
  for (Case c : {Case{true, true, 'n', true}, Case{true, true, 'x', false}, Case{false, true, 'N', false},
                 Case{true, false, 'N', false}}) {
    SCOPED_TRACE(std::string(1, c.key) + (c.show ? " shown" : "") + (c.enabled ? " enabled" : ""));
    // Clearing the focus each round makes Focused reflect only this round's message.
    plat::SetFocus(nullptr);
    label->SetShowAccelChar(c.show);
    label->SetEnabled(c.enabled);
    // CM_DIALOGCHAR is sent straight to the label; a nonzero result means the label took the key.
    const LRESULT handled = label->Perform(CM_DIALOGCHAR, static_cast<WPARAM>(c.key), 0);
    EXPECT_EQ(handled != 0, c.moves);
    EXPECT_EQ(edit->Focused(), c.moves);
  }
}

TEST_F(FlxControlsPaintTest, ImagePlacementsAndTransparencyModes) {
  // A 4 x 2 picture: red with a green bottom-left pixel and a blue top-right one.
  TBitmap picture;
  picture.SetSize(4, 2);
  picture.Image().Fill(0x0000FF);
  picture.Image().SetPixel(0, 1, 0x00FF00);
  picture.Image().SetPixel(3, 0, 0xFF0000);
  struct Case {
    TFlxBitmapStyle style;
    POINT probe;  // in the 20 x 10 control
    COLORREF want;
  };
  const COLORREF face = ColorToRGB(clBtnFace);
  // The probes sit in a 20 x 10 control showing the 4 x 2 picture. sbNone draws at the top-left,
  // so (3,0) is blue and (4,0) is past the picture. sbCenter offsets by ((20-4)/2, (10-2)/2) =
  // (8,4), so (8,4) is picture (0,0) and (11,4) is (3,0). sbTile repeats every 4 x 2: (7,2) maps
  // to (3,0) and (4,3) to (0,1). Stretching and the keep styles put picture corners at control
  // corners.
  const Case cases[] = {
      {sbNone, {3, 0}, 0xFF0000},         {sbNone, {4, 0}, face},
      {sbCenter, {8, 4}, 0x0000FF},       {sbCenter, {11, 4}, 0xFF0000},
      {sbCenter, {7, 4}, face},           {sbStretch, {19, 0}, 0xFF0000},
      {sbStretch, {0, 9}, 0x00FF00},      {sbTile, {7, 2}, 0xFF0000},
      {sbTile, {4, 3}, 0x00FF00},         {sbKeepAspRatio, {19, 0}, 0xFF0000},
      {sbKeepAspRatio, {0, 9}, 0x00FF00}, {sbKeepAspRatio, {10, 0}, 0x0000FF},
      {sbKeepWidth, {19, 0}, 0xFF0000},   {sbKeepWidth, {0, 9}, 0x00FF00},
      {sbKeepHeight, {19, 0}, 0xFF0000},  {sbKeepHeight, {0, 9}, 0x00FF00},
  };
  auto* image = Put(new TFlxNImage(fForm), 0, 0, 20, 10);
  image->SetBitmap(&picture);
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.probe.x) + "," +
                 std::to_string(c.probe.y));
    image->SetStyle(c.style);
    Flush();
    EXPECT_EQ(At(c.probe.x, c.probe.y), c.want);
  }
  // Back at sbNone, picture pixels sit at their own coordinates: (0,1) is green and (1,0) is red.
  image->SetStyle(sbNone);
  struct Mode {
    TFlxTransparentMode mode;
    COLORREF keyPixel;  // what shows at the green bottom-left pixel
    COLORREF redPixel;
  };
  // The rule colour is red in every mode except tpTransparentColor, which uses yellow. Each entry
  // gives what the green corner pixel and a red pixel must show under that mode.
  for (Mode m :
       {Mode{flx::tpNone, 0x00FF00, 0x0000FF}, Mode{flx::tpRestoreBack, face, 0x0000FF},
        Mode{flx::tpTransparentColor, 0x00FFFF, 0x0000FF}, Mode{flx::tpRBTranspColor, 0x00FF00, face}}) {
    SCOPED_TRACE(m.mode);
    image->TransparentStyle()->SetColor(m.mode == flx::tpTransparentColor ? clYellow : clRed);
    image->TransparentStyle()->SetMode(m.mode);
    Flush();
    EXPECT_EQ(At(0, 1), m.keyPixel);
    EXPECT_EQ(At(1, 0), m.redPixel);
  }
}

TEST_F(FlxControlsPaintTest, FillFromALinkedListFollowsIt) {
  TFlxBitmapList list(nullptr);
  // Two empty items make index 1 valid; only item 1 gets a picture.
  list.Add(nullptr);
  list.Add(nullptr);
  list.BitmapItems(1)->SetBitmap(Solid(3, 3, 0x00FF00).get());
  auto* fill = Put(new TFlxFill(fForm), 0, 0, 30, 30);
  fill->FillObject()->SetStyle(flx::sfBitmapList);
  fill->SetListIndex(1);
  fill->SetImageList(&list);
  Show();
  // Every pixel of a one-colour picture is green, so any point inside the fill shows whether the
  // list's item was used.
  EXPECT_EQ(At(20, 20), 0x00FF00u) << "the list's picture, tiled";
  list.BitmapItems(1)->SetBitmap(Solid(3, 3, 0xFF0000).get());
  // Change() is what makes the fill notice the replaced picture; the pixel is read only after the
  // Flush.
  list.Change();
  Flush();
  EXPECT_EQ(At(20, 20), 0xFF0000u) << "and its change";
  // Unlinks the list, a local destroyed when the test ends, so the fill no longer points at it.
  fill->SetImageList(nullptr);
}

TEST_F(FlxControlsPaintTest, UnfilledLabelPaintsAsThePlainLabel) {
  auto* plain = Put(new TFlxCustomLabel(fForm), 0, 0, 140, 40);
  auto* filled = Put(new TFlxLabelFill(fForm), 0, 50, 140, 40);
  // Both labels get the same settings through the base-class pointer, so the only difference left
  // is the filled label's fill object.
  for (TFlxCustomLabel* l : {plain, static_cast<TFlxCustomLabel*>(filled)}) {
    l->SetAutoSize(false);
    l->SetTransparent(false);
    l->Font()->SetName("Arial");
    l->Font()->SetHeight(-16);
    l->FontFx()->SetStyle(flx::tdSunkenShadow);
    l->SetCaption("Visit the web site");
  }
  // Setting a gradient style, with the fill style left at its default, is expected to change
  // nothing on screen.
  filled->FillObject()->Gradient()->SetStyle(flx::gstElliptic);  // carried, not painted
  Show();
  // Each pixel of the plain label's 140 x 40 box must equal the pixel 50 rows lower in the filled
  // label. ASSERT stops at the first difference and reports its position.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 140; ++x) {
      ASSERT_EQ(At(x, y), At(x, y + 50)) << x << "," << y;
    }
  }
}

TEST_F(FlxControlsPaintTest, ACentredFilledLabelPaintsItsLettersOnItsBackgroundAtEveryAngle) {
  // A rotated caption that is not top-left is placed while painting; the first paint shows it already.
  fForm->SetColor(clTeal);
  struct Case {
    bool transparent;
    int angle;
    COLORREF background;
  };
  // The transparent labels, at 0 and 90 degrees, must show the teal form behind them. The opaque
  // label at 90 degrees must show its own yellow colour.
  for (const Case& c : {Case{true, 0, ColorToRGB(clTeal)}, Case{true, 90, ColorToRGB(clTeal)},
                        Case{false, 90, ColorToRGB(clYellow)}}) {
    // Each case makes a new label and frees it at the end, so only one label is on the form at a
    // time.
    auto* label = Put(new TFlxLabelFill(fForm), 10, 10, 60, 160);
    label->SetAutoSize(false);
    label->SetAlignment(flx::agCenter);
    label->SetTransparent(c.transparent);
    label->SetColor(clYellow);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-30);
    label->FillObject()->SetStyle(flx::sfGradient);
    label->FillObject()->Gradient()->SetColor(clRed);
    label->FillObject()->Gradient()->SetEndColor(clRed);
    label->FontFx()->SetAngle(static_cast<TFlxAngle>(c.angle));
    label->SetCaption("Scripting");
    Show();
    const RECT r = label->BoundsRect();
    int background = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        background += At(x, y) == c.background ? 1 : 0;
      }
    }
    // More than half the label's area must be background: for 60 x 160 = 9600 pixels, over 4800.
    EXPECT_GT(background, (r.right - r.left) * (r.bottom - r.top) / 2) << c.transparent << " " << c.angle;
    // The centred caption leaves the top-left corner as background.
    EXPECT_EQ(At(r.left, r.top), c.background) << c.transparent << " " << c.angle;
    EXPECT_TRUE(Colours(r).count(0x0000FF)) << "red faces " << c.transparent << " " << c.angle;
    label->Free();
  }
}

TEST_F(FlxControlsPaintTest, FillCaptionAmpersandIsLiteral) {
  auto* with = Put(new TFlxFill(fForm), 0, 0, 150, 30);
  auto* without = Put(new TFlxFill(fForm), 0, 40, 150, 30);
  with->Caption()->SetCaption("A&B");
  without->Caption()->SetCaption("AB");
  for (TFlxFill* f : {with, without}) {
    f->Caption()->Font()->SetHeight(-20);
    f->Caption()->SetAlignment(flx::agCenterLeft);
  }
  Show();
  const COLORREF face = ColorToRGB(clBtnFace);
  // The ink of "A&B" must be over 5 pixels wider than that of "AB", so the ampersand takes columns
  // of its own.
  auto [a0, a1] = InkColumns(RECT{0, 0, 150, 30}, face);
  auto [b0, b1] = InkColumns(RECT{0, 40, 150, 70}, face);
  EXPECT_GT(a1 - a0, b1 - b0 + 5) << "the ampersand is drawn, not taken as a prefix";
}

TEST_F(FlxControlsPaintTest, ControlsAtNegativePositionsPaint) {
  // A brush fill and a gradient straight on the canvas (no off-screen bitmap) both clip to the control.
  auto* brush = Put(new TFlxFill(fForm), -20, -10, 60, 40);
  brush->FillObject()->SetStyle(flx::sfBrush);
  brush->FillObject()->Brush()->SetColor(clRed);
  // The gradient spans (100,-15) to (160,25): rows 0-24 are visible, so row 25 and column 99 show
  // the form.
  auto* gradient = Put(new TFlxFill(fForm), 100, -15, 60, 40);
  gradient->FillObject()->SetStyle(flx::sfGradient);
  gradient->FillObject()->SetOptions(TFlxFillOptions{flx::foFillInner});
  gradient->FillObject()->Gradient()->SetColorCount(2);
  gradient->FillObject()->Gradient()->SetColor(clLime);
  gradient->FillObject()->Gradient()->SetEndColor(clLime);
  Show();
  EXPECT_EQ(At(0, 0), 0x0000FFu);
  EXPECT_EQ(At(39, 29), 0x0000FFu);
  EXPECT_EQ(At(40, 10), ColorToRGB(clBtnFace)) << "nothing beyond it";
  EXPECT_EQ(At(100, 0), 0x00FF00u);
  EXPECT_EQ(At(99, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(At(130, 24), 0x00FF00u);
  EXPECT_EQ(At(130, 25), ColorToRGB(clBtnFace));
}

TEST_F(FlxControlsPaintTest, DesignFrameOnlyWhileDesigning) {
  auto* fill = Put(new TFlxFill(fForm), 10, 10, 40, 30);
  Show();
  // A fill with default settings paints nothing at run time, so the form colour is the only colour
  // in its area.
  EXPECT_EQ(Colours(RECT{10, 10, 50, 40}), std::set<COLORREF>{ColorToRGB(clBtnFace)})
      << "nothing at run time";
  fill->SetDesigning(true);
  // Invalidate requests the repaint that Flush then processes.
  fill->Invalidate();
  Flush();
  // The top row (y 10) and the bottom row (y 39) must both hold black dashes and form colour. The
  // rectangle inset by 2 must show only the form.
  EXPECT_TRUE(Colours(RECT{10, 10, 50, 11}).count(0)) << "a black dashed frame";
  EXPECT_TRUE(Colours(RECT{10, 10, 50, 11}).count(ColorToRGB(clBtnFace))) << "with gaps";
  EXPECT_TRUE(Colours(RECT{10, 39, 50, 40}).count(0));
  EXPECT_EQ(Colours(RECT{12, 12, 48, 38}), std::set<COLORREF>{ColorToRGB(clBtnFace)}) << "inside nothing";
}

// A windowed control offering a background bitmap, as a descendant of the library may.
class BackgroundHost : public TFlxCustomPanel {
 public:
  // Fills a 200 x 100 bitmap where each pixel encodes its position: red holds x, green holds y,
  // blue is 0x40. For example, (30,20) gives 0x40141E. x stays below 200 and y below 100, so each
  // fits in its byte.
  explicit BackgroundHost(TComponent* owner) : TFlxCustomPanel(owner) {
    fBack.SetSize(200, 100);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        fBack.Image().SetPixel(x, y, static_cast<COLORREF>(x | y << 8 | 0x400000));
      }
    }
  }
  // Reports that a background exists and hands out the position-coded bitmap.
  bool HasBackground() const override { return true; }
  TBitmap* BackgroundBitmap() const override { return const_cast<TBitmap*>(&fBack); }
  // Copies a region the size of rect from the host bitmap, starting at point, into rect of the
  // given canvas, and reports success.
  bool CopyBackground(TCanvas* canvas, const RECT& rect, POINT point) override {
    canvas->CopyRect(
        rect, fBack.Canvas(),
        RECT{point.x, point.y, point.x + rect.right - rect.left, point.y + rect.bottom - rect.top});
    return true;
  }

 private:
  TBitmap fBack;
};

TEST_F(FlxControlsPaintTest, PanelsBevelChildrenBackgroundAndWheel) {
  auto* host = Put(new BackgroundHost(fForm), 0, 0, 200, 100);
  // The panel sits at (30,20) inside the host, so its client point (x,y) should show host pixel
  // (30+x, 20+y).
  auto* panel = Put(new TFlxCustomPanel(fForm), 30, 20, 60, 40, host);
  panel->SetTransparentBackground(true);
  auto* bevelled = Put(new TFlxCustomBevelPanel(fForm), 100, 110, 80, 60);
  bevelled->Bevel()->SetStyleOuter(flx::bvFrameRaised);
  bevelled->Bevel()->SetWidthOuter(2);
  bevelled->Bevel()->SetBorderWidth(2);
  auto* child = Put(new TFlxFill(fForm), 0, 0, 5, 5, bevelled);
  child->SetAlign(alClient);
  Show();
  // The alClient child fills the inside of the bevel: left and top at the extent 5, width 80 - 2*5
  // = 70, height 60 - 2*5 = 50. With the border width cut from 2 to 0, the child's left moves to
  // 3.
  EXPECT_EQ(bevelled->Bevel()->Extent(), 5);
  EXPECT_EQ(child->Left(), 5);
  EXPECT_EQ(child->Top(), 5);
  EXPECT_EQ(child->Width(), 70);
  EXPECT_EQ(child->Height(), 50);
  bevelled->Bevel()->SetBorderWidth(0);
  EXPECT_EQ(child->Left(), 3) << "realigned when the bevel changes";

  // The transparent panel shows the host's picture at its own place in the host.
  for (POINT p : {POINT{0, 0}, POINT{59, 39}, POINT{17, 5}}) {
    // The probes are both corners of the 60 x 40 panel and one inner point. For example, (59,39)
    // expects host pixel (89,59).
    EXPECT_EQ(At(p.x, p.y, panel), static_cast<COLORREF>((30 + p.x) | (20 + p.y) << 8 | 0x400000))
        << p.x << "," << p.y;
  }

  std::vector<std::tuple<int, int, int>> wheel;
  panel->OnMouseWheel = [&](TObject*, int x, int y, int steps) { wheel.emplace_back(x, y, steps); };
  POINT screen = panel->ClientToScreen(POINT{7, 9});
  // The deltas 240, -120 and 60 must give 2, -1 and 0 steps, which is delta / 120 in integer
  // division.
  for (int delta : {240, -120, 60}) {
    // The delta goes in the high word of wParam and the screen point in lParam. The handler must
    // map the point back to the panel's client point (7,9).
    panel->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16,
                   static_cast<LPARAM>(MAKELONG(screen.x, screen.y)));
  }
  EXPECT_EQ(wheel, (std::vector<std::tuple<int, int, int>>{{7, 9, 2}, {7, 9, -1}, {7, 9, 0}}));
}

}  // namespace

namespace {

TEST_F(FlxControlsPaintTest, LinksToTheGlobalListsTravelAsTheirMarkers) {
  // Both classes are registered so the reader can create them by their names from the text.
  RegisterClass<TFlxFill>();
  RegisterClass<TFlxImageList>();
  TFlxContainer* global = CreateFlxContainer();
  fForm->SetName("Holder");
  auto* own = new TFlxImageList(fForm);
  own->SetName("FlxImageList1");
  auto* toGlobal = Put(new TFlxFill(fForm), 0, 0, 10, 10);
  toGlobal->SetName("FlxFill1");
  toGlobal->SetImageList(global->ImageList());
  auto* toOwn = Put(new TFlxFill(fForm), 0, 20, 10, 10);
  toOwn->SetName("FlxFill2");
  toOwn->SetImageList(own);
  // The form is written as text. FlxFill1's part runs from its object line up to FlxFill2's.
  const std::string text = WriteComponentResource(fForm);
  const std::size_t first = text.find("object FlxFill1");
  const std::size_t second = text.find("object FlxFill2");
  ASSERT_LT(first, second) << text;
  const std::string toGlobalText = text.substr(first, second - first);
  // The link to the global container's list is written as the Internal marker with no ImageList
  // property. The form's own list is written as a reference by component name.
  EXPECT_NE(toGlobalText.find("Internal = 'FLXIML30'"), std::string::npos) << text;
  EXPECT_EQ(toGlobalText.find("ImageList"), std::string::npos) << "the global list is no component reference";
  EXPECT_NE(text.find("ImageList = FlxImageList1", second), std::string::npos) << text;
  fForm->Free();
  // fForm is cleared after Free so nothing later in the test uses the freed form.
  fForm = nullptr;
  auto* again = new TForm(Application);
  ReadComponentResource(again, text);
  // Reading back must link FlxFill1 to the very list the global container holds.
  EXPECT_EQ(static_cast<TFlxFill*>(again->FindComponent("FlxFill1"))->ImageList(),
            static_cast<TFlxCustomImageList*>(global->ImageList()));
  again->Free();

  // A program that has not made the global container yet gets it from the first form data that names it.
  FreeFlxContainer();
  again = new TForm(Application);
  ReadComponentResource(again, text);
  ASSERT_NE(FlxContainer, nullptr);
  EXPECT_EQ(static_cast<TFlxFill*>(again->FindComponent("FlxFill1"))->ImageList(),
            static_cast<TFlxCustomImageList*>(FlxContainer->ImageList()));
  EXPECT_EQ(static_cast<TComponent*>(static_cast<TFlxFill*>(again->FindComponent("FlxFill2"))->ImageList()),
            again->FindComponent("FlxImageList1"));
  again->Free();
  // Frees the container the read created, so it does not outlive this test.
  FreeFlxContainer();
}

}  // namespace

namespace {

TEST_F(FlxControlsPaintTest, PaletteQueriesFollowWhatIsPainted) {
  // Distinct palettes show where each answer comes from: own from the fill's bitmap, listed from
  // the list bitmap.
  const std::vector<COLORREF> own{0x000001, 0x000002};
  const std::vector<COLORREF> listed{0x000003};
  auto* fill = Put(new TFlxFill(fForm), 0, 0, 20, 20);
  TFlxFillObject* f = fill->FillObject();
  TBitmap picture;
  picture.SetSize(2, 2);
  picture.SetPalette(own);
  f->SetBitmap(&picture);
  // The palette is own when SetBitmap is called and listed when SetListBitmap is called. The cases
  // expect sfBitmap to answer own and sfBitmapList to answer listed.
  picture.SetPalette(listed);
  f->SetListBitmap(&picture);
  f->Gradient()->SetColorCount(3);
  struct Case {
    TFlxFillStyle style;
    bool realize;
    std::vector<COLORREF> palette;
  };
  std::vector<COLORREF> gradient;
  // The expected palette for a realized gradient is built from the gradient's own two colours with
  // the same count of 3.
  BuildGradientColors(f->Gradient()->Color(), f->Gradient()->EndColor(), 3, &gradient);
  // No fill, a brush, and a gradient that is not realized all answer an empty palette. The bitmap
  // styles answer their picture's palette, and a realized gradient answers its colours.
  for (const Case& c :
       {Case{flx::sfNone, false, {}}, Case{flx::sfBrush, false, {}}, Case{flx::sfBrushBitmap, false, own},
        Case{flx::sfBitmap, false, own}, Case{flx::sfBitmapList, false, listed},
        Case{flx::sfGradient, false, {}}, Case{flx::sfGradient, true, gradient}}) {
    SCOPED_TRACE(std::to_string(c.style) + (c.realize ? " realized" : ""));
    f->SetStyle(c.style);
    f->Gradient()->SetPaletteRealize(c.realize);
    EXPECT_EQ(f->GetPalette(), c.palette);
    EXPECT_EQ(fill->GetPalette(), c.palette) << "the control answers its fill's";
  }

  // An image answers its current bitmap's: its own, or the linked image's.
  auto* image = Put(new TFlxNImage(fForm), 30, 0, 20, 20);
  EXPECT_TRUE(image->GetPalette().empty()) << "an empty bitmap has none";
  picture.SetPalette(own);
  image->SetBitmap(&picture);
  EXPECT_EQ(image->GetPalette(), own);
  auto* linked = Put(new TFlxNImage(fForm), 60, 0, 20, 20);
  picture.SetPalette(listed);
  linked->SetBitmap(&picture);
  // Linking another image makes this one answer that image's palette. Freeing the linked image
  // must clear the link and bring back this image's own palette.
  image->SetControl(linked);
  EXPECT_EQ(image->GetPalette(), listed);
  linked->Free();
  EXPECT_EQ(image->Control(), nullptr) << "freeing the other clears the link";
  EXPECT_EQ(image->GetPalette(), own);
}

}  // namespace
