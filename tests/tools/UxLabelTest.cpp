// The shadowed label on headless forms: where each shadow position puts the shadow, the engraved disabled
// look, centred layout, the edges that auto-sizing keeps, a caption that grows, accelerators, the focus mark
// and hovering.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "components/tools/UxLabel.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Fixture for the label tests: each test builds its form through NewForm, which stores it in fForm
// for NewLabel and the pixel helpers.
class LabelTest : public controlstest::ControlsTest {
 protected:
  // NewStyleControls is a global flag that DisabledTextIsEngraved switches off; restoring it keeps
  // later tests in the new style.
  void TearDown() override {
    NewStyleControls = true;
    ControlsTest::TearDown();
  }

  TForm* NewForm() {
    fForm = new TForm(Application);
    fForm->SetBorderStyle(bsNone);
    fForm->SetBounds(0, 0, 240, 160);
    return fForm;
  }

  // The font is set before the caption, so auto-sizing measures the caption with a font whose
  // characters are 16 pixels high (a negative height gives the character height).
  TUxLabel* NewLabel(const std::string& caption, int left = 20, int top = 20) {
    auto* label = new TUxLabel(fForm);
    label->SetParent(fForm);
    label->SetLeft(left);
    label->SetTop(top);
    label->Font()->SetHeight(-16);
    label->SetCaption(caption);
    return label;
  }

  // The pixels of one colour inside a control's bounds, in form coordinates.
  Pixels Find(const TControl* c, COLORREF color, int margin = 3) {
    Flush();
    Pixels out;
    const plat::Pixel wanted = plat::ToPixel(color);
    RECT r = c->BoundsRect();
    for (int y = r.top - margin; y < r.bottom + margin; ++y) {
      for (int x = r.left - margin; x < r.right + margin; ++x) {
        if (x >= 0 && y >= 0 && PixelAt(fForm->Handle(), x, y) == wanted) {
          out.insert({x, y});
        }
      }
    }
    return out;
  }

  static Pixels Shift(const Pixels& in, int dx, int dy) {
    Pixels out;
    for (auto [x, y] : in) {
      out.insert({x + dx, y + dy});
    }
    return out;
  }

  // Every pixel of `shadow` lies at a text pixel moved by (dx, dy), and every such place is shadow unless
  // the text covers it.
  static void ExpectShadow(const Pixels& text, const Pixels& shadow, int dx, int dy, const char* what) {
    // The second loop accepts places the text covers, where a shadow drawn under the text cannot
    // show.
    const Pixels moved = Shift(text, dx, dy);
    for (auto p : shadow) {
      EXPECT_TRUE(moved.count(p)) << what << " stray shadow at " << p.first << "," << p.second;
    }
    for (auto p : moved) {
      EXPECT_TRUE(text.count(p) || shadow.count(p)) << what << " no shadow at " << p.first << "," << p.second;
    }
  }

  // Returns the smallest y among the pixels, or -1 when there are none; the comparison looks at
  // rows only.
  static int FirstRow(const Pixels& pixels) {
    return pixels.empty() ? -1 : std::min_element(pixels.begin(), pixels.end(), [](auto a, auto b) {
                                   return a.second < b.second;
                                 })->second;
  }

  TForm* fForm = nullptr;
};

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
// The grey that disabled text is expected to use.
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kWhite = RGB(255, 255, 255);

// Each case moves the shadow by the shadow size, 2, in both directions; spLeftTop, for example,
// puts it at (-2, -2) from the text.
TEST_F(LabelTest, EachShadowPositionMovesTheShadow) {
  struct Case {
    TShadowPosition pos;
    int dx, dy;
  };
  for (Case c : {Case{spLeftTop, -2, -2}, Case{spLeftBottom, -2, 2}, Case{spRightBottom, 2, 2},
                 Case{spRightTop, 2, -2}}) {
    NewForm();
    // The caption starts empty and is set only after the shadow settings, so auto-sizing counts
    // the shadow.
    TUxLabel* label = NewLabel("", 30, 30);
    label->SetShadowColor(clRed);
    label->SetShadowSize(2);
    label->SetShadowPos(c.pos);
    label->SetCaption("Hxk");  // sized with its shadow
    fForm->Show();
    const Pixels text = Find(label, kBlack);
    // Requiring more than 20 text pixels keeps ExpectShadow from passing on an empty drawing.
    ASSERT_GT(text.size(), 20u);
    ExpectShadow(text, Find(label, kRed), c.dx, c.dy,
                 TypeInfoOf(static_cast<TShadowPosition*>(nullptr)).EnumName(c.pos).c_str());
    fForm->Free();
  }
}

