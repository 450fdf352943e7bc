// Memo scroll bars on the headless backend: the styles ScrollBars asks for, clicks and drags on the
// bars scrolling the text, and the vertical bar following appended lines, the wheel and resizing.
#include <gtest/gtest.h>

#include <string>

#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/StdControls.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

class MemoScrollTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBounds(0, 0, 400, 300);
  }

  TMemo* NewMemo(TScrollStyle bars, int lines, int height = 120) {
    auto* memo = new TMemo(fForm);
    memo->SetParent(fForm);
    memo->SetBounds(10, 10, 200, height);
    memo->SetScrollBars(bars);
    fForm->Show();
    for (int i = 0; i < lines; ++i) {
      memo->Lines()->Add("line " + std::to_string(i));
    }
    Flush();
    // Counts the requests the memo's window gets.
    TWndMethod old = memo->WindowProc;
    memo->WindowProc = [this, old](TMessage& m) {
      if (m.msg == WM_VSCROLL || m.msg == WM_HSCROLL) {
        WORD request = LOWORD(m.wParam);
        if (request != SB_ENDSCROLL && request != SB_THUMBTRACK) {
          ++fRequests[m.msg == WM_VSCROLL][request];
        }
      }
      old(m);
    };
    return memo;
  }

  static SCROLLINFO Info(TMemo* memo, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    plat::GetScrollInfo(memo->Handle(), bar, info);
    return info;
  }

  static int FirstLine(TMemo* memo) {
    return static_cast<int>(plat::SendMessage(memo->Handle(), plat::EM_GETFIRSTVISIBLELINE, 0, 0));
  }

  static int LineCount(TMemo* memo) {
    return static_cast<int>(plat::SendMessage(memo->Handle(), plat::EM_GETLINECOUNT, 0, 0));
  }

  // The vertical bar of a memo, in screen coordinates.
  static RECT VerticalBar(TMemo* memo) {
    RECT client;
    plat::GetClientRect(memo->Handle(), client);
    POINT origin{0, 0};
    plat::ClientToScreen(memo->Handle(), origin);
    return RECT{origin.x + client.right, origin.y, origin.x + client.right + 16, origin.y + client.bottom};
  }

  static RECT HorizontalBar(TMemo* memo) {
    RECT client;
    plat::GetClientRect(memo->Handle(), client);
    POINT origin{0, 0};
    plat::ClientToScreen(memo->Handle(), origin);
    return RECT{origin.x, origin.y + client.bottom, origin.x + client.right, origin.y + client.bottom + 16};
  }

  // Where the thumb of a bar lies along it (screen coordinates, first and last pixel): its top or left
  // edge is the light colour, its bottom or right edge the dark shadow, which the checkered track never
  // has. (-1, -1) without a thumb.
  std::pair<int, int> ThumbSpan(const RECT& bar, bool vertical) const {
    HWND top = fForm->Handle();
    RECT form;
    plat::GetWindowRect(top, form);
    int first = -1, last = -1;
    int from = (vertical ? bar.top : bar.left) + 16;
    int to = (vertical ? bar.bottom : bar.right) - 16;
    for (int a = from; a < to; ++a) {
      int x = vertical ? (bar.left + bar.right) / 2 : a;
      int y = vertical ? a : (bar.top + bar.bottom) / 2;
      plat::Pixel p = PixelAt(top, x - form.left, y - form.top);
      if (first < 0 && p == plat::ToPixel(plat::GetSysColor(COLOR_3DLIGHT))) {
        first = a;
      }
      if (p == plat::ToPixel(plat::GetSysColor(COLOR_3DDKSHADOW))) {
        last = a;
      }
    }
    return {first, last};
  }

  std::pair<int, int> ThumbRows(TMemo* memo) const { return ThumbSpan(VerticalBar(memo), true); }

  TForm* fForm = nullptr;
  int fRequests[2][9] = {};  // [vertical][request]
};

