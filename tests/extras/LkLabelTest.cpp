// The rotated 3D label: its angle, the scalable font it insists on, the styled copies of its caption, flat
// and curved text, and the fly-by colour.
#include "components/extras/LkLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "components/extras/ExtrasRegister.h"
#include "framework/classes/FormResource.h"
#include "tests/extras/ExtrasFixture.h"
#include "tests/gfx/TinyBitmapFont.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMaroon = RGB(128, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class LkLabelTest : public extrastest::ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    fForm->SetColor(clWhite);
    fLabel = NewLabel();
  }
  TLkLabel* NewLabel() {
    auto* label = new TLkLabel(fForm);
    label->SetParent(fForm);
    label->Font()->SetName("Arial");
    return label;
  }
  // A label as the drawing tests use it: fixed size, yellow, a black bold caption.
  void Prepare(const std::string& caption, int width, int height) {
    fLabel->SetAutoSize(false);
    fLabel->SetBounds(10, 10, width, height);
    fLabel->SetColor(clYellow);
    fLabel->Font()->SetColor(clBlack);
    fLabel->Font()->SetHeight(-16);
    fLabel->Font()->SetStyle(TFontStyles{fsBold});
    fLabel->SetCaption(caption);
    fLabel->SetHighlightColor(clWhite);
    fLabel->SetShadowColor(clMaroon);
    fLabel->SetShadowDepth(3);
  }
  // The points of the label's client area showing `colour`.
  std::set<std::pair<int, int>> PointsOf(COLORREF colour) const {
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < fLabel->Height(); ++y) {
      for (int x = 0; x < fLabel->Width(); ++x) {
        if (ClientPixel(fLabel, x, y) == colour) {
          points.insert({x, y});
        }
      }
    }
    return points;
  }
  Box BoxOf(COLORREF colour) const {
    Box box;
    for (const auto& [x, y] : PointsOf(colour)) {
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
    return box;
  }

  TLkLabel* fLabel = nullptr;
};

TEST_F(LkLabelTest, AnglesAreKeptWithinATurnAndTurnAutoSizeOff) {
  struct Case {
    int set, stored;
    bool autoSize;
  };
  for (const Case& c : {Case{-90, 270, false}, Case{450, 90, false}, Case{-450, -90, false},
                        Case{360, 0, true}, Case{45, 45, false}, Case{0, 0, true}}) {
    TLkLabel* label = NewLabel();
    label->SetAngle(c.set);
    EXPECT_EQ(label->Angle(), c.stored) << c.set;
    EXPECT_EQ(label->AutoSize(), c.autoSize) << c.set;
    EXPECT_EQ(label->Font()->Name(), "Arial") << c.set;
    EXPECT_EQ(label->Rotation(), roNone) << "the angle alone does not rotate";
  }
}

TEST_F(LkLabelTest, TurnedTextAsksForAScalableFont) {
  static testsupport::TempDir fonts;
  static const bool installed = (gfxtest::WriteTinyBitmapFont(fonts), plat::AddFontFolder(fonts.Path()));
  ASSERT_TRUE(installed);
  fLabel->Font()->SetName(gfxtest::kTinyBitmapFamily);
  ASSERT_FALSE(fLabel->IsTrueTypeFont());
  fLabel->SetAngle(45);
  EXPECT_EQ(fLabel->Font()->Name(), "Arial");
  EXPECT_TRUE(fLabel->IsTrueTypeFont());
  EXPECT_FALSE(fLabel->AutoSize());
  // A bitmap font given to a turned label takes the angle back to 0.
  fLabel->Font()->SetName(gfxtest::kTinyBitmapFamily);
  EXPECT_EQ(fLabel->Angle(), 0);
  // A rotation asks for the scalable font too; roFlat turns about the centre.
  fLabel->SetCenterPoint(cpLowerRight);
  fLabel->SetRotation(roFlat);
  EXPECT_EQ(fLabel->Font()->Name(), "Arial");
  EXPECT_EQ(fLabel->CenterPoint(), cpCenter);

  // Read from a form resource, an angle without a rotation becomes a flat rotation and the bitmap font
  // gives way only once the whole label is read (the angle survives).
  RegisterExtrasComponents();
  fForm->Free();
  fForm = new TForm(Application);
  ReadComponentResource(
      fForm,
      "object F: TForm\n"
      "  object Turned: TLkLabel\n    Angle = 30\n    CenterPoint = cpUpperLeft\n    Caption = 'x'\n"
      "    Font.Name = 'TinyBitmap'\n  end\n"
      "end\n");
  auto* turned = ClassCast<TLkLabel>(fForm->FindComponent("Turned"));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->Angle(), 30);
  EXPECT_EQ(turned->Rotation(), roFlat);
  EXPECT_EQ(turned->CenterPoint(), cpCenter);
  EXPECT_EQ(turned->Font()->Name(), "Arial");
}

