// The rich edit's keyboard and mouse on the headless backend: caret moves with and without Shift and
// Ctrl, editing keys, the clipboard and undo shortcuts, pages, clicks, drags and double clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "tests/stdctrls/RichEditFixture.h"

namespace {

using richedittest::RichEditWindowTest;

// "alpha beta" CR LF "gamma delta" CR LF "x": lines start at 0, 12 and 25; the text is 26 bytes.
const char* const kThreeLines = "alpha beta\r\ngamma delta\r\nx";

// Fixture whose default format is a 13-pixel fixed font, so a column and line number map to a
// pixel by simple multiplication.
class RichEditInputTest : public RichEditWindowTest {
 protected:
  // The font measured here must match the one UseFixedFont sets (same face, 13 pixels), or At's
  // points drift off their columns. Focus goes to the edit so that simulated keys reach it.
  void SetUp() override {
    RichEditWindowTest::SetUp();
    UseFixedFont(13);
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfFaceName = "Courier New";
    const plat::HFONT font = plat::CreateFontIndirect(lf);
    fCharWidth = font->Advance(U'a');
    fLineHeight = font->Metrics().tmAscent + font->Metrics().tmDescent;
    plat::SetFocus(fEdit);
  }

  void Keys(const std::vector<UINT>& modifiers, UINT vk) const { fDisplay->KeyChord(modifiers, vk); }

  // The screen point over column col of line (counted from the first line shown).
  POINT At(int line, int col) const {
    // The 1 skips the text area's left margin; the quarter width places the point inside the
    // column's own character, before its midpoint, so a click lands before it. With a width of 8,
    // column 2 gives x = 1 + 16 + 2 = 19.
    return fDisplay->ClientPoint(fEdit, 1 + col * fCharWidth + fCharWidth / 4,
                                 line * fLineHeight + fLineHeight / 2);
  }

  // Every line ends with CR LF, so n lines make n + 1 lines in the control, the last one empty.
  std::string Lines(int n) const {
    std::string text;
    for (int i = 0; i < n; ++i) {
      text += "line " + std::to_string(i) + "\r\n";
    }
    return text;
  }