// A line far wider than the memo, scrolled into its middle, shows exactly what a memo holding only the
// part from the first character shown shows: painting draws what is in view, nothing of it is lost or
// shifted however much of the line lies outside.
TEST_F(MemoScrollTest, ALongLineScrolledShowsWhatItsVisiblePartAloneShows) {
  std::string line;
  while (line.size() < 20000) {
    line += "abcdefghij KLMNOPQRST 0123456789 ";
  }
  TMemo* memos[2] = {NewMemo(ssHorizontal, 0, 60), NewMemo(ssHorizontal, 0, 60)};
  memos[1]->SetTop(100);
  constexpr int kSteps = 5000;
  for (TMemo* memo : memos) {
    memo->Font()->SetName("Courier New");  // every character one step of the bar wide
    memo->Lines()->Add(memo == memos[0] ? line : line.substr(kSteps));
    memo->SetSelStart(0);
  }
  Flush();
  for (int i = 0; i < kSteps; ++i) {
    plat::SendMessage(memos[0]->Handle(), WM_HSCROLL, SB_LINERIGHT, 0);
  }
  Flush();
  ASSERT_EQ(Info(memos[0], SB_HORZ).nPos, kSteps * memos[0]->Font()->Handle()->Metrics().tmAveCharWidth);
  RECT client;
  plat::GetClientRect(memos[0]->Handle(), client);
  RECT form;
  plat::GetWindowRect(fForm->Handle(), form);
  // The pixel at (x, y) of a memo's client area.
  const auto at = [&](TMemo* memo, int x, int y) {
    const POINT p = ScreenPoint(memo, x, y);
    return PixelAt(fForm->Handle(), p.x - form.left, p.y - form.top);
  };
  int differing = 0;
  int inked = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      differing += at(memos[0], x, y) != at(memos[1], x, y) ? 1 : 0;
      inked += at(memos[0], x, y) != at(memos[0], 0, 0) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 100);  // the line shows
}

TEST_F(MemoScrollTest, ScrollBarsGiveTheBarsAndHorizontalOnesStopTheWrapping) {
  struct Case {
    TScrollStyle bars;
    bool vertical, horizontal;
  };
  const Case cases[] = {
      {ssNone, false, false}, {ssVertical, true, false}, {ssHorizontal, false, true}, {ssBoth, true, true}};
  const std::string wide(120, 'w');
  for (const Case& c : cases) {
    TMemo* memo = NewMemo(c.bars, 0);
    memo->Lines()->Add(wide + " " + wide);
    for (int i = 0; i < 30; ++i) {
      memo->Lines()->Add("short");
    }
    auto style = static_cast<DWORD>(plat::GetWindowLongPtr(memo->Handle(), GWL_STYLE));
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.bars;
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << c.bars;
    RECT client;
    plat::GetClientRect(memo->Handle(), client);
    EXPECT_EQ(client.right, 200 - 4 - (c.vertical ? 16 : 0)) << c.bars;
    EXPECT_EQ(client.bottom, 120 - 4 - (c.horizontal ? 16 : 0)) << c.bars;
    // Wrapped, the wide line takes several lines; with a horizontal bar one.
    EXPECT_EQ(LineCount(memo) > 32, !c.horizontal) << c.bars;

    memo->SetSelStart(0);
    Flush();
    if (c.vertical) {
      RECT bar = VerticalBar(memo);
      fDisplay->Click(POINT{bar.left + 8, bar.bottom - 8});
      EXPECT_EQ(FirstLine(memo), fRequests[1][SB_LINEDOWN]) << c.bars;
      EXPECT_GT(FirstLine(memo), 0) << c.bars;
      EXPECT_EQ(Info(memo, SB_VERT).nPos, FirstLine(memo)) << c.bars;
    }
    if (c.horizontal) {
      SCROLLINFO before = Info(memo, SB_HORZ);
      EXPECT_EQ(before.nPos, 0) << c.bars;
      EXPECT_GT(before.nMax + 1, static_cast<int>(before.nPage)) << c.bars;
      RECT bar = HorizontalBar(memo);
      fDisplay->Click(POINT{bar.right - 8, bar.top + 8});
      EXPECT_GT(fRequests[0][SB_LINERIGHT], 0) << c.bars;
      EXPECT_GT(Info(memo, SB_HORZ).nPos, 0) << c.bars;
      // Dragging the thumb to the far right shows the end of the wide line.
      SCROLLINFO now = Info(memo, SB_HORZ);
      auto [left, right] = ThumbSpan(bar, false);
      ASSERT_GT(right, left) << c.bars;
      fDisplay->Drag(POINT{(left + right) / 2, bar.top + 8}, POINT{bar.right + 100, bar.top + 8});
      EXPECT_EQ(Info(memo, SB_HORZ).nPos, now.nMax - static_cast<int>(now.nPage) + 1) << c.bars;
    }
    memo->Free();
    fRequests[0][SB_LINERIGHT] = fRequests[1][SB_LINEDOWN] = 0;
  }
}

