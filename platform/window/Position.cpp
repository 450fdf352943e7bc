// Geometry, positions, showing and hiding, z-order, window placement and size limits.
#include <algorithm>
#include <utility>

#include "platform/window/WindowState.h"

namespace plat {
namespace wl {

// Takes the size from the attached display; with no display it is a fixed 1024 by 768, so size
// limits and maximising still get numbers.
SIZE ScreenSize() {
  if (S().display) {
    return S().display->ScreenSize();
  }
  return SIZE{1024, 768};
}

// A child's rect is kept in its parent's client coordinates, so it is shifted by the parent's
// client origin on screen. That origin comes from ScreenClientRect, which calls back here, so the
// recursion climbs to the top-level window, whose rect is already in screen coordinates. If the
// parent cannot be found, the rect comes back unshifted.
RECT ScreenWindowRect(const WindowRecord& w) {
  RECT r = w.rect;
  if (w.parent) {
    if (WindowPtr p = Find(w.parent)) {
      RECT pc = ScreenClientRect(*p);
      OffsetRect(r, pc.left, pc.top);
    }
  }
  return r;
}

// The client rect is relative to the window's own top-left corner. Example: a window at screen
// (100,50) with client {4,24,...} has its client area start at screen (104,74).
RECT ScreenClientRect(const WindowRecord& w) {
  RECT wr = ScreenWindowRect(w);
  RECT c = w.client;
  OffsetRect(c, wr.left, wr.top);
  return c;
}

// Gives the window's top-left corner in the pixels of its top-level window, whose own corner is
// (0,0). Example: a root with client origin (4,24) and a child at (10,20) gives (14,44). A
// grandchild at (3,5) inside that child, whose client origin is (1,1), gives (18,50). A missing
// parent ends the climb at (0,0).
POINT OffsetInRoot(const WindowRecord& w) {
  if (!w.parent) {
    return POINT{0, 0};
  }
  WindowPtr p = Find(w.parent);
  if (!p) {
    return POINT{0, 0};
  }
  POINT po = OffsetInRoot(*p);
  return POINT{po.x + p->client.left + w.rect.left, po.y + p->client.top + w.rect.top};
}

namespace {

// Converts a rect in `w`'s own window coordinates into root pixel coordinates.
RECT RootRect(const WindowRecord& w, const RECT& local) {
  POINT o = OffsetInRoot(w);
  RECT r = local;
  OffsetRect(r, o.x, o.y);
  return r;
}

// The whole window in its own coordinates, with its corner at (0,0).
RECT LocalWindowRect(const WindowRecord& w) {
  return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// Removes the visible siblings above `w` from the region.
void SubtractSiblingsAbove(const WindowRecord& w, Region& region) {
  // A top-level window has no siblings here, so it is never clipped by other top-level windows.
  if (!w.parent) {
    return;
  }
  WindowPtr p = Find(w.parent);
  if (!p) {
    return;
  }
  // Children are kept top first, so every window before `w` in the list lies above it, and the
  // loop stops at `w`.
  for (HWND h : p->children) {
    if (h == w.hwnd) {
      break;
    }
    WindowPtr s = Find(h);
    if (s && (s->style & WS_VISIBLE)) {
      region.Subtract(RootRect(*s, LocalWindowRect(*s)));
    }
  }
}

}  // namespace

// Starts from the client area or the whole window in root coordinates, then climbs the parent
// chain. At each level it subtracts that level's visible siblings above and intersects with the
// parent's client area. At the root it cuts to the root's own pixels, and it can then remove `w`'s
// visible children. Only `w` itself is checked for being minimised.
Region VisibleRegion(const WindowRecord& w, bool clientOnly, bool clipChildren) {
  Region region(RootRect(w, clientOnly ? w.client : LocalWindowRect(w)));
  if (w.iconic) {
    return Region();
  }
  const WindowRecord* cur = &w;
  WindowPtr hold;
  while (true) {
    // A hidden window anywhere on the chain, `w` included, leaves nothing visible.
    if (!(cur->style & WS_VISIBLE)) {
      return Region();
    }
    SubtractSiblingsAbove(*cur, region);
    if (!cur->parent) {
      // The root's offset is (0,0), so its local rect already is in root coordinates.
      region.Intersect(LocalWindowRect(*cur));
      break;
    }
    // `hold` keeps the parent's record alive while `cur` points into it.
    hold = Find(cur->parent);
    if (!hold) {
      return Region();
    }
    region.Intersect(RootRect(*hold, hold->client));
    cur = hold.get();
  }
  // Only direct children are subtracted, each as its whole window rect.
  if (clipChildren) {
    for (HWND h : w.children) {
      WindowPtr c = Find(h);
      if (c && (c->style & WS_VISIBLE)) {
        region.Subtract(RootRect(*c, LocalWindowRect(*c)));
      }
    }
  }
  return region;
}

// The defaults let a maximised window put its border off screen. Example: for a 1024 by 768 screen
// with border plus edge of 4, the max size is 1032 by 776 at (-4,-4). The window procedure may
// change any field. The resulting track limits are passed on to the display only for resizable
// top-level windows. An unknown handle gets the defaults with an empty frame and no message.
MINMAXINFO QueryMinMaxInfo(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  MINMAXINFO mmi;
  SIZE screen = ScreenSize();
  FrameInfo f = w ? GetFrameInfo(w->style, w->exStyle) : FrameInfo{};
  int border = f.border + f.edge;
  mmi.ptMaxSize = POINT{screen.cx + 2 * border, screen.cy + 2 * border};
  mmi.ptMaxPosition = POINT{-border, -border};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  if (w) {
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (S().display && IsTopLevel(*w) && (w->style & WS_THICKFRAME)) {
      S().display->WindowLimits(hwnd, SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y},
                                SIZE{mmi.ptMaxTrackSize.x, mmi.ptMaxTrackSize.y});
    }
  }
  return mmi;
}

// Only windows that own pixels are resized. A change of size throws away the old contents and
// fills with the button face colour. The same size keeps what was drawn.
void ResizePixels(WindowRecord& w) {
  if (!w.pixels) {
    return;
  }
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  if (w.pixels->Width() != width || w.pixels->Height() != height) {
    w.pixels->SetSize(width, height);
    w.pixels->Fill(GetSysColor(COLOR_BTNFACE));
  }
}

namespace {

// `WS_CAPTION` has more than one bit, so the equality asks for all of them. Minimised and
// maximised windows are not clamped, so a maximised window can exceed the track size.
bool LimitedBySize(const WindowRecord& w) {
  return IsTopLevel(w) && !w.iconic && !w.zoomed &&
         ((w.style & WS_THICKFRAME) || (w.style & WS_CAPTION) == WS_CAPTION);
}

// Declared ahead because `Restack` and `RaiseOwned` call each other.
void RaiseOwned(HWND owner);

// Lists are kept top first. `HWND_TOPMOST` and `HWND_NOTOPMOST` set or clear the flag and then act
// as `HWND_TOP`. The window is taken out of its list and put back.
void Restack(const WindowPtr& w, HWND after) {
  auto& s = S();
  std::vector<HWND>* list = nullptr;
  WindowPtr parent;
  if (w->parent) {
    parent = Find(w->parent);
    if (!parent) {
      return;
    }
    list = &parent->children;
  } else {
    list = &s.topLevels;
  }
  if (after == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  }
  std::erase(*list, w->hwnd);
  auto firstNormal = [&] {
    return std::find_if(list->begin(), list->end(), [](HWND h) {
      WindowPtr o = Find(h);
      return o && !(o->exStyle & WS_EX_TOPMOST);
    });
  };
  bool topLevelOrder = !w->parent;
  if (after == HWND_TOP) {
    // A top-level window without the topmost flag goes in front of the first one without it, so it
    // stays below every topmost window. Topmost windows and children go to the very front.
    auto pos = (topLevelOrder && !(w->exStyle & WS_EX_TOPMOST)) ? firstNormal() : list->begin();
    list->insert(pos, w->hwnd);
  } else if (after == HWND_BOTTOM) {
    list->push_back(w->hwnd);
  } else {
    auto it = std::find(list->begin(), list->end(), after);
    // The window lands just below `after`. If `after` is not in the list, it goes to the bottom.
    list->insert(it == list->end() ? list->end() : it + 1, w->hwnd);
  }
  // The display hears only of visible top-level windows brought to the top.
  if (topLevelOrder && s.display && (w->style & WS_VISIBLE) && after == HWND_TOP) {
    s.display->WindowRaised(w->hwnd);
  }
  if (topLevelOrder && after == HWND_TOP) {
    // Raising owned windows after the owner leaves them above it.
    RaiseOwned(w->hwnd);
  }
}

// Owned windows stay above their owner: raising a window raises them too, keeping their order.
void RaiseOwned(HWND owner) {
  // Owned windows are collected in their present order, top first, and then raised from the lowest
  // up. The window that was highest is raised last and so stays highest. Each raise also raises
  // that window's own owned windows.
  auto& tops = S().topLevels;
  std::vector<HWND> owned;
  for (HWND h : tops) {
    WindowPtr o = Find(h);
    if (o && o->owner == owner) {
      owned.push_back(h);
    }
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    if (WindowPtr o = Find(*it)) {
      Restack(o, HWND_TOP);
    }
  }
}

// Showing sets the flag and invalidates the window and all its visible descendants, frames
// included. Hiding invalidates the part of the parent it covered, together with the siblings
// overlapping it. Hiding also drops mouse capture held by the window or any descendant. Top-level
// windows tell the display either way.
void ApplyVisibility(const WindowPtr& w, bool show) {
  auto& s = S();
  if (show) {
    w->style |= WS_VISIBLE;
    InvalidateWhole(w, true);
  } else {
    if (w->parent) {
      InvalidateParentArea(*w, w->rect);
    }
    w->style &= ~WS_VISIBLE;
    if (s.capture == w->hwnd || IsChild(w->hwnd, s.capture)) {
      ReleaseCapture();
    }
  }
  if (IsTopLevel(*w) && s.display) {
    s.display->WindowShown(w->hwnd, show);
    if (show && !w->shownOnce) {
      w->shownOnce = true;
    }
  }
}

}  // namespace

// Gives default handling for the two position messages and returns true for them; any other
// message returns false, so the caller can treat it elsewhere.
bool HandlePositionDefault(HWND hwnd, Message& m) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  if (m.msg == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(m.lParam);
    if (pos && !(pos->flags & SWP_NOSIZE) && LimitedBySize(*w)) {
      MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
      // `std::clamp` needs its upper bound not below its lower one, so the maximum is raised to
      // the minimum first. Example: min 112 and max 100 give the range [112,112].
      pos->cx = std::clamp(
          pos->cx, static_cast<int>(mmi.ptMinTrackSize.x),
          std::max(static_cast<int>(mmi.ptMinTrackSize.x), static_cast<int>(mmi.ptMaxTrackSize.x)));
      pos->cy = std::clamp(
          pos->cy, static_cast<int>(mmi.ptMinTrackSize.y),
          std::max(static_cast<int>(mmi.ptMinTrackSize.y), static_cast<int>(mmi.ptMaxTrackSize.y)));
    }
    return true;
  }
  if (m.msg == WM_WINDOWPOSCHANGED) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(m.lParam);
    if (!pos) {
      return true;
    }
    if (!(pos->flags & SWP_NOMOVE)) {
      // The client origin is in the parent's client coordinates, or the screen for a top-level
      // window. It is cut to 16 bits per coordinate, so negative values keep their low bits.
      POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
      Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
    // `SetWindowPos` sets both flags when neither the window size nor the client size changed, so
    // only then is `WM_SIZE` left out.
    if (!(pos->flags & SWP_NOSIZE) || !(pos->flags & SWP_NOCLIENTSIZE)) {
      WPARAM kind = w->iconic ? SIZE_MINIMIZED : (w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED);
      LONG cw = w->client.right - w->client.left;
      LONG ch = w->client.bottom - w->client.top;
      Send(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
    }
    return true;
  }
  return false;
}

}  // namespace wl

using namespace wl;

bool GetWindowRect(HWND hwnd, RECT& rect) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  rect = ScreenWindowRect(*w);
  return true;
}