// Both looks draw the disabled text in grey with no black; only the new style adds a white copy
// moved by (1, 1). ShadowSize is 0 so that no shadow colour mixes in.
TEST_F(LabelTest, DisabledTextIsEngraved) {
  for (bool newStyle : {true, false}) {
    NewStyleControls = newStyle;
    NewForm();
    TUxLabel* label = NewLabel("Hxk");
    label->SetShadowSize(0);
    label->SetEnabled(false);
    fForm->Show();
    const Pixels grey = Find(label, kGrey);
    ASSERT_GT(grey.size(), 20u);
    EXPECT_TRUE(Find(label, kBlack).empty());
    const Pixels white = Find(label, kWhite);
    if (newStyle) {
      ExpectShadow(grey, white, 1, 1, "new style");  // a one-pixel highlight copy down and right
    } else {
      EXPECT_TRUE(white.empty());
    }
    fForm->Free();
  }
}

TEST_F(LabelTest, CentredLayoutMovesTwoLinesDownByAQuarter) {
  NewForm();
  TUxLabel* label = NewLabel("Two words");
  label->SetShadowSize(0);
  label->SetWordWrap(true);
  // Auto-sizing is turned off before the width is set, so the 50 pixel width holds while the words
  // wrap.
  label->SetAutoSize(false);
  label->SetWidth(50);  // the words wrap onto two lines
  label->SetAutoSize(true);
  // The height auto-sizing gives the two wrapped lines; the label is then made twice as high.
  const int textHeight = label->Height();
  label->SetAutoSize(false);
  label->SetHeight(2 * textHeight);
  fForm->Show();
  const int topRow = FirstRow(Find(label, kBlack, 0));
  label->SetLayout(tlCenter);
  const int centredRow = FirstRow(Find(label, kBlack, 0));
  // The free space is one textHeight, so centring moves the text down by half of it, which is
  // Height / 4, and bottom layout moves it by all of it, Height / 2; with a textHeight of 38,
  // Height is 76 and the moves are 19 and 38.
  EXPECT_EQ(centredRow - topRow, label->Height() / 4);
  label->SetLayout(tlBottom);
  EXPECT_EQ(FirstRow(Find(label, kBlack, 0)) - topRow, label->Height() / 2);
}

TEST_F(LabelTest, AutoSizeKeepsTheEdgeOfItsAlignment) {
  NewForm();
  struct Case {
    TAlignment alignment;
    bool keepsRight;
  };
  // Every label starts at left 100. Only right-justified text keeps its right edge as the caption
  // grows; left-justified and centred text keep the left edge.
  for (Case c : {Case{taLeftJustify, false}, Case{taCenter, false}, Case{taRightJustify, true}}) {
    TUxLabel* label = NewLabel("ab", 100, 10);
    label->SetAlignment(c.alignment);
    const RECT before = label->BoundsRect();
    label->SetCaption("abcdef");
    const RECT after = label->BoundsRect();
    EXPECT_GT(after.right - after.left, before.right - before.left);
    if (c.keepsRight) {
      EXPECT_EQ(after.right, before.right);
    } else {
      EXPECT_EQ(after.left, before.left);
    }
  }
  // An empty caption keeps the height of a line.
  TUxLabel* empty = NewLabel("X");
  const int lineHeight = empty->Height();
  empty->SetCaption("");
  EXPECT_EQ(empty->Height(), lineHeight);
  EXPECT_GT(empty->Width(), 0);
}

// The form is widened to 400 so that 20 dashes fit. Each longer caption must move the right edge
// and paint dashes at or beyond the old edge, which proves the grown area was repainted.
TEST_F(LabelTest, ATickerGrowsAndRepaintsWithEachCaption) {
  NewForm();
  fForm->SetWidth(400);
  TUxLabel* ticker = NewLabel(std::string(5, '-'), 10, 40);
  fForm->Show();
  int lastRight = ticker->BoundsRect().right;
  for (int dashes : {10, 15, 20}) {
    ticker->SetCaption(std::string(static_cast<std::size_t>(dashes), '-'));
    EXPECT_GT(ticker->BoundsRect().right, lastRight) << dashes;
    // The new dashes are painted beyond the old edge.
    int painted = 0;
    for (auto [x, y] : Find(ticker, kBlack, 0)) {
      painted += x >= lastRight ? 1 : 0;
    }
    EXPECT_GT(painted, 0) << dashes;
    lastRight = ticker->BoundsRect().right;
  }
}

