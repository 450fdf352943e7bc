// Check boxes, group boxes and buttons with glyphs: how each is toggled, clicked and drawn, and what the
// owner of a drawn button is told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/classes/FormResource.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/StdControls.h"
#include "platform/window/ControlTypes.h"
#include "tests/stdctrls/FormFixture.h"

namespace {

class ButtonsTest : public stdctrlstest::FormTest {
 protected:
  // Same mapping as BarsTest: a control-relative point is converted through screen coordinates to
  // a pixel of the form window.
  plat::Pixel FormPixel(const TControl* control, int x, int y) {
    POINT p = fForm->ScreenToClient(control->ClientToScreen(POINT{x, y}));
    return PixelAt(FormHandle(), p.x, p.y);
  }
  // Converts a COLORREF to the pixel format that PixelAt returns, so colours compare directly.
  static plat::Pixel Rgb(COLORREF c) { return plat::ToPixel(c); }
};

TEST_F(ButtonsTest, ACheckBoxTogglesByClickSpaceAndItsLetterAndTellsOnClick) {
  auto* box = Add<TCheckBox>(10, 10, 120, 17);
  box->SetCaption("&Proxy");
  auto* other = Add<TEdit>(10, 60, 100, 21);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  struct Step {
    const char* name;
    std::function<void()> act;
    bool checked;
    bool focused;
  };
  // The steps run in order and each starts from the state the previous one left. Alt with 'p' sent
  // to the edit toggles the box and moves the focus to it. A foreign letter does nothing. 'P'
  // typed while focused toggles. SetChecked(true) then changes the state once, and the repeated
  // call does not.
  const Step steps[] = {
      {"a click", [&] { fDisplay->Click(ScreenPoint(box, 5, 8)); }, true, true},
      {"the space bar", [&] { fDisplay->KeyPress(VK_SPACE); }, false, true},
      {"its letter with Alt from elsewhere",
       [&] {
         other->SetFocus();
         plat::SendMessage(other->Handle(), WM_SYSCHAR, 'p', 0);
       },
       true, true},
      {"another letter", [&] { plat::SendMessage(box->Handle(), WM_SYSCHAR, 'x', 0); }, true, true},
      {"its letter typed while it has the focus", [&] { fDisplay->TypeText("P"); }, false, true},
      {"Checked set by code", [&] { box->SetChecked(true); }, true, true},
      {"Checked set to what it is", [&] { box->SetChecked(true); }, true, true},
  };
  int expectedClicks = 0;
  bool previous = false;
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(box->Checked(), s.checked) << s.name;
    EXPECT_EQ(plat::SendMessage(box->Handle(), plat::BM_GETCHECK, 0, 0),
              s.checked ? plat::BST_CHECKED : plat::BST_UNCHECKED)
        << s.name;
    EXPECT_EQ(box->Focused(), s.focused) << s.name;
    // The expected click count rises only when the checked state changes. That comes to 5 over the
    // seven steps, so OnClick fires for code changes too but not for a SetChecked that repeats the
    // current value.
    expectedClicks += s.checked != previous ? 1 : 0;
    previous = s.checked;
    EXPECT_EQ(clicks, expectedClicks) << s.name;
  }
  // A disabled box ignores clicks.
  box->SetEnabled(false);
  // The box stays checked after a click while disabled.
  fDisplay->Click(ScreenPoint(box, 5, 8));
  EXPECT_TRUE(box->Checked());
}

TEST_F(ButtonsTest, CheckedSetBeforeTheWindowFiresOnClickAndShows) {
  auto* box = Add<TCheckBox>(10, 10, 120, 17);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // Checking before the window exists still fires OnClick immediately, and the state reaches the
  // window once it is created.
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->SetCaption("Ticked");
  fForm->SetColor(clWhite);
  box->SetColor(clWhite);
  ShowForm();
  EXPECT_EQ(plat::SendMessage(box->Handle(), plat::BM_GETCHECK, 0, 0), plat::BST_CHECKED);
  // The tick: some black inside the 13-pixel box; unticked, none.
  auto inkInBox = [&] {
    int ink = 0;
    // The 13-pixel box is centred in the 17-pixel control, so top is 2. The loops sample a 9 by 9
    // square inset 2 pixels from the box's edges, where only the tick can be black.
    const int top = (17 - 13) / 2;
    for (int y = top + 2; y < top + 11; ++y) {
      for (int x = 2; x < 11; ++x) {
        ink += FormPixel(box, x, y) == Rgb(RGB(0, 0, 0)) ? 1 : 0;
      }
    }
    return ink;
  };
  // More than 5 black pixels when checked. After unchecking and a Flush to repaint, there must be
  // none.
  EXPECT_GT(inkInBox(), 5);
  box->SetChecked(false);
  Flush();
  EXPECT_EQ(inkInBox(), 0);
}