bool GetClientRect(HWND hwnd, RECT& rect) {
  const WindowRecord* w = Peek(hwnd);
  if (!w) {
    return false;
  }
  rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return true;
}

bool ClientToScreen(HWND hwnd, POINT& point) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  RECT c = ScreenClientRect(*w);
  point.x += c.left;
  point.y += c.top;
  return true;
}

bool ScreenToClient(HWND hwnd, POINT& point) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  RECT c = ScreenClientRect(*w);
  point.x -= c.left;
  point.y -= c.top;
  return true;
}

// A null `from` means the points start in screen coordinates, and a null `to` leaves them there.
// Each point passes through screen coordinates. An unknown handle leaves that step undone.
void MapWindowPoints(HWND from, HWND to, POINT* points, int count) {
  for (int i = 0; i < count; ++i) {
    if (from) {
      ClientToScreen(from, points[i]);
    }
    if (to) {
      ScreenToClient(to, points[i]);
    }
  }
}

// Example: client {0,0,200,100} with border plus edge 3 and caption 20 gives {-3,-23,203,103}. A
// vertical scroll bar adds its width on the right, and a horizontal one adds its height at the
// bottom.
RECT AdjustWindowRectEx(const RECT& client, DWORD style, DWORD exStyle) {
  FrameInfo f = GetFrameInfo(style, exStyle);
  int b = f.border + f.edge;
  RECT r = client;
  r.left -= b;
  r.right += b;
  r.top -= b + f.caption;
  r.bottom += b;
  if (style & WS_VSCROLL) {
    r.right += GetSystemMetrics(SM_CXVSCROLL);
  }
  if (style & WS_HSCROLL) {
    r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return r;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowPtr w = Find(hwnd);
  if (!w || w->messageOnly) {
    return false;
  }
  auto& s = S();
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  // Unchanged values are filled in, so `WM_WINDOWPOSCHANGING` sees real numbers. From here on
  // `pos.flags` is used, so a handler may change the flags too.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The procedure may have destroyed the window, so the record is looked up again after each
    // message.
    if (!(w = Find(hwnd))) {
      return false;
    }
  }
  RECT old = w->rect;
  RECT next = old;
  if (!(pos.flags & SWP_NOMOVE)) {
    next = RECT{pos.x, pos.y, pos.x + (old.right - old.left), pos.y + (old.bottom - old.top)};
  }
  if (!(pos.flags & SWP_NOSIZE)) {
    // Negative sizes become zero.
    next.right = next.left + std::max(0, pos.cx);
    next.bottom = next.top + std::max(0, pos.cy);
  }
  bool moved = next.left != old.left || next.top != old.top;
  bool sized = (next.right - next.left) != (old.right - old.left) ||
               (next.bottom - next.top) != (old.bottom - old.top);
  bool frame = (pos.flags & SWP_FRAMECHANGED) != 0;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // The parent's old area is invalidated while `w->rect` still holds the old place. `visible` is
  // the state before any show or hide below.
  if ((moved || sized) && visible && w->parent) {
    InvalidateParentArea(*w, old);
  }
  WindowPtr root = Root(w);
  // The caret of the top-level window is held while the geometry changes.
  CaretHold caret(root ? root->hwnd : nullptr);
  w->rect = next;
  if (!w->iconic && !w->zoomed) {
    // The normal place follows the window only while it is neither minimised nor maximised.
    w->normalRect = next;
  }
  const RECT oldClient = w->client;
  if (sized || frame || !w->created) {
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = next;
    params.rgrc[1] = old;
    params.rgrc[2] = w->client;
    params.lppos = &pos;
    Send(hwnd, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
    if (!(w = Find(hwnd))) {
      return false;
    }
    // `rgrc[0]` comes back as the client area in the same coordinates as the window rect.
    // Subtracting the window's corner makes it relative to the window.
    w->client = params.rgrc[0];
    OffsetRect(w->client, -w->rect.left, -w->rect.top);
    ResizePixels(*w);
  }
  if (!(pos.flags & SWP_NOZORDER)) {
    Restack(w, pos.hwndInsertAfter);
  }
  if ((moved || sized) && IsTopLevel(*w) && s.display) {
    s.display->WindowMoved(hwnd, w->rect);
  }
  if (pos.flags & SWP_SHOWWINDOW && !visible) {
    ApplyVisibility(w, true);
  } else if (pos.flags & SWP_HIDEWINDOW && visible) {
    ApplyVisibility(w, false);
  } else if (visible && (sized || frame || (moved && w->parent)) && !(pos.flags & SWP_NOREDRAW)) {
    InvalidateWhole(w, true);
  }
  // Flags for what did not change let the default `WM_WINDOWPOSCHANGED` handling skip `WM_MOVE`
  // and `WM_SIZE`.
  if (!moved) {
    pos.flags |= SWP_NOMOVE;
  }
  if (!sized) {
    pos.flags |= SWP_NOSIZE;
  }
  if (w->client.right - w->client.left == oldClient.right - oldClient.left &&
      w->client.bottom - w->client.top == oldClient.bottom - oldClient.top) {
    pos.flags |= SWP_NOCLIENTSIZE;
  }
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->rect.right - w->rect.left;
  pos.cy = w->rect.bottom - w->rect.top;
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return true;
}

// `SWP_NOREDRAW` skips only the window's own invalidation. The area it leaves in the parent is
// still invalidated.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

namespace {

// The owner is preferred if it is visible and enabled. Otherwise the highest visible, restored,
// enabled, non-tool top-level window other than `leaving` is chosen. If none qualifies, null is
// made active.
void ActivateNext(HWND leaving) {
  WindowPtr w = Find(leaving);
  HWND next = nullptr;
  if (w && w->owner && IsWindowVisible(w->owner) && IsWindowEnabled(w->owner)) {
    next = w->owner;
  } else {
    for (HWND h : S().topLevels) {
      WindowPtr o = Find(h);
      if (h != leaving && o && (o->style & WS_VISIBLE) && !o->iconic && !(o->style & WS_DISABLED) &&
          !(o->exStyle & WS_EX_TOOLWINDOW)) {
        next = h;
        break;
      }
    }
  }
  SetActiveWindow(next);
}

// The hide itself and its invalidation go through `SetWindowPos`. Focus inside the window moves to
// the parent, or to null for a top-level window, and activation passes on.
void Hide(const WindowPtr& w) {
  HWND hwnd = w->hwnd;
  Send(hwnd, WM_SHOWWINDOW, 0, 0);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto& s = S();
  if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
    SetFocus(w->parent ? w->parent : nullptr);
  }
  if (s.active == hwnd) {
    ActivateNext(hwnd);
  }
}

bool ManagerMaximizes(const WindowRecord& w) {
  return S().display && IsTopLevel(w) && S().display->ManagesMaximize();
}

// The window manager maximises the window: the layer takes the state now and the size when the manager
// gives it (a move of the display).
void MaximizeThroughManager(const WindowPtr& w, bool activate) {
  HWND hwnd = w->hwnd;
  // While `followingDisplay` is set, the change came from the display, so it is not sent back to
  // it.
  if (w->iconic && !S().followingDisplay) {
    S().display->WindowIconic(hwnd, false);
  }
  w->iconic = false;
  w->zoomed = true;
  if (!S().followingDisplay) {
    S().display->WindowZoomed(hwnd, true);
  }
  if (!(w->style & WS_VISIBLE)) {
    Send(hwnd, WM_SHOWWINDOW, 1, 0);
  }
  // The frame is recomputed for the maximised state, but position and size stay until the manager
  // reports them.
  SetWindowPos(
      hwnd, HWND_TOP, 0, 0, 0, 0,
      SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | (activate ? 0u : SWP_NOACTIVATE));
  if (activate && Find(hwnd)) {
    SetActiveWindow(hwnd);
  }
}

void Maximize(WindowPtr w, bool activate) {
  HWND hwnd = w->hwnd;
  if (!w->zoomed && !w->iconic) {
    // The normal place is saved only from the normal state, so a second maximise keeps the first
    // one.
    w->normalRect = w->rect;
  }
  if (ManagerMaximizes(*w)) {
    MaximizeThroughManager(w, activate);
    return;
  }
  MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
  // `QueryMinMaxInfo` sends a message, so the record is looked up again.
  if (!(w = Find(hwnd))) {
    return;
  }
  if (w->iconic && S().display && !S().followingDisplay) {
    S().display->WindowIconic(hwnd, false);
  }
  w->iconic = false;
  w->zoomed = true;
  w->maxPos = mmi.ptMaxPosition;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (!wasVisible) {
    Send(hwnd, WM_SHOWWINDOW, 1, 0);
  }
  // `SWP_NOSENDCHANGING` keeps the size limits of `WM_WINDOWPOSCHANGING` out. The maximised size
  // may be larger than the track size.
  SetWindowPos(hwnd, HWND_TOP, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
               SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOSENDCHANGING | (activate ? 0u : SWP_NOACTIVATE));
  if (activate) {
    SetActiveWindow(hwnd);
  }
}

void Minimize(const WindowPtr& w, bool activateNext) {
  HWND hwnd = w->hwnd;
  if (w->iconic) {
    return;
  }
  if (S().display && IsTopLevel(*w) && !S().display->CanMinimize()) {
    return;  // it would stay on the screen, taking no clicks, with nothing to bring it back
  }
  if (!w->zoomed) {
    w->normalRect = w->rect;
  }
  // Remembers whether a restore should go back to maximised.
  w->restoreToMaximized = w->zoomed;
  w->iconic = true;
  w->zoomed = false;
  // A hidden window is made visible by setting the flag directly, without `SetWindowPos` or
  // invalidation. Painting skips minimised windows anyway.
  if (!(w->style & WS_VISIBLE)) {
    Send(hwnd, WM_SHOWWINDOW, 1, 0);
    w->style |= WS_VISIBLE;
    if (S().display && IsTopLevel(*w)) {
      S().display->WindowShown(hwnd, true);
    }
  }
  if (S().display && IsTopLevel(*w) && !S().followingDisplay) {
    S().display->WindowIconic(hwnd, true);
  }
  if (S().focus && (S().focus == hwnd || IsChild(hwnd, S().focus))) {
    SetFocus(nullptr);
  }
  if (activateNext && S().active == hwnd) {
    ActivateNext(hwnd);
  }
  // The window keeps its rect; only the state and a zero size are reported.
  Send(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
}

void Restore(const WindowPtr& w, bool activate) {
  HWND hwnd = w->hwnd;
  if (w->iconic) {
    w->iconic = false;
    if (S().display && IsTopLevel(*w) && !S().followingDisplay) {
      S().display->WindowIconic(hwnd, false);
    }
    if (w->restoreToMaximized) {
      w->zoomed = false;
      Maximize(w, activate);
      return;
    }
  }
  // Only a window maximised by the manager has to be told to leave that state.
  if (w->zoomed && ManagerMaximizes(*w) && !S().followingDisplay) {
    S().display->WindowZoomed(hwnd, false);
  }
  w->zoomed = false;
  RECT r = w->normalRect;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (!wasVisible) {
    Send(hwnd, WM_SHOWWINDOW, 1, 0);
  }
  // The window goes back to its normal place, shown and raised to the top.
  SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_FRAMECHANGED | SWP_SHOWWINDOW | (activate ? 0u : SWP_NOACTIVATE));
  if (activate && Find(hwnd)) {
    SetActiveWindow(hwnd);
  }
}

// The window manager maximised the window: its size comes from the manager (as a move of the display),
// the layer only takes the state.
void FollowMaximized(const WindowPtr& w) {
  // A window maximised from minimised is first restored.
  if (w->iconic) {
    Restore(w, true);
  }
  if (!w->zoomed) {
    w->normalRect = w->rect;
    w->zoomed = true;
  }
  // The current rect is set again with `SWP_FRAMECHANGED`, so the client area is recomputed for
  // the new state without moving.
  RECT r = w->rect;
  SetWindowPos(w->hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window manager ended a maximisation: the window goes back to its normal place, which the layer
// keeps. (A manager's own memory of that place is not to be trusted: after the program's maximise and
// restore, openbox could bring the window back to the whole screen.)
void FollowUnmaximized(const WindowPtr& w) {
  w->zoomed = false;
  RECT r = w->normalRect;
  SetWindowPos(w->hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Applies a state change reported by the display. `followingDisplay` stays set while the change
// runs, so nothing is echoed back. `std::exchange` keeps the earlier value so nested calls restore
// it.
void InputShowState(HWND topLevel, int showCmd) {
  WindowPtr w = Find(topLevel);
  if (!w || !IsTopLevel(*w)) {
    return;
  }
  auto& s = S();
  const bool wasFollowing = std::exchange(s.followingDisplay, true);
  switch (showCmd) {
    case SW_SHOWMINIMIZED:
      if (!w->iconic) {
        Minimize(w, true);
      }
      break;
    case SW_SHOWMAXIMIZED:
      FollowMaximized(w);
      break;
    default:
      if (w->iconic) {
        Restore(w, true);
      } else if (w->zoomed) {
        FollowUnmaximized(w);
      }
      break;
  }
  s.followingDisplay = wasFollowing;
}

// The manager's normal place is taken only while the window is maximised. A top-level rect is in
// screen coordinates, so it is stored as given.
void InputNormalPlace(HWND topLevel, const RECT& screenRect) {
  WindowPtr w = Find(topLevel);
  if (w && IsTopLevel(*w) && w->zoomed) {
    w->normalRect = screenRect;
  }
}

// Returns whether the window was visible before, not whether the call changed anything.
bool ShowWindow(HWND hwnd, int showCmd) {
  WindowPtr w = Find(hwnd);
  if (!w || w->messageOnly) {
    return false;
  }
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool topLevel = IsTopLevel(*w);
  switch (showCmd) {
    case SW_HIDE:
      if (wasVisible) {
        Hide(w);
      }
      break;
    case SW_SHOWMAXIMIZED:
      // Only top-level windows are activated.
      Maximize(w, topLevel);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      // These two pass activation on; `SW_SHOWMINIMIZED` does not.
      Minimize(w, true);
      break;
    case SW_SHOWMINIMIZED:
      Minimize(w, false);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      // A window that is neither minimised nor maximised is simply shown, as in the default case.
      if (w->iconic || w->zoomed) {
        Restore(w, topLevel);
        break;
      }
      [[fallthrough]];
    default: {
      bool activate =
          topLevel && showCmd != SW_SHOWNA && showCmd != SW_SHOWNOACTIVATE && showCmd != SW_SHOWMINNOACTIVE;
      if (!wasVisible) {
        Send(hwnd, WM_SHOWWINDOW, 1, 0);
        SetWindowPos(
            hwnd, nullptr, 0, 0, 0, 0,
            SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (activate ? 0u : SWP_NOZORDER | SWP_NOACTIVATE));
      }
      if (activate && Find(hwnd)) {
        SetActiveWindow(hwnd);
      }
      break;
    }
  }
  return wasVisible;
}

bool BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT& placement) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  // The restore-to-maximised flag is reported only while the window is minimised.
  placement.flags = w->restoreToMaximized && w->iconic ? WPF_RESTORETOMAXIMIZED : 0;
  if (w->iconic) {
    placement.showCmd = SW_SHOWMINIMIZED;
  } else if (w->zoomed) {
    placement.showCmd = SW_SHOWMAXIMIZED;
  } else {
    placement.showCmd = (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  }
  placement.ptMinPosition = w->minPos;
  placement.ptMaxPosition = w->maxPos;
  // While minimised or maximised, the saved normal place is returned; otherwise the current rect
  // is.
  placement.rcNormalPosition = (w->iconic || w->zoomed) ? w->normalRect : w->rect;
  return true;
}

bool SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT& placement) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  w->minPos = placement.ptMinPosition;
  w->maxPos = placement.ptMaxPosition;
  RECT r = placement.rcNormalPosition;
  w->normalRect = r;
  // Only a window in the normal state moves at once. Otherwise the place is kept for the next
  // restore.
  if (!w->iconic && !w->zoomed) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!(w = Find(hwnd))) {
    return false;
  }
  w->restoreToMaximized = (placement.flags & WPF_RESTORETOMAXIMIZED) != 0;
  if (placement.showCmd == SW_HIDE) {
    ShowWindow(hwnd, SW_HIDE);
  } else if (placement.showCmd == SW_SHOWMAXIMIZED) {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  } else if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE ||
             placement.showCmd == SW_SHOWMINNOACTIVE) {
    ShowWindow(hwnd, static_cast<int>(placement.showCmd));
  } else if (w->iconic || w->zoomed) {
    ShowWindow(hwnd, SW_RESTORE);
  } else {
    ShowWindow(hwnd, static_cast<int>(placement.showCmd));
  }
  return true;
}