TEST_F(LkLabelTest, StyledCopiesAreDrawnBeforeTheCaption) {
  Prepare("Wg", 90, 40);
  fLabel->SetAlignment(taCenter);
  fLabel->SetTextStyle(tsNormal);
  ShowForm();
  const std::set<std::pair<int, int>> text = PointsOf(kBlack);
  ASSERT_GT(text.size(), 30u);
  const auto rightText = [&] {
    fLabel->SetAlignment(taRightJustify);
    fLabel->SetTextStyle(tsNormal);
    Flush();
    return PointsOf(kBlack);
  }();

  struct Copy {
    COLORREF colour;
    int dx, dy;
  };
  struct Case {
    const char* name;
    TTextStyle style;
    bool light;
    bool enabled;
    TAlignment alignment;
    std::vector<Copy> copies;  // in drawing order, relative to the main text
    COLORREF main;
  };
  const std::vector<Case> cases = {
      {"default recessed", tsRecessed, false, true, taCenter, {{kWhite, 1, 1}, {kMaroon, -1, -1}}, kBlack},
      {"light recessed", tsRecessed, true, true, taCenter, {{kWhite, 1, 1}}, kBlack},
      {"raised", tsRaised, false, true, taCenter, {{kMaroon, 1, 1}, {kWhite, -1, -1}}, kBlack},
      {"light raised", tsRaised, true, true, taCenter, {{kWhite, -1, -1}}, kBlack},
      {"shadow", tsShadow, false, true, taCenter, {{kMaroon, 3, 3}}, kBlack},
      {"disabled recessed", tsRecessed, false, false, taCenter, {{kWhite, 1, 1}, {kMaroon, -1, -1}}, kGrey},
      // Right-aligned text stands ShadowDepth to the left; its shadow moves down only.
      {"right shadow", tsShadow, false, true, taRightJustify, {{kMaroon, 3, 3}}, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fLabel->SetTextStyle(c.style);
    fLabel->SetLightTextStyle(c.light);
    fLabel->SetEnabled(c.enabled);
    fLabel->SetAlignment(c.alignment);
    Flush();
    const auto& main = c.alignment == taRightJustify ? rightText : text;
    std::map<std::pair<int, int>, COLORREF> expected;
    for (const Copy& copy : c.copies) {
      for (const auto& [x, y] : main) {
        expected[{x + copy.dx, y + copy.dy}] = copy.colour;
      }
    }
    for (const auto& p : main) {
      expected[p] = c.main;
    }
    int wrong = 0;
    for (int y = 0; y < fLabel->Height(); ++y) {
      for (int x = 0; x < fLabel->Width(); ++x) {
        const auto it = expected.find({x, y});
        wrong += ClientPixel(fLabel, x, y) != (it != expected.end() ? it->second : kYellow) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(LkLabelTest, FlatTextTurnsAboutTheLabelsCentre) {
  Prepare("Turning", 120, 120);
  fLabel->SetAlignment(taCenter);
  fLabel->SetTextStyle(tsNormal);
  fLabel->SetRotation(roFlat);
  ShowForm();
  for (int angle : {0, 90, 180, 270, 45}) {
    SCOPED_TRACE(angle);
    fLabel->SetAngle(angle);
    Flush();
    const Box box = BoxOf(kBlack);
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR((box.left + box.right) / 2, 60, 8);
    EXPECT_NEAR((box.top + box.bottom) / 2, 60, 8);
    if (angle % 180 == 0) {
      EXPECT_GT(box.Width(), 2 * box.Height());
    } else if (angle % 90 == 0) {
      EXPECT_GT(box.Height(), 2 * box.Width());
    } else {
      EXPECT_NEAR(box.Width(), box.Height(), box.Width() / 4);
    }
  }
  // Text that turns past the label's edges is cut at them.
  fLabel->SetCaption("A caption far wider than the label");
  fLabel->SetAngle(0);
  Flush();
  const Box box = BoxOf(kBlack);
  EXPECT_LE(box.left, 3);
  EXPECT_GE(box.right, 115);
  for (int y = 0; y < 120; ++y) {
    for (int x : {-3, -2, -1, 120, 121, 122}) {
      EXPECT_NE(ClientPixel(fLabel, x, y), kBlack) << x << "," << y;
    }
  }
}

TEST_F(LkLabelTest, CurvedTextStartsAtTheTopAndRunsClockwise) {
  Prepare("W", 120, 120);
  fLabel->SetTextStyle(tsNormal);
  fLabel->SetRotation(roCurve);
  ShowForm();
  Box box = BoxOf(kBlack);
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR((box.left + box.right) / 2, 60, 3) << "angle 0 is the top of the ellipse";
  EXPECT_LT(box.bottom, 40);
  fLabel->SetCaption("WWWWWWWW");
  Flush();
  box = BoxOf(kBlack);
  EXPECT_LT(box.left, 60);
  EXPECT_GT(box.right, 100) << "the caption goes round to the right";
  EXPECT_GT(box.bottom, 60);
  // Turned a quarter to the left, the first character stands at the left end.
  fLabel->SetCaption("W");
  fLabel->SetAngle(90);
  Flush();
  box = BoxOf(kBlack);
  EXPECT_LT(box.right, 40);
  EXPECT_NEAR((box.top + box.bottom) / 2, 60, 3);
  // A label with no ellipse to follow (no half width) draws nothing.
  fLabel->SetBounds(10, 10, 1, 60);
  Flush();
  EXPECT_TRUE(BoxOf(kBlack).Empty());
  EXPECT_EQ(ClientPixel(fLabel, 0, 30), kYellow);
}

TEST_F(LkLabelTest, TheFlyByColourFollowsTheMouse) {
  Prepare("Hover", 80, 24);
  fLabel->Font()->SetColor(clRed);
  fLabel->SetFlyByEnabled(true);
  fLabel->SetFlyByColor(clBlack);
  std::vector<std::string> events;
  fLabel->OnMouseEnter = [&](TObject*) {
    events.push_back("enter " + ColorToString(fLabel->Font()->Color()));
  };
  fLabel->OnMouseLeave = [&](TObject*) {
    events.push_back("leave " + ColorToString(fLabel->Font()->Color()));
  };
  ShowForm();
  EXPECT_FALSE(PointsOf(kRed).empty());
  fDisplay->MouseMove(ScreenPoint(fLabel, 5, 5));
  Flush();
  EXPECT_EQ(fLabel->Font()->Color(), clBlack);
  EXPECT_TRUE(PointsOf(kRed).empty());
  fDisplay->MouseMove(ScreenPoint(fLabel, 200, 200));
  EXPECT_EQ(fLabel->Font()->Color(), clRed);
  EXPECT_EQ(events, (std::vector<std::string>{"enter clBlack", "leave clRed"}));

  // Switching fly-by off while the mouse is over the label puts the colour back at once.
  fDisplay->MouseMove(ScreenPoint(fLabel, 5, 5));
  fLabel->SetFlyByEnabled(false);
  EXPECT_EQ(fLabel->Font()->Color(), clRed);
  fDisplay->MouseMove(ScreenPoint(fLabel, 200, 200));
  EXPECT_EQ(fLabel->Font()->Color(), clRed);
  // Switching it off away from the label keeps a colour given since.
  fLabel->SetFlyByEnabled(true);
  fDisplay->MouseMove(ScreenPoint(fLabel, 5, 5));
  fDisplay->MouseMove(ScreenPoint(fLabel, 200, 200));
  fLabel->Font()->SetColor(clBlue);
  fLabel->SetFlyByEnabled(false);
  EXPECT_EQ(fLabel->Font()->Color(), clBlue);
}

}  // namespace
