// The non-client area drawn by the layer: frame thickness per style, the client rectangle
// (WM_NCCALCSIZE), hit tests (WM_NCHITTEST), the classic frame, caption and caption buttons
// (WM_NCPAINT, WM_NCACTIVATE), caption-button presses, moving and sizing with the mouse, and the
// system commands.
#include <algorithm>

#include "platform/window/WindowState.h"

namespace plat {
namespace wl {

// Picks one border width by precedence: a thick (sizing) frame first, then a dialog frame, then a
// thin border; the client or static edge is kept apart and added on top of it. With the metrics at
// the end of this file, WS_OVERLAPPEDWINDOW plus WS_EX_CLIENTEDGE gives border 4, sizing true,
// edge 2 and caption 18.
FrameInfo GetFrameInfo(DWORD style, DWORD exStyle) {
  FrameInfo f;
  bool child = (style & WS_CHILD) != 0;
  if (style & WS_THICKFRAME) {
    f.border = GetSystemMetrics(SM_CXFRAME);
    f.sizing = true;
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    f.border = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    f.border = GetSystemMetrics(SM_CXBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    f.edge = GetSystemMetrics(SM_CXEDGE);
  } else if (exStyle & WS_EX_STATICEDGE) {
    f.edge = GetSystemMetrics(SM_CXBORDER);
  }
  f.tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  // WS_CAPTION is two bits (WS_BORDER | WS_DLGFRAME), so both must be set; a window with only
  // WS_DLGFRAME gets a dialog border but no caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.caption = GetSystemMetrics(f.tool ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  (void)child;
  return f;
}

// Removes border plus edge on every side, then caption, menu bar and scroll bars from r, keeping
// r's origin. The menu bar is measured inside the border only, so it spans the client edge too.
// Example: r {0,0,300,200}, overlapped window with client edge, no menu or scroll bars: b is 6, so
// the result is {6,24,294,194}.
RECT DefaultClientRect(const WindowRecord& w, const RECT& r) {
  FrameInfo f = GetFrameInfo(w.style, w.exStyle);
  RECT c = r;
  int b = f.border + f.edge;
  c.left += b;
  c.right -= b;
  c.top += b + f.caption + MenuBarHeight(w, r.right - r.left - 2 * f.border);
  c.bottom -= b;
  if (w.style & WS_VSCROLL) {
    c.right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if (w.style & WS_HSCROLL) {
    c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  }
  // A window smaller than its frame gets an empty client rectangle, never an inverted one.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

namespace {

// Caption geometry in window coordinates.
struct CaptionLayout {
  RECT bar;  // the caption strip (without its bottom line)
  RECT icon, close, max, min, help;
  bool hasIcon = false, hasClose = false, hasMinMax = false, hasHelp = false;
  bool minEnabled = false, maxEnabled = false, closeEnabled = true;
  int textLeft = 0;
  int textRight = 0;
};

// Buttons are placed from the bar's right end leftward, each bw-2 wide with 2-pixel gaps: close
// first, then maximize and minimize together, or else help. The icon and the text take what is
// left on the left. Example: width 300, border 4, caption 18, bw 18: bar {4,4,296,21}, close
// {278,6,294,20}, max {260,6,276,20}, min {244,6,260,20}, icon {5,4,21,20}, text from 23 to 242.
CaptionLayout LayoutCaption(const WindowRecord& w) {
  CaptionLayout c;
  FrameInfo f = GetFrameInfo(w.style, w.exStyle);
  int width = w.rect.right - w.rect.left;
  // The caption's last row is left out of the bar because DrawFrame paints it as the separator
  // line.
  c.bar = RECT{f.border, f.border, width - f.border, f.border + f.caption - 1};
  // With no caption the bar is empty, and DrawCaptionBar and CaptionZone test for that and do
  // nothing.
  if (f.caption == 0) {
    c.bar.bottom = c.bar.top;
    return c;
  }
  int bw = GetSystemMetrics(f.tool ? SM_CXSMSIZE : SM_CXSIZE);
  int bh = f.caption - 4;
  int top = c.bar.top + 2;
  bool sysMenu = (w.style & WS_SYSMENU) != 0;
  c.hasClose = sysMenu;
  // CS_NOCLOSE leaves the close button shown but drawn inactive; StartButtonTrack refuses to press
  // it.
  c.closeEnabled = !(w.cls->cls.style & CS_NOCLOSE);
  c.hasMinMax = sysMenu && !f.tool && (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  c.minEnabled = (w.style & WS_MINIMIZEBOX) != 0;
  c.maxEnabled = (w.style & WS_MAXIMIZEBOX) != 0;
  // Help appears only without minimize and maximize, because it takes the slot they would use.
  c.hasHelp = sysMenu && !f.tool && !c.hasMinMax && (w.exStyle & WS_EX_CONTEXTHELP);
  c.hasIcon = sysMenu && !f.tool && !(w.exStyle & WS_EX_DLGMODALFRAME);
  int right = c.bar.right - 2;
  if (c.hasClose) {
    c.close = RECT{right - (bw - 2), top, right, top + bh};
    right = c.close.left - 2;
  }
  if (c.hasMinMax) {
    c.max = RECT{right - (bw - 2), top, right, top + bh};
    c.min = RECT{c.max.left - (bw - 2), top, c.max.left, top + bh};
    right = c.min.left - 2;
  } else if (c.hasHelp) {
    c.help = RECT{right - (bw - 2), top, right, top + bh};
    right = c.help.left - 2;
  }
  int iconSize = GetSystemMetrics(SM_CXSMICON);
  int left = c.bar.left + 2;
  if (c.hasIcon) {
    int iy = c.bar.top + (f.caption - 1 - iconSize) / 2;
    c.icon = RECT{c.bar.left + 1, iy, c.bar.left + 1 + iconSize, iy + iconSize};
    left = c.icon.right + 2;
  }
  c.textLeft = left;
  // textRight is never below textLeft, so a narrow window yields an empty text span that
  // DrawCaptionBar skips.
  c.textRight = std::max(left, right);
  return c;
}

// Window coordinates have their origin at the window's top-left corner, frame included; w.client,
// CaptionLayout and the menu bar rectangle are compared in this space here.
POINT WindowPoint(const WindowRecord& w, POINT screen) {
  RECT wr = ScreenWindowRect(w);
  return POINT{screen.x - wr.left, screen.y - wr.top};
}

// HTNOWHERE means p lies inside the border band. Frames that cannot size, and zoomed or iconic
// windows, give HTBORDER for the whole band. Corner zones reach SM_CXSIZE plus the border along
// each edge. Example: border 4, width 300, corner 22: (2,10) is HTTOPLEFT, (2,100) is HTLEFT,
// (280,2) is HTTOPRIGHT.
LRESULT FrameZone(const WindowRecord& w, POINT p, int width, int height) {
  FrameInfo f = GetFrameInfo(w.style, w.exStyle);
  bool inFrame = p.x < f.border || p.y < f.border || p.x >= width - f.border || p.y >= height - f.border;
  if (!inFrame) {
    return HTNOWHERE;
  }
  if (!f.sizing || w.zoomed || w.iconic) {
    return HTBORDER;
  }
  int corner = GetSystemMetrics(SM_CXSIZE) + f.border;
  bool left = p.x < f.border, right = p.x >= width - f.border;
  bool top = p.y < f.border, bottom = p.y >= height - f.border;
  bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
  bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
  if ((top && nearLeft) || (left && nearTop)) {
    return HTTOPLEFT;
  }
  if ((top && nearRight) || (right && nearTop)) {
    return HTTOPRIGHT;
  }
  if ((bottom && nearLeft) || (left && nearBottom)) {
    return HTBOTTOMLEFT;
  }
  if ((bottom && nearRight) || (right && nearBottom)) {
    return HTBOTTOMRIGHT;
  }
  if (left) {
    return HTLEFT;
  }
  if (right) {
    return HTRIGHT;
  }
  // Only the top or bottom band away from the corners is left at this point.
  return top ? HTTOP : HTBOTTOM;
}

LRESULT CaptionZone(const WindowRecord& w, POINT p) {
  CaptionLayout c = LayoutCaption(w);
  // The tested row includes bar.bottom, the separator line, so that line counts as caption too.
  if (IsRectEmpty(c.bar) || !PtInRect(RECT{c.bar.left, c.bar.top, c.bar.right, c.bar.bottom + 1}, p)) {
    return HTNOWHERE;
  }
  if (c.hasClose && PtInRect(c.close, p)) {
    return HTCLOSE;
  }
  if (c.hasMinMax && PtInRect(c.max, p)) {
    return HTMAXBUTTON;
  }
  if (c.hasMinMax && PtInRect(c.min, p)) {
    return HTMINBUTTON;
  }
  if (c.hasHelp && PtInRect(c.help, p)) {
    return HTHELP;
  }
  // The system-menu zone is the first SM_CXSIZE pixels of the bar, wider than the icon drawn
  // there; buttons are tested before it.
  int iconZone = c.bar.left + GetSystemMetrics(SM_CXSIZE);
  if (c.hasIcon && p.x < iconZone) {
    return HTSYSMENU;
  }
  return HTCAPTION;
}

HFONT CaptionFont(bool small) {
  // One font per kind is created on first use and held in these statics; the same handle comes
  // back on every later call, so all callers share it.
  static HFONT normal, tool;
  HFONT& f = small ? tool : normal;
  if (!f) {
    f = CreateFontIndirect(GetCaptionLogFont(small));
  }
  return f;
}

// The body is inset 1 pixel across and 2 down from r, and the title strip is three rows high
// inside the outline. Example: icon {5,4,21,20} gives body {6,6,20,18} and title {7,7,19,10}.
void DrawDefaultIcon(Canvas& dc, const RECT& r) {
  // A small window: white body, caption strip and dark outline.
  RECT body{r.left + 1, r.top + 2, r.right - 1, r.bottom - 2};
  dc.FillRect(body, CreateSolidBrush(RGB(255, 255, 255)));
  dc.FrameRect(body, CreateSolidBrush(RGB(0, 0, 0)));
  RECT title{body.left + 1, body.top + 1, body.right - 1, body.top + 4};
  dc.FillRect(title, CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION)));
}

// Paints from the outside in, moving r past each part so the next starts inside it: border,
// caption separator, menu bar, client edge, scroll bars. The caption itself is left to
// DrawCaptionBar.
void DrawFrame(Canvas& dc, const WindowRecord& w) {
  FrameInfo f = GetFrameInfo(w.style, w.exStyle);
  RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  if (f.border == 1 && !(w.style & WS_DLGFRAME) && !f.sizing) {
    dc.FrameRect(r, CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
    InflateRect(r, -1, -1);
  } else if (f.border >= 2) {
    dc.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    COLORREF face = f.sizing ? GetSysColor(w.ncActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                             : GetSysColor(COLOR_BTNFACE);
    Brush brush = CreateSolidBrush(face);
    for (int i = 2; i < f.border; ++i) {
      dc.FrameRect(r, brush);
      InflateRect(r, -1, -1);
    }
  }
  if (f.caption) {
    // The line below the caption.
    RECT line{r.left, r.top + f.caption - 1, r.right, r.top + f.caption};
    dc.FillRect(line, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    r.top += f.caption;
  }
  // r.top moves to the bar's bottom so the client edge is drawn below the menu bar.
  if (RECT bar = MenuBarRect(w); !IsRectEmpty(bar)) {
    PaintMenuBar(dc, w);
    r.top = bar.bottom;
  }
  // 2 and 1 are the widths GetFrameInfo gives a client edge and a static edge with the metrics
  // below.
  if (f.edge == 2) {
    dc.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (f.edge == 1) {
    dc.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  DrawScrollBars(dc, w);
}

void DrawButton(Canvas& dc, const RECT& r, UINT kind, bool enabled, bool pushed) {
  dc.DrawFrameControl(r, DFC_CAPTION, kind | (enabled ? 0u : DFCS_INACTIVE) | (pushed ? DFCS_PUSHED : 0u));
}

}  // namespace

// The maximize glyph becomes restore when zoomed, and the minimize glyph when iconic. A button is
// drawn pushed while pushedButton holds its hit code. DT_NOPREFIX shows '&' in the title
// literally, and long titles end in an ellipsis.
void DrawCaptionBar(HWND hwnd, Canvas& dc, const WindowRecord& w) {
  (void)hwnd;
  CaptionLayout c = LayoutCaption(w);
  if (IsRectEmpty(c.bar)) {
    return;
  }
  bool active = w.ncActive;
  dc.FillRect(c.bar, CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
  if (c.hasIcon) {
    DrawDefaultIcon(dc, c.icon);
  }
  if (!w.text.empty() && c.textRight > c.textLeft) {
    CanvasStateSaver saved(dc);
    dc.SelectFont(CaptionFont((w.exStyle & WS_EX_TOOLWINDOW) != 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT tr{c.textLeft, c.bar.top, c.textRight, c.bar.bottom};
    dc.DrawText(w.text, tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  if (c.hasClose) {
    DrawButton(dc, c.close, DFCS_CAPTIONCLOSE, c.closeEnabled, w.pushedButton == HTCLOSE);
  }
  if (c.hasMinMax) {
    DrawButton(dc, c.max, w.zoomed ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX, c.maxEnabled,
               w.pushedButton == HTMAXBUTTON);
    DrawButton(dc, c.min, w.iconic ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, c.minEnabled,
               w.pushedButton == HTMINBUTTON);
  }
  if (c.hasHelp) {
    DrawButton(dc, c.help, DFCS_CAPTIONHELP, true, w.pushedButton == HTHELP);
  }
}

// Nothing is painted for message-only windows or when the client covers the whole window, since
// then there is no frame. When a region is given it is intersected into the DC's clip.
void PaintNonClientDefault(HWND hwnd, const Region* screenRegion) {
  WindowPtr w = Find(hwnd);
  if (!w || w->messageOnly) {
    return;
  }
  RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (whole == w->client) {
    return;
  }
  HDC dc = GetDCEx(hwnd, screenRegion, DCX_WINDOW | (screenRegion ? DCX_INTERSECTRGN : 0u));
  if (!dc) {
    return;
  }
  // The client area is clipped out so frame painting cannot draw over it.
  dc->ExcludeClipRect(w->client.left, w->client.top, w->client.right, w->client.bottom);
  DrawFrame(*dc, *w);
  DrawCaptionBar(hwnd, *dc, *w);
  ReleaseDC(hwnd, dc);
}

// Order matters: client first, then the frame band (so the border above the caption gives sizing
// zones), caption, menu bar, scroll bars and the size box. Any other point inside the window, such
// as the client edge, is HTBORDER.
LRESULT DefaultHitTest(const WindowRecord& w, POINT screen) {
  RECT wr = ScreenWindowRect(w);
  if (!PtInRect(wr, screen)) {
    return HTNOWHERE;
  }
  POINT p = WindowPoint(w, screen);
  if (PtInRect(w.client, p)) {
    return HTCLIENT;
  }
  int width = wr.right - wr.left, height = wr.bottom - wr.top;
  LRESULT frame = FrameZone(w, p, width, height);
  if (frame != HTNOWHERE) {
    return frame;
  }
  LRESULT caption = CaptionZone(w, p);
  if (caption != HTNOWHERE) {
    return caption;
  }
  if (PtInRect(MenuBarRect(w), p)) {
    return HTMENU;
  }
  // The vertical bar spans only the client's rows; the square below both bars falls to HTSIZE
  // further down.
  if ((w.style & WS_VSCROLL) && p.x >= w.client.right && p.y >= w.client.top && p.y < w.client.bottom) {
    return HTVSCROLL;
  }
  if ((w.style & WS_HSCROLL) && p.y >= w.client.bottom && p.x >= w.client.left && p.x < w.client.right) {
    return HTHSCROLL;
  }
  if ((w.style & WS_HSCROLL) && (w.style & WS_VSCROLL) && p.x >= w.client.right && p.y >= w.client.bottom) {
    return HTSIZE;
  }
  return HTBORDER;
}

// ---------------------------------------------------------------------------------------------------
// Caption buttons, moving and sizing

void StartButtonTrack(HWND hwnd, LRESULT hit) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return;
  }
  // A disabled button is never pressed. Otherwise the press is stored in the shared state and on
  // the window, and the mouse is captured so that MouseTrackMove and MouseTrackEnd get the
  // following moves and the release.
  CaptionLayout c = LayoutCaption(*w);
  if ((hit == HTMINBUTTON && !c.minEnabled) || (hit == HTMAXBUTTON && !c.maxEnabled) ||
      (hit == HTCLOSE && !c.closeEnabled)) {
    return;
  }
  auto& s = S();
  s.buttonTrack = ButtonTrack{hwnd, hit};
  w->pushedButton = static_cast<int>(hit);
  SetCapture(hwnd);
  Send(hwnd, WM_NCPAINT, 1, 0);  // through the chain, so that painted captions stay
}

namespace {

// Minimize and maximize turn into SC_RESTORE when the window is already in that state; 0 means the
// hit has no command.
WPARAM ButtonCommand(const WindowRecord& w, LRESULT hit) {
  switch (hit) {
    case HTCLOSE:
      return SC_CLOSE;
    case HTMINBUTTON:
      return w.iconic ? SC_RESTORE : SC_MINIMIZE;
    case HTMAXBUTTON:
      return w.zoomed ? SC_RESTORE : SC_MAXIMIZE;
    case HTHELP:
      return SC_CONTEXTHELP;
    default:
      return 0;
  }
}

// Zoomed or iconic windows are neither moved nor sized. The low four bits of SC_SIZE (1 to 8, the
// WMSZ_ order) map onto the consecutive hit codes HTLEFT to HTBOTTOMRIGHT: 5 gives 5+10-1 = 14,
// HTTOPRIGHT. A move keeps HTCAPTION as its hit.
void StartMoveSize(HWND hwnd, WPARAM command, POINT screen) {
  WindowPtr w = Find(hwnd);
  if (!w || w->zoomed || w->iconic) {
    return;
  }
  auto& s = S();
  LRESULT hit = HTCAPTION;
  if ((command & 0xFFF0) == SC_SIZE) {
    WPARAM zone = command & 0x000F;
    if (zone < 1 || zone > 8) {
      return;
    }
    hit = static_cast<LRESULT>(zone) + HTLEFT - 1;
  }
  s.track = TrackState{hwnd, command & 0xFFF0, hit, screen, w->rect};
  SetCapture(hwnd);
  Send(hwnd, WM_ENTERSIZEMOVE);
}

// Always starts from the rectangle at the press, so each drag is measured from the press point.
// Moving edges are clamped so width and height stay within the tracking limits, and the opposite
// edge stays put. Example: start {100,100,400,300}, HTLEFT, dx +250, minimum width 112: width 50
// clamps to 112, so left becomes 288.
RECT SizedRect(const TrackState& t, POINT screen, const MINMAXINFO& mmi) {
  RECT r = t.startRect;
  int dx = screen.x - t.start.x, dy = screen.y - t.start.y;
  LONG minW = mmi.ptMinTrackSize.x, minH = mmi.ptMinTrackSize.y;
  // A maximum below the minimum is raised to it, so clamp never gets an inverted range.
  LONG maxW = std::max(minW, mmi.ptMaxTrackSize.x), maxH = std::max(minH, mmi.ptMaxTrackSize.y);
  bool left = t.hit == HTLEFT || t.hit == HTTOPLEFT || t.hit == HTBOTTOMLEFT;
  bool right = t.hit == HTRIGHT || t.hit == HTTOPRIGHT || t.hit == HTBOTTOMRIGHT;
  bool top = t.hit == HTTOP || t.hit == HTTOPLEFT || t.hit == HTTOPRIGHT;
  bool bottom = t.hit == HTBOTTOM || t.hit == HTBOTTOMLEFT || t.hit == HTBOTTOMRIGHT;
  if (left) {
    r.left = r.right - std::clamp<LONG>(r.right - (r.left + dx), minW, maxW);
  }
  if (right) {
    r.right = r.left + std::clamp<LONG>(r.right + dx - r.left, minW, maxW);
  }
  if (top) {
    r.top = r.bottom - std::clamp<LONG>(r.bottom - (r.top + dy), minH, maxH);
  }
  if (bottom) {
    r.bottom = r.top + std::clamp<LONG>(r.bottom + dy - r.top, minH, maxH);
  }
  return r;
}

}  // namespace

// Only one track is served, checked in this order: scroll bar, caption button, then move or size.
void MouseTrackMove(POINT screen) {
  auto& s = S();
  if (s.scrollTrack.hwnd) {
    ScrollTrackMove(screen);
    return;
  }
  if (s.buttonTrack.hwnd) {
    WindowPtr w = Find(s.buttonTrack.hwnd);
    if (!w) {
      s.buttonTrack = ButtonTrack{};
      return;
    }
    // The button looks pushed only while the cursor is over the same button, and it is repainted
    // only when that changes.
    int pushed = DefaultHitTest(*w, screen) == s.buttonTrack.hit ? static_cast<int>(s.buttonTrack.hit) : 0;
    if (pushed != w->pushedButton) {
      w->pushedButton = pushed;
      Send(w->hwnd, WM_NCPAINT, 1, 0);
    }
    return;
  }
  TrackState t = s.track;
  WindowPtr w = Find(t.hwnd);
  if (!w) {
    s.track = TrackState{};
    return;
  }
  RECT r;
  if (t.command == SC_MOVE) {
    r = t.startRect;
    OffsetRect(r, screen.x - t.start.x, screen.y - t.start.y);
    // WM_MOVING and WM_SIZING get a pointer to r, so the window can adjust the rectangle before
    // SetWindowPos applies it.
    Send(t.hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
  } else {
    MINMAXINFO mmi = QueryMinMaxInfo(t.hwnd);
    r = SizedRect(t, screen, mmi);
    // t.hit - HTLEFT + 1 turns the hit code back into the 1 to 8 edge code that StartMoveSize
    // decoded.
    Send(t.hwnd, WM_SIZING, static_cast<WPARAM>(t.hit - HTLEFT + 1), reinterpret_cast<LPARAM>(&r));
  }
  SetWindowPos(t.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (t.command == SC_MOVE ? SWP_NOSIZE : 0u));
}

// Every track whose window is not the one taking capture is dropped without firing: a pressed
// button is released and repainted, and a move or size gets WM_EXITSIZEMOVE. State is cleared
// before sending, so handlers see no active track.
void AbandonMouseTrack(HWND newCapture) {
  auto& s = S();
  if (s.scrollTrack.hwnd && s.scrollTrack.hwnd != newCapture) {
    ScrollTrackCancel();
  }
  if (s.buttonTrack.hwnd && s.buttonTrack.hwnd != newCapture) {
    ButtonTrack b = s.buttonTrack;
    s.buttonTrack = ButtonTrack{};
    if (WindowPtr w = Find(b.hwnd)) {
      w->pushedButton = 0;
      Send(b.hwnd, WM_NCPAINT, 1, 0);
    }
  }
  if (s.track.hwnd && s.track.hwnd != newCapture) {
    HWND hwnd = s.track.hwnd;
    s.track = TrackState{};
    if (Find(hwnd)) {
      Send(hwnd, WM_EXITSIZEMOVE);
    }
  }
}

// A caption button fires only if it is still pushed at release, that is, when the mouse is
// released over it.
void MouseTrackEnd() {
  auto& s = S();
  if (s.scrollTrack.hwnd) {
    ScrollTrackEnd();
    return;
  }
  if (s.buttonTrack.hwnd) {
    ButtonTrack b = s.buttonTrack;
    // The track is cleared and capture released before WM_SYSCOMMAND, so a command that closes the
    // window runs with no track left.
    s.buttonTrack = ButtonTrack{};
    ReleaseCapture();
    WindowPtr w = Find(b.hwnd);
    if (!w) {
      return;
    }
    bool fire = w->pushedButton == b.hit;
    w->pushedButton = 0;
    Send(b.hwnd, WM_NCPAINT, 1, 0);
    WPARAM command = ButtonCommand(*w, b.hit);
    if (fire && command) {
      POINT p = s.cursorPos;
      // The cursor position is packed into two 16-bit words for lParam.
      Send(b.hwnd, WM_SYSCOMMAND, command, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    return;
  }
  HWND hwnd = s.track.hwnd;
  s.track = TrackState{};
  ReleaseCapture();
  if (Find(hwnd)) {
    Send(hwnd, WM_EXITSIZEMOVE);
  }
}

// ---------------------------------------------------------------------------------------------------
// Default processing

namespace {

LRESULT SysCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return 0;
  }
  // Going through short keeps negative screen coordinates negative.
  POINT screen{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
  // A command the system menu shows grayed is refused; commands it does not show pass.
  UINT state = GetMenuState(GetSystemMenu(hwnd, false), static_cast<UINT>(command & 0xFFF0), MF_BYCOMMAND);
  if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED))) {
    return 0;
  }
  switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
      // Without the left button down, SC_MOVE and SC_SIZE do nothing here.
      if (S().keys[VK_LBUTTON] & 0x80) {
        StartMoveSize(hwnd, command, screen);
      }
      return 0;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_CLOSE:
      Send(hwnd, WM_CLOSE);
      return 0;
    default:
      return 0;
  }
}

// Presses go out as WM_SYSCOMMAND through Send, so the window's own handler sees them. Caption
// gives SC_MOVE; edges give SC_SIZE plus 1 to 8, e.g. HTBOTTOMRIGHT gives SC_SIZE+8. Buttons are
// tracked and fire on release, and the system menu and menu bar send SC_MOUSEMENU with the hit in
// the low bits.
LRESULT NcButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  switch (static_cast<LRESULT>(hit)) {
    case HTCAPTION:
      return Send(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      return Send(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1), lParam);
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTHELP:
      StartButtonTrack(hwnd, static_cast<LRESULT>(hit));
      return 0;
    case HTSYSMENU:
    case HTMENU:
      return Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | static_cast<WPARAM>(hit), lParam);
    case HTVSCROLL:
    case HTHSCROLL:
      StartScrollTrack(hwnd, static_cast<LRESULT>(hit) == HTVSCROLL ? SB_VERT : SB_HORZ,
                       POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                             static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))});
      return 0;
    default:
      return 0;
  }
}

LRESULT NcDoubleClick(HWND hwnd, WPARAM hit, LPARAM lParam) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return 0;
  }
  // A caption double-click toggles maximize only for windows with a maximize box; otherwise it
  // acts like a single press, which starts a move.
  if (static_cast<LRESULT>(hit) == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
    return Send(hwnd, WM_SYSCOMMAND, w->zoomed || w->iconic ? SC_RESTORE : SC_MAXIMIZE, lParam);
  }
  if (static_cast<LRESULT>(hit) == HTSYSMENU) {
    return Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
  }
  return NcButtonDown(hwnd, hit, lParam);
}

}  // namespace

// Returns true when it handled the message and set m.result, and false so the caller can go on
// with other processing.
bool HandleNonClientDefault(HWND hwnd, Message& m) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  switch (m.msg) {
    // rgrc[0] is the proposed window rectangle; the client is computed from 0,0 and shifted back.
    // Example: {50,50,350,250} becomes local {0,0,300,200}, client {6,24,294,194}, then
    // {56,74,344,244}.
    case WM_NCCALCSIZE: {
      auto* rects = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.lParam);
      if (rects) {
        RECT r = rects->rgrc[0];
        RECT local{0, 0, r.right - r.left, r.bottom - r.top};
        RECT c = DefaultClientRect(*w, local);
        OffsetRect(c, r.left, r.top);
        rects->rgrc[0] = c;
      }
      m.result = 0;
      return true;
    }
    case WM_NCHITTEST: {
      POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
              static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
      m.result = DefaultHitTest(*w, p);
      return true;
    }
    case WM_NCPAINT:
      // A wParam of 0 or 1 means the whole frame; larger values are taken as a region pointer.
      PaintNonClientDefault(hwnd, m.wParam > 1 ? reinterpret_cast<const Region*>(m.wParam) : nullptr);
      m.result = 0;
      return true;
    case WM_NCACTIVATE:
      // The flag is stored before painting so the caption takes the new colours; result 1 lets the
      // activation change proceed.
      w->ncActive = m.wParam != 0;
      PaintNonClientDefault(hwnd, nullptr);
      m.result = 1;
      return true;
    case WM_NCLBUTTONDOWN:
      m.result = NcButtonDown(hwnd, m.wParam, m.lParam);
      return true;
    case WM_NCLBUTTONDBLCLK:
      m.result = NcDoubleClick(hwnd, m.wParam, m.lParam);
      return true;
    case WM_SYSCOMMAND:
      m.result = SysCommand(hwnd, m.wParam, m.lParam);
      return true;
    case WM_CLOSE:
      // By default WM_CLOSE, which SC_CLOSE sends, destroys the window.
      DestroyWindow(hwnd);
      m.result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace wl

using namespace wl;

// ---------------------------------------------------------------------------------------------------
// Metrics

int GetSystemMetrics(int index) {
  // All metrics are fixed except those taken from the screen size; unknown indices give 0. The
  // tracking maximum exceeds the screen by 12 in each direction and the maximized size by 8, so a
  // 1024x768 screen gives 1036x780 and 1032x776.
  SIZE screen = ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return screen.cx;
    case SM_CYSCREEN:
      return screen.cy;
    case SM_CYFULLSCREEN:
      return screen.cy - 18;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYCAPTION:
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CYMENU:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYSMCAPTION:
    case SM_CYSMSIZE:
      return 15;
    case SM_CXSMSIZE:
      return 12;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXMAXTRACK:
      return screen.cx + 12;
    case SM_CYMAXTRACK:
      return screen.cy + 12;
    case SM_CXMAXIMIZED:
      return screen.cx + 8;
    case SM_CYMAXIMIZED:
      return screen.cy + 8;
    default:
      return 0;
  }
}

void DrawDefaultWindowIcon(Canvas& dc, const RECT& rect) {
  // Gives code outside wl the same picture that DrawCaptionBar puts in the caption.
  wl::DrawDefaultIcon(dc, rect);
}

LOGFONT GetCaptionLogFont(bool small) {
  LOGFONT lf;
  lf.lfFaceName = "MS Sans Serif";
  // A negative lfHeight selects by character height rather than cell height, so the glyphs are 11
  // pixels tall.
  lf.lfHeight = -11;
  // Tool-window captions use normal weight and other captions bold, matching CaptionFont's two
  // cached fonts.
  lf.lfWeight = small ? FW_NORMAL : FW_BOLD;
  return lf;
}

}  // namespace plat