TEST_F(ButtonsTest, AGroupBoxFramesItsControlsUnderItsCaption) {
  auto* group = Add<TGroupBox>(10, 10, 200, 120);
  group->SetCaption("&Action");
  // Created with the group as parent and aligned to the top of the group's client area.
  auto* first = Add<TEdit>(0, 0, 50, 21, group);
  first->SetAlign(alTop);
  auto* start = Add<TEdit>(10, 150, 80, 21);
  group->SetColor(clWhite);
  ShowForm();
  const int textHeight = fForm->Font()->Handle()->Metrics().tmHeight;
  // The group's client area starts textHeight + 2 down and 2 in from each side, so the aligned
  // edit is 200 - 4 wide.
  EXPECT_EQ(first->Top(), textHeight + 2) << "aligned controls sit inside the frame";
  EXPECT_EQ(first->Left(), 2);
  EXPECT_EQ(first->Width(), 200 - 4);
  // The etched frame's line below the caption's middle, broken where the caption stands.
  const int line = textHeight / 2;
  EXPECT_EQ(FormPixel(group, 0, line + 5), Rgb(plat::GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(FormPixel(group, 150, line), Rgb(plat::GetSysColor(COLOR_BTNSHADOW)));
  bool captionInk = false;
  for (int x = 10; x < 40; ++x) {
    for (int y = 0; y < textHeight; ++y) {
      captionInk |= FormPixel(group, x, y) == Rgb(RGB(0, 0, 0));
    }
  }
  EXPECT_TRUE(captionInk);
  EXPECT_NE(FormPixel(group, 12, line), Rgb(plat::GetSysColor(COLOR_BTNSHADOW)));
  // Its letter focuses the first control inside it.
  start->SetFocus();
  // The group's Alt letter, sent from an edit outside it, moves the focus to the first control
  // inside the group.
  plat::SendMessage(start->Handle(), WM_SYSCHAR, 'a', 0);
  EXPECT_TRUE(first->Focused());
}

TEST_F(ButtonsTest, AnOwnerDrawnButtonIsDrawnWithItsState) {
  // The state the parent is told, through a control that answers the reflected WM_DRAWITEM.
  class TDrawn : public TButton {
   public:
    using TButton::TButton;
    std::vector<UINT> states;

   protected:
    void CreateParams(TCreateParams& params) override {
      TButton::CreateParams(params);
      // Replaces the button-type bits with BS_OWNERDRAW, so drawing arrives as the reflected
      // CN_DRAWITEM handled below.
      params.Style = (params.Style & ~plat::BS_TYPEMASK) | plat::BS_OWNERDRAW;
    }
    void WndProc(TMessage& m) override {
      if (m.msg == CN_DRAWITEM) {
        // lParam points to the DRAWITEMSTRUCT. The state is recorded, the item is filled green,
        // and result 1 marks the message handled so the base WndProc is skipped.
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
        EXPECT_EQ(item.CtlType, ODT_BUTTON);
        states.push_back(item.itemState);
        item.hDC->FillRect(item.rcItem, plat::CreateSolidBrush(RGB(0, 128, 0)));
        m.result = 1;
        return;
      }
      TButton::WndProc(m);
    }
  };
  auto* button = Add<TDrawn>(10, 10, 80, 25);
  auto* other = Add<TEdit>(10, 60, 80, 21);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  // The focus starts on the edit, so the ODS_FOCUS seen when pressed must come from the press
  // itself.
  other->SetFocus();
  Flush();
  EXPECT_EQ(FormPixel(button, 40, 12), Rgb(RGB(0, 128, 0)));
  struct Step {
    const char* name;
    std::function<void()> act;
    UINT state;
  };
  // Only the last state drawn in each step is compared. Pressing gives selected and focused, and
  // releasing leaves focused. Disabling reports ODS_DISABLED alone, so the disabled button no
  // longer reports focus.
  const Step steps[] = {
      {"pressed", [&] { fDisplay->MouseDown(ScreenPoint(button, 10, 10)); }, ODS_SELECTED | ODS_FOCUS},
      {"released", [&] { fDisplay->MouseUp(ScreenPoint(button, 10, 10)); }, ODS_FOCUS},
      {"disabled", [&] { button->SetEnabled(false); }, ODS_DISABLED},
  };
  for (const Step& s : steps) {
    button->states.clear();
    s.act();
    Flush();
    ASSERT_FALSE(button->states.empty()) << s.name;
    EXPECT_EQ(button->states.back(), s.state) << s.name;
  }
  // The single press and release make the only click.
  EXPECT_EQ(clicks, 1);
}

// A 2-image glyph, 8 by 6 each: red, and blue for the disabled button, on a lime background.
TBitmap* TwoImageGlyph(TBitBtn* button) {
  TBitmap* glyph = button->Glyph();
  glyph->SetSize(16, 6);
  glyph->Canvas()->Brush()->SetColor(clLime);
  glyph->Canvas()->FillRect(RECT{0, 0, 16, 6});
  glyph->Canvas()->Brush()->SetColor(clRed);
  glyph->Canvas()->FillRect(RECT{1, 1, 7, 5});
  glyph->Canvas()->Brush()->SetColor(clBlue);
  glyph->Canvas()->FillRect(RECT{9, 1, 15, 5});
  button->SetNumGlyphs(2);
  return glyph;
}

TEST_F(ButtonsTest, ABitBtnShowsItsGlyphLeftOfTheCaptionAndItsDisabledImage) {
  auto* button = Add<TBitBtn>(10, 10, 100, 25);
  button->SetCaption("Finish");
  TwoImageGlyph(button);
  button->SetModalResult(mrOk);
  ShowForm();
  // Where the glyph shows: red pixels left of the middle, the lime background left out.
  auto find = [&](COLORREF color, int& firstX) {
    firstX = -1;
    int count = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (FormPixel(button, x, y) == Rgb(color)) {
          ++count;
          if (firstX < 0 || x < firstX) {
            firstX = x;
          }
        }
      }
    }
    return count;
  };
  int redX = 0;
  int limeX = 0;
  int blueX = 0;
  // Enabled, the button shows exactly the 24 red pixels, so the glyph is drawn at 1:1. No lime
  // shows, so the background is left out. The red starts left of x 50, and the blue image is
  // absent.
  EXPECT_EQ(find(RGB(255, 0, 0), redX), 24);
  EXPECT_EQ(find(RGB(0, 255, 0), limeX), 0);
  EXPECT_LT(redX, 50);
  EXPECT_EQ(find(RGB(0, 0, 255), blueX), 0);
  button->SetEnabled(false);
  Flush();
  // Disabled, the blue image shows all 24 pixels with the same left edge, and the red image is
  // gone.
  EXPECT_EQ(find(RGB(0, 0, 255), blueX), 24);
  EXPECT_EQ(blueX, redX);
  EXPECT_EQ(find(RGB(255, 0, 0), redX), 0);
}

