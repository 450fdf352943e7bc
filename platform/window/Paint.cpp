// Painting: update regions, WM_NCPAINT / WM_ERASEBKGND / WM_PAINT, device contexts on the pixels of the
// top-level window, and presenting finished pixels to the display.
//
// Every top-level window keeps the pixels of its whole window; child windows draw into their top-level
// window's pixels through device contexts whose origin is their client origin and whose clip is what of
// them is visible (inside all ancestors' client areas, below no sibling above them, children excluded).
#include <algorithm>
#include <map>

#include "platform/window/WindowState.h"

namespace plat {
namespace wl {
namespace {

struct DcInfo {
  std::unique_ptr<Canvas> canvas;
  HWND root = nullptr;
  RECT bounds;  // root pixel coordinates
  bool caretCounted = false;
};

std::map<Canvas*, DcInfo>& Dcs() {
  static std::map<Canvas*, DcInfo> dcs;
  return dcs;
}

RECT UnionOrFirst(const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) {
    return b;
  }
  if (IsRectEmpty(b)) {
    return a;
  }
  RECT out;
  UnionRect(out, a, b);
  return out;
}

bool Paintable(const WindowRecord& w) {
  if (w.messageOnly || w.redrawOff || w.destroying) {
    return false;
  }
  return IsWindowVisible(w.hwnd);
}

void PaintTree(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w || !Paintable(*w) || w->iconic) {
    return;
  }
  if (w->ncPending) {
    w->ncPending = false;
    Send(hwnd, WM_NCPAINT, 1, 0);
  }
  if (!(w = Find(hwnd))) {
    return;
  }
  // A procedure that did not validate would otherwise be asked again at once, forever; what it (or
  // anyone it called) invalidated anew while painting is painted straight away, a few rounds at most,
  // and after that on the next pass.
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds && w && !w->update.Empty(); ++round) {
    const unsigned before = w->invalidations;
    Send(hwnd, WM_PAINT);
    if ((w = Find(hwnd)) && !w->update.Empty() && w->invalidations == before) {
      w->update = Region();
      w->erasePending = false;
    }
  }
  if (!(w = Find(hwnd))) {
    return;
  }
  std::vector<HWND> kids = w->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    PaintTree(*it);
  }
}

HDC MakeDc(const WindowPtr& w, bool windowDc, bool clipChildren, const Region* extraClip) {
  WindowPtr root = Root(w);
  if (!root || !root->pixels || root->pixels->Empty()) {
    return nullptr;
  }
  Region clip = VisibleRegion(*w, !windowDc, clipChildren);
  if (extraClip) {
    clip.Intersect(*extraClip);
  }
  POINT origin = OffsetInRoot(*w);
  if (!windowDc) {
    origin.x += w->client.left;
    origin.y += w->client.top;
  }
  auto canvas = std::make_unique<Canvas>(*root->pixels);
  canvas->SetDeviceOrigin(origin.x, origin.y);
  canvas->SetSystemClip(&clip);
  HDC dc = canvas.get();
  bool caretCounted = CaretSuspend(root->hwnd);
  Dcs()[dc] = DcInfo{std::move(canvas), root->hwnd, clip.Box(), caretCounted};
  return dc;
}

// The screen's device context draws on a picture of the desktop of its own: top-level windows are
// separate surfaces of the display, so what is drawn there is never shown (effects that draw on the
// screen and erase again leave nothing behind, as they should).
HDC DesktopDc() {
  static Bitmap desktop;
  SIZE screen = ScreenSize();
  if (desktop.Width() != screen.cx || desktop.Height() != screen.cy) {
    desktop.SetSize(screen.cx, screen.cy);
    desktop.Fill(GetSysColor(COLOR_DESKTOP));
  }
  auto canvas = std::make_unique<Canvas>(desktop);
  HDC dc = canvas.get();
  Dcs()[dc] = DcInfo{std::move(canvas), nullptr, RECT{}, false};
  return dc;
}

}  // namespace

void RequestPaint() {
  auto& s = S();
  if (s.paintPosted) {
    return;
  }
  s.paintPosted = true;
  PostMessage(ServiceWindow(), kPaintRequest, 0, 0);
}

void MarkPresent(const WindowRecord& root, const RECT& rootRect) {
  WindowPtr r = Find(root.hwnd);
  if (!r) {
    return;
  }
  RECT clipped;
  RECT bounds{0, 0, r->rect.right - r->rect.left, r->rect.bottom - r->rect.top};
  if (!IntersectRect(clipped, rootRect, bounds)) {
    return;
  }
  r->presentDirty = UnionOrFirst(r->presentDirty, clipped);
  RequestPaint();
}

void PresentAll() {
  auto& s = S();
  std::vector<HWND> tops = s.topLevels;
  for (HWND h : tops) {
    WindowPtr w = Find(h);
    if (!w || IsRectEmpty(w->presentDirty)) {
      continue;
    }
    RECT dirty = w->presentDirty;
    w->presentDirty = RECT{};
    if (s.display && (w->style & WS_VISIBLE) && w->pixels) {
      s.display->Present(h, *w->pixels, dirty);
    }
  }
}

void InvalidateWhole(const WindowPtr& w, bool frame) {
  if (w->messageOnly) {
    return;
  }
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  w->update = Region(client);
  w->erasePending = true;
  ++w->invalidations;
  RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (frame && !(whole == w->client)) {
    w->ncPending = true;
  }
  for (HWND h : w->children) {
    WindowPtr c = Find(h);
    if (c && (c->style & WS_VISIBLE)) {
      InvalidateWhole(c, true);
    }
  }
  RequestPaint();
}

