// Standard scroll bars: the requests presses send, repetition while held, the state's limits, and how
// arrows and thumb are drawn.
#include <algorithm>

#include "tests/window/WindowFixture.h"

namespace wintest {
namespace {

using plat::Message;
using plat::ProcId;

struct Scroll {
  WORD request;
  int pos;  // HIWORD of wParam for the thumb requests, else 0
  bool operator==(const Scroll&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Scroll& s) {
  return out << "{" << s.request << ", " << s.pos << "}";
}

// A 300 x 200 sizeable window at (100, 100) with a vertical bar: client 4..280 x 22..196, the bar at
// x 280..296 with arrows at rows 22..38 and 180..196 and the track between them.
constexpr int kBarX = 288, kBarTop = 22, kBarBottom = 196, kArrow = 16;

class ScrollBarTest : public WindowTest {
 protected:
  HWND BarWindow(DWORD extraStyle = WS_VSCROLL) {
    HWND h = Frame("Scroll", 100, 100, 300, 200, WS_OVERLAPPEDWINDOW | extraStyle);
    plat::AddWindowProc(h, [this](HWND hwnd, Message& m, ProcId self) {
      if (m.msg == WM_VSCROLL) {
        WORD request = LOWORD(m.wParam);
        bool thumb = request == SB_THUMBTRACK || request == SB_THUMBPOSITION;
        fLog.push_back(Scroll{request, thumb ? HIWORD(m.wParam) : 0});
        if (thumb) {
          SCROLLINFO info;
          info.fMask = SIF_TRACKPOS;
          plat::GetScrollInfo(hwnd, SB_VERT, info);
          fTrackPos.push_back(info.nTrackPos);
        }
        if (fFollow && (request == SB_LINEDOWN || request == SB_LINEUP)) {
          int pos = plat::GetScrollPos(hwnd, SB_VERT);
          plat::SetScrollPos(hwnd, SB_VERT, pos + (request == SB_LINEDOWN ? 1 : -1), true);
        }
      }
      plat::CallPreviousProc(hwnd, self, m);
    });
    return h;
  }

  static void SetBar(HWND h, int minPos, int maxPos, UINT page, int pos) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = minPos;
    info.nMax = maxPos;
    info.nPage = page;
    info.nPos = pos;
    plat::SetScrollInfo(h, SB_VERT, info, true);
  }

  // The rows of the thumb along the bar's middle column: its top edge is the light colour and its
  // bottom edge the dark shadow, which the checkered track never has.
  static std::pair<int, int> ThumbRows(HWND h) {
    int top = -1, bottom = -1;
    for (int y = kBarTop + kArrow; y < kBarBottom - kArrow; ++y) {
      plat::Pixel p = WindowPixel(h, kBarX, y);
      if (top < 0 && p == Px(plat::GetSysColor(COLOR_3DLIGHT))) {
        top = y;
      }
      if (p == Px(plat::GetSysColor(COLOR_3DDKSHADOW))) {
        bottom = y;
      }
    }
    return {top, bottom};
  }

  std::vector<Scroll> fLog;
  std::vector<int> fTrackPos;
  bool fFollow = false;
};

TEST_F(ScrollBarTest, PressesOnEachPartSendTheirRequests) {
  HWND h = BarWindow();
  SetBar(h, 0, 99, 10, 50);
  Show(h);
  auto [thumbTop, thumbBottom] = ThumbRows(h);
  ASSERT_GT(thumbTop, kBarTop + kArrow);
  ASSERT_LT(thumbBottom, kBarBottom - kArrow - 1);
  struct Case {
    const char* part;
    int y;  // window row
    WORD request;
  };
  const Case cases[] = {
      {"up arrow", kBarTop + 8, SB_LINEUP},
      {"down arrow", kBarBottom - 8, SB_LINEDOWN},
      {"track above the thumb", thumbTop - 4, SB_PAGEUP},
      {"track below the thumb", thumbBottom + 4, SB_PAGEDOWN},
  };
  for (const Case& c : cases) {
    fLog.clear();
    fDisplay->Click(plat::HeadlessDisplay::WindowPoint(h, kBarX, c.y));
    // The request once or more (it repeats while held, should the machine be slow), then the end.
    ASSERT_GE(fLog.size(), 2u) << c.part;
    EXPECT_EQ(fLog.back(), (Scroll{SB_ENDSCROLL, 0})) << c.part;
    for (std::size_t i = 0; i + 1 < fLog.size(); ++i) {
      EXPECT_EQ(fLog[i], (Scroll{c.request, 0})) << c.part;
    }
    EXPECT_EQ(plat::GetCapture(), nullptr) << c.part;
  }

  // A click on the thumb without moving it sets the position it already has.
  fLog.clear();
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(h, kBarX, (thumbTop + thumbBottom) / 2));
  EXPECT_EQ(fLog, (std::vector<Scroll>{{SB_THUMBPOSITION, 50}, {SB_ENDSCROLL, 0}}));