namespace {

HWND DeepestAt(const WindowPtr& w, POINT screen) {
  // A point in the frame, outside the client area, belongs to the window itself.
  if (!PtInRect(ScreenClientRect(*w), screen)) {
    return w->hwnd;
  }
  // Children are tried top first. Hidden and disabled ones are passed over, so the point falls to
  // a child below or to the window.
  for (HWND h : w->children) {
    WindowPtr c = Find(h);
    if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && PtInRect(ScreenWindowRect(*c), screen)) {
      return DeepestAt(c, screen);
    }
  }
  return w->hwnd;
}

}  // namespace

HWND WindowFromPoint(POINT screen) {
  for (HWND h : S().topLevels) {
    WindowPtr w = Find(h);
    // Top-level windows are tried top first, and their rects are compared as screen coordinates.
    // Minimised windows are ignored.
    if (w && (w->style & WS_VISIBLE) && !w->iconic && PtInRect(w->rect, screen)) {
      return DeepestAt(w, screen);
    }
  }
  return nullptr;
}

// Both the point and the children's rects are in the parent's client coordinates. Only direct
// children are tried, and disabled ones count. A point outside the client area gives null; a point
// on no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  WindowPtr w = Find(parent);
  if (!w) {
    return nullptr;
  }
  RECT cr;
  GetClientRect(parent, cr);
  if (!PtInRect(cr, client)) {
    return nullptr;
  }
  for (HWND h : w->children) {
    WindowPtr c = Find(h);
    if (c && (c->style & WS_VISIBLE) && PtInRect(c->rect, client)) {
      return h;
    }
  }
  return parent;
}

}  // namespace plat
