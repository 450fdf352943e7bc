// Labels: the base that descendants change, and the accelerator that focuses a label's control.
#include <gtest/gtest.h>

#include "framework/stdctrls/StdCtrls.h"
#include "tests/stdctrls/FormFixture.h"

namespace {

// Checks two label behaviours on the fixture's borderless form. A descendant that overrides
// GetLabelText has that text used both for sizing the label and for painting it. A label's
// accelerator, sent as WM_SYSCHAR to another control, moves the focus to the label's FocusControl
// only when the label is enabled and shows its accelerator character.
class LabelTest : public stdctrlstest::FormTest {};

// A label that shows its caption twice.
class TDoubleLabel : public TCustomLabel {
  OSTWICK_CLASS(TDoubleLabel, TCustomLabel)

 public:
  using TCustomLabel::TCustomLabel;

 protected:
  std::string GetLabelText() const override { return Caption() + Caption(); }
};

TEST_F(LabelTest, ADescendantsTextIsMeasuredAndDrawn) {
  auto* plain = Add<TLabel>(10, 10, 10, 10);
  auto* twice = Add<TDoubleLabel>(10, 40, 10, 10);
  plain->SetCaption("Wide");
  twice->SetCaption("Wide");
  // Two copies must be wider than one and a half plain widths, which allows for spacing while
  // ruling out a single copy; the height must not change.
  EXPECT_GT(twice->Width(), plain->Width() + plain->Width() / 2);
  EXPECT_EQ(twice->Height(), plain->Height());
  ShowForm();
  // The second copy of the text puts ink where the plain label has none.
  bool inked = false;
  const plat::Pixel face = plat::ToPixel(plat::GetSysColor(COLOR_BTNFACE));
  // Only the columns past the plain label's width are scanned, where a single copy would leave the
  // button face colour.
  for (int x = 10 + plain->Width(); x < 10 + twice->Width(); ++x) {
    for (int y = 40; y < 40 + twice->Height(); ++y) {
      inked |= PixelAt(FormHandle(), x, y) != face;
    }
  }
  EXPECT_TRUE(inked);
}

TEST_F(LabelTest, ALabelsAcceleratorFocusesItsControl) {
  auto* first = Add<TEdit>(10, 10, 100, 21);
  auto* second = Add<TEdit>(10, 60, 100, 21);
  auto* label = Add<TLabel>(10, 40, 60, 15);
  label->SetCaption("&Name:");
  label->SetFocusControl(second);
  ShowForm();
  first->SetFocus();
  struct Case {
    const char* name;
    bool enabled;
    bool showAccel;
    char key;
    bool moves;
  };
  const Case cases[] = {
      {"its letter", true, true, 'n', true},
      {"another letter", true, true, 'x', false},
      {"disabled label", false, true, 'n', false},
      {"accelerator not shown", true, false, 'n', false},
  };
  for (const Case& c : cases) {
    first->SetFocus();
    label->SetEnabled(c.enabled);
    label->SetShowAccelChar(c.showAccel);
    plat::SendMessage(first->Handle(), WM_SYSCHAR, static_cast<WPARAM>(c.key), 0);
    EXPECT_EQ(second->Focused(), c.moves) << c.name;
  }
}

}  // namespace
