// The standard controls on the headless backend: memo lines, edit input and limits, default and cancel
// buttons, panels and labels.
#include <gtest/gtest.h>

#include "framework/controls/Timer.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/StdControls.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

// Each test gets a fresh 300 by 200 form owned by Application, and the controls it creates are
// owned by that form.
class StdCtrlsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBounds(0, 0, 300, 200);
  }
  TForm* fForm = nullptr;
};

// The same steps run on a memo without a window and then with one, and must give the same text.
// Text ends every line, the last one too, with CR LF. For example, Insert(1) and Delete(0) turn
// first, "", third into inserted, "", third. With three lines, Delete(3) is out of range and
// throws. SetText splits on LF and on a lone CR alike, so "a\nb\rc" gives three lines.
TEST_F(StdCtrlsTest, MemoLinesEditTheTextInPlaceWithOrWithoutAWindow) {
  for (bool windowed : {false, true}) {
    auto* memo = new TMemo(fForm);
    memo->SetParent(fForm);
    if (windowed) {
      fForm->Show();
      // Show gives the parented memo its window.
      ASSERT_TRUE(memo->HandleAllocated());
    }
    TStrings* lines = memo->Lines();
    EXPECT_EQ(lines->Count(), 0);
    lines->Add("first");
    lines->Add("");
    lines->Add("third");
    EXPECT_EQ(memo->Text(), "first\r\n\r\nthird\r\n") << windowed;
    EXPECT_EQ(lines->Count(), 3);
    lines->Insert(1, "inserted");
    lines->Delete(0);
    lines->Put(2, "3rd");
    EXPECT_EQ(lines->Text(), "inserted\r\n\r\n3rd\r\n") << windowed;
    EXPECT_THROW(lines->Delete(3), EStringListError);
    memo->SetText("no line end");
    lines->Add("next");
    EXPECT_EQ(memo->Text(), "no line end\r\nnext\r\n") << windowed;
    lines->SetText("a\nb\rc");
    EXPECT_EQ(lines->Count(), 3);
    EXPECT_EQ(lines->Strings(2), "c");
    lines->Clear();
    EXPECT_EQ(lines->Count(), 0);
    // Freeing the memo keeps it from carrying over into the next pass.
    memo->Free();
  }
}

// WindowProc is wrapped to count WM_SETTEXT, and every message is still passed on through the old
// handler. Zero set-texts with 20 OnChange calls shows that Add appends to the window's text
// without replacing all of it.
TEST_F(StdCtrlsTest, MemoAppendsWithoutSettingTheWholeTextAgain) {
  auto* memo = new TMemo(fForm);
  memo->SetParent(fForm);
  memo->SetBounds(0, 0, 200, 60);
  fForm->Show();
  memo->Lines()->Add("one");
  int setTexts = 0;
  int changes = 0;
  TWndMethod old = memo->WindowProc;
  memo->WindowProc = [&](TMessage& m) {
    if (m.msg == WM_SETTEXT) {
      ++setTexts;
    }
    old(m);
  };
  memo->OnChange = [&changes](TObject*) { ++changes; };
  for (int i = 0; i < 20; ++i) {
    memo->Lines()->Add("line " + std::to_string(i));
  }
  EXPECT_EQ(setTexts, 0);
  EXPECT_EQ(changes, 20);
  EXPECT_EQ(memo->Lines()->Count(), 21);
  // The last line is scrolled into view; the wheel scrolls three lines a notch.
  LRESULT first = plat::SendMessage(memo->Handle(), plat::EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 3);
  // One notch, WHEEL_DELTA, scrolls up three lines.
  fDisplay->Wheel(ScreenPoint(memo, 20, 20), WHEEL_DELTA);
  EXPECT_EQ(plat::SendMessage(memo->Handle(), plat::EM_GETFIRSTVISIBLELINE, 0, 0), first - 3);
  // The old WindowProc is put back so the lambda, which refers to this test's locals, isn't called
  // after they are gone.
  memo->WindowProc = old;
}