  int fCharWidth = 0;
  int fLineHeight = 0;
};

// Offsets follow kThreeLines: line starts at 0, 12 and 25. Ctrl+Right stops at a word's start (6),
// then at the line's end (10), then at the next line's start (12). Down from 17, column 5, lands
// at 26 because the last line holds only one character.
TEST_F(RichEditInputTest, CaretKeysMoveAndShiftSelects) {
  struct Case {
    LONG from, to;
    std::vector<UINT> modifiers;
    UINT key;
    LONG min, max;
  };
  const std::vector<UINT> none, shift{VK_SHIFT}, ctrl{VK_CONTROL}, both{VK_CONTROL, VK_SHIFT};
  const Case cases[] = {
      {0, 0, none, VK_RIGHT, 1, 1},     {0, 0, shift, VK_RIGHT, 0, 1},    {0, 0, ctrl, VK_RIGHT, 6, 6},
      {6, 6, ctrl, VK_RIGHT, 10, 10},   {10, 10, ctrl, VK_RIGHT, 12, 12}, {0, 0, both, VK_RIGHT, 0, 6},
      {12, 12, ctrl, VK_LEFT, 10, 10},  {10, 10, ctrl, VK_LEFT, 6, 6},    {8, 8, ctrl, VK_LEFT, 6, 6},
      {8, 8, both, VK_LEFT, 6, 8},      {12, 12, none, VK_LEFT, 10, 10},  {15, 15, none, VK_HOME, 12, 12},
      {15, 15, shift, VK_HOME, 12, 15}, {12, 12, none, VK_END, 23, 23},   {15, 15, shift, VK_END, 15, 23},
      {15, 15, ctrl, VK_HOME, 0, 0},    {3, 3, ctrl, VK_END, 26, 26},     {3, 3, both, VK_END, 3, 26},
      {3, 3, none, VK_DOWN, 15, 15},    {3, 3, shift, VK_DOWN, 3, 15},    {15, 15, none, VK_UP, 3, 3},
      {17, 17, none, VK_DOWN, 26, 26},  {2, 5, none, VK_LEFT, 2, 2},      {2, 5, none, VK_RIGHT, 5, 5},
      {0, 0, none, VK_UP, 0, 0},
  };
  SetText(kThreeLines);
  for (const Case& c : cases) {
    Select(c.from, c.to);
    Keys(c.modifiers, c.key);
    const plat::CHARRANGE sel = Selection();
    // The modifier count stands in for the modifiers in the failure message.
    EXPECT_EQ(sel.cpMin, c.min) << c.from << " key " << c.key << " with " << c.modifiers.size();
    EXPECT_EQ(sel.cpMax, c.max) << c.from << " key " << c.key << " with " << c.modifiers.size();
  }
  // Up and down keep the column across a shorter line.
  Select(20, 20);
  Keys(none, VK_DOWN);
  EXPECT_EQ(Selection().cpMax, 26);
  Keys(none, VK_UP);
  EXPECT_EQ(Selection().cpMax, 20);
  // Only SetText changed the text; no caret move or selection may raise EN_CHANGE.
  EXPECT_EQ(Changes(), 1);
}

TEST_F(RichEditInputTest, EditingKeysAndShortcuts) {
  struct Case {
    const char* what;
    LONG from, to;
    std::vector<UINT> modifiers;
    UINT key;
    std::string text;
    LONG caret;
  };
  const std::vector<UINT> none, shift{VK_SHIFT}, ctrl{VK_CONTROL};
  // Enter over the selected blank replaces it with CR LF, so the caret ends at 5 + 2 = 7. Ctrl+B
  // must not insert its control character.
  const Case cases[] = {
      {"Backspace joins lines", 12, 12, none, VK_BACK, "alpha betagamma delta\r\nx", 10},
      {"Delete joins lines", 10, 10, none, VK_DELETE, "alpha betagamma delta\r\nx", 10},
      {"Backspace at the start", 0, 0, none, VK_BACK, kThreeLines, 0},
      {"Delete at the end", 26, 26, none, VK_DELETE, kThreeLines, 26},
      {"Delete a selection", 2, 14, none, VK_DELETE, "almma delta\r\nx", 2},
      {"Enter breaks the line", 5, 6, none, VK_RETURN, "alpha\r\nbeta\r\ngamma delta\r\nx", 7},
      {"Ctrl+X cuts", 0, 6, ctrl, 'X', "beta\r\ngamma delta\r\nx", 0},
      {"Shift+Delete cuts", 0, 6, shift, VK_DELETE, "beta\r\ngamma delta\r\nx", 0},
      {"Ctrl+B types nothing", 3, 3, ctrl, 'B', kThreeLines, 3},
  };
  for (const Case& c : cases) {
    SetText(kThreeLines);
    Select(c.from, c.to);
    Keys(c.modifiers, c.key);
    EXPECT_EQ(Text(), c.text) << c.what;
    EXPECT_EQ(Selection().cpMax, c.caret) << c.what;
  }

  // Copy and paste by both sets of keys; Ctrl+V's control character is not typed.
  SetText(kThreeLines);
  Keys({VK_CONTROL}, 'A');
  EXPECT_EQ(Selection().cpMax, 26);
  Select(0, 5);
  Keys({VK_CONTROL}, 'C');
  Select(26, 26);
  Keys({VK_CONTROL}, 'V');
  EXPECT_EQ(Text(), std::string(kThreeLines) + "alpha");
  // Offsets 6 to 10 are "beta"; Ctrl+Insert copies it and Shift+Insert pastes it at the start.
  Select(6, 10);
  Keys({VK_CONTROL}, VK_INSERT);
  Select(0, 0);
  Keys({VK_SHIFT}, VK_INSERT);
  EXPECT_EQ(Text(), std::string("beta") + kThreeLines + "alpha");
  // Undo and redo by keys.
  Keys({VK_CONTROL}, 'Z');
  EXPECT_EQ(Text(), std::string(kThreeLines) + "alpha");
  Keys({VK_CONTROL}, 'Y');
  EXPECT_EQ(Text(), std::string("beta") + kThreeLines + "alpha");
}

// The caret counts bytes: 5 for "Host=", 2 for CR LF, 5 for the multi-byte characters and 1 for
// the tab make 13. Undo once empties everything, since the whole run of typing is a single step.
TEST_F(RichEditInputTest, TypedTextGoesInAtTheCaret) {
  SetText("");
  fDisplay->TypeText("Host=");
  fDisplay->KeyPress(VK_RETURN);
  fDisplay->TypeText("\xC3\xA7\xE2\x82\xAC");
  fDisplay->KeyPress(VK_TAB);
  EXPECT_EQ(Text(), "Host=\r\n\xC3\xA7\xE2\x82\xAC\t");
  EXPECT_EQ(Selection().cpMax, 13);
  // Typing is one undo step per run of keys.
  Keys({VK_CONTROL}, 'Z');
  EXPECT_EQ(Text(), "");
}

// The page size comes from the vertical bar's nPage after Flush, so the test follows whatever the
// client height allows.
TEST_F(RichEditInputTest, PageKeysMoveViewAndCaretByAPage) {
  SetText(Lines(100));
  Flush();
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  plat::GetScrollInfo(fEdit, SB_VERT, info);
  const int page = static_cast<int>(info.nPage);
  ASSERT_GT(page, 3);
  const auto caretLine = [this] {
    return static_cast<int>(Send(plat::EM_LINEFROMCHAR, static_cast<WPARAM>(Selection().cpMax)));
  };
  fDisplay->KeyPress(VK_NEXT);
  EXPECT_EQ(FirstVisibleLine(), page);
  EXPECT_EQ(caretLine(), page);
  Keys({VK_SHIFT}, VK_NEXT);
  EXPECT_EQ(FirstVisibleLine(), 2 * page);
  // Shift+Page Down keeps the anchor where the caret was before it, at the start of line page.
  EXPECT_EQ(Selection().cpMin, Send(plat::EM_LINEINDEX, static_cast<WPARAM>(page)));
  EXPECT_EQ(caretLine(), 2 * page);
  fDisplay->KeyPress(VK_PRIOR);
  EXPECT_EQ(FirstVisibleLine(), page);
  EXPECT_EQ(caretLine(), page);
  EXPECT_EQ(Selection().cpMin, Selection().cpMax);
  // Ctrl+End shows the end, Ctrl+Home the start.
  Keys({VK_CONTROL}, VK_END);
  // Lines(100) leaves 101 lines, so the last full page begins at 101 - page.
  EXPECT_EQ(FirstVisibleLine(), 101 - page);
  Keys({VK_CONTROL}, VK_HOME);
  EXPECT_EQ(FirstVisibleLine(), 0);
}

TEST_F(RichEditInputTest, ClicksDragsAndDoubleClicksSelect) {
  SetText(kThreeLines);
  Flush();
  fDisplay->Click(At(1, 2));
  EXPECT_EQ(Selection().cpMin, 14);
  EXPECT_EQ(Selection().cpMax, 14);
  fDisplay->KeyDown(VK_SHIFT);
  // Shift with a click extends from the old caret; the range comes back ordered, 3 to 14.
  fDisplay->Click(At(0, 3));
  fDisplay->KeyUp(VK_SHIFT);
  EXPECT_EQ(Selection().cpMin, 3);
  EXPECT_EQ(Selection().cpMax, 14);
  fDisplay->Drag(At(0, 0), At(1, 5));
  EXPECT_EQ(Selection().cpMin, 0);
  EXPECT_EQ(Selection().cpMax, 17);
  // Past a line's end the click lands at its end.
  fDisplay->Click(At(2, 30));
  EXPECT_EQ(Selection().cpMax, 26);

  struct Case {
    int line, col;
    LONG min, max;
  };
  // A double click selects the word under the point: "beta" 6..10, "alpha" 0..5, "delta" 18..23.
  // On the blank at column 5 it selects only the blank, 5..6.
  const Case words[] = {{0, 7, 6, 10}, {0, 1, 0, 5}, {1, 9, 18, 23}, {0, 5, 5, 6}};
  for (const Case& c : words) {
    fDisplay->DoubleClick(At(c.line, c.col));
    EXPECT_EQ(Selection().cpMin, c.min) << c.line << ":" << c.col;
    EXPECT_EQ(Selection().cpMax, c.max) << c.line << ":" << c.col;
  }
}

// Dragging below the client area auto-scrolls the view while extending the selection from offset
// 0.
TEST_F(RichEditInputTest, DraggingPastTheBottomScrollsAndSelects) {
  SetText(Lines(100));
  Flush();
  RECT client;
  plat::GetClientRect(fEdit, client);
  const POINT below = fDisplay->ClientPoint(fEdit, 20, client.bottom + 30);
  fDisplay->Drag(At(0, 0), below);
  EXPECT_GT(FirstVisibleLine(), 0);
  // Whole lines that fit in the client height, counted from the first visible line, give the last
  // line fully shown; the caret must lie on it.
  const int lastShown = FirstVisibleLine() + client.bottom / fLineHeight - 1;
  EXPECT_EQ(Selection().cpMin, 0);
  EXPECT_EQ(Send(plat::EM_LINEFROMCHAR, static_cast<WPARAM>(Selection().cpMax)), lastShown);
}

}  // namespace
