// The "RichEdit20A" window class driven by its messages on the headless backend: positions with CR LF,
// UTF-8 and other bytes; formats through insertions and EM_GETCHARFORMAT's mask; EN_CHANGE; WM_SETREDRAW;
// undo and redo; the clipboard; scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Colors.h"
#include "tests/stdctrls/RichEditFixture.h"

namespace {

using richedittest::RichEditWindowTest;

TEST_F(RichEditWindowTest, PositionsCountBytesAndLineBreaksAsTwo) {
  // "ab" CR LF, c-cedilla (2 bytes) "d" CR LF, 0x93 (not UTF-8) "x" CR LF.
  SetText(
      "ab\r\n\xC3\xA7"
      "d\n\x93x\r");
  EXPECT_EQ(Text(),
            "ab\r\n\xC3\xA7"
            "d\r\n\x93x\r\n");  // LF and lone CR became CR LF
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), 13);
  EXPECT_EQ(Send(plat::EM_GETLINECOUNT), 4);
  struct Line {
    LRESULT index, length;
  };
  const Line lines[] = {{0, 2}, {4, 3}, {9, 2}, {13, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Send(plat::EM_LINEINDEX, static_cast<WPARAM>(i)), lines[i].index) << i;
    EXPECT_EQ(Send(plat::EM_LINELENGTH, static_cast<WPARAM>(lines[i].index)), lines[i].length) << i;
    for (LRESULT pos = lines[i].index; pos <= lines[i].index + lines[i].length; ++pos) {
      EXPECT_EQ(Send(plat::EM_LINEFROMCHAR, static_cast<WPARAM>(pos)), i) << pos;
    }
  }
  EXPECT_EQ(Send(plat::EM_LINEINDEX, 4), -1);

  // Selection ends move to the start of the character they fall in.
  struct Case {
    LONG from, to, anchor, caret;
  };
  const Case cases[] = {{3, 3, 2, 2},   {1, 3, 1, 2},   {5, 5, 4, 4},  {5, 12, 4, 11},
                        {9, 10, 9, 10}, {0, -1, 0, 13}, {7, 99, 7, 13}};
  for (const Case& c : cases) {
    Select(c.from, c.to);
    plat::CHARRANGE sel = Selection();
    EXPECT_EQ(sel.cpMin, c.anchor) << c.from << ".." << c.to;
    EXPECT_EQ(sel.cpMax, c.caret) << c.from << ".." << c.to;
  }

  // The arrows step over whole characters.
  plat::SetFocus(fEdit);
  Select(0, 0);
  std::vector<LONG> stops;
  for (int i = 0; i < 9; ++i) {
    fDisplay->KeyPress(VK_RIGHT);
    stops.push_back(Selection().cpMax);
  }
  EXPECT_EQ(stops, (std::vector<LONG>{1, 2, 4, 6, 7, 9, 10, 11, 13}));
  fDisplay->KeyPress(VK_LEFT);
  fDisplay->KeyPress(VK_LEFT);
  EXPECT_EQ(Selection().cpMax, 10);
}

TEST_F(RichEditWindowTest, TextsLongerThanTheSystemLimitAreKeptWhole) {
  const std::string line(100, 'x');
  std::string text;
  for (int i = 0; i < 500; ++i) {
    text += line + "\r\n";
  }
  SetText(text);
  SelectEnd();
  Replace("tail");
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), static_cast<LRESULT>(text.size() + 4));
  // A limit set cuts what comes in, on a character boundary, and says so.
  Send(plat::EM_EXLIMITTEXT, 0, static_cast<LPARAM>(text.size() + 6));
  SelectEnd();
  Replace("\xC3\xA7\xC3\xA7");
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), static_cast<LRESULT>(text.size() + 6));
  EXPECT_EQ(std::count(fNotes.begin(), fNotes.end(), plat::EN_MAXTEXT), 1);
}

// Which bytes are blue and bold: 'B' for both, '.' for neither, '?' otherwise.
std::string BlueBoldMap(const RichEditWindowTest& t, LONG length,
                        const std::function<void(LONG, LONG)>& select,
                        const std::function<plat::CHARFORMATA()>& format) {
  std::string out;
  for (LONG i = 0; i < length; ++i) {
    select(i, i + 1);
    const plat::CHARFORMATA cf = format();
    const bool blue = !(cf.dwEffects & plat::CFE_AUTOCOLOR) && cf.crTextColor == RGB(0, 0, 255);
    const bool bold = (cf.dwEffects & plat::CFE_BOLD) != 0;
    out += blue && bold ? 'B' : (!blue && !bold ? '.' : '?');
  }
  (void)t;
  return out;
}

