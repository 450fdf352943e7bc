// The frame drawn by the layer: hit tests, caption colours, size limits, caption buttons, moving and
// sizing with the mouse.
#include "tests/window/WindowFixture.h"

namespace wintest {
namespace {

using plat::Message;
using plat::ProcId;

// One probe: a point in window coordinates and the WM_NCHITTEST code expected there.
struct HitCase {
  int x, y;  // window coordinates
  LRESULT code;
};

// A 300 x 200 sizeable window at (100, 100): frame 4, caption 18 (strip rows 4..20, line 21), buttons
// 16 x 14 from row 6: close 278..293, maximise 260..275, minimise 244..259.
TEST_F(WindowTest, HitTestCodesOfEveryFrameZoneAndCaptionButton) {
  HWND h = Frame("Hit tests");
  Show(h);
  // Each corner zone runs 22 pixels along both edges, so (21, 2) is still top-left and (22, 2) is
  // already top, and (299, 178) is bottom-right while (299, 177) is right. The 4-pixel frame makes
  // (296, 100) right and (4, 22) client. Row 21, the line under the strip, still counts as
  // caption. Row 5 is caption because the buttons start at row 6. Points one pixel outside the
  // window give HTNOWHERE.
  const HitCase cases[] = {
      {0, 0, HTTOPLEFT},         {3, 21, HTTOPLEFT},        {21, 2, HTTOPLEFT},     {22, 2, HTTOP},
      {150, 0, HTTOP},           {299, 0, HTTOPRIGHT},      {278, 3, HTTOPRIGHT},   {298, 21, HTTOPRIGHT},
      {0, 100, HTLEFT},          {299, 100, HTRIGHT},       {296, 100, HTRIGHT},    {0, 199, HTBOTTOMLEFT},
      {21, 197, HTBOTTOMLEFT},   {150, 199, HTBOTTOM},      {150, 196, HTBOTTOM},   {299, 199, HTBOTTOMRIGHT},
      {280, 198, HTBOTTOMRIGHT}, {299, 178, HTBOTTOMRIGHT}, {299, 177, HTRIGHT},    {10, 10, HTSYSMENU},
      {150, 10, HTCAPTION},      {150, 21, HTCAPTION},      {285, 12, HTCLOSE},     {278, 6, HTCLOSE},
      {293, 19, HTCLOSE},        {277, 12, HTCAPTION},      {268, 12, HTMAXBUTTON}, {252, 12, HTMINBUTTON},
      {243, 12, HTCAPTION},      {285, 5, HTCAPTION},       {150, 100, HTCLIENT},   {4, 22, HTCLIENT},
      {295, 195, HTCLIENT},      {-1, 50, HTNOWHERE},       {300, 50, HTNOWHERE},
  };
  for (const auto& c : cases) {
    // WM_NCHITTEST takes screen coordinates, so each window-relative probe is converted first.
    POINT p = plat::HeadlessDisplay::WindowPoint(h, c.x, c.y);
    // x goes in the low word and y in the high word, each narrowed to 16 bits as the message packs
    // them.
    EXPECT_EQ(
        plat::SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))),
        c.code)
        << "at (" << c.x << ", " << c.y << ")";
  }
}

