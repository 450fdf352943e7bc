// The spin edit on headless forms: values read from and written to the text, limits, stepping by keys,
// by the diagonal button's halves and by the up-down, refused characters, the correction on leaving, the
// value type's rules and the button's pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/tools/UXSpin.h"
#include "framework/rtl/DateTime.h"
#include "platform/controls/StdControls.h"
#include "tests/controls/ControlsFixture.h"

namespace {

plat::Pixel Px(TColor c) {
  return plat::ToPixel(ColorToRGB(c));
}

class SpinTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBorderStyle(bsNone);
    fForm->SetBounds(0, 0, 240, 120);
    fSpin = new TUxSpinEdit(fForm);
    fSpin->SetParent(fForm);
    fSpin->SetBounds(10, 10, 121, 24);
    fSpin->OnChange = [this](TObject*) { ++fChanges; };
    fOther = new TEdit(fForm);
    fOther->SetParent(fForm);
    fOther->SetBounds(10, 60, 121, 24);
    fForm->Show();
    fSpin->SetFocus();
    Flush();
  }

  void TearDown() override {
    NewStyleControls = true;
    ControlsTest::TearDown();
  }

  // Focus elsewhere (the spin edit checks its value on leaving).
  void Leave() {
    fOther->SetFocus();
    Flush();
  }

  // Clicks the diagonal button at a point of its client area.
  void ClickButton(int x, int y) { fDisplay->Click(ScreenPoint(fSpin->SpinButton(), x, y)); }

  TForm* fForm = nullptr;
  TUxSpinEdit* fSpin = nullptr;
  TEdit* fOther = nullptr;
  int fChanges = 0;
};

TEST_F(SpinTest, TextReadsAsValueAndValueWritesText) {
  struct Case {
    TValueType type;
    long double min, max;
    const char* text;
    long double read;    // Value of the text
    const char* leaves;  // the text after leaving the field
  };
  const std::vector<Case> cases = {
      {vtInteger, 0, 0, "007", 7, "007"},    // an in-range text keeps its form
      {vtInteger, 0, 0, "", 0, ""},          // empty: MinValue, the text untouched
      {vtInteger, 3.7L, 10, "abc", 3, "4"},  // MinValue truncated; leaving clamps to 3.7, written 4
      {vtInteger, 1, 5, "9", 9, "5"},        // out of range: corrected on leaving
      {vtInteger, 1, 5, "-4", -4, "1"},      //
      {vtFloat, 0, 0, "2.5", 2.5L, "2.5"},   //
      {vtFloat, 1, 5, "x", 1, "x"},          // unreadable reads MinValue, which is in range
  };
  for (const Case& c : cases) {
    fSpin->SetValueType(c.type);
    fSpin->SetMinValue(c.min);
    fSpin->SetMaxValue(c.max);
    fSpin->SetFocus();
    fSpin->SetText(c.text);
    EXPECT_EQ(fSpin->Value(), c.read) << c.text;
    Leave();
    EXPECT_EQ(fSpin->Text(), c.leaves) << c.text;
    fSpin->SetMinValue(0);
    fSpin->SetMaxValue(0);
  }
}

TEST_F(SpinTest, WrittenValuesAreClampedAndFormatted) {
  ScopedFormatSettings settings(TFormatSettings::Invariant());
  struct Case {
    TValueType type;
    int decimals;
    long double value;
    const char* text;
  };
  for (Case c : {Case{vtInteger, 2, 2.5L, "2"}, Case{vtInteger, 2, 3.5L, "4"},
                 Case{vtInteger, 2, -2.5L, "-2"}, Case{vtFloat, 2, 2, "2.00"}, Case{vtFloat, 0, 2.5L, "3"},
                 Case{vtFloat, 3, 1.23456L, "1.235"}, Case{vtInteger, 2, 1e30L, "9200000000000000000"}}) {
    fSpin->SetValueType(c.type);
    fSpin->SetDecimal(static_cast<std::uint8_t>(c.decimals));
    fSpin->SetValue(c.value);
    EXPECT_EQ(fSpin->Text(), c.text) << static_cast<double>(c.value);
  }
  fSpin->SetMinValue(1);
  fSpin->SetMaxValue(5);
  fSpin->SetValueType(vtInteger);
  fSpin->SetValue(7);
  EXPECT_EQ(fSpin->Text(), "5");
  fSpin->SetValue(-7);
  EXPECT_EQ(fSpin->Text(), "1");
}