TEST_F(RichEditWindowTest, TypedTextTakesTheFormatOfTheCharacterBeforeIt) {
  struct Case {
    const char* what;
    LONG at;
    std::string expected;
  };
  // "one blue two" with "blue" blue and bold; "X" typed at each place.
  const Case cases[] = {{"at the start", 0, ".....BBBB...."},
                        {"before the span", 4, ".....BBBB...."},
                        {"inside the span", 6, "....BBBBB...."},
                        {"right after the span", 8, "....BBBBB...."},
                        {"after the blank after it", 9, "....BBBB....."}};
  for (const Case& c : cases) {
    SetText("one blue two");
    Select(4, 8);
    Colour(RGB(0, 0, 255), true);
    Select(c.at, c.at);
    plat::SendMessage(fEdit, WM_CHAR, 'X', 0);
    EXPECT_EQ(BlueBoldMap(
                  *this, 13, [this](LONG a, LONG b) { Select(a, b); }, [this] { return Format(); }),
              c.expected)
        << c.what;
  }
  // A format set on an empty selection goes to the text typed next, until the caret moves.
  SetText("plain");
  Select(5, 5);
  Colour(RGB(0, 0, 255), true);
  plat::SendMessage(fEdit, WM_CHAR, '!', 0);
  Select(0, 0);
  Colour(RGB(0, 0, 255), true);
  Select(1, 1);
  plat::SendMessage(fEdit, WM_CHAR, '?', 0);
  EXPECT_EQ(Text(), "p?lain!");
  EXPECT_EQ(BlueBoldMap(
                *this, 7, [this](LONG a, LONG b) { Select(a, b); }, [this] { return Format(); }),
            "......B");
}

TEST_F(RichEditWindowTest, GetCharFormatMasksTheAttributesThatVary) {
  SetText("abcdef");
  Select(2, 4);
  Colour(RGB(255, 0, 0), false);
  plat::CHARFORMATA italic;
  italic.dwMask = plat::CFM_ITALIC;
  italic.dwEffects = plat::CFE_ITALIC;
  Select(3, 6);
  Send(plat::EM_SETCHARFORMAT, plat::SCF_SELECTION, reinterpret_cast<LPARAM>(&italic));
  struct Case {
    LONG from, to;
    DWORD varying;
  };
  const Case cases[] = {{0, 2, 0},
                        {0, 3, plat::CFM_COLOR},
                        {2, 4, plat::CFM_ITALIC},
                        {0, 6, plat::CFM_COLOR | plat::CFM_ITALIC},
                        {4, 6, 0}};
  for (const Case& c : cases) {
    Select(c.from, c.to);
    const plat::CHARFORMATA cf = Format();
    EXPECT_EQ(cf.dwMask, plat::CFM_ALL & ~c.varying) << c.from << ".." << c.to;
    EXPECT_EQ(static_cast<DWORD>(
                  Send(plat::EM_GETCHARFORMAT, plat::SCF_SELECTION, reinterpret_cast<LPARAM>(&italic))),
              cf.dwMask);
  }
  // The default format starts as the default font; its size is in twips.
  const plat::CHARFORMATA def = Format(plat::SCF_DEFAULT);
  EXPECT_STREQ(def.szFaceName, "MS Sans Serif");
  EXPECT_EQ(def.yHeight, 11 * 15);
  EXPECT_TRUE(def.dwEffects & plat::CFE_AUTOCOLOR);
}