  // Disabled arrows and a disabled bar take no presses.
  plat::EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP);
  fLog.clear();
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(h, kBarX, kBarTop + 8));
  EXPECT_TRUE(fLog.empty());
  plat::EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH);
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(h, kBarX, thumbBottom + 4));
  EXPECT_TRUE(fLog.empty());
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  HWND h = BarWindow();
  SetBar(h, 0, 99, 10, 50);
  Show(h);
  auto [thumbTop, thumbBottom] = ThumbRows(h);
  POINT grip = plat::HeadlessDisplay::WindowPoint(h, kBarX, (thumbTop + thumbBottom) / 2);

  // Beyond the end of the track: the last position a page of 10 leaves, 99 - 10 + 1.
  fDisplay->Drag(grip, POINT{grip.x, grip.y + 300});
  ASSERT_GE(fLog.size(), 3u);
  EXPECT_EQ(fLog[fLog.size() - 3], (Scroll{SB_THUMBTRACK, 90}));
  EXPECT_EQ(fLog[fLog.size() - 2], (Scroll{SB_THUMBPOSITION, 90}));
  EXPECT_EQ(fLog.back(), (Scroll{SB_ENDSCROLL, 0}));
  for (std::size_t i = 0; i + 3 < fLog.size(); ++i) {
    EXPECT_EQ(fLog[i].request, SB_THUMBTRACK);
  }
  // SIF_TRACKPOS reads the dragged position while the thumb is held.
  EXPECT_EQ(fTrackPos.back(), 90);
  // The window did not take the position: the bar still has its own, and the thumb went back there.
  EXPECT_EQ(plat::GetScrollPos(h, SB_VERT), 50);
  EXPECT_EQ(ThumbRows(h), std::make_pair(thumbTop, thumbBottom));

  // Half the thumb's room upwards is about half the positions.
  fLog.clear();
  int room = (kBarBottom - kArrow) - (kBarTop + kArrow) - (thumbBottom - thumbTop + 1);
  fDisplay->Drag(grip, POINT{grip.x, grip.y - room / 2});
  ASSERT_GE(fLog.size(), 3u);
  EXPECT_EQ(fLog[fLog.size() - 2].request, SB_THUMBPOSITION);
  EXPECT_NEAR(fLog[fLog.size() - 2].pos, 50 - 45, 1);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased) {
  HWND h = BarWindow();
  fFollow = true;
  SetBar(h, 0, 99, 10, 0);
  Show(h);
  POINT down = plat::HeadlessDisplay::WindowPoint(h, kBarX, kBarBottom - 8);
  fDisplay->MouseDown(down);
  auto& loop = plat::MainLoop();
  auto lines = [this] { return std::count(fLog.begin(), fLog.end(), Scroll{SB_LINEDOWN, 0}); };
  EXPECT_EQ(loop.PumpUntil([&] { return lines() >= 5; }, loop.Deadline(20000)), plat::PumpResult::Condition);
  // Moved off the arrow, the press holds but does not repeat; back on it, it repeats again.
  fDisplay->MouseMove(POINT{down.x - 100, down.y});
  long off = lines();
  fDisplay->MouseMove(down);
  EXPECT_EQ(loop.PumpUntil([&] { return lines() >= off + 3; }, loop.Deadline(20000)),
            plat::PumpResult::Condition);
  fDisplay->MouseUp(down);
  EXPECT_EQ(fLog.back(), (Scroll{SB_ENDSCROLL, 0}));
  EXPECT_EQ(plat::GetScrollPos(h, SB_VERT), static_cast<int>(lines()));
  EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, SetScrollInfoKeepsPageAndPositionWithinTheRange) {
  HWND h = BarWindow();
  Show(h);
  struct Case {
    const char* what;
    UINT mask;
    int minPos, maxPos;
    UINT page;
    int pos;
    int wantPage, wantPos;
  };
  const Case cases[] = {
      {"position past the last page", SIF_ALL, 0, 99, 10, 95, 10, 90},
      {"position below the minimum", SIF_ALL, 0, 99, 10, -5, 10, 0},
      {"without a page the maximum itself", SIF_ALL, 0, 99, 0, 150, 0, 99},
      {"negative range", SIF_ALL, -50, 50, 20, 40, 20, 31},
      {"a page larger than the range", SIF_ALL, 0, 9, 50, 5, 10, 0},
      {"only the position, within the last range", SIF_POS, 0, 0, 0, 1000, 10, 0},
  };
  for (const Case& c : cases) {
    SCROLLINFO info;
    info.fMask = c.mask | SIF_DISABLENOSCROLL;
    info.nMin = c.minPos;
    info.nMax = c.maxPos;
    info.nPage = c.page;
    info.nPos = c.pos;
    EXPECT_EQ(plat::SetScrollInfo(h, SB_VERT, info, true), c.wantPos) << c.what;
    SCROLLINFO got;
    got.fMask = SIF_ALL;
    ASSERT_TRUE(plat::GetScrollInfo(h, SB_VERT, got)) << c.what;
    EXPECT_EQ(got.nPage, static_cast<UINT>(c.wantPage)) << c.what;
    EXPECT_EQ(got.nPos, c.wantPos) << c.what;
    EXPECT_EQ(got.nTrackPos, c.wantPos) << c.what;
  }
  EXPECT_EQ(plat::SetScrollPos(h, SB_VERT, 3, true), 0);
  int minPos = 1, maxPos = 1;
  EXPECT_TRUE(plat::GetScrollRange(h, SB_VERT, minPos, maxPos));
  EXPECT_EQ(std::make_pair(minPos, maxPos), std::make_pair(0, 9));
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  EXPECT_FALSE(plat::GetScrollInfo(h, SB_CTL, info));
}