TEST_F(SpinTest, StepsFireOneChangeOnlyWhenTheTextChanges) {
  fSpin->SetMinValue(1);
  fSpin->SetMaxValue(5);
  fSpin->SetValue(4);
  fChanges = 0;
  fSpin->SetModified(false);
  fDisplay->KeyPress(VK_UP);
  EXPECT_EQ(fSpin->Text(), "5");
  EXPECT_EQ(fChanges, 1);
  EXPECT_TRUE(fSpin->Modified());
  fDisplay->KeyPress(VK_UP);  // at the limit: nothing changes, no event
  EXPECT_EQ(fSpin->Text(), "5");
  EXPECT_EQ(fChanges, 1);
  fDisplay->KeyPress(VK_DOWN);
  EXPECT_EQ(fSpin->Text(), "4");
  EXPECT_EQ(fChanges, 2);
  // Without ArrowKeys the arrows are the edit's own.
  fSpin->SetArrowKeys(false);
  fDisplay->KeyPress(VK_UP);
  EXPECT_EQ(fSpin->Text(), "4");
  // A read-only edit only beeps.
  fSpin->SetArrowKeys(true);
  fSpin->SetReadOnly(true);
  const int beeps = fDisplay->Beeps();
  fSpin->StepUp();
  EXPECT_EQ(fSpin->Text(), "4");
  EXPECT_EQ(fDisplay->Beeps(), beeps + 1);
}

TEST_F(SpinTest, FloatStepsShowTheirDecimals) {
  ScopedFormatSettings settings(TFormatSettings::Invariant());
  fSpin->SetValueType(vtFloat);
  fSpin->SetText("1");
  fSpin->StepUp();
  EXPECT_EQ(fSpin->Text(), "2.00");
  fSpin->SetDecimal(1);  // re-writes the value
  EXPECT_EQ(fSpin->Text(), "2.0");
  fSpin->SetIncrement(0.4L);
  fSpin->StepDown();
  EXPECT_EQ(fSpin->Text(), "1.6");
  // Back to integers: the increment becomes a whole step, at least 1.
  fSpin->SetValueType(vtInteger);
  EXPECT_EQ(fSpin->Increment(), 1.0L);
  fSpin->SetValueType(vtFloat);
  fSpin->SetIncrement(2.5L);
  fSpin->SetValueType(vtInteger);
  EXPECT_EQ(fSpin->Increment(), 2.0L);  // halves to the even neighbour
}

TEST_F(SpinTest, TypedCharactersAreFiltered) {
  ScopedFormatSettings settings(TFormatSettings::Invariant());
  struct Case {
    TValueType type;
    bool editor;
    const char* typed;
    const char* text;
    int beeps;
  };
  for (Case c : {Case{vtInteger, true, "1a2", "12", 1}, Case{vtInteger, true, "-3.5", "-35", 1},
                 Case{vtFloat, true, "-3.5", "-3.5", 0}, Case{vtFloat, true, "+1,5", "+15", 1},
                 Case{vtInteger, false, "12", "", 2}}) {
    fSpin->SetValueType(c.type);
    fSpin->SetEditorEnabled(c.editor);
    fSpin->SetText("");
    const int before = fDisplay->Beeps();
    fDisplay->TypeText(c.typed);
    EXPECT_EQ(fSpin->Text(), c.text) << c.typed;
    EXPECT_EQ(fDisplay->Beeps() - before, c.beeps) << c.typed;
  }
  // Backspace is refused with EditorEnabled off, as are pasting and cutting.
  fSpin->SetValueType(vtInteger);
  fSpin->SetText("12");
  fSpin->SelectAll();
  fSpin->CopyToClipboard();
  fSpin->SetSelStart(2);
  fDisplay->KeyPress(VK_BACK);
  EXPECT_EQ(fSpin->Text(), "12");
  fSpin->SelectAll();
  fSpin->CutToClipboard();
  EXPECT_EQ(fSpin->Text(), "12");
  fSpin->SetEditorEnabled(true);
  fSpin->SelectAll();
  fSpin->CutToClipboard();
  EXPECT_EQ(fSpin->Text(), "");
  fSpin->PasteFromClipboard();
  EXPECT_EQ(fSpin->Text(), "12");
}

TEST_F(SpinTest, EnterTellsTheFormOnce) {
  auto* ok = new TButton(fForm);
  ok->SetParent(fForm);
  ok->SetBounds(150, 10, 60, 24);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&clicks](TObject*) { ++clicks; };
  fSpin->SetFocus();
  fDisplay->KeyPress(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(fSpin->Text(), "0");
}