// The same change of format asked again gives the same result, and text in the default format changed
// after the default itself changed takes on the new default's attributes, not the old one's.
TEST_F(RichEditWindowTest, AChangeOfFormatFollowsTheDefaultFormatAsItIsNow) {
  SetText("abc def ghi jkl");
  const auto check = [&](LONG from, LONG to, LONG twips, bool bold, const char* what) {
    Select(from, to);
    const plat::CHARFORMATA cf = Format();
    EXPECT_EQ(cf.dwMask & (plat::CFM_COLOR | plat::CFM_SIZE | plat::CFM_BOLD),
              plat::CFM_COLOR | plat::CFM_SIZE | plat::CFM_BOLD)
        << what;
    EXPECT_EQ(cf.crTextColor, RGB(0, 0, 255)) << what;
    EXPECT_EQ(cf.yHeight, twips) << what;
    EXPECT_EQ((cf.dwEffects & plat::CFE_BOLD) != 0, bold) << what;
  };
  Select(0, 3);
  Colour(RGB(0, 0, 255), true);
  Select(4, 7);
  Colour(RGB(0, 0, 255), true);
  check(0, 3, 11 * 15, true, "a change");
  check(4, 7, 11 * 15, true, "the same change again");
  plat::CHARFORMATA larger;
  larger.dwMask = plat::CFM_SIZE;
  larger.yHeight = 20 * 15;
  Send(plat::EM_SETCHARFORMAT, plat::SCF_DEFAULT, reinterpret_cast<LPARAM>(&larger));
  Select(8, 11);
  Colour(RGB(0, 0, 255), true);
  check(8, 11, 20 * 15, true, "after the default changed");
  check(4, 7, 11 * 15, true, "what was changed before keeps its size");
  Select(12, 15);
  Colour(RGB(0, 0, 255), false);
  check(12, 15, 20 * 15, false, "another change");
}

TEST_F(RichEditWindowTest, EnChangeComesOncePerTextChangeAndNeverOtherwise) {
  struct Step {
    const char* what;
    std::function<void()> act;
    int changes;
  };
  const Step steps[] = {
      {"WM_SETTEXT", [this] { SetText("alpha beta"); }, 1},
      {"EM_REPLACESEL", [this] { Replace(" gamma"); }, 1},
      {"typing", [this] { plat::SendMessage(fEdit, WM_CHAR, 'x', 0); }, 1},
      {"Backspace", [this] { plat::SendMessage(fEdit, WM_CHAR, '\b', 0); }, 1},
      {"selecting", [this] { Select(0, 5); }, 0},
      {"formatting", [this] { Colour(RGB(0, 0, 255), true); }, 0},
      {"the default format", [this] { UseFixedFont(); }, 0},
      {"copying", [this] { Send(WM_COPY); }, 0},
      {"scrolling",
       [this] {
         Send(plat::EM_LINESCROLL, 0, 1);
         Send(WM_VSCROLL, SB_LINEDOWN);
       },
       0},
      {"cutting", [this] { Send(WM_CUT); }, 1},
      {"pasting", [this] { Send(WM_PASTE); }, 1},
      {"undoing", [this] { Send(plat::EM_UNDO); }, 1},
      {"redoing", [this] { Send(plat::EM_REDO); }, 1},
      {"clearing a selection",
       [this] {
         Select(0, 3);
         Send(WM_CLEAR);
       },
       1},
      {"clearing nothing", [this] { Send(WM_CLEAR); }, 0},
      {"replacing nothing by nothing", [this] { Replace(""); }, 0},
      {"a control character", [this] { plat::SendMessage(fEdit, WM_CHAR, 2, 0); }, 0},
  };
  for (const Step& step : steps) {
    const int before = Changes();
    step.act();
    EXPECT_EQ(Changes() - before, step.changes) << step.what;
  }
  Send(plat::EM_SETEVENTMASK, 0, static_cast<LPARAM>(plat::ENM_NONE));
  SetText("quiet");
  EXPECT_EQ(Send(plat::EM_GETEVENTMASK), 0);
  EXPECT_EQ(Changes(), 9);
}