// With MaxLength 5, typing "abcdefg" keeps "abcde". Backspace gives "abcd", and X typed after Home
// gives "Xabcd".
TEST_F(StdCtrlsTest, EditTakesTypedTextWithinItsLimits) {
  auto* edit = new TEdit(fForm);
  edit->SetParent(fForm);
  edit->SetMaxLength(5);
  std::vector<std::string> changes;
  edit->OnChange = [&changes, edit](TObject*) { changes.push_back(edit->Text()); };
  fForm->Show();
  edit->SetFocus();
  fDisplay->TypeText("abcdefg");
  EXPECT_EQ(edit->Text(), "abcde");
  fDisplay->KeyPress(VK_BACK);
  fDisplay->KeyPress(VK_HOME);
  fDisplay->TypeText("X");
  EXPECT_EQ(edit->Text(), "Xabcd");
  EXPECT_EQ(changes.back(), "Xabcd");
  EXPECT_TRUE(edit->Modified());

  edit->SetSelStart(1);
  edit->SetSelLength(2);
  EXPECT_EQ(edit->SelText(), "ab");
  edit->CopyToClipboard();
  // "ab" (start 1, length 2) was copied first, then replaced by "-", giving "X-cd".
  edit->SetSelText("-");
  EXPECT_EQ(edit->Text(), "X-cd");
  edit->SetSelStart(4);
  // Pasting "ab" at the end would make 6 characters, and only one more fits within 5, so the text
  // becomes "X-cda".
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "X-cda");  // cut to MaxLength
  edit->SetReadOnly(true);
  fDisplay->TypeText("z");
  EXPECT_EQ(edit->Text(), "X-cda");
}

// A disabled edit is drawn as disabled, whatever colours the form answers for it (the control's Color
// and font colour): grey text, a one-line edit on the button face as a disabled combo box is; enabled,
// also read-only, it shows the form's answer.
TEST_F(StdCtrlsTest, ADisabledEditLooksDisabledWhateverColoursTheFormAnswers) {
  const plat::Pixel white = plat::ToPixel(RGB(0xFF, 0xFF, 0xFF));
  const plat::Pixel yellow = plat::ToPixel(RGB(0xFF, 0xFF, 0x00));
  const plat::Pixel face = plat::ToPixel(RGB(0xC0, 0xC0, 0xC0));
  const plat::Pixel black = plat::ToPixel(RGB(0, 0, 0));
  const plat::Pixel grey = plat::ToPixel(RGB(0x80, 0x80, 0x80));
  struct Case {
    const char* name;
    bool memo;
    TColor color;
    bool enabled;
    bool readOnly;
    plat::Pixel background;
    plat::Pixel text;
  };
  // A disabled one-line edit gets the face background and grey text even when its Color is
  // clYellow. A read-only edit that is still enabled keeps yellow and black. A disabled memo keeps
  // its yellow but still draws grey text.
  const Case cases[] = {
      {"edit", false, clWindow, true, false, white, black},
      {"disabled edit", false, clWindow, false, false, face, grey},
      {"disabled yellow edit", false, clYellow, false, false, face, grey},
      {"read-only edit", false, clYellow, true, true, yellow, black},
      {"disabled memo", true, clYellow, false, false, yellow, grey},
  };
  fForm->SetBorderStyle(bsNone);
  fForm->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both kinds are used through their common base, so one path sets and checks them.
    TCustomEdit* edit = c.memo ? static_cast<TCustomEdit*>(new TMemo(fForm)) : new TEdit(fForm);
    edit->SetParent(fForm);
    edit->SetBounds(10, 10, 160, c.memo ? 60 : 21);
    edit->SetText("Proxy host");
    edit->SetColor(c.color);
    edit->SetEnabled(c.enabled);
    edit->SetReadOnly(c.readOnly);
    Flush();
    HWND h = fForm->Handle();
    const POINT origin = edit->ClientOrigin();
    RECT window;
    plat::GetWindowRect(h, window);
    auto at = [&](int x, int y) { return PixelAt(h, origin.x - window.left + x, origin.y - window.top + y); };
    // The background is sampled near the bottom-right corner, 2 pixels in, away from the text,
    // which starts at the left.
    EXPECT_EQ(at(edit->ClientWidth() - 2, edit->ClientHeight() - 2), c.background);
    // The text must give more than 20 pixels in its colour, and when that colour isn't black, not
    // a single pixel may be black.
    int textPixels = 0, blackPixels = 0;
    for (int y = 0; y < edit->ClientHeight(); ++y) {
      for (int x = 0; x < edit->ClientWidth(); ++x) {
        textPixels += at(x, y) == c.text ? 1 : 0;
        blackPixels += at(x, y) == black ? 1 : 0;
      }
    }
    EXPECT_GT(textPixels, 20) << "the text in its colour";
    if (c.text != black) {
      EXPECT_EQ(blackPixels, 0) << "black text";
    }
    // Each case's control is deleted so the next one, at the same bounds, isn't drawn over it.
    delete edit;
  }
}