void InvalidateParentArea(const WindowRecord& w, const RECT& rectInParent) {
  if (!w.parent) {
    return;
  }
  WindowPtr p = Find(w.parent);
  if (!p) {
    return;
  }
  InvalidateRect(p->hwnd, &rectInParent, true);
  for (HWND h : p->children) {
    WindowPtr s = Find(h);
    RECT common;
    if (s && h != w.hwnd && (s->style & WS_VISIBLE) && IntersectRect(common, s->rect, rectInParent)) {
      InvalidateWhole(s, true);
    }
  }
}

}  // namespace wl

using namespace wl;

bool InvalidateRgn(HWND hwnd, const Region* region, bool erase) {
  WindowRecord* w = Peek(hwnd);  // nothing here calls out to a window procedure
  if (!w || w->messageOnly) {
    return false;
  }
  if (!Paintable(*w)) {
    return true;
  }
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  // An update region that is the whole client area already holds whatever falls into it (a control
  // that invalidates itself at every change, with no painting between, finds it so most of the time).
  const std::vector<RECT>& pending = w->update.Rects();
  if (pending.size() == 1 && pending.front() == client) {
    if (region != nullptr && !region->Touches(client)) {
      return true;
    }
  } else {
    Region add = region ? *region : Region(client);
    add.Intersect(client);
    if (add.Empty()) {
      return true;
    }
    w->update.Union(add);
  }
  ++w->invalidations;
  w->erasePending = w->erasePending || erase;
  RequestPaint();
  return true;
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  if (!rect) {
    return InvalidateRgn(hwnd, nullptr, erase);
  }
  Region r(*rect);
  return InvalidateRgn(hwnd, &r, erase);
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  if (!rect) {
    w->update = Region();
    w->erasePending = false;
  } else {
    w->update.Subtract(*rect);
  }
  return true;
}

bool RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  if (flags & RDW_INVALIDATE) {
    if (region) {
      InvalidateRgn(hwnd, region, (flags & RDW_ERASE) != 0);
    } else {
      InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
    }
    if ((flags & RDW_FRAME) && Paintable(*w)) {
      w->ncPending = true;
      RequestPaint();
    }
    if (flags & RDW_ALLCHILDREN) {
      for (HWND h : w->children) {
        RedrawWindow(h, nullptr, nullptr, flags & ~RDW_UPDATENOW);
      }
    }
  }
  if (flags & RDW_VALIDATE) {
    ValidateRect(hwnd, rect);
    if (flags & RDW_NOFRAME) {
      w->ncPending = false;
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    UpdateWindow(hwnd);
  }
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  if (rect) {
    *rect = w->update.Box();
  }
  if (erase && w->erasePending && !w->update.Empty()) {
    UpdateWindow(hwnd);
  }
  return !w->update.Empty();
}

int GetUpdateRgn(HWND hwnd, Region& region, bool erase) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return ERROR;
  }
  region = w->update;
  (void)erase;
  return region.Kind();
}

bool UpdateWindow(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  PaintTree(hwnd);
  PresentAll();
  return true;
}

void UpdateAllWindows() {
  std::vector<HWND> tops = S().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    PaintTree(*it);
  }
  PresentAll();
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT& ps) {
  ps = PAINTSTRUCT{};
  WindowPtr w = Find(hwnd);
  if (!w) {
    return nullptr;
  }
  Region update = w->update;
  bool erase = w->erasePending;
  w->update = Region();
  w->erasePending = false;
  ps.rcPaint = update.Box();
  POINT origin = OffsetInRoot(*w);
  update.Offset(origin.x + w->client.left, origin.y + w->client.top);
  HDC dc = MakeDc(w, false, true, &update);
  ps.hdc = dc;
  if (!dc) {
    return nullptr;
  }
  if (erase) {
    ps.fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  }
  return dc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT& ps) {
  if (!ps.hdc) {
    return false;
  }
  return ReleaseDC(hwnd, ps.hdc) != 0;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    return DesktopDc();
  }
  WindowPtr w = Find(hwnd);
  return w ? MakeDc(w, false, true, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) {
    return DesktopDc();
  }
  WindowPtr w = Find(hwnd);
  return w ? MakeDc(w, true, true, nullptr) : nullptr;
}

HDC GetDCEx(HWND hwnd, const Region* clip, DWORD flags) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return nullptr;
  }
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  Region extra;
  bool useExtra = false;
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The region is in screen coordinates; the pixels start at the top-level window's corner.
    WindowPtr root = Root(w);
    Region r = *clip;
    r.Offset(-root->rect.left, -root->rect.top);
    if (flags & DCX_INTERSECTRGN) {
      extra = r;
    } else {
      extra = Region(RECT{0, 0, root->rect.right - root->rect.left, root->rect.bottom - root->rect.top});
      extra.Subtract(r);
    }
    useExtra = true;
  }
  return MakeDc(w, (flags & DCX_WINDOW) != 0, clipChildren, useExtra ? &extra : nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  (void)hwnd;
  auto& dcs = Dcs();
  auto it = dcs.find(dc);
  if (it == dcs.end()) {
    return 0;
  }
  HWND root = it->second.root;
  RECT bounds = it->second.bounds;
  bool caretCounted = it->second.caretCounted;
  dcs.erase(it);
  if (WindowPtr r = Find(root)) {
    MarkPresent(*r, bounds);
  }
  CaretResume(caretCounted);
  return 1;
}

const Bitmap* GetWindowPixels(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  return (w && w->pixels) ? w->pixels.get() : nullptr;
}

}  // namespace plat