TEST_F(RichEditWindowTest, RedrawOffStopsPaintingAndOnRepaintsOnce) {
  int paints = 0;
  plat::AddWindowProc(fEdit, [&paints](HWND hwnd, plat::Message& m, plat::ProcId self) {
    paints += m.msg == WM_PAINT ? 1 : 0;
    plat::CallPreviousProc(hwnd, self, m);
  });
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
  }
  SetText(text);
  Flush();
  SCROLLINFO before;
  before.fMask = SIF_ALL;
  plat::GetScrollInfo(fEdit, SB_VERT, before);
  paints = 0;

  Send(WM_SETREDRAW, 0);
  for (int i = 0; i < 50; ++i) {
    const LONG start = static_cast<LONG>(Send(plat::EM_LINEINDEX, static_cast<WPARAM>(i)));
    Select(start, start + 4);
    Colour(RGB(0, 0, 255), true);
    Send(WM_SETREDRAW, 0);
    Select(start, start);
  }
  SelectEnd();
  Replace("more\r\nlines\r\n");
  Flush();
  EXPECT_EQ(paints, 0);
  // Neither the bars nor the view followed the caret to the end.
  SCROLLINFO during;
  during.fMask = SIF_ALL;
  plat::GetScrollInfo(fEdit, SB_VERT, during);
  EXPECT_EQ(during.nMax, before.nMax);
  EXPECT_EQ(FirstVisibleLine(), 0);

  for (int i = 0; i < 20; ++i) {
    Send(WM_SETREDRAW, 1);
    Send(WM_SETREDRAW, 0);
  }
  Send(WM_SETREDRAW, 1);
  Send(WM_SETREDRAW, 1);
  Flush();
  EXPECT_EQ(paints, 1);
  plat::GetScrollInfo(fEdit, SB_VERT, during);
  EXPECT_EQ(during.nMax, before.nMax + 2);
  EXPECT_EQ(FirstVisibleLine(), 0);
}

TEST_F(RichEditWindowTest, UndoAndRedoRestoreTextWithItsFormats) {
  SetText("GET file");
  Select(0, 3);
  Colour(RGB(0, 0, 255), true);
  Select(8, 8);
  // Typing, recoloured after each key as the workbench does, is one step; the colouring is none.
  for (char c : std::string(" now")) {
    plat::SendMessage(fEdit, WM_CHAR, static_cast<WPARAM>(c), 0);
    const plat::CHARRANGE caret = Selection();
    Select(0, 3);
    Colour(RGB(0, 0, 255), true);
    Select(3, caret.cpMax);
    Colour(RGB(0, 0, 0), false);
    Select(caret.cpMin, caret.cpMax);
  }
  EXPECT_EQ(Text(), "GET file now");
  // Deleting the blue keyword is the next step.
  Select(0, 4);
  Send(WM_CLEAR);
  EXPECT_EQ(Text(), "file now");
  ASSERT_TRUE(Send(plat::EM_CANUNDO));
  EXPECT_FALSE(Send(plat::EM_CANREDO));

  EXPECT_EQ(Send(plat::EM_UNDO), 1);
  EXPECT_EQ(Text(), "GET file now");
  Select(0, 3);
  EXPECT_EQ(Format().crTextColor, RGB(0, 0, 255));
  EXPECT_TRUE(Format().dwEffects & plat::CFE_BOLD);
  EXPECT_EQ(Send(plat::EM_UNDO), 1);
  EXPECT_EQ(Text(), "GET file");
  EXPECT_EQ(Selection().cpMin, 8);
  EXPECT_EQ(Send(plat::EM_UNDO), 0);  // setting the text left nothing before
  EXPECT_EQ(Send(plat::EM_REDO), 1);
  EXPECT_EQ(Text(), "GET file now");
  EXPECT_EQ(Send(plat::EM_REDO), 1);
  EXPECT_EQ(Text(), "file now");

  // A change that cannot be undone, and setting the text, empty both stacks.
  Send(plat::EM_UNDO);
  ASSERT_TRUE(Send(plat::EM_CANREDO));
  Replace("!", false);
  EXPECT_FALSE(Send(plat::EM_CANUNDO));
  EXPECT_FALSE(Send(plat::EM_CANREDO));
  Replace("?");
  SetText("new");
  EXPECT_FALSE(Send(plat::EM_CANUNDO));

  // WM_UNDO undoes as EM_UNDO does; EM_EMPTYUNDOBUFFER forgets both stacks and keeps the text.
  Select(3, 3);
  Replace("a");
  Replace("b");
  EXPECT_EQ(Send(WM_UNDO), 1);
  EXPECT_EQ(Text(), "newa");
  ASSERT_TRUE(Send(plat::EM_CANUNDO));
  ASSERT_TRUE(Send(plat::EM_CANREDO));
  Send(plat::EM_EMPTYUNDOBUFFER);
  EXPECT_FALSE(Send(plat::EM_CANUNDO));
  EXPECT_FALSE(Send(plat::EM_CANREDO));
  EXPECT_EQ(Send(plat::EM_UNDO), 0);
  EXPECT_EQ(Text(), "newa");
  SetText("new");

  // The stack keeps the newest steps only.
  for (int i = 0; i < 120; ++i) {
    Select(0, 0);
    Replace("x");
  }
  int undone = 0;
  while (Send(plat::EM_UNDO) != 0) {
    ++undone;
  }
  EXPECT_EQ(undone, static_cast<int>(plat::kRichEditUndoLimit));
  EXPECT_EQ(Text(), std::string(20, 'x') + "new");
}