TEST_F(SpinTest, ButtonHalvesStepUpAndDown) {
  TUxSpinButton* button = fSpin->SpinButton();
  ASSERT_NE(button, nullptr);
  const int w = button->Width();
  const int h = button->Height();
  struct Case {
    int x, y;
    const char* text;
  };
  // Just above and just below the corner-to-corner diagonal.
  for (Case c : {Case{2, 2, "1"}, Case{w - 3, h - 3, "0"}, Case{w / 2 - 2, h / 2 - 2, "1"},
                 Case{w / 2 + 2, h / 2 + 2, "0"}}) {
    ClickButton(c.x, c.y);
    EXPECT_EQ(fSpin->Text(), c.text) << c.x << "," << c.y;
  }
  EXPECT_EQ(fChanges, 4);
  // Leaving the button while pressed releases the half; returning presses it again.
  fDisplay->MouseDown(ScreenPoint(button, 2, 2));
  EXPECT_EQ(button->PressedPart(), sptTop);
  fDisplay->MouseMove(ScreenPoint(button, w + 10, 2));
  EXPECT_EQ(button->PressedPart(), sptNone);
  fDisplay->MouseMove(ScreenPoint(button, w - 3, h - 3));  // over the other half: stays released
  EXPECT_EQ(button->PressedPart(), sptNone);
  fDisplay->MouseMove(ScreenPoint(button, 2, 2));
  EXPECT_EQ(button->PressedPart(), sptTop);
  fDisplay->MouseUp(ScreenPoint(button, 2, 2));
  EXPECT_EQ(button->PressedPart(), sptNone);
  // A disabled edit disables its button.
  fSpin->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
}

TEST_F(SpinTest, ButtonPicturesShowThePressedHalf) {
  TUxSpinButton* button = fSpin->SpinButton();
  button->SetBounds(0, 0, 20, 20);  // a known size: the arrows' places are computed from it
  fSpin->SpinButton()->Parent()->SetBounds(fSpin->Width() - 26, -1, 20, 20);
  Flush();
  const HWND window = fSpin->SpinButton()->Parent()->Handle();
  auto at = [&](int x, int y) {
    const POINT s = ScreenPoint(button, x, y);
    const POINT f = fForm->ScreenToClient(s);
    (void)window;
    return PixelAt(fForm->Handle(), f.x, f.y);
  };
  // Released: frame, diagonal, the raised upper edge, the arrows' tips.
  EXPECT_EQ(at(0, 10), Px(clWindowFrame));
  EXPECT_EQ(at(10, 9), Px(clWindowFrame));  // the diagonal from (-1, 20) to (20, -1)
  EXPECT_EQ(at(1, 5), Px(clBtnHighlight));
  EXPECT_EQ(at(18, 12), Px(clBtnShadow));
  // The up arrow (6 x 6) at round(5 - 3) + 1 = 3: its tip row of two pixels at x 5..6, y 3.
  EXPECT_EQ(at(5, 3), Px(clBlack));
  EXPECT_EQ(at(6, 3), Px(clBlack));
  EXPECT_EQ(at(4, 3), Px(clBtnFace));
  // The down arrow at round(15 - 3) - 1 = 11: its tip row at the bottom, y 16.
  EXPECT_EQ(at(13, 16), Px(clBlack));
  EXPECT_EQ(at(14, 16), Px(clBlack));
  // Pressed upper half: its edge sunken and its arrow one pixel further.
  fDisplay->MouseDown(ScreenPoint(button, 3, 3));
  Flush();
  EXPECT_EQ(at(1, 5), Px(clBtnShadow));
  EXPECT_EQ(at(6, 4), Px(clBlack));
  EXPECT_EQ(at(5, 3), Px(clBtnFace));
  fDisplay->MouseUp(ScreenPoint(button, 3, 3));
  Flush();
  EXPECT_EQ(at(1, 5), Px(clBtnHighlight));
  // Pressed lower half: its edge raised (the edit's client area ends before the button's last rows).
  fDisplay->MouseDown(ScreenPoint(button, 15, 13));
  Flush();
  EXPECT_EQ(button->PressedPart(), sptBottom);
  EXPECT_EQ(at(18, 12), Px(clBtnHighlight));
  fDisplay->MouseUp(ScreenPoint(button, 15, 13));
}