TEST_F(ButtonsTest, ABitBtnsGlyphIsStoredInTheFormResource) {
  RegisterStdControls();
  auto* button = Add<TBitBtn>(10, 10, 100, 25);
  button->SetName("BitBtn1");
  TwoImageGlyph(button);
  const std::string text = WriteComponentResource(button);
  EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos) << text;
  EXPECT_NE(text.find("NumGlyphs = 2"), std::string::npos) << text;
  // The deleter frees the component read back from the resource through Free.
  std::unique_ptr<TComponent, void (*)(TComponent*)> read(CreateComponentFromResource(text, nullptr),
                                                          [](TComponent* c) { c->Free(); });
  auto* copy = ClassCast<TBitBtn>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->NumGlyphs(), 2);
  EXPECT_EQ(copy->Glyph()->Width(), 16);
  // Pixel (10, 2) lies in the blue rectangle of the second image (9..15, 1..5), so the bitmap data
  // and the glyph count survived the round trip.
  EXPECT_EQ(copy->Glyph()->Canvas()->Pixels(10, 2), clBlue);
}

// The underlined letter of a push button's caption presses it: with Alt from anywhere on the form, alone
// while no control that takes text has the focus. The focus stays where it was.
TEST_F(ButtonsTest, APushButtonTakesItsLetter) {
  auto* submit = Add<TButton>(10, 10, 75, 25);
  submit->SetCaption("&Submit!");
  auto* cancel = Add<TBitBtn>(90, 10, 75, 25);
  cancel->SetCaption("&Cancel");
  cancel->SetModalResult(mrCancel);
  auto* both = Add<TButton>(170, 10, 90, 25);
  both->SetCaption("Save && &Quit");
  auto* pane = Add<TPanel>(10, 100, 200, 40);
  auto* hidden = Add<TButton>(5, 5, 75, 25, pane);
  hidden->SetCaption("&Hidden");
  auto* edit = Add<TEdit>(10, 60, 100, 21);
  std::vector<std::string> clicked;
  for (TButton* b : {submit, static_cast<TButton*>(cancel), both, hidden}) {
    // Each handler records its own button's caption; b is captured by value so each lambda keeps
    // its own button.
    b->OnClick = [&clicked, b](TObject*) { clicked.push_back(b->Caption()); };
  }
  ShowForm();
  // The pane is hidden after the form is shown, which hides the button inside it.
  pane->SetVisible(false);
  struct Case {
    const char* name;
    TWinControl* focus;
    std::function<void()> key;
    std::vector<std::string> clicked;
  };
  // Each helper returns an action that is run later: alt holds the Menu key while pressing the
  // letter, and typed types the text.
  auto alt = [&](UINT letter) { return [this, letter] { fDisplay->KeyChord({VK_MENU}, letter); }; };
  auto typed = [&](const char* text) { return [this, text] { fDisplay->TypeText(text); }; };
  // The cases show the following. Letters work with Alt from the edit, including on a button with
  // glyphs and after a doubled ampersand. Without Alt, a letter works only while a button has the
  // focus; typed into the edit it is just text. Letters of no button, or of a hidden button, click
  // nothing.
  const Case cases[] = {
      {"Alt+S in the edit", edit, alt('S'), {"&Submit!"}},
      {"Alt+C in the edit, a button with glyphs", edit, alt('C'), {"&Cancel"}},
      {"Alt+Q after a doubled ampersand", edit, alt('Q'), {"Save && &Quit"}},
      {"S typed on another button", cancel, typed("s"), {"&Submit!"}},
      {"s typed into the edit is text", edit, typed("s"), {}},
      {"Alt+A, no button's letter", edit, alt('A'), {}},
      {"Alt+H, a hidden button's letter", edit, alt('H'), {}},
  };
  for (const Case& c : cases) {
    clicked.clear();
    // The modal result is cleared before each case, since Alt+C on the Cancel button sets
    // mrCancel.
    fForm->SetModalResult(mrNone);
    c.focus->SetFocus();
    c.key();
    Flush();
    EXPECT_EQ(clicked, c.clicked) << c.name;
    // In every case the focus stays on the control that had it.
    EXPECT_TRUE(c.focus->Focused()) << c.name;
  }
  // Of all the cases, only the lowercase s typed into the edit added text.
  EXPECT_EQ(edit->Text(), "s");
  // The button's own work goes with its letter: a modal result closes the form.
  edit->SetFocus();
  fDisplay->KeyChord({VK_MENU}, 'C');
  // Alt+C runs the button's own work as well, setting the form's modal result to the button's
  // mrCancel.
  EXPECT_EQ(fForm->ModalResult(), mrCancel);
  // A disabled button leaves its letter alone.
  submit->SetEnabled(false);
  clicked.clear();
  // Alt+S now clicks nothing, because the Submit button that owns the letter is disabled.
  fDisplay->KeyChord({VK_MENU}, 'S');
  EXPECT_TRUE(clicked.empty());
}

TEST_F(ButtonsTest, ABitBtnClosesItsModalFormLikeAButton) {
  auto* button = Add<TBitBtn>(10, 10, 100, 25);
  button->SetModalResult(mrOk);
  ShowForm();
  // A click on the bit button passes its modal result to the form, just as a plain button's would.
  fDisplay->Click(ScreenPoint(button, 50, 12));
  EXPECT_EQ(fForm->ModalResult(), mrOk);
}

}  // namespace
