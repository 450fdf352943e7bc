// Painting: update regions, erasing, clipping of children and siblings, WM_SETREDRAW, procedures that
// never validate.
#include "tests/window/WindowFixture.h"

namespace wintest {
namespace {

using plat::Message;
using plat::ProcId;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Paints its whole client area in one colour and records each WM_PAINT's rectangle and erase flag.
struct Painter {
  std::vector<RECT> rects;
  std::vector<bool> erased;
  int erases = 0;
};

void PaintWith(HWND hwnd, COLORREF color, Painter& p) {
  plat::AddWindowProc(hwnd, [color, &p](HWND h, Message& m, ProcId self) {
    if (m.msg == WM_ERASEBKGND) {
      ++p.erases;
    }
    if (m.msg != WM_PAINT) {
      plat::CallPreviousProc(h, self, m);
      return;
    }
    plat::PAINTSTRUCT ps;
    plat::HDC dc = plat::BeginPaint(h, ps);
    p.rects.push_back(ps.rcPaint);
    RECT client;
    plat::GetClientRect(h, client);
    dc->FillRect(client, plat::CreateSolidBrush(color));
    plat::EndPaint(h, ps);
  });
}

TEST_F(WindowTest, UpdateRegionsDecideWhatIsPaintedAndErased) {
  HWND top = Frame("Paint", 100, 100, 300, 200);
  Painter p;
  PaintWith(top, kRed, p);
  Show(top);
  ASSERT_EQ(p.rects.size(), 1u);
  EXPECT_EQ(p.rects[0], (RECT{0, 0, 292, 174}));
  EXPECT_EQ(p.erases, 1);
  EXPECT_EQ(ClientPixel(top, 0, 0), Px(kRed));

  RECT a{10, 10, 20, 20}, b{30, 15, 40, 25};
  plat::InvalidateRect(top, &a, false);
  plat::InvalidateRect(top, &b, false);
  RECT pending;
  EXPECT_TRUE(plat::GetUpdateRect(top, &pending, false));
  EXPECT_EQ(pending, (RECT{10, 10, 40, 25}));
  Pump();
  ASSERT_EQ(p.rects.size(), 2u);  // both areas in one WM_PAINT
  EXPECT_EQ(p.rects[1], (RECT{10, 10, 40, 25}));
  EXPECT_EQ(p.erases, 1);  // nothing asked for erasing
  EXPECT_FALSE(plat::GetUpdateRect(top, &pending, false));

  plat::ValidateRect(top, nullptr);
  plat::InvalidateRect(top, &a, true);
  plat::ValidateRect(top, &a);
  Pump();
  EXPECT_EQ(p.rects.size(), 2u);
}

TEST_F(WindowTest, ChildrenAreClippedOutOfTheirParentAndSiblingsAboveOutOfThoseBelow) {
  HWND top = Frame("Clip", 100, 100, 300, 200);
  Painter parent, lower, upper;
  PaintWith(top, kRed, parent);
  HWND below = Child(top, 10, 10, 100, 50);
  HWND above = Child(top, 60, 30, 100, 50);
  PaintWith(below, kBlue, lower);
  PaintWith(above, RGB(0, 255, 0), upper);
  Show(top);
  EXPECT_EQ(ClientPixel(top, 5, 5), Px(kRed));
  EXPECT_EQ(ClientPixel(top, 20, 20), Px(kBlue));
  EXPECT_EQ(ClientPixel(top, 70, 40), Px(RGB(0, 255, 0)));  // the upper sibling wins where they overlap

  // The parent repaints everything: its children keep their pixels.
  plat::InvalidateRect(top, nullptr, true);
  Pump();
  EXPECT_EQ(ClientPixel(top, 20, 20), Px(kBlue));
  EXPECT_EQ(ClientPixel(top, 70, 40), Px(RGB(0, 255, 0)));

  // Hiding the upper child uncovers the parent and the lower child, which paint again.
  size_t lowerBefore = lower.rects.size();
  plat::ShowWindow(above, SW_HIDE);
  Pump();
  EXPECT_EQ(ClientPixel(top, 70, 40), Px(kBlue));
  EXPECT_EQ(ClientPixel(top, 150, 70), Px(kRed));
  EXPECT_GT(lower.rects.size(), lowerBefore);
}

TEST_F(WindowTest, SetRedrawOffHoldsPaintingBack) {
  HWND top = Frame("Redraw", 100, 100, 300, 200);
  Painter p;
  PaintWith(top, kRed, p);
  Show(top);
  size_t before = p.rects.size();
  plat::SendMessage(top, WM_SETREDRAW, 0, 0);
  plat::InvalidateRect(top, nullptr, true);
  Pump();
  EXPECT_EQ(p.rects.size(), before);
  plat::SendMessage(top, WM_SETREDRAW, 1, 0);
  plat::InvalidateRect(top, nullptr, true);
  Pump();
  EXPECT_EQ(p.rects.size(), before + 1);
}

TEST_F(WindowTest, ProcedureThatNeverValidatesIsAskedOnce) {
  HWND top = Frame("Lazy", 100, 100, 300, 200);
  int paints = 0;
  plat::AddWindowProc(top, [&](HWND h, Message& m, ProcId self) {
    if (m.msg == WM_PAINT) {
      ++paints;  // neither BeginPaint nor default processing
      return;
    }
    plat::CallPreviousProc(h, self, m);
  });
  Show(top);
  Pump();
  EXPECT_EQ(paints, 1);
}

// A control that resizes or invalidates itself while it paints (an autosized picture taking its
// bitmap's size) is painted again with what it invalidated, not left blank.
TEST_F(WindowTest, WhatIsInvalidatedWhilePaintingIsPaintedNext) {
  struct Case {
    const char* name;
    bool validates;  // BeginPaint and EndPaint before invalidating, or no validation at all
  };
  for (const Case& c : {Case{"validated first", true}, Case{"never validated", false}}) {
    SCOPED_TRACE(c.name);
    HWND top = Frame("Grows", 100, 100, 300, 200);
    int paints = 0;
    plat::AddWindowProc(top, [&](HWND h, Message& m, ProcId self) {
      if (m.msg != WM_PAINT) {
        plat::CallPreviousProc(h, self, m);
        return;
      }
      if (c.validates) {
        plat::PAINTSTRUCT ps;
        plat::BeginPaint(h, ps);
        plat::EndPaint(h, ps);
      }
      if (++paints == 1) {
        RECT grown{0, 0, 120, 80};
        plat::InvalidateRect(h, &grown, true);
      }
    });
    Show(top);
    Pump();
    EXPECT_EQ(paints, 2);
    plat::DestroyWindow(top);
  }
}

TEST_F(WindowTest, ClassBackgroundErasesAndFramePaintsOnlyOutsideTheClient) {
  HWND top = Frame("Background", 100, 100, 300, 200);
  HWND white = Child(top, 0, 0, 50, 50);
  Show(top);
  EXPECT_EQ(ClientPixel(top, 100, 100), Px(plat::GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ClientPixel(white, 10, 10), Px(plat::GetSysColor(COLOR_WINDOW)));
  // Client area begins below the caption line and inside the frame.
  EXPECT_EQ(WindowPixel(top, 150, 21), Px(plat::GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(WindowPixel(top, 299, 100), Px(plat::GetSysColor(COLOR_3DDKSHADOW)));
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(WindowTest, ScreenDeviceContextDrawsWhereNoWindowIsTouched) {
  HWND top = Frame("Screen", 100, 100, 300, 200);
  Show(top);
  plat::Pixel before = WindowPixel(top, 150, 100);
  plat::HDC screen = plat::GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetDeviceCaps(HORZRES), 1024);
  screen->FillRect(RECT{0, 0, 1024, 768}, plat::CreateSolidBrush(RGB(255, 0, 255)));
  EXPECT_EQ(plat::ReleaseDC(nullptr, screen), 1);
  Pump();
  EXPECT_EQ(WindowPixel(top, 150, 100), before);
}

}  // namespace
}  // namespace wintest