TEST_F(RichEditWindowTest, ClipboardCarriesLfOutsideAndTakesAnyLineEndIn) {
  SetText("first\r\nsecond\r\nthird");
  Select(2, 12);
  Send(WM_COPY);
  EXPECT_EQ(plat::GetClipboardText(), std::optional<std::string>("rst\nsecon"));
  SelectEnd();
  Send(WM_PASTE);
  EXPECT_EQ(Text(), "first\r\nsecond\r\nthirdrst\r\nsecon");

  plat::SetClipboardText("a\rb\nc\r\nd");
  SetText("");
  Send(WM_PASTE);
  EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd");
  Select(0, 4);
  Send(WM_CUT);
  EXPECT_EQ(plat::GetClipboardText(), std::optional<std::string>("a\nb"));
  EXPECT_EQ(Text(), "\r\nc\r\nd");
  Send(WM_PASTE);
  EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd");

  // Read-only: copying works, nothing changes the text.
  Send(plat::EM_SETREADONLY, 1);
  const std::string before = Text();
  Select(0, 3);
  Send(WM_CUT);
  Send(WM_PASTE);
  Send(WM_CLEAR);
  plat::SendMessage(fEdit, WM_CHAR, 'x', 0);
  EXPECT_EQ(Text(), before);
}

TEST_F(RichEditWindowTest, ScrollMessagesMoveTheFirstVisibleLine) {
  std::string text;
  for (int i = 0; i < 100; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
  }
  SetText(text);
  Flush();
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  plat::GetScrollInfo(fEdit, SB_VERT, info);
  const int page = static_cast<int>(info.nPage);
  EXPECT_EQ(info.nMax, 100);
  ASSERT_GT(page, 5);
  struct Case {
    const char* what;
    std::function<void()> act;
    int first;
  };
  const Case cases[] = {
      {"line down", [this] { Send(WM_VSCROLL, SB_LINEDOWN); }, 1},
      {"page down", [this] { Send(WM_VSCROLL, SB_PAGEDOWN); }, 1 + page},
      {"EM_LINESCROLL", [this] { Send(plat::EM_LINESCROLL, 0, 10); }, 11 + page},
      {"wheel a notch up",
       [this] {
         plat::SetFocus(fEdit);
         fDisplay->Wheel(fDisplay->ClientPoint(fEdit, 50, 50), WHEEL_DELTA);
       },
       8 + page},
      {"bottom", [this] { Send(WM_VSCROLL, SB_BOTTOM); }, 101 - page},
      {"top", [this] { Send(WM_VSCROLL, SB_TOP); }, 0},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(FirstVisibleLine(), c.first) << c.what;
    plat::GetScrollInfo(fEdit, SB_VERT, info);
    EXPECT_EQ(info.nPos, c.first) << c.what;
  }
  EXPECT_EQ(Changes(), 1);
}

TEST_F(RichEditWindowTest, GetLineCopiesOneLineIntoTheCallersBuffer) {
  SetText("first\r\nsecond line\r\n");
  struct Case {
    WPARAM line;
    WORD room;
    std::string expected;
  };
  const Case cases[] = {{0, 64, "first"}, {1, 64, "second line"}, {1, 6, "second"}, {2, 64, ""}, {9, 64, ""}};
  for (const Case& c : cases) {
    std::string buffer(64, '#');
    std::memcpy(buffer.data(), &c.room, sizeof c.room);
    const LRESULT n = Send(plat::EM_GETLINE, c.line, reinterpret_cast<LPARAM>(buffer.data()));
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(n)), c.expected) << c.line;
  }
}