TEST_F(ScrollBarTest, ARangeWithNothingToScrollHidesTheBarUnlessAskedToKeepIt) {
  HWND h = BarWindow();
  Show(h);
  RECT client;
  plat::GetClientRect(h, client);
  const int withBar = client.right;
  auto width = [h] {
    RECT r;
    plat::GetClientRect(h, r);
    return static_cast<int>(r.right);
  };
  SetBar(h, 0, 9, 10, 0);
  EXPECT_FALSE(plat::GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(width(), withBar + 16);
  SetBar(h, 0, 99, 10, 0);
  EXPECT_TRUE(plat::GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(width(), withBar);

  SCROLLINFO keep;
  keep.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  keep.nMax = 9;
  keep.nPage = 10;
  plat::SetScrollInfo(h, SB_VERT, keep, true);
  EXPECT_EQ(width(), withBar);
  Pump();
  // Shown without a thumb and with grey arrows.
  EXPECT_EQ(ThumbRows(h), std::make_pair(-1, -1));
  EXPECT_TRUE(plat::ShowScrollBar(h, SB_VERT, false));
  EXPECT_EQ(width(), withBar + 16);
}

TEST_F(ScrollBarTest, ContentThatNeedsTheBarOnlyWithoutItEndsWithTheBarShown) {
  HWND h = BarWindow(0);
  // Content that is long only while it is wide (as wrapped text is long while it is narrow): it needs
  // the bar exactly while the bar is missing.
  plat::AddWindowProc(h, [](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == WM_SIZE) {
      SCROLLINFO info;
      info.fMask = SIF_RANGE | SIF_PAGE;
      info.nMax = LOWORD(m.lParam) >= 280 ? 199 : 50;  // 292 without the bar, 276 with it
      info.nPage = 100;
      plat::SetScrollInfo(hwnd, SB_VERT, info, true);
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  Show(h);
  int sizes = 0;
  plat::AddWindowProc(h, [&sizes](HWND hwnd, Message& m, ProcId self) {
    sizes += m.msg == WM_SIZE ? 1 : 0;
    plat::CallPreviousProc(hwnd, self, m);
  });
  plat::SetWindowPos(h, nullptr, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(plat::GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
  // The resize, then the narrower client once the bar came.
  EXPECT_EQ(sizes, 2);
  EXPECT_FALSE(plat::GetWindowLongPtr(h, GWL_STYLE) & WS_HSCROLL);
}

// Whether a window rectangle holds a pixel of the colour.
bool Holds(HWND h, const RECT& r, COLORREF colour) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (WindowTest::WindowPixel(h, x, y) == Px(colour)) {
        return true;
      }
    }
  }
  return false;
}

TEST_F(ScrollBarTest, ArrowsAndThumbAreDrawnWhereTheStateSays) {
  HWND h = BarWindow();
  SetBar(h, 0, 99, 10, 0);
  Show(h);
  const RECT up{280, kBarTop, 296, kBarTop + kArrow};
  const RECT down{280, kBarBottom - kArrow, 296, kBarBottom};
  const COLORREF black = plat::GetSysColor(COLOR_BTNTEXT), grey = plat::GetSysColor(COLOR_GRAYTEXT);
  // The glyphs inside the arrow buttons' edges.
  auto glyph = [](const RECT& r) { return RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}; };
  EXPECT_TRUE(Holds(h, glyph(up), black));
  EXPECT_TRUE(Holds(h, glyph(down), black));
  const plat::Pixel raised = WindowPixel(h, down.left + 1, down.top + 1);
  EXPECT_EQ(raised, WindowPixel(h, up.left + 1, up.top + 1));

  // The thumb follows the position: against the up arrow at the start, against the down arrow at the
  // end, in between on the way.
  auto [top0, bottom0] = ThumbRows(h);
  EXPECT_EQ(top0, kBarTop + kArrow);
  plat::SetScrollPos(h, SB_VERT, 90, true);
  auto [topEnd, bottomEnd] = ThumbRows(h);
  EXPECT_EQ(bottomEnd, kBarBottom - kArrow - 1);
  EXPECT_EQ(bottomEnd - topEnd, bottom0 - top0);
  plat::SetScrollPos(h, SB_VERT, 45, true);
  auto [topMid, bottomMid] = ThumbRows(h);
  EXPECT_NEAR(topMid - top0, (topEnd - top0) / 2, 1);
  // Between arrows and thumb lies the checkered track.
  int y = top0 + 4;
  EXPECT_NE(WindowPixel(h, kBarX, y), WindowPixel(h, kBarX + 1, y));
  EXPECT_EQ(WindowPixel(h, kBarX, y), WindowPixel(h, kBarX + 1, y + 1));

  // A held arrow is drawn pushed; a disabled one grey.
  POINT onDown = plat::HeadlessDisplay::WindowPoint(h, kBarX, kBarBottom - 8);
  fDisplay->MouseDown(onDown);
  EXPECT_NE(WindowPixel(h, down.left + 1, down.top + 1), raised);
  fDisplay->MouseUp(onDown);
  EXPECT_EQ(WindowPixel(h, down.left + 1, down.top + 1), raised);
  plat::EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP);
  EXPECT_FALSE(Holds(h, glyph(up), black));
  EXPECT_TRUE(Holds(h, glyph(up), grey));
  EXPECT_TRUE(Holds(h, glyph(down), black));
}

}  // namespace
}  // namespace wintest
