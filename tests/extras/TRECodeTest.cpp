// The workbench's rich edit: caret placement by line and column, scroll events after the view moved, and
// the selection's attributes the colouring relies on.
#include "components/extras/TRECode.h"

#include <gtest/gtest.h>

#include "tests/extras/ExtrasFixture.h"

namespace {

// Puts a 240 by 150 edit on the fixture's form and shows the form, so the control has a window to
// answer messages.
class SRichEditTest : public extrastest::ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    fEdit = new TSRichEdit(fForm);
    fEdit->SetParent(fForm);
    fEdit->SetBounds(10, 10, 240, 150);
    ShowForm();
  }
  // EM_GETFIRSTVISIBLELINE gives the index of the top line shown, which changes only when the view
  // scrolls.
  int FirstVisibleLine() { return static_cast<int>(fEdit->Perform(plat::EM_GETFIRSTVISIBLELINE, 0, 0)); }

  TSRichEdit* fEdit = nullptr;
};

// Each break counts two characters, so the lines start at 0, 12, 20 and 22: 10 + 2, then 12 + 6 +
// 2, then 20 + 0 + 2. Setting the line clamps it to 0..3 and collapses the selection onto that
// line's start.
TEST_F(SRichEditTest, TheCaretIsKeptWithinTheLinesAndItsLine) {
  fEdit->Lines()->SetText("first line\r\nsecond\r\n\r\nlast");
  struct LineCase {
    int set, line, start;
  };
  for (const LineCase& c : {LineCase{-5, 0, 0}, LineCase{0, 0, 0}, LineCase{1, 1, 12}, LineCase{2, 2, 20},
                            LineCase{3, 3, 22}, LineCase{999, 3, 22}}) {
    fEdit->SetSelStart(5);
    fEdit->SetSelLength(3);
    fEdit->SetCaretLine(c.set);
    EXPECT_EQ(fEdit->GetCaretLine(), c.line) << c.set;
    EXPECT_EQ(fEdit->SelStart(), c.start) << c.set;
    EXPECT_EQ(fEdit->SelLength(), 0) << c.set;
  }
  struct ColumnCase {
    int line, set, start;
  };
  for (const ColumnCase& c :
       {ColumnCase{1, -5, 12}, ColumnCase{1, 3, 15}, ColumnCase{1, 6, 18}, ColumnCase{1, 7, 18},
        ColumnCase{1, 999, 18}, ColumnCase{2, 5, 20}, ColumnCase{3, 2, 24}, ColumnCase{3, 40, 26}}) {
    fEdit->SetCaretLine(c.line);
    fEdit->SetSelLength(2);
    fEdit->SetCaretColumn(c.set);
    EXPECT_EQ(fEdit->SelStart(), c.start) << c.line << ":" << c.set;
    EXPECT_EQ(fEdit->SelLength(), 0);
    EXPECT_EQ(fEdit->GetCaretLine(), c.line) << "the column never moves to another line";
  }
  // A final break adds no line to go to; an empty text has line 0.
  fEdit->Lines()->SetText("a\r\nb\r\n");
  fEdit->SetCaretLine(999);
  EXPECT_EQ(fEdit->SelStart(), 3);
  fEdit->Lines()->Clear();
  fEdit->SetCaretLine(4);
  fEdit->SetCaretColumn(4);
  EXPECT_EQ(fEdit->SelStart(), 0);
  EXPECT_EQ(fEdit->GetCaretLine(), 0);
}

TEST_F(SRichEditTest, ScrollEventsComeAfterTheViewMoved) {
  fEdit->SetScrollBars(ssBoth);
  std::string text;
  for (int i = 0; i < 60; ++i) {
    text += "line " + std::to_string(i) + (i == 3 ? std::string(200, 'w') : "") + "\r\n";
  }
  fEdit->Lines()->SetText(text);
  Flush();
  std::vector<int> tops;
  std::vector<int> lefts;
  fEdit->OnVScroll = [&](TObject* sender) {
    EXPECT_EQ(sender, fEdit);
    // Read inside the handler, so it records where the view stands at the moment the event fires.
    tops.push_back(FirstVisibleLine());
  };
  fEdit->OnHScroll = [&](TObject*) { lefts.push_back(plat::GetScrollPos(fEdit->Handle(), SB_HORZ)); };

  RECT client = fEdit->ClientRect();
  auto at = [&](int x, int y) { return ScreenPoint(fEdit, x, y); };
  // The down arrow, below the client area's right edge: each press scrolls one line, then the press ends.
  fDisplay->Click(at(client.right + 8, client.bottom - 8));
  ASSERT_FALSE(tops.empty());
  EXPECT_EQ(tops.front(), 1) << "the view had moved when the event came";
  EXPECT_EQ(tops.back(), FirstVisibleLine());
  // Dragging the thumb to the bottom.
  tops.clear();
  fDisplay->Drag(at(client.right + 8, 24), at(client.right + 8, client.bottom - 20));
  ASSERT_GE(tops.size(), 2u);
  EXPECT_GT(tops[tops.size() / 2], 1);
  EXPECT_EQ(tops.back(), FirstVisibleLine());
  EXPECT_GT(FirstVisibleLine(), 30);
  // The right arrow of the horizontal bar.
  fDisplay->Click(at(client.right - 8, client.bottom + 8));
  ASSERT_FALSE(lefts.empty());
  EXPECT_GT(lefts.front(), 0);

  // Keys and the wheel move the view without scroll messages.
  tops.clear();
  lefts.clear();
  fEdit->SetFocus();
  const int before = FirstVisibleLine();
  fDisplay->KeyChord({VK_CONTROL}, VK_HOME);
  fDisplay->Wheel(at(40, 40), -WHEEL_DELTA);
  // The view moved, yet neither handler ran.
  EXPECT_NE(FirstVisibleLine(), before);
  EXPECT_TRUE(tops.empty());
  EXPECT_TRUE(lefts.empty());
}

TEST_F(SRichEditTest, ColourAndBoldOfASelectionReadBackWithTheirUniformity) {
  fEdit->Lines()->SetText("HOST=ftp.example.invalid\r\n; comment");
  fEdit->SetCaretLine(0);
  fEdit->SetSelLength(4);
  fEdit->SelAttributes()->SetColor(clBlue);
  fEdit->SelAttributes()->SetStyle(TFontStyles{fsBold});
  fEdit->SetCaretLine(1);
  fEdit->SetSelLength(9);
  fEdit->SelAttributes()->SetColor(clRed);

  struct Case {
    int start, length;
    TColor color;
    bool bold;
    bool colorUniform, boldUniform;
  };
  for (const Case& c : {Case{0, 4, clBlue, true, true, true}, Case{1, 2, clBlue, true, true, true},
                        Case{2, 4, clBlue, true, false, false}, Case{26, 9, clRed, false, true, true},
                        Case{20, 8, fEdit->Font()->Color(), false, false, true}}) {
    fEdit->SetSelStart(c.start);
    fEdit->SetSelLength(c.length);
    TTextAttributes* a = fEdit->SelAttributes();
    EXPECT_EQ(a->Color(), c.color) << c.start;
    EXPECT_EQ(a->Style().Contains(fsBold), c.bold) << c.start;
    EXPECT_EQ(a->ConsistentAttributes().Contains(caColor), c.colorUniform) << c.start;
    EXPECT_EQ(a->ConsistentAttributes().Contains(caBold), c.boldUniform) << c.start;
  }
}

}  // namespace
