// The edit's formatting rectangle, edits whose changes are asked for first, and the height of an edit
// taken from its font.
#include <gtest/gtest.h>

#include <string>

#include "framework/stdctrls/Mask.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/StdControls.h"
#include "tests/stdctrls/FormFixture.h"

namespace {

class EditAdditionsTest : public stdctrlstest::FormTest {
 protected:
  // Whether the edit shows text ink (black) inside [left, right) of its client area.
  bool InkBetween(const TControl* edit, int left, int right) {
    for (int y = 0; y < edit->ClientHeight(); ++y) {
      for (int x = left; x < right; ++x) {
        POINT p = fForm->ScreenToClient(edit->ClientToScreen(POINT{x, y}));
        if (PixelAt(FormHandle(), p.x, p.y) == plat::ToPixel(RGB(0, 0, 0))) {
          return true;
        }
      }
    }
    return false;
  }
};

TEST_F(EditAdditionsTest, TextAndCaretStayInsideTheFormattingRectangle) {
  auto* edit = Add<TEdit>(10, 10, 160, 21);
  edit->SetText("A text that is much wider than the room left for it");
  ShowForm();
  HWND h = edit->Handle();
  const int clientWidth = edit->ClientWidth();
  RECT rect{20, 0, clientWidth - 40, edit->ClientHeight()};
  plat::SendMessage(h, plat::EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rect));
  Flush();
  RECT back{};
  plat::SendMessage(h, plat::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back, rect);
  EXPECT_FALSE(InkBetween(edit, 0, 20));
  EXPECT_TRUE(InkBetween(edit, 20, rect.right));
  EXPECT_FALSE(InkBetween(edit, rect.right, clientWidth));
  // The caret at the end of the text is scrolled into the rectangle.
  edit->SetFocus();
  plat::SendMessage(h, plat::EM_SETSEL, 1000, 1000);
  Flush();
  POINT caret;
  plat::GetCaretPos(caret);
  EXPECT_GE(caret.x, rect.left);
  EXPECT_LE(caret.x, rect.right);
  // Without a rectangle the edit uses its client area again.
  plat::SendMessage(h, plat::EM_SETRECT, 0, 0);
  plat::SendMessage(h, plat::EM_SETSEL, 0, 0);
  Flush();
  EXPECT_TRUE(InkBetween(edit, 0, 20));
  plat::SendMessage(h, plat::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.left, 1);
  // EM_SETRECTNP sets the same rectangle and leaves the repainting to the caller.
  Flush();
  RECT pending{};
  ASSERT_FALSE(plat::GetUpdateRect(h, &pending, false));
  plat::SendMessage(h, plat::EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
  EXPECT_FALSE(plat::GetUpdateRect(h, &pending, false));
  plat::SendMessage(h, plat::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back, rect);
  plat::InvalidateRect(h, nullptr, true);
  Flush();
  EXPECT_FALSE(InkBetween(edit, 0, 20));
  EXPECT_TRUE(InkBetween(edit, 20, rect.right));
}

// An edit whose changes the test allows or refuses.
class TGuardedEdit : public TCustomMaskEdit {
  OSTWICK_CLASS(TGuardedEdit, TCustomMaskEdit)

 public:
  using TCustomMaskEdit::TCustomMaskEdit;
  bool allow = true;
  int asked = 0;

 protected:
  bool EditCanModify() override {
    ++asked;
    return allow;
  }
};

TEST_F(EditAdditionsTest, AMaskEditAsksBeforeEachChange) {
  auto* edit = Add<TGuardedEdit>(10, 10, 160, 21);
  edit->SetText("keep");
  std::string pressed;
  edit->OnKeyPress = [&](TObject*, char& key) { pressed += key; };
  ShowForm();
  edit->SetFocus();
  plat::SetClipboardText("pasted");
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"typing", [&] { fDisplay->TypeText("x"); }},
      {"Backspace", [&] { fDisplay->KeyPress(VK_BACK); }},
      {"Delete", [&] { fDisplay->KeyPress(VK_DELETE); }},
      {"Ctrl+V", [&] { fDisplay->KeyChord({VK_CONTROL}, 'V'); }},
      {"Shift+Insert", [&] { fDisplay->KeyChord({VK_SHIFT}, VK_INSERT); }},
      {"cut", [&] { edit->CutToClipboard(); }},
      {"clear", [&] { edit->ClearSelection(); }},
  };
  edit->allow = false;
  for (const Case& c : cases) {
    edit->SelectAll();
    const int asked = edit->asked;
    c.act();
    EXPECT_EQ(edit->Text(), "keep") << c.name;
    EXPECT_GT(edit->asked, asked) << c.name;
  }
  EXPECT_EQ(pressed.substr(0, 1), "x") << "key events come before the question";
  // Moving the caret and copying change nothing and need no leave.
  const int asked = edit->asked;
  fDisplay->KeyPress(VK_LEFT);
  edit->CopyToClipboard();
  EXPECT_EQ(edit->asked, asked);
  edit->allow = true;
  edit->SelectAll();
  fDisplay->TypeText("y");
  EXPECT_EQ(edit->Text(), "y");
}

TEST_F(EditAdditionsTest, AnEditIsAsHighAsItsFontNeeds) {
  auto* edit = Add<TEdit>(10, 10, 100, 40);
  ShowForm();
  const int height = edit->Font()->Handle()->Metrics().tmHeight;
  EXPECT_EQ(edit->Height(), height + 8);
  edit->Font()->SetHeight(-20);
  const int bigger = edit->Font()->Handle()->Metrics().tmHeight;
  EXPECT_EQ(edit->Height(), bigger + 8);
  edit->SetCtl3D(false);
  EXPECT_EQ(edit->Height(), bigger + 6);
  EXPECT_TRUE(plat::GetWindowLongPtr(edit->Handle(), GWL_STYLE) & WS_BORDER);
  edit->SetAutoSize(false);
  edit->SetHeight(50);
  edit->Font()->SetHeight(-11);
  EXPECT_EQ(edit->Height(), 50);
  // A memo keeps its height; OEMConvert only marks the window.
  auto* memo = Add<TMemo>(10, 60, 100, 77);
  EXPECT_FALSE(memo->AutoSize());
  EXPECT_EQ(memo->Height(), 77);
  edit->SetOEMConvert(true);
  EXPECT_TRUE(plat::GetWindowLongPtr(edit->Handle(), GWL_STYLE) & plat::ES_OEMCONVERT);
}

}  // namespace
