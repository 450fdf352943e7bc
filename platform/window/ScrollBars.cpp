// The standard scroll bars of a window (WS_VSCROLL, WS_HSCROLL): their state, their classic drawing in
// the non-client area (arrow buttons, a raised thumb, a checkered track), and presses on them with the
// mouse, which send WM_VSCROLL / WM_HSCROLL and repeat on a timer of the event loop while held.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window/WindowState.h"

namespace plat {
namespace wl {
namespace {

// The parts of a bar, from its low end (top or left) to its high end.
enum Part { kNone, kLowArrow, kLowPage, kThumb, kHighPage, kHighArrow };

constexpr int kMinThumb = 8;
constexpr UINT kFirstRepeatMs = 200;
constexpr UINT kRepeatMs = 50;

bool ValidBar(int bar) {
  return bar == SB_HORZ || bar == SB_VERT;
}

DWORD BarStyle(int bar) {
  return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

std::int64_t MaxPos(const ScrollData& d) {
  return static_cast<std::int64_t>(d.max) - std::max(d.page - 1, 0);
}

// Whether the range leaves anything to scroll.
bool Needed(const ScrollData& d) {
  return MaxPos(d) > d.min;
}

void Clamp(ScrollData& d) {
  d.max = std::max(d.max, d.min);
  std::int64_t count = static_cast<std::int64_t>(d.max) - d.min + 1;
  d.page = static_cast<int>(std::clamp<std::int64_t>(d.page, 0, count));
  d.pos = static_cast<int>(std::clamp<std::int64_t>(d.pos, d.min, std::max<std::int64_t>(MaxPos(d), d.min)));
}

struct Layout {
  RECT rect;  // window coordinates
  bool vertical = true;
  int length = 0;  // along the bar
  int arrow = 0;   // length of each arrow button
  bool active = false;
  int thumbStart = 0;   // along the bar from its start
  int thumbLength = 0;  // 0: no thumb
  int slack = 0;        // the room the thumb moves in
};

bool BarRect(const WindowRecord& w, int bar, RECT& r) {
  if (!(w.style & BarStyle(bar))) {
    return false;
  }
  const RECT& c = w.client;
  if (bar == SB_VERT) {
    r = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  } else {
    r = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  }
  return !IsRectEmpty(r);
}

int ThumbPixel(const ScrollData& d, int slack, std::int64_t pos) {
  std::int64_t span = MaxPos(d) - d.min;
  if (span <= 0) {
    return 0;
  }
  return static_cast<int>((static_cast<std::int64_t>(slack) * (pos - d.min) + span / 2) / span);
}

std::int64_t PixelPos(const ScrollData& d, int slack, int pixel) {
  if (slack <= 0) {
    return d.min;
  }
  std::int64_t span = MaxPos(d) - d.min;
  return d.min + (span * std::clamp(pixel, 0, slack) + slack / 2) / slack;
}

bool TrackingThumb(const WindowRecord& w, int bar) {
  const ScrollTrack& t = S().scrollTrack;
  return t.hwnd == w.hwnd && t.bar == bar && t.part == kThumb;
}

bool GetLayout(const WindowRecord& w, int bar, Layout& l) {
  if (!BarRect(w, bar, l.rect)) {
    return false;
  }
  const ScrollData& d = w.scroll[bar];
  l.vertical = bar == SB_VERT;
  l.length = l.vertical ? l.rect.bottom - l.rect.top : l.rect.right - l.rect.left;
  int full = GetSystemMetrics(l.vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  l.arrow = l.length < 2 * full ? l.length / 2 : full;
  l.active =
      Needed(d) && (d.disabledArrows & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH && !(w.style & WS_DISABLED);
  int track = l.length - 2 * l.arrow;
  int thumb = full;
  if (d.page > 0) {
    std::int64_t count = static_cast<std::int64_t>(d.max) - d.min + 1;
    thumb = std::max<int>(kMinThumb, static_cast<int>(static_cast<std::int64_t>(track) * d.page / count));
  }
  if (!l.active || thumb > track) {
    return true;
  }
  l.thumbLength = thumb;
  l.slack = track - thumb;
  int offset = TrackingThumb(w, bar) ? S().scrollTrack.thumbPix : ThumbPixel(d, l.slack, d.pos);
  l.thumbStart = l.arrow + std::clamp(offset, 0, l.slack);
  return true;
}

// Where along the bar a window point lies.
int Along(const Layout& l, POINT p) {
  return l.vertical ? p.y - l.rect.top : p.x - l.rect.left;
}

Part PartAt(const Layout& l, POINT p) {
  if (!PtInRect(l.rect, p)) {
    return kNone;
  }
  int a = Along(l, p);
  if (a < l.arrow) {
    return kLowArrow;
  }
  if (a >= l.length - l.arrow) {
    return kHighArrow;
  }
  if (l.thumbLength == 0) {
    return kNone;
  }
  if (a < l.thumbStart) {
    return kLowPage;
  }
  return a < l.thumbStart + l.thumbLength ? kThumb : kHighPage;
}

// A span along the bar as a rectangle in window coordinates.
RECT Span(const Layout& l, int from, int to) {
  if (l.vertical) {
    return RECT{l.rect.left, l.rect.top + from, l.rect.right, l.rect.top + to};
  }
  return RECT{l.rect.left + from, l.rect.top, l.rect.left + to, l.rect.bottom};
}

// The track's checkered pattern of the 3D highlight and face colours; held, it is drawn inverted.
Brush TrackBrush(bool held) {
  COLORREF light = GetSysColor(COLOR_3DHILIGHT);
  COLORREF face = GetSysColor(COLOR_3DFACE);
  if (held) {
    light = ~light & 0x00FFFFFF;
    face = ~face & 0x00FFFFFF;
  }
  auto pattern = std::make_shared<Bitmap>(2, 2);
  pattern->SetPixel(0, 0, light);
  pattern->SetPixel(1, 1, light);
  pattern->SetPixel(1, 0, face);
  pattern->SetPixel(0, 1, face);
  return CreatePatternBrush(std::move(pattern));
}

bool PartHeld(const WindowRecord& w, int bar, Part part) {
  const ScrollTrack& t = S().scrollTrack;
  return t.hwnd == w.hwnd && t.bar == bar && t.part == part && t.over;
}

void DrawArrow(Canvas& dc, const WindowRecord& w, const Layout& l, int bar, bool low) {
  const ScrollData& d = w.scroll[bar];
  RECT r = low ? Span(l, 0, l.arrow) : Span(l, l.length - l.arrow, l.length);
  UINT kind =
      l.vertical ? (low ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) : (low ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT);
  bool enabled = l.active && !(d.disabledArrows & (low ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN));
  if (!enabled) {
    kind |= DFCS_INACTIVE;
  }
  if (PartHeld(w, bar, low ? kLowArrow : kHighArrow)) {
    kind |= DFCS_PUSHED;
  }
  dc.DrawFrameControl(r, DFC_SCROLL, kind);
}

void DrawBar(Canvas& dc, const WindowRecord& w, int bar) {
  Layout l;
  if (!GetLayout(w, bar, l)) {
    return;
  }
  DrawArrow(dc, w, l, bar, true);
  DrawArrow(dc, w, l, bar, false);
  int trackEnd = l.length - l.arrow;
  if (l.thumbLength == 0) {
    dc.FillRect(Span(l, l.arrow, trackEnd), TrackBrush(false));
    return;
  }
  int thumbEnd = l.thumbStart + l.thumbLength;
  dc.FillRect(Span(l, l.arrow, l.thumbStart), TrackBrush(PartHeld(w, bar, kLowPage)));
  dc.FillRect(Span(l, thumbEnd, trackEnd), TrackBrush(PartHeld(w, bar, kHighPage)));
  RECT thumb = Span(l, l.thumbStart, thumbEnd);
  dc.DrawEdge(thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// Draws the bars at once through a device context on the whole window, as pressing and scrolling
// change them without a repaint of the frame.
void RedrawBars(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w || w->redrawOff || !IsWindowVisible(hwnd) || !(w->style & (WS_VSCROLL | WS_HSCROLL))) {
    return;
  }
  HDC dc = GetDCEx(hwnd, nullptr, DCX_WINDOW);
  if (!dc) {
    return;
  }
  DrawScrollBars(*dc, *w);
  ReleaseDC(hwnd, dc);
}

WORD PartRequest(Part part) {
  switch (part) {
    case kLowArrow:
      return SB_LINEUP;
    case kHighArrow:
      return SB_LINEDOWN;
    case kLowPage:
      return SB_PAGEUP;
    default:
      return SB_PAGEDOWN;
  }
}

void SendScroll(HWND hwnd, int bar, WORD request, int pos = 0) {
  WPARAM wParam = MAKEWPARAM(request, static_cast<WORD>(pos));
  Send(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
}

POINT WindowPointOf(const WindowRecord& w, POINT screen) {
  RECT wr = ScreenWindowRect(w);
  return POINT{screen.x - wr.left, screen.y - wr.top};
}

// The part under the pointer now, for a press that is held (the thumb may have moved since).
Part PartUnderPointer(const WindowRecord& w, int bar) {
  Layout l;
  if (!GetLayout(w, bar, l)) {
    return kNone;
  }
  return PartAt(l, WindowPointOf(w, S().cursorPos));
}

bool ArrowDisabled(const ScrollData& d, Part part) {
  return (part == kLowArrow && (d.disabledArrows & ESB_DISABLE_LTUP)) ||
         (part == kHighArrow && (d.disabledArrows & ESB_DISABLE_RTDN));
}

void StopTrack() {
  S().scrollTrack = ScrollTrack{};
  KillTimer(ServiceWindow(), kScrollTimerId);
}

// Shows or hides the bar as a new range or page asks. A window that sets its range again while the
// frame changes (its WM_SIZE) cannot hide the bar there: content that needs a bar only while the bar is
// missing would otherwise show and hide it without end. The bar then stays, without a thumb.
void FollowRange(HWND hwnd, const WindowRecord& w, int bar, UINT mask) {
  static std::vector<HWND> changing;
  if (!(mask & (SIF_RANGE | SIF_PAGE))) {
    return;
  }
  const bool needed = Needed(w.scroll[bar]);
  const bool shown = (w.style & BarStyle(bar)) != 0;
  const bool nested = std::find(changing.begin(), changing.end(), hwnd) != changing.end();
  const bool hide = !needed && shown && !(mask & SIF_DISABLENOSCROLL) && !nested;
  if (!(needed && !shown) && !hide) {
    return;
  }
  changing.push_back(hwnd);
  ShowScrollBar(hwnd, bar, !hide);
  changing.erase(std::find(changing.begin(), changing.end(), hwnd));
}

}  // namespace

void DrawScrollBars(Canvas& dc, const WindowRecord& w) {
  DrawBar(dc, w, SB_VERT);
  DrawBar(dc, w, SB_HORZ);
  if ((w.style & WS_HSCROLL) && (w.style & WS_VSCROLL)) {
    const RECT& c = w.client;
    RECT box{c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL),
             c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    dc.FillRect(box, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  }
}

void StartScrollTrack(HWND hwnd, int bar, POINT screen) {
  WindowPtr w = Find(hwnd);
  Layout l;
  if (!w || S().scrollTrack.hwnd || !GetLayout(*w, bar, l) || !l.active) {
    return;
  }
  POINT p = WindowPointOf(*w, screen);
  Part part = PartAt(l, p);
  if (part == kNone || ArrowDisabled(w->scroll[bar], part)) {
    return;
  }
  ScrollTrack& t = S().scrollTrack;
  t = ScrollTrack{hwnd, bar, part, true, 0, l.thumbStart - l.arrow, w->scroll[bar].pos, false};
  t.grab = Along(l, p) - l.thumbStart;
  SetCapture(hwnd);
  RedrawBars(hwnd);
  if (part != kThumb) {
    SetTimer(ServiceWindow(), kScrollTimerId, kFirstRepeatMs);
    SendScroll(hwnd, bar, PartRequest(part));
  }
}

void ScrollTrackMove(POINT screen) {
  ScrollTrack& t = S().scrollTrack;
  WindowPtr w = Find(t.hwnd);
  if (!w) {
    StopTrack();
    return;
  }
  if (t.part != kThumb) {
    bool over = PartUnderPointer(*w, t.bar) == t.part;
    if (over != t.over) {
      t.over = over;
      RedrawBars(t.hwnd);
    }
    return;
  }
  Layout l;
  if (!GetLayout(*w, t.bar, l) || l.thumbLength == 0) {
    return;
  }
  int pixel = std::clamp(Along(l, WindowPointOf(*w, screen)) - t.grab - l.arrow, 0, l.slack);
  if (pixel == t.thumbPix) {
    return;
  }
  t.thumbPix = pixel;
  RedrawBars(t.hwnd);
  auto pos = static_cast<int>(PixelPos(w->scroll[t.bar], l.slack, pixel));
  if (pos != t.trackPos) {
    t.trackPos = pos;
    SendScroll(t.hwnd, t.bar, SB_THUMBTRACK, pos);
  }
}

void ScrollTrackEnd() {
  ScrollTrack t = S().scrollTrack;
  KillTimer(ServiceWindow(), kScrollTimerId);
  // SB_THUMBPOSITION comes while the press still holds, so that SIF_TRACKPOS reads the final position.
  if (t.part == kThumb && Find(t.hwnd)) {
    SendScroll(t.hwnd, t.bar, SB_THUMBPOSITION, t.trackPos);
  }
  StopTrack();
  if (GetCapture() == t.hwnd) {
    ReleaseCapture();
  }
  if (Find(t.hwnd)) {
    RedrawBars(t.hwnd);
    SendScroll(t.hwnd, t.bar, SB_ENDSCROLL);
  }
}

void ScrollTrackCancel() {
  HWND hwnd = S().scrollTrack.hwnd;
  StopTrack();
  if (Find(hwnd)) {
    RedrawBars(hwnd);
  }
}

void ScrollTimer() {
  ScrollTrack& t = S().scrollTrack;
  WindowPtr w = Find(t.hwnd);
  if (!w || t.part == kThumb) {
    KillTimer(ServiceWindow(), kScrollTimerId);
    return;
  }
  // Someone else took the mouse (a dialog opened while the press was held): the press ends.
  if (GetCapture() != t.hwnd) {
    ScrollTrackEnd();
    return;
  }
  if (!t.repeating) {
    t.repeating = true;
    SetTimer(ServiceWindow(), kScrollTimerId, kRepeatMs);
  }
  // A page press stops once the thumb has come under the pointer.
  if (PartUnderPointer(*w, t.bar) == t.part) {
    SendScroll(t.hwnd, t.bar, PartRequest(static_cast<Part>(t.part)));
  }
}

void ScrollWindowGone(HWND hwnd) {
  if (S().scrollTrack.hwnd == hwnd) {
    StopTrack();
  }
}

}  // namespace wl

using namespace wl;

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw) {
  WindowPtr w = Find(hwnd);
  if (!w || !ValidBar(bar)) {
    return 0;
  }
  ScrollData& d = w->scroll[bar];
  if (info.fMask & SIF_RANGE) {
    d.min = info.nMin;
    d.max = info.nMax;
  }
  if (info.fMask & SIF_PAGE) {
    d.page = static_cast<int>(std::min<UINT>(info.nPage, 0x7FFFFFFF));
  }
  if (info.fMask & SIF_POS) {
    d.pos = info.nPos;
  }
  Clamp(d);
  int pos = d.pos;
  FollowRange(hwnd, *w, bar, info.fMask);
  if (redraw) {
    RedrawBars(hwnd);
  }
  return pos;
}

bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO& info) {
  WindowPtr w = Find(hwnd);
  if (!w || !ValidBar(bar) || !(info.fMask & SIF_ALL)) {
    return false;
  }
  const ScrollData& d = w->scroll[bar];
  if (info.fMask & SIF_RANGE) {
    info.nMin = d.min;
    info.nMax = d.max;
  }
  if (info.fMask & SIF_PAGE) {
    info.nPage = static_cast<UINT>(d.page);
  }
  if (info.fMask & SIF_POS) {
    info.nPos = d.pos;
  }
  if (info.fMask & SIF_TRACKPOS) {
    info.nTrackPos = TrackingThumb(*w, bar) ? S().scrollTrack.trackPos : d.pos;
  }
  return true;
}

int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw) {
  int old = GetScrollPos(hwnd, bar);
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, info, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, info) ? info.nPos : 0;
}

bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw) {
  if (!Find(hwnd) || !ValidBar(bar)) {
    return false;
  }
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  SetScrollInfo(hwnd, bar, info, redraw);
  return true;
}

bool GetScrollRange(HWND hwnd, int bar, int& minPos, int& maxPos) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  if (!GetScrollInfo(hwnd, bar, info)) {
    return false;
  }
  minPos = info.nMin;
  maxPos = info.nMax;
  return true;
}

bool ShowScrollBar(HWND hwnd, int bar, bool show) {
  WindowPtr w = Find(hwnd);
  if (!w || (!ValidBar(bar) && bar != SB_BOTH)) {
    return false;
  }
  DWORD bits = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : BarStyle(bar);
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style == w->style) {
    return true;
  }
  w->style = style;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return true;
}

bool EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  WindowPtr w = Find(hwnd);
  if (!w || (!ValidBar(static_cast<int>(bar)) && bar != SB_BOTH)) {
    return false;
  }
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar == SB_BOTH || static_cast<int>(bar) == b) {
      UINT flags = arrows & ESB_DISABLE_BOTH;
      changed = changed || w->scroll[b].disabledArrows != flags;
      w->scroll[b].disabledArrows = flags;
    }
  }
  if (changed) {
    RedrawBars(hwnd);
  }
  return changed;
}

}  // namespace plat