TEST_F(RichEditWindowTest, AWideLineScrollsSidewaysByPixels) {
  UseFixedFont(13);
  SetText(std::string(200, 'w') + "\r\nshort");
  Flush();
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  plat::GetScrollInfo(fEdit, SB_HORZ, info);
  RECT client;
  plat::GetClientRect(fEdit, client);
  EXPECT_EQ(static_cast<int>(info.nPage), client.right - 2);
  EXPECT_GT(info.nMax + 1, 200 * 7);  // every w is several pixels wide
  EXPECT_EQ(info.nPos, 0);
  Send(WM_HSCROLL, SB_LINERIGHT);
  plat::GetScrollInfo(fEdit, SB_HORZ, info);
  EXPECT_GT(info.nPos, 0);
  // The caret at the end of the wide line is brought into view, at the start back again.
  plat::SetFocus(fEdit);
  Select(0, 0);
  fDisplay->KeyPress(VK_END);
  plat::GetScrollInfo(fEdit, SB_HORZ, info);
  EXPECT_EQ(info.nPos, info.nMax - static_cast<int>(info.nPage) + 1);
  POINT caret;
  plat::GetCaretPos(caret);
  EXPECT_GE(caret.x, 0);
  EXPECT_LT(caret.x, client.right);
  fDisplay->KeyPress(VK_HOME);
  plat::GetScrollInfo(fEdit, SB_HORZ, info);
  EXPECT_EQ(info.nPos, 0);
}