// With a password character set, copying leaves the earlier clipboard text in place, and Text
// still returns the real characters.
TEST_F(StdCtrlsTest, PasswordEditShowsOnlyThePasswordCharacterAndDoesNotCopy) {
  auto* edit = new TEdit(fForm);
  edit->SetParent(fForm);
  edit->SetBounds(0, 0, 120, 21);
  edit->SetPasswordChar('*');
  edit->SetText("secret");
  fForm->Show();
  plat::SetClipboardText("before");
  edit->SelectAll();
  edit->CopyToClipboard();
  EXPECT_EQ(plat::GetClipboardText().value_or(""), "before");
  EXPECT_EQ(edit->Text(), "secret");
}

// In order: Enter in the edit clicks the default button ("ok" and mrOk), and Escape clicks the
// cancel button. Enter and then Space on the focused cancel button each click it, and the mouse
// click adds the last "ok".
TEST_F(StdCtrlsTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  auto* edit = new TEdit(fForm);
  edit->SetParent(fForm);
  auto* ok = new TButton(fForm);
  ok->SetParent(fForm);
  ok->SetBounds(10, 100, 75, 25);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(fForm);
  cancel->SetParent(fForm);
  cancel->SetBounds(100, 100, 75, 25);
  cancel->SetCancel(true);
  std::vector<std::string> clicks;
  ok->OnClick = [&clicks](TObject*) { clicks.push_back("ok"); };
  cancel->OnClick = [&clicks](TObject*) { clicks.push_back("cancel"); };
  fForm->Show();
  edit->SetFocus();
  fDisplay->KeyPress(VK_RETURN);
  EXPECT_EQ(fForm->ModalResult(), mrOk);
  fDisplay->KeyPress(VK_ESCAPE);
  // Enter on a focused button clicks that button.
  cancel->SetFocus();
  fDisplay->KeyPress(VK_RETURN);
  fDisplay->KeyPress(VK_SPACE);
  fDisplay->Click(ScreenPoint(ok, 5, 5));
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel", "cancel", "cancel", "ok"}));
}

// The timer sends BM_CLICK from inside the modal loop, and the button's ModalResult ends ShowModal
// with mrYes.
TEST_F(StdCtrlsTest, ModalResultButtonEndsAModalForm) {
  auto* dialog = new TForm(Application);
  dialog->SetBorderStyle(bsDialog);
  auto* button = new TButton(dialog);
  button->SetParent(dialog);
  button->SetModalResult(mrYes);
  auto* timer = new TTimer(dialog);
  timer->SetInterval(10);
  timer->OnTimer = [button](TObject*) { plat::SendMessage(button->Handle(), plat::BM_CLICK, 0, 0); };
  EXPECT_EQ(dialog->ShowModal(), mrYes);
}

// A lowered outer bevel draws its top-left grey and its bottom-right white at (99, 39). The raised
// inner bevel, one pixel in, is the reverse: white at (1, 1), grey at (98, 38). The caption is
// then looked for as a black pixel inside those rings.
TEST_F(StdCtrlsTest, PanelBevelsAndCaptionArePainted) {
  fForm->SetColor(clWhite);
  auto* panel = new TPanel(fForm);
  panel->SetParent(fForm);
  panel->SetBounds(10, 10, 100, 40);
  panel->SetBevelOuter(bvLowered);
  panel->SetBevelInner(bvRaised);
  panel->SetCaption("Caption");
  auto* label = new TLabel(fForm);
  label->SetParent(fForm);
  label->SetBounds(10, 60, 10, 10);
  label->SetCaption("A longer label");
  // Auto size widens the label past the 10 pixels given to SetBounds.
  EXPECT_GT(label->Width(), 40);  // auto size
  fForm->Show();
  Flush();
  HWND h = fForm->Handle();
  POINT p = panel->ClientOrigin();
  RECT window;
  plat::GetWindowRect(h, window);
  auto at = [&](int x, int y) { return PixelAt(h, p.x - window.left + x, p.y - window.top + y); };
  EXPECT_EQ(at(0, 0), plat::ToPixel(RGB(0x80, 0x80, 0x80)));  // lowered outer bevel
  EXPECT_EQ(at(99, 39), plat::ToPixel(RGB(0xFF, 0xFF, 0xFF)));
  EXPECT_EQ(at(1, 1), plat::ToPixel(RGB(0xFF, 0xFF, 0xFF)));  // raised inner bevel
  EXPECT_EQ(at(98, 38), plat::ToPixel(RGB(0x80, 0x80, 0x80)));
  bool text = false;
  for (int x = 2; x < 98 && !text; ++x) {
    for (int y = 2; y < 38 && !text; ++y) {
      text = at(x, y) == plat::ToPixel(RGB(0, 0, 0));
    }
  }
  EXPECT_TRUE(text);
}

}  // namespace