// Every kind uses the same 300 x 200 window at (100, 100), so the probes can be compared with the
// sizeable layout in the test above.
TEST_F(WindowTest, HitTestsOfOtherFrameKinds) {
  struct Kind {
    const char* name;
    DWORD style, exStyle;
    HitCase probe;
  };
  // Without WS_THICKFRAME the corner gives HTBORDER rather than a sizing code. With
  // WS_EX_CONTEXTHELP and no minimise or maximise styles, the help button appears at x 268, where
  // the maximise button sits in the sizeable frame.
  const Kind kinds[] = {
      {"dialog frame has no sizing zones", WS_CAPTION | WS_SYSMENU, 0, {0, 0, HTBORDER}},
      {"dialog frame close button", WS_CAPTION | WS_SYSMENU, 0, {286, 11, HTCLOSE}},
      {"help button without minimise and maximise",
       WS_CAPTION | WS_SYSMENU,
       WS_EX_CONTEXTHELP,
       {268, 11, HTHELP}},
      {"tool window: small caption, close only",
       WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
       WS_EX_TOOLWINDOW,
       {287, 10, HTCLOSE}},
      {"tool window has no system-menu icon",
       WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
       WS_EX_TOOLWINDOW,
       {10, 10, HTCAPTION}},
      {"popup with a thin border", WS_POPUP | WS_BORDER, 0, {0, 50, HTBORDER}},
  };
  for (const auto& k : kinds) {
    // Labels any failure with the kind's name, because every iteration checks the same expression.
    SCOPED_TRACE(k.name);
    HWND h = Frame("kind", 100, 100, 300, 200, k.style, k.exStyle);
    Show(h);
    POINT p = plat::HeadlessDisplay::WindowPoint(h, k.probe.x, k.probe.y);
    EXPECT_EQ(
        plat::SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))),
        k.probe.code);
    // Each kind gets a window of its own, and the window is gone before the next one is created.
    plat::DestroyWindow(h);
  }
}

TEST_F(WindowTest, CaptionRepaintsInInactiveColoursOnDeactivation) {
  HWND first = Frame("First", 50, 50, 300, 200);
  Show(first);
  // Row 8 just left of the minimise button: caption colour, never text.
  const int x = 240, y = 8;
  EXPECT_EQ(plat::GetActiveWindow(), first);
  EXPECT_EQ(WindowPixel(first, x, y), Px(plat::GetSysColor(COLOR_ACTIVECAPTION)));
  // The outermost frame pixel is drawn in the highlight colour.
  EXPECT_EQ(WindowPixel(first, 1, 1), Px(plat::GetSysColor(COLOR_BTNHIGHLIGHT)));

  // Collects the wParam of every WM_NCACTIVATE; 0 means the caption is being drawn inactive.
  std::vector<WPARAM> ncActivate;
  // The hook is added after the first window is already active, so only later activation changes
  // are recorded.
  plat::AddWindowProc(first, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == WM_NCACTIVATE) {
      ncActivate.push_back(m.wParam);
    }
    // Passing the message on lets the default processing repaint the caption; without it the
    // colour checks below would fail.
    plat::CallPreviousProc(hwnd, self, m);
  });
  HWND second = Frame("Second", 400, 50, 300, 200);
  Show(second);
  EXPECT_EQ(plat::GetActiveWindow(), second);
  // Exactly one message, a deactivation, is expected while the second window comes up.
  EXPECT_EQ(ncActivate, (std::vector<WPARAM>{0}));
  EXPECT_EQ(WindowPixel(first, x, y), Px(plat::GetSysColor(COLOR_INACTIVECAPTION)));
  EXPECT_EQ(WindowPixel(second, x, y), Px(plat::GetSysColor(COLOR_ACTIVECAPTION)));

  // Clicking the first window's client area brings its active colours back.
  fDisplay->Click(plat::HeadlessDisplay::ClientPoint(first, 20, 20));
  EXPECT_EQ(plat::GetActiveWindow(), first);
  EXPECT_EQ(WindowPixel(first, x, y), Px(plat::GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(WindowPixel(second, x, y), Px(plat::GetSysColor(COLOR_INACTIVECAPTION)));
}

// The previous procedure runs first and the custom paint goes on top; painting before it would be
// painted over.
TEST_F(WindowTest, ProcedureCanPaintTheCaptionAfterDefaultProcessing) {
  HWND h = Frame("Painted", 50, 50, 300, 200);
  const COLORREF green = RGB(0, 160, 0);
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    plat::CallPreviousProc(hwnd, self, m);
    // WM_NCACTIVATE also repaints the caption, so the overlay has to be redrawn after it too.
    if (m.msg == WM_NCPAINT || m.msg == WM_NCACTIVATE) {
      plat::HDC dc = plat::GetWindowDC(hwnd);
      // Window coordinates x 4..99 and rows 4..20 cover only the left part of the caption strip.
      RECT strip{4, 4, 100, 21};
      dc->FillRect(strip, plat::CreateSolidBrush(green));
      plat::ReleaseDC(hwnd, dc);
    }
  });
  Show(h);
  EXPECT_EQ(WindowPixel(h, 50, 10), Px(green));
  // (240, 8) lies outside the green strip, so it keeps the default caption colour.
  EXPECT_EQ(WindowPixel(h, 240, 8), Px(plat::GetSysColor(COLOR_ACTIVECAPTION)));
}