TEST_F(LabelTest, TheAcceleratorFocusesTheFocusControl) {
  NewForm();
  auto* edit = new TEdit(fForm);
  edit->SetParent(fForm);
  edit->SetBounds(100, 100, 80, 21);
  auto* other = new TEdit(fForm);
  other->SetParent(fForm);
  other->SetBounds(100, 130, 80, 21);
  TUxLabel* label = NewLabel("&File");
  label->SetFocusControl(edit);
  fForm->Show();
  other->SetFocus();
  struct Case {
    const char* what;
    bool enabled, showAccel;
    unsigned key;
    bool focuses;
  };
  // Only the enabled label, with accelerators shown and given 'f', the lower-case form of the F in
  // "&File", moves the focus to the edit; the result of CM_DIALOGCHAR is non-zero exactly then.
  const Case cases[] = {
      {"the accelerator", true, true, 'f', true},
      {"another key", true, true, 'i', false},
      {"accelerators not shown", true, false, 'f', false},
      {"a disabled label", false, true, 'f', false},
  };
  for (const Case& c : cases) {
    // Focus goes back to the other edit before each case, so a focus change can be seen.
    other->SetFocus();
    label->SetEnabled(c.enabled);
    label->SetShowAccelChar(c.showAccel);
    const LRESULT result = fForm->Perform(CM_DIALOGCHAR, c.key, 0);
    EXPECT_EQ(edit->Focused(), c.focuses) << c.what;
    EXPECT_EQ(result != 0, c.focuses) << c.what;
  }
  // Without accelerators the ampersand shows and takes room.
  label->SetEnabled(true);
  label->SetShowAccelChar(true);
  const int shown = label->Width();
  label->SetShowAccelChar(false);
  // Changing the caption and setting it back has the label measure "&File" again with
  // ShowAccelChar off.
  label->SetCaption("&Fil");
  label->SetCaption("&File");
  EXPECT_GT(label->Width(), shown);
  // Freeing the focus control clears the label's FocusControl.
  edit->Free();
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(LabelTest, TheFocusMarkFollowsTheFocusControl) {
  NewForm();
  auto* edit = new TEdit(fForm);
  edit->SetParent(fForm);
  edit->SetBounds(100, 100, 80, 21);
  auto* other = new TEdit(fForm);
  other->SetParent(fForm);
  other->SetBounds(100, 130, 80, 21);
  TUxLabel* label = NewLabel("Name");
  label->SetShowFocus(true);
  label->SetFocusControl(edit);
  fForm->Show();
  other->SetFocus();
  // Reads the pixels of the label's leftmost column, from its top to its bottom, after a flush.
  auto column = [&] {
    Flush();
    std::vector<plat::Pixel> pixels;
    for (int y = label->Top(); y < label->Top() + label->Height(); ++y) {
      pixels.push_back(PixelAt(fForm->Handle(), label->Left(), y));
    }
    return pixels;
  };
  const std::vector<plat::Pixel> plain = column();
  edit->SetFocus();
  EXPECT_NE(column(), plain);  // the dotted focus rectangle runs along the label's left edge
  other->SetFocus();
  EXPECT_EQ(column(), plain);
}

// Moving onto the label fires "enter" and paints nothing new. While the button is held, leaving
// fires nothing; the release outside fires "leave". A plain move in and out then fires the pair
// again.
TEST_F(LabelTest, HoveringFiresEnterAndLeaveAndChangesNoPixel) {
  NewForm();
  TUxLabel* label = NewLabel("Hover");
  std::vector<std::string> events;
  label->OnMouseEnter = [&events](TObject*) { events.push_back("enter"); };
  label->OnMouseLeave = [&events](TObject*) { events.push_back("leave"); };
  fForm->Show();
  const Pixels before = Find(label, kBlack);
  fDisplay->MouseMove(ScreenPoint(label, 3, 3));
  EXPECT_EQ(events, std::vector<std::string>{"enter"});
  EXPECT_TRUE(label->MouseInControl());
  EXPECT_EQ(Find(label, kBlack), before);
  // A pressed label keeps its hot state while the pointer leaves.
  fDisplay->MouseDown(ScreenPoint(label, 3, 3));
  fDisplay->MouseMove(ScreenPoint(label, 3, 60));
  EXPECT_EQ(events.size(), 1u);
  fDisplay->MouseUp(ScreenPoint(label, 3, 60));
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
  fDisplay->MouseMove(ScreenPoint(label, 3, 3));
  fDisplay->MouseMove(ScreenPoint(label, 3, 80));
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
}

}  // namespace