TEST_F(SpinTest, TheUpDownKindStepsAndKeepsItsPositionAtZero) {
  fSpin->SetButtonKind(bkStandard);
  ASSERT_NE(fSpin->UpDown(), nullptr);
  EXPECT_EQ(fSpin->SpinButton(), nullptr);
  TUxUpDown* upDown = fSpin->UpDown();
  EXPECT_EQ(upDown->Width(), plat::GetSystemMetrics(SM_CXVSCROLL));
  Flush();
  const int h = upDown->Height();
  fOther->SetFocus();
  for (int i = 0; i < 3; ++i) {
    fDisplay->Click(ScreenPoint(upDown, 3, 2));
    EXPECT_EQ(upDown->Position(), 0);
  }
  EXPECT_EQ(fSpin->Text(), "3");
  EXPECT_TRUE(fSpin->Focused());  // the click focused the edit
  fDisplay->Click(ScreenPoint(upDown, 3, h - 3));
  EXPECT_EQ(fSpin->Text(), "2");
  // Old-style platforms have only the diagonal button.
  NewStyleControls = false;
  EXPECT_EQ(fSpin->ButtonKind(), bkDiagonal);
  NewStyleControls = true;
  fSpin->SetButtonKind(bkDiagonal);
  EXPECT_NE(fSpin->SpinButton(), nullptr);
  EXPECT_EQ(fSpin->UpDown(), nullptr);
}

// The up-down's halves of a 21-pixel spin edit each show an arrow: rows of button text 1, 3 and 5 pixels
// wide, narrowest towards the end it steps to.
TEST_F(SpinTest, TheUpDownsArrowsAreScaledToItsButtons) {
  fSpin->SetHeight(21);
  fSpin->SetButtonKind(bkStandard);
  Flush();
  TUxUpDown* upDown = fSpin->UpDown();
  ASSERT_NE(upDown, nullptr);
  const int half = upDown->Height() / 2;
  struct Half {
    const char* what;
    int top, bottom;
    bool up;
  };
  for (const Half& h : {Half{"upper", 0, half, true}, Half{"lower", half, upDown->Height(), false}}) {
    SCOPED_TRACE(h.what);
    std::vector<int> widths;  // of each row that holds the arrow, top to bottom
    // Inside each half's raised edge, whose outer ring is black on the right and at the bottom.
    for (int y = h.top + 2; y < h.bottom - 2; ++y) {
      int width = 0;
      for (int x = 2; x < upDown->Width() - 2; ++x) {
        const POINT f = fForm->ScreenToClient(ScreenPoint(upDown, x, y));
        width += PixelAt(fForm->Handle(), f.x, f.y) == Px(clBtnText) ? 1 : 0;
      }
      if (width > 0) {
        widths.push_back(width);
      }
    }
    EXPECT_EQ(widths, h.up ? (std::vector<int>{1, 3, 5}) : (std::vector<int>{5, 3, 1}));
  }
}

TEST_F(SpinTest, TypedTextStaysLeftOfTheButton) {
  fSpin->SetWidth(60);
  Flush();
  RECT format{};
  plat::SendMessage(fSpin->Handle(), plat::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  const RECT button = fSpin->SpinButton()->Parent()->BoundsRect();
  EXPECT_LE(format.right, button.left);
  // The button's pixels are the same before and after a text longer than the field.
  auto buttonPixels = [this] {
    std::vector<plat::Pixel> out;
    const RECT r = fSpin->SpinButton()->Parent()->BoundsRect();
    for (int y = 0; y < r.bottom - r.top; ++y) {
      for (int x = 0; x < r.right - r.left; ++x) {
        const POINT f = fForm->ScreenToClient(ScreenPoint(fSpin->SpinButton()->Parent(), x, y));
        out.push_back(PixelAt(fForm->Handle(), f.x, f.y));
      }
    }
    return out;
  };
  fSpin->SetText("");
  Flush();
  const std::vector<plat::Pixel> before = buttonPixels();
  fDisplay->TypeText("1234567890123");
  Flush();
  EXPECT_EQ(fSpin->Text(), "1234567890123");
  EXPECT_EQ(buttonPixels(), before);
  // A height below the font's minimum is raised to it.
  fSpin->SetHeight(5);
  EXPECT_GT(fSpin->Height(), 5);
}

TEST_F(SpinTest, StoredPropertiesFollowTheirDefaults) {
  const ClassInfo& info = fSpin->ClassType();
  auto stored = [&](const char* name) { return IsStoredProp(*fSpin, *GetPropInfo(info, name)); };
  fSpin->SetText("0");
  EXPECT_FALSE(stored("Value"));
  EXPECT_FALSE(stored("Increment"));
  EXPECT_FALSE(stored("MinValue"));
  fSpin->SetText("10");
  fSpin->SetIncrement(2);
  fSpin->SetMinValue(-1);
  EXPECT_TRUE(stored("Value"));
  EXPECT_TRUE(stored("Increment"));
  EXPECT_TRUE(stored("MinValue"));
}

}  // namespace