// A line's measured width (the horizontal range) and the caret's place at its end agree, whatever the
// line holds: tabs, characters of several bytes, runs of other sizes and styles. With the caret at the end of
// the widest line scrolled into view, the caret stands at the right edge of the text area exactly when the
// two agree.
TEST_F(RichEditWindowTest, ALinesWidthAndTheCaretAtItsEndAgree) {
  UseFixedFont(13);
  plat::SetFocus(fEdit);
  struct Case {
    const char* what;
    std::string line;
    LONG from, to;  // a part made bold and larger (none when equal)
  };
  const std::string wide(150, 'w');
  const Case cases[] = {
      {"plain", wide, 0, 0},
      {"tabs", "\tx\t\tyy\t" + wide + "\tz", 0, 0},
      {"several bytes", wide + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xFF\xC3", 0, 0},
      {"runs", "\tab" + wide + "cd\tef", 2, 60},
      {"a run of characters of several bytes", wide + "\xE2\x82\xAC\xE2\x82\xAC!", 153, 156},
      {"runs to the end", wide + "\tend", 100, 156},
  };
  for (const Case& c : cases) {
    SetText(c.line + "\r\nshort");
    if (c.from < c.to) {
      plat::CHARFORMATA cf;
      cf.dwMask = plat::CFM_BOLD | plat::CFM_SIZE;
      cf.dwEffects = plat::CFE_BOLD;
      cf.yHeight = 20 * 15;
      Select(c.from, c.to);
      Send(plat::EM_SETCHARFORMAT, plat::SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    }
    const auto end = static_cast<LONG>(c.line.size());
    Select(end, end);
    RECT client;
    plat::GetClientRect(fEdit, client);
    POINT caret;
    plat::GetCaretPos(caret);
    EXPECT_EQ(caret.x, client.right - 2) << c.what;  // the text area's width, past a margin of 1
  }
}

// The horizontal range fits the widest line as the text now is, also after the widest line narrowed,
// split, joined or went, and through undo and redo: the next widest takes its place.
TEST_F(RichEditWindowTest, HorizontalRangeFollowsTheWidestLineThroughEdits) {
  UseFixedFont(13);
  SetText(std::string(100, 'w'));
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  plat::GetScrollInfo(fEdit, SB_HORZ, info);
  const int charWidth = info.nMax / 100;
  ASSERT_EQ(info.nMax, 100 * charWidth);
  const auto expectedMax = [&] {
    std::size_t longest = 0;
    const std::string text = Text();
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t nl = std::min(text.find("\r\n", start), text.size());
      longest = std::max(longest, nl - start);
      start = nl + 2;
    }
    return std::max(static_cast<int>(info.nPage) - 1, static_cast<int>(longest) * charWidth);
  };
  const std::string lines[] = {std::string(60, 'a'), std::string(90, 'b'), std::string(40, 'c'),
                               std::string(90, 'd'), std::string(120, 'e')};
  SetText(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n" + lines[4]);
  const LONG eLine = 60 + 2 + 90 + 2 + 40 + 2 + 90 + 2;
  struct Step {
    const char* what;
    std::function<void()> edit;
  };
  const Step steps[] = {
      {"the widest line narrows", [&] { Select(eLine + 30, eLine + 120), Replace(""); }},
      {"a line of the widest width goes", [&] { Select(62, 62 + 92), Replace(""); }},
      {"the widest line splits", [&] { Select(62 + 42 + 45, 62 + 42 + 45), Replace("\r\n"); }},
      {"its halves join", [&] { Select(62 + 42 + 45, 62 + 42 + 47), Replace(""); }},
      {"undo splits again", [&] { Send(plat::EM_UNDO); }},
      {"redo joins", [&] { Send(plat::EM_REDO); }},
      {"undo to the start",
       [&] {
         while (Send(plat::EM_UNDO) != 0) {
         }
       }},
      {"one short line", [&] { SetText("x"); }},
  };
  for (const Step& step : steps) {
    step.edit();
    plat::GetScrollInfo(fEdit, SB_HORZ, info);
    EXPECT_EQ(info.nMax, expectedMax()) << step.what;
  }
  EXPECT_EQ(info.nMax, static_cast<int>(info.nPage) - 1);
}

// A change of colour alone keeps every line's width; one that changes the size with it, or after it,
// measures the line again.
TEST_F(RichEditWindowTest, HorizontalRangeFollowsFormatChangesWithColourOrWithout) {
  UseFixedFont(13);
  SetText(std::string(100, 'w') + "\r\nshort");
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  plat::GetScrollInfo(fEdit, SB_HORZ, info);
  const int plain = info.nMax;
  const auto format = [&](DWORD mask, int pixels) {
    plat::CHARFORMATA cf;
    cf.dwMask = mask;
    cf.crTextColor = RGB(0, 0, 255);
    cf.yHeight = pixels * 15;
    Select(10, 60);
    Send(plat::EM_SETCHARFORMAT, plat::SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    plat::GetScrollInfo(fEdit, SB_HORZ, info);
    return info.nMax;
  };
  EXPECT_EQ(format(plat::CFM_COLOR, 0), plain);
  const int wide = format(plat::CFM_SIZE, 26);
  EXPECT_GT(wide, plain);
  EXPECT_EQ(format(plat::CFM_COLOR, 0), wide);
  EXPECT_EQ(format(plat::CFM_COLOR | plat::CFM_SIZE, 13), plain);
  Select(20, 20);
  Send(plat::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("www"));  // typed in the coloured part: wider
  plat::GetScrollInfo(fEdit, SB_HORZ, info);
  EXPECT_GT(info.nMax, plain);
}

TEST_F(RichEditWindowTest, ALineOfMixedSizesHasOneBaselineAndItsTallestHeight) {
  UseFixedFont(13);
  SetText("Hh\r\n");
  Select(1, 2);
  plat::CHARFORMATA big;
  big.dwMask = plat::CFM_SIZE;
  big.yHeight = 26 * 15;
  Send(plat::EM_SETCHARFORMAT, plat::SCF_SELECTION, reinterpret_cast<LPARAM>(&big));
  Select(0, 0);
  Flush();
  POINT origin{0, 0};
  plat::ClientToScreen(fEdit, origin);
  RECT frame;
  plat::GetWindowRect(fFrame, frame);
  // The lowest row with ink under each letter: neither has a descender, so both sit on one baseline.
  const auto lowestInk = [&](int x0, int x1) {
    int lowest = -1;
    for (int y = 0; y < 60; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (PixelAt(fFrame, origin.x - frame.left + x, origin.y - frame.top + y) ==
            plat::ToPixel(RGB(0, 0, 0))) {
          lowest = y;
        }
      }
    }
    return lowest;
  };
  const int small = lowestInk(1, 8);
  const int tall = lowestInk(9, 30);
  EXPECT_GT(small, 5);
  EXPECT_EQ(small, tall);
  // The first line is as high as its big letter: a point below the small letter's cell still hits it.
  fDisplay->Click(fDisplay->ClientPoint(fEdit, 3, small + 4));
  EXPECT_EQ(Send(plat::EM_LINEFROMCHAR, static_cast<WPARAM>(Selection().cpMax)), 0);
}

}  // namespace