TEST_F(WindowTest, NonClientPaintRegionLeavesOutWhatAProcedurePaintsItself) {
  HWND h = Frame("Region", 50, 50, 300, 200);
  Show(h);
  const COLORREF green = RGB(0, 160, 0);
  // The top 30 rows are filled green, so any pixel the default painting skips stays green.
  plat::HDC dc = plat::GetWindowDC(h);
  dc->FillRect(RECT{0, 0, 300, 30}, plat::CreateSolidBrush(green));
  plat::ReleaseDC(h, dc);
  // The caption strip (screen coordinates) is removed from the region before default processing.
  plat::AddWindowProc(h, [](HWND hwnd, Message& m, ProcId self) {
    // A wParam of 1 asks for the whole frame; the hook replaces it with a region that has the
    // caption strip cut out.
    if (m.msg == WM_NCPAINT && m.wParam == 1) {
      RECT wr;
      plat::GetWindowRect(hwnd, wr);
      plat::Region region(wr);
      // Rows wr.top + 4 up to wr.top + 21 (exclusive) are the strip. Row 21 stays in the region,
      // which is why the line under it is repainted.
      region.Subtract(RECT{wr.left + 4, wr.top + 4, wr.right - 4, wr.top + 21});
      m.wParam = reinterpret_cast<WPARAM>(&region);
      plat::CallPreviousProc(hwnd, self, m);
      // The region is local to this lambda, so the message is given back its original wParam
      // rather than keeping a pointer to it.
      m.wParam = 1;
      return;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  plat::SendMessage(h, WM_NCPAINT, 1, 0);
  // Handles any painting left pending by the send before the pixels are read.
  Pump();
  EXPECT_EQ(WindowPixel(h, 150, 10), Px(green));                             // caption left alone
  EXPECT_EQ(WindowPixel(h, 0, 0), Px(plat::GetSysColor(COLOR_3DLIGHT)));     // frame repainted
  EXPECT_EQ(WindowPixel(h, 150, 21), Px(plat::GetSysColor(COLOR_BTNFACE)));  // line below caption
  // WM_NCPAINT never touches the client area, so row 25 keeps its green.
  EXPECT_EQ(WindowPixel(h, 150, 25), Px(green));                             // client untouched
}

TEST_F(WindowTest, PositionChangingCanCancelAMove) {
  HWND h = Frame("Stay", 100, 100, 300, 200);
  Show(h);
  plat::AddWindowProc(h, [](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == WM_WINDOWPOSCHANGING) {
      // SWP_NOMOVE is set before default processing, which drops the new origin but keeps the new
      // size: 250 x 150 at (100, 100) gives {100, 100, 350, 250}.
      reinterpret_cast<WINDOWPOS*>(m.lParam)->flags |= SWP_NOMOVE;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  plat::MoveWindow(h, 10, 10, 250, 150);
  RECT r;
  plat::GetWindowRect(h, r);
  EXPECT_EQ(r, (RECT{100, 100, 350, 250}));
}

TEST_F(WindowTest, MinMaxInfoLimitsResizing) {
  HWND h = Frame("Limits", 100, 100, 300, 200);
  plat::AddWindowProc(h, [](HWND hwnd, Message& m, ProcId self) {
    // The default processing fills MINMAXINFO first, and the track limits are then overwritten.
    plat::CallPreviousProc(hwnd, self, m);
    if (m.msg == WM_GETMINMAXINFO) {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(m.lParam);
      mmi->ptMinTrackSize = POINT{200, 150};
      mmi->ptMaxTrackSize = POINT{400, 300};
    }
  });
  Show(h);
  struct SizeCase {
    const char* name;
    int cx, cy;
    SIZE expected;
  };
  const SizeCase cases[] = {
      {"too small", 100, 100, {200, 150}},
      {"too large", 500, 500, {400, 300}},
      {"inside the limits", 300, 200, {300, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetWindowPos itself clamps the requested size to the track limits.
    plat::SetWindowPos(h, nullptr, 100, 100, c.cx, c.cy, SWP_NOZORDER);
    RECT r;
    plat::GetWindowRect(h, r);
    EXPECT_EQ((SIZE{r.right - r.left, r.bottom - r.top}), c.expected);
  }

  // Sizing with the mouse: the corner stops at the largest size, the left edge at the smallest width
  // while the right edge stays put.
  plat::SetWindowPos(h, nullptr, 100, 100, 300, 200, SWP_NOZORDER);
  int sizes = 0;
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    sizes += m.msg == WM_SIZE;
    plat::CallPreviousProc(hwnd, self, m);
  });
  // (399, 299) is the window's bottom-right pixel. Dragging it by (300, 400) would make 600 x 600,
  // which is clamped to 400 x 300.
  fDisplay->Drag(POINT{399, 299}, POINT{699, 699});
  RECT r;
  plat::GetWindowRect(h, r);
  EXPECT_EQ(r, (RECT{100, 100, 500, 400}));
  EXPECT_GT(sizes, 0);
  // The window now spans x 100..499, so x 100 is the left edge. Moving that edge 350 right would
  // leave a width of 50, so it stops at the minimum of 200, and the left edge lands at 500 - 200 =
  // 300.
  fDisplay->Drag(POINT{100, 250}, POINT{450, 250});
  plat::GetWindowRect(h, r);
  EXPECT_EQ(r, (RECT{300, 100, 500, 400}));
  RECT client;
  plat::GetClientRect(h, client);
  // The client area is the outer size minus the frame: 200 - 2*4 = 192 wide and 300 - 2*4 - 18 =
  // 274 high.
  EXPECT_EQ(client, (RECT{0, 0, 192, 300 - 8 - 18}));
}

TEST_F(WindowTest, DraggingTheCaptionMovesTheWindow) {
  HWND h = Frame("Move me", 100, 100, 300, 200);
  Show(h);
  std::vector<LPARAM> moves;
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == WM_MOVE) {
      moves.push_back(m.lParam);
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  // (250, 110) is window point (150, 10) on the caption. Dragging by (50, 40) moves the whole
  // window by that amount.
  fDisplay->Drag(POINT{250, 110}, POINT{300, 150});
  RECT r;
  plat::GetWindowRect(h, r);
  EXPECT_EQ(r, (RECT{150, 140, 450, 340}));
  ASSERT_FALSE(moves.empty());
  // WM_MOVE reports the screen position of the client origin: the window origin plus the frame,
  // and plus the caption for y.
  EXPECT_EQ(moves.back(), MAKELPARAM(154, 140 + 4 + 18));
}

TEST_F(WindowTest, CaptionButtonsSendSystemCommandsWhenReleasedOverThem) {
  HWND h = Frame("Buttons", 100, 100, 300, 200);
  Show(h);
  std::vector<WPARAM> commands;
  plat::AddWindowProc(h, [&](HWND hwnd, Message& m, ProcId self) {
    if (m.msg == WM_SYSCOMMAND) {
      // The low four bits of a WM_SYSCOMMAND wParam are masked off before the code is compared
      // with SC_ values.
      commands.push_back(m.wParam & 0xFFF0);
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  POINT maxButton = plat::HeadlessDisplay::WindowPoint(h, 268, 12);
  // Pressed over the button, released away from it: nothing.
  plat::Pixel raised = WindowPixel(h, 261, 7);
  fDisplay->MouseDown(maxButton);
  EXPECT_NE(WindowPixel(h, 261, 7), raised);  // drawn pushed
  // Releasing 100 pixels to the left lands on the caption, so the press is cancelled and the
  // button redraws raised.
  fDisplay->MouseUp(POINT{maxButton.x - 100, maxButton.y});
  EXPECT_EQ(WindowPixel(h, 261, 7), raised);
  EXPECT_TRUE(commands.empty());
  EXPECT_FALSE(plat::IsZoomed(h));

  fDisplay->Click(maxButton);
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MAXIMIZE}));
  EXPECT_TRUE(plat::IsZoomed(h));
  RECT r;
  plat::GetWindowRect(h, r);
  // The 4-pixel frame lies outside each edge: the window is 1032 x 776 outside and 1024 x 768
  // inside the frame.
  EXPECT_EQ(r, (RECT{-4, -4, 1028, 772}));

  // At the maximised width of 1032, the middle button spans x 991..1006, so x 1000 hits it.
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(h, 1000, 12));  // now the restore button
  EXPECT_FALSE(plat::IsZoomed(h));
  plat::GetWindowRect(h, r);
  EXPECT_EQ(r, (RECT{100, 100, 400, 300}));

  // (285, 12) is the close button; clicking it destroys the window.
  fDisplay->Click(plat::HeadlessDisplay::WindowPoint(h, 285, 12));
  EXPECT_FALSE(plat::IsWindow(h));
}

TEST_F(WindowTest, WindowPlacementKeepsTheNormalRectangleAcrossStates) {
  HWND h = Frame("Placement", 100, 100, 300, 200);
  Show(h);
  WINDOWPLACEMENT wp;
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.rcNormalPosition = RECT{50, 60, 450, 360};
  // The given rectangle becomes the normal rectangle even though the window is shown maximised.
  ASSERT_TRUE(plat::SetWindowPlacement(h, wp));
  EXPECT_TRUE(plat::IsZoomed(h));
  WINDOWPLACEMENT got;
  plat::GetWindowPlacement(h, got);
  EXPECT_EQ(got.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(got.rcNormalPosition, (RECT{50, 60, 450, 360}));
  EXPECT_EQ(got.ptMaxPosition.x, -4);
  // Maximised windows have no sizing zones.
  POINT corner = plat::HeadlessDisplay::WindowPoint(h, 0, 0);
  // The corner that gives HTTOPLEFT when the window is normal gives only HTBORDER while it is
  // maximised.
  EXPECT_EQ(plat::SendMessage(h, WM_NCHITTEST, 0,
                              MAKELPARAM(static_cast<WORD>(corner.x), static_cast<WORD>(corner.y))),
            HTBORDER);
  plat::ShowWindow(h, SW_RESTORE);
  RECT r;
  plat::GetWindowRect(h, r);
  // Restoring uses the rectangle stored by SetWindowPlacement, not the window's position before it
  // was maximised.
  EXPECT_EQ(r, (RECT{50, 60, 450, 360}));
  plat::GetWindowPlacement(h, got);
  EXPECT_EQ(got.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(WindowTest, SystemMenuIsPreparedWithInitMenuPopupAndGrayedCommandsAreRefused) {
  HWND h = Frame("Menu", 100, 100, 300, 200);
  Show(h);
  plat::AddWindowProc(h, [](HWND hwnd, Message& m, ProcId self) {
    // Default preparation runs first, so graying done afterwards is not undone by it.
    plat::CallPreviousProc(hwnd, self, m);
    // A nonzero high word of lParam marks the popup as the system menu, so other popups are left
    // as they are.
    if (m.msg == WM_INITMENUPOPUP && HIWORD(static_cast<std::uintptr_t>(m.lParam)) != 0) {
      plat::EnableMenuItem(m.wParam, SC_SIZE, MF_GRAYED);
      plat::EnableMenuItem(m.wParam, SC_MAXIMIZE, MF_GRAYED);
    }
  });
  plat::HMENU menu = plat::InitSystemMenu(h);
  EXPECT_EQ(plat::GetMenuState(menu, SC_SIZE, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(plat::GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND), MF_ENABLED);
  // A grayed SC_MAXIMIZE is refused, while the enabled SC_MINIMIZE below still works.
  plat::SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_FALSE(plat::IsZoomed(h));
  plat::SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(plat::IsIconic(h));
  WINDOWPLACEMENT wp;
  plat::GetWindowPlacement(h, wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  // Minimising keeps the normal rectangle the window had before.
  EXPECT_EQ(wp.rcNormalPosition, (RECT{100, 100, 400, 300}));
}

}  // namespace
}  // namespace wintest
