// Splitters, status bars and up-down controls: dragging a splitter within its limits, the panels of a
// status bar and the controls drawn over them, and an up-down pressed and held on the test clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/classes/FormResource.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StatusBar.h"
#include "framework/stdctrls/StdCtrls.h"
#include "framework/stdctrls/UpDown.h"
#include "platform/controls/CommCtrl.h"
#include "tests/stdctrls/FormFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

// FormPixel maps a point from a control's client coordinates through screen coordinates into the
// form's client area. It then reads the form window's pixel there, so a child drawn over its
// parent can be checked where it actually lands.
class BarsTest : public stdctrlstest::FormTest {
 protected:
  plat::Pixel FormPixel(const TControl* control, int x, int y) {
    POINT p = fForm->ScreenToClient(control->ClientToScreen(POINT{x, y}));
    return PixelAt(FormHandle(), p.x, p.y);
  }
};

// A graphic control painted in its colour.
class TSwatch : public TGraphicControl {
  OSTWICK_CLASS(TSwatch, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;

 protected:
  // Fills the whole client rectangle with Color(), so any pixel sampled inside the swatch is
  // exactly that colour.
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

TEST_F(BarsTest, DraggingASplitterResizesTheControlBesideItWithinMinSize) {
  fForm->SetClientWidth(400);
  auto* pane = Add<TPanel>(0, 0, 106, 100);
  pane->SetAlign(alLeft);
  auto* splitter = Add<TSplitter>(106, 0, 4, 100);
  splitter->SetLeft(110);
  splitter->SetWidth(4);
  auto* rest = Add<TPanel>(0, 0, 10, 10);
  rest->SetAlign(alClient);
  int moved = 0;
  splitter->OnMoved = [&](TObject*) { ++moved; };
  ShowForm();
  // The SetLeft(110) does not stick. Once shown, the splitter sits at 106, directly right of the
  // 106-pixel left-aligned pane, and that pane becomes its resized control.
  ASSERT_EQ(splitter->Left(), 106);
  EXPECT_EQ(splitter->ResizedControl(), pane);
  struct Case {
    const char* name;
    int by;
    int width;
  };
  // The drags accumulate. 106+50 gives 156, and 156-100 gives 56. 56-200 stops at the MinSize of
  // 30. 30+500 is limited so the client panel keeps 30 of the 400 pixels after the 4-pixel
  // splitter, leaving 366.
  const Case cases[] = {
      {"wider", 50, 156},
      {"narrower", -100, 56},
      {"not below MinSize", -200, 30},
      {"the client keeps MinSize", 500, 400 - 4 - 30},
  };
  for (const Case& c : cases) {
    // Each drag starts 2 pixels into the splitter at its current position, halfway down.
    const POINT from = ScreenPoint(splitter, 2, 50);
    fDisplay->Drag(from, POINT{from.x + c.by, from.y});
    EXPECT_EQ(pane->Width(), c.width) << c.name;
    EXPECT_EQ(splitter->Left(), c.width) << c.name;
    EXPECT_EQ(rest->Left(), c.width + 4) << c.name;
  }
  // OnMoved fired once per drag, four times in all, including the drags that were limited.
  EXPECT_EQ(moved, 4);
  // The streamed Width property reports the final pane width: 400 - 34 = 366.
  EXPECT_EQ(GetPropValue(*pane, "Width"), std::to_string(400 - 34));
  // The sizing cursor over the splitter.
  fDisplay->MouseMove(ScreenPoint(splitter, 1, 20));
  EXPECT_EQ(fDisplay->Cursor(), IDC_SIZEWE);
  fDisplay->MouseMove(ScreenPoint(rest, 20, 20));
  EXPECT_EQ(fDisplay->Cursor(), IDC_ARROW);
  // Aligned to the top it resizes the control above it and shows the other cursor.
  splitter->SetAlign(alTop);
  // Re-aligning to alTop changes the splitter's own Cursor property as well, not only the cursor
  // shown during a mouse move.
  EXPECT_EQ(splitter->Cursor(), crVSplit);
}

TEST_F(BarsTest, AStatusBarSitsAtTheBottomWithItsPanelsTexts) {
  auto* bar = Add<TStatusBar>(0, 0, 100, 30);
  const char* texts[] = {"/home/user/Scripts/a-very-long-script-name-that-is-clipped.ftp", "Changed!"};
  for (const char* text : texts) {
    TStatusPanel* panel = bar->Panels()->Add();
    panel->SetText(text);
    panel->SetWidth(120);
  }
  ShowForm();
  HWND h = bar->Handle();
  const int fontHeight = bar->Font()->Handle()->Metrics().tmHeight;
  // The bar ignores its requested 30-pixel height and 100-pixel width. It sizes itself to the font
  // height plus 6 and spans the bottom of the client area.
  EXPECT_EQ(bar->Height(), fontHeight + 6);
  EXPECT_EQ(bar->Top(), fForm->ClientHeight() - bar->Height());
  EXPECT_EQ(bar->Width(), fForm->ClientWidth());
  int edges[4] = {};
  // SB_GETPARTS returns the part count, 2, and fills each part's right edge. The first edge is the
  // panel width of 120. The last is -1 even though that panel was also given 120, so it reaches
  // the end of the bar.
  ASSERT_EQ(plat::SendMessage(h, plat::SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 2);
  EXPECT_EQ(edges[0], 120);
  EXPECT_EQ(edges[1], -1) << "the last panel reaches the end";
  for (int i = 0; i < 2; ++i) {
    std::string text;
    const LRESULT answer =
        plat::SendMessage(h, plat::SB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(text, texts[i]);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(answer)), text.size());
  }
  RECT part;
  ASSERT_TRUE(plat::SendMessage(h, plat::SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
  // Part 1 starts at 122, two pixels past the first edge at 120, and ends at the client width.
  // There is no part 2, so SB_GETRECT for it fails.
  EXPECT_EQ(part.left, 122);
  EXPECT_EQ(part.right, bar->ClientWidth());
  EXPECT_FALSE(plat::SendMessage(h, plat::SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
  // The long text stops at its panel: the gap between the panels and the second panel's sunken edge
  // show no text.
  EXPECT_EQ(FormPixel(bar, 120, fontHeight / 2 + 3), plat::ToPixel(plat::GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(FormPixel(bar, 122, 6), plat::ToPixel(plat::GetSysColor(COLOR_BTNSHADOW)));
  // A changed panel text reaches the window.
  bar->Panels()->Items(1)->SetText("...");
  std::string text;
  plat::SendMessage(h, plat::SB_GETTEXT, 1, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text, "...");
}

TEST_F(BarsTest, ControlsOnAStatusBarAreDrawnOverItAndMoveWithIt) {
  auto* bar = Add<TStatusBar>(0, 0, 100, 30);
  bar->Panels()->Add()->SetWidth(150);
  bar->Panels()->Add()->SetWidth(100);
  // Both children are parented to the bar, though a plain TStatusBar is not given
  // csAcceptsControls here. The swatch covers 160..182 and the panel 190..210, so x 165 and x 195
  // sample their middles.
  auto* light = new TSwatch(fForm);
  light->SetParent(bar);
  light->SetBounds(160, 3, 22, 12);
  light->SetColor(clRed);
  auto* box = new TPanel(fForm);
  box->SetParent(bar);
  box->SetBounds(190, 2, 20, 14);
  box->SetColor(clBlue);
  box->SetBevelOuter(bvNone);
  ShowForm();
  EXPECT_EQ(FormPixel(bar, 165, 8), plat::ToPixel(RGB(255, 0, 0)));
  EXPECT_EQ(FormPixel(bar, 195, 8), plat::ToPixel(RGB(0, 0, 255)));
  const int before = bar->Top();
  // Growing the form by 40 moves the bottom-aligned bar down by 40. Its children, sampled at the
  // same client points, must come along.
  fForm->SetClientHeight(fForm->ClientHeight() + 40);
  Flush();
  EXPECT_EQ(bar->Top(), before + 40);
  EXPECT_EQ(FormPixel(bar, 165, 8), plat::ToPixel(RGB(255, 0, 0)));
  EXPECT_EQ(FormPixel(bar, 195, 8), plat::ToPixel(RGB(0, 0, 255)));
  // Repainting the bar alone draws the light over it again.
  bar->Panels()->Items(1)->SetText("panel text under the light");
  Flush();
  EXPECT_EQ(FormPixel(bar, 165, 8), plat::ToPixel(RGB(255, 0, 0)));
}

// A status bar that accepts controls, as a component may make it, read with a child from a form resource.
class TAcceptingBar : public TStatusBar {
  OSTWICK_CLASS(TAcceptingBar, TStatusBar)

 public:
  // Adds csAcceptsControls to the control style as soon as the bar is constructed, before any
  // child is read into it.
  explicit TAcceptingBar(TComponent* owner) : TStatusBar(owner) { fControlStyle.Include(csAcceptsControls); }
};

TEST_F(BarsTest, ABarThatAcceptsControlsReadsThemFromAFormResource) {
  RegisterStdControls();
  // Both classes are registered so the resource reader can create them by name.
  RegisterClass<TAcceptingBar>();
  RegisterClass<TSwatch>();
  const char* resource =
      "object Form1: TForm\n"
      "  Left = 0\n  Top = 0\n  Width = 320\n  Height = 200\n  BorderStyle = bsNone\n"
      "  object Bar1: TAcceptingBar\n"
      "    Panels = <\n      item\n        Text = 'one'\n        Width = 200\n      end\n      item\n"
      "        Text = 'two'\n      end>\n"
      "    object Light: TSwatch\n      Left = 210\n      Top = 3\n      Width = 20\n      Height = 12\n"
      "      Color = clLime\n    end\n"
      "  end\n"
      "end\n";
  // The fixture's form is replaced with a fresh one, because the resource defines the form's own
  // properties and children.
  fForm->Free();
  fForm = new TForm(Application);
  ReadComponentResource(fForm, resource);
  ShowForm();
  auto* bar = ClassCast<TAcceptingBar>(fForm->FindComponent("Bar1"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->ControlCount(), 1);
  EXPECT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Items(1)->Text(), "two");
  // The clLime swatch spans x 210..230 of the bar, so pixel (215, 8) must be pure green.
  EXPECT_EQ(FormPixel(bar, 215, 8), plat::ToPixel(RGB(0, 255, 0)));
  // Writing the form back out keeps the child read from the resource.
  EXPECT_EQ(WriteComponentResource(fForm).find("Light: TSwatch") != std::string::npos, true);
}

TEST_F(BarsTest, AnUpDownStepsOnPressAgainAfterAPauseAndThenWhileHeld) {
  auto* updown = Add<TUpDown>(10, 10, 16, 40);
  updown->SetMin(0);
  updown->SetMax(20);
  std::vector<TUDBtnType> clicks;
  updown->OnClick = [&](TObject*, TUDBtnType button) { clicks.push_back(button); };
  ShowForm();
  const POINT upper = ScreenPoint(updown, 8, 5);
  using std::chrono::milliseconds;
  fDisplay->MouseDown(upper);
  // The press steps immediately. The next step comes only once kUpDownFirstRepeatMs has fully
  // elapsed, one millisecond short is not enough, and then one step follows each kUpDownRepeatMs.
  // That gives 1, 2, then three more up to 5.
  EXPECT_EQ(updown->Position(), 1) << "the press steps at once";
  testsupport::Advance(milliseconds(plat::kUpDownFirstRepeatMs - 1));
  EXPECT_EQ(updown->Position(), 1) << "then waits";
  testsupport::Advance(milliseconds(1));
  EXPECT_EQ(updown->Position(), 2);
  for (int i = 0; i < 3; ++i) {
    testsupport::Advance(milliseconds(plat::kUpDownRepeatMs));
  }
  EXPECT_EQ(updown->Position(), 5) << "and repeats while held";
  // Moving off the arrow pauses the steps; coming back goes on.
  fDisplay->MouseMove(ScreenPoint(updown, 8, 35));
  testsupport::Advance(milliseconds(plat::kUpDownRepeatMs * 3));
  EXPECT_EQ(updown->Position(), 5);
  fDisplay->MouseMove(upper);
  testsupport::Advance(milliseconds(plat::kUpDownRepeatMs));
  EXPECT_EQ(updown->Position(), 6);
  fDisplay->MouseUp(upper);
  testsupport::Advance(milliseconds(1000));
  EXPECT_EQ(updown->Position(), 6) << "released, it stops";
  // Each of the six steps fired OnClick with btNext.
  EXPECT_EQ(clicks, std::vector<TUDBtnType>(6, btNext));

  // The lower arrow clicks btPrev; at the end of the range nothing moves and nothing clicks.
  clicks.clear();
  // From 1, the first click on the lower arrow reaches Min 0 and clicks btPrev. The second click
  // at Min neither moves nor clicks.
  updown->SetPosition(1);
  const POINT lower = ScreenPoint(updown, 8, 35);
  fDisplay->Click(lower);
  fDisplay->Click(lower);
  EXPECT_EQ(updown->Position(), 0);
  EXPECT_EQ(clicks, std::vector<TUDBtnType>{btPrev});
}

TEST_F(BarsTest, AHorizontalUpDownReportsThroughWMHScroll) {
  // A descendant that steps otherwise, watching the scroll messages itself.
  class TSpin : public TCustomUpDown {
   public:
    using TCustomUpDown::TCustomUpDown;
    std::vector<std::pair<UINT, int>> seen;
    void WndProc(TMessage& m) override {
      // Catches reflected scroll notifications with SB_THUMBPOSITION and records the message with
      // the position from the high word, read as a signed short so -1 survives. It then resets to
      // 0 and returns without the base handling.
      if ((m.msg == CN_HSCROLL || m.msg == CN_VSCROLL) && LOWORD(m.wParam) == SB_THUMBPOSITION) {
        seen.emplace_back(m.msg, static_cast<short>(HIWORD(m.wParam)));
        SetPosition(0);
        return;
      }
      TCustomUpDown::WndProc(m);
    }
  };
  auto* spin = Add<TSpin>(10, 10, 40, 16);
  spin->SetOrientation(udHorizontal);
  spin->SetMin(-1);
  spin->SetMax(1);
  ShowForm();
  const int width = spin->Width();
  // The right end steps 0 to 1, which is reported. The handler resets to 0, so the left end then
  // steps to -1. Both reports arrive as CN_HSCROLL because the orientation is horizontal, and the
  // position ends at 0.
  fDisplay->Click(ScreenPoint(spin, width - 4, 8));
  fDisplay->Click(ScreenPoint(spin, 4, 8));
  EXPECT_EQ(spin->seen, (std::vector<std::pair<UINT, int>>{{CN_HSCROLL, 1}, {CN_HSCROLL, -1}}));
  EXPECT_EQ(spin->Position(), 0);
}

}  // namespace