TEST_F(MemoScrollTest, AHundredLinesScrollByTheBarAndTheBarFollowsTheText) {
  TMemo* memo = NewMemo(ssVertical, 100);
  // The lines end with a line break, so an empty line follows the hundredth.
  ASSERT_EQ(LineCount(memo), 101);
  SCROLLINFO info = Info(memo, SB_VERT);
  const int visible = static_cast<int>(info.nPage);
  ASSERT_GT(visible, 3);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 100);
  // Appending moved the caret to the end and the view with it.
  EXPECT_EQ(info.nPos, 101 - visible);
  EXPECT_EQ(FirstLine(memo), 101 - visible);

  memo->SetSelStart(0);
  Flush();
  EXPECT_EQ(Info(memo, SB_VERT).nPos, 0);
  auto [thumbTop, thumbBottom] = ThumbRows(memo);
  RECT bar = VerticalBar(memo);
  EXPECT_EQ(thumbTop, bar.top + 16);

  // Arrow clicks, then a page below the thumb.
  for (int i = 0; i < 3; ++i) {
    fDisplay->Click(POINT{bar.left + 8, bar.bottom - 8});
  }
  int lines = fRequests[1][SB_LINEDOWN];
  EXPECT_GE(lines, 3);
  EXPECT_EQ(FirstLine(memo), lines);
  fDisplay->Click(POINT{bar.left + 8, bar.bottom - 20});
  int pages = fRequests[1][SB_PAGEDOWN];
  EXPECT_EQ(FirstLine(memo), lines + pages * visible);
  EXPECT_EQ(Info(memo, SB_VERT).nPos, FirstLine(memo));
  EXPECT_GT(ThumbRows(memo).first, thumbTop);
  fDisplay->Click(POINT{bar.left + 8, bar.top + 8});
  EXPECT_EQ(FirstLine(memo), lines + pages * visible - fRequests[1][SB_LINEUP]);

  // The thumb dragged to the top shows the first line.
  auto [top, bottom] = ThumbRows(memo);
  fDisplay->Drag(POINT{bar.left + 8, (top + bottom) / 2}, POINT{bar.left + 8, bar.top - 50});
  EXPECT_EQ(FirstLine(memo), 0);
  EXPECT_EQ(Info(memo, SB_VERT).nPos, 0);

  // The wheel: three lines a notch, and the bar goes along.
  fDisplay->Wheel(ScreenPoint(memo, 20, 20), -WHEEL_DELTA);
  EXPECT_EQ(FirstLine(memo), 3);
  EXPECT_EQ(Info(memo, SB_VERT).nPos, 3);

  // Lines appended with the caret at the end: the view and the thumb go to the end.
  memo->SetSelStart(static_cast<int>(memo->Text().size()));
  for (int i = 0; i < 20; ++i) {
    memo->Lines()->Add("appended " + std::to_string(i));
  }
  Flush();
  info = Info(memo, SB_VERT);
  EXPECT_EQ(info.nMax, 120);
  EXPECT_EQ(info.nPos, 121 - visible);
  EXPECT_EQ(FirstLine(memo), 121 - visible);
  EXPECT_EQ(ThumbRows(memo).second, bar.bottom - 16 - 1);

  // Taller, more lines fit: the page grows and the position stays within the range.
  memo->SetBounds(10, 10, 200, 250);
  Flush();
  info = Info(memo, SB_VERT);
  EXPECT_GT(static_cast<int>(info.nPage), visible);
  EXPECT_EQ(info.nPos, 121 - static_cast<int>(info.nPage));
  EXPECT_EQ(FirstLine(memo), info.nPos);
}

TEST_F(MemoScrollTest, AMemoWhoseLinesFitShowsItsBarWithoutAThumb) {
  TMemo* memo = NewMemo(ssVertical, 2);
  auto style = static_cast<DWORD>(plat::GetWindowLongPtr(memo->Handle(), GWL_STYLE));
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_EQ(ThumbRows(memo), std::make_pair(-1, -1));
  RECT bar = VerticalBar(memo);
  fDisplay->Click(POINT{bar.left + 8, bar.bottom - 8});
  EXPECT_EQ(fRequests[1][SB_LINEDOWN], 0);
  EXPECT_EQ(FirstLine(memo), 0);
}

}  // namespace
