// The caret: one per thread, drawn by inverting its rectangle in the owner window's pixels, blinking on
// a timer of the layer's service window. Painting and device contexts on the caret's top-level window
// take it away first and put it back afterwards, so it never smears.
#include "platform/window/WindowState.h"

namespace plat {
namespace wl {

namespace {

// The nesting depth of CaretSuspend calls that matched the caret's root. While it is above zero,
// the timer, ShowCaret and SetCaretPos leave the caret undrawn.
int gSuspendDepth = 0;

// Inverting undoes itself, so one call both draws and erases. drawn flips only when pixels were
// inverted. If the owner is gone, drawn is cleared so nothing later tries to erase it.
void Toggle() {
  auto& c = S().caret;
  WindowPtr w = Find(c.owner);
  if (!w) {
    c.drawn = false;
    return;
  }
  WindowPtr root = Root(w);
  if (!root || !root->pixels) {
    return;
  }
  Canvas canvas(*root->pixels);
  POINT o = OffsetInRoot(*w);
  canvas.SetDeviceOrigin(o.x + w->client.left, o.y + w->client.top);
  Region clip = VisibleRegion(*w, true, true);
  canvas.SetSystemClip(&clip);
  // r is in client coordinates for PatBlt and is then shifted into root coordinates for
  // MarkPresent. For example, an offset in the root of (10,20), a client origin of (4,30) and a
  // position of (5,5) give (19,55).
  RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
  canvas.PatBlt(r.left, r.top, c.width, c.height, DSTINVERT);
  c.drawn = !c.drawn;
  OffsetRect(r, o.x + w->client.left, o.y + w->client.top);
  MarkPresent(*root, r);
}

bool SameRoot(HWND root) {
  WindowPtr w = Find(S().caret.owner);
  WindowPtr r = w ? Root(w) : nullptr;
  return r && r->hwnd == root;
}

void StartBlink() {
  auto& c = S().caret;
  SetTimer(ServiceWindow(), kCaretTimerId, c.blinkMs);
}

void StopBlink() {
  KillTimer(ServiceWindow(), kCaretTimerId);
}

}  // namespace

bool CaretSuspend(HWND root) {
  auto& c = S().caret;
  if (!SameRoot(root)) {
    return false;
  }
  // Only the outermost suspend erases the caret; nested suspends only count.
  if (gSuspendDepth++ == 0 && c.drawn) {
    Toggle();
  }
  return true;
}

// counted is CaretSuspend's result, so a suspend that refused (another root) is not undone here.
void CaretResume(bool counted) {
  auto& c = S().caret;
  if (!counted || gSuspendDepth == 0) {
    return;
  }
  // The last resume redraws a caret only if it is live, shown and not already drawn.
  if (--gSuspendDepth == 0 && c.owner && c.hideCount == 0 && !c.drawn) {
    Toggle();
  }
}

void CaretWindowGone(HWND hwnd) {
  if (S().caret.owner == hwnd) {
    DestroyCaret();
  }
}

void CaretTimer() {
  auto& c = S().caret;
  if (!c.owner || c.hideCount != 0 || gSuspendDepth > 0) {
    return;
  }
  Toggle();
}

}  // namespace wl

using namespace wl;

bool CreateCaret(HWND hwnd, const Bitmap* shape, int width, int height) {
  if (!Find(hwnd)) {
    return false;
  }
  // Any previous caret is erased and its blink stopped first. The new caret starts hidden
  // (hideCount 1) until ShowCaret.
  DestroyCaret();
  auto& c = S().caret;
  c.owner = hwnd;
  // With no shape, a size of zero or less takes the border metric.
  c.width = shape ? shape->Width() : (width > 0 ? width : GetSystemMetrics(SM_CXBORDER));
  c.height = shape ? shape->Height() : (height > 0 ? height : GetSystemMetrics(SM_CYBORDER));
  c.pos = POINT{0, 0};
  c.hideCount = 1;
  c.drawn = false;
  return true;
}

bool DestroyCaret() {
  auto& c = S().caret;
  if (!c.owner) {
    return false;
  }
  if (c.drawn) {
    Toggle();
  }
  StopBlink();
  // The reset keeps only the blink period.
  c = CaretState{nullptr, 0, 0, {}, 1, false, c.blinkMs};
  return true;
}

bool ShowCaret(HWND hwnd) {
  auto& c = S().caret;
  // hideCount 0 means the caret is already shown, so an extra ShowCaret fails instead of counting
  // below zero.
  if (!c.owner || (hwnd && hwnd != c.owner) || c.hideCount == 0) {
    return false;
  }
  if (--c.hideCount == 0) {
    if (!c.drawn && gSuspendDepth == 0) {
      Toggle();
    }
    StartBlink();
  }
  return true;
}

bool HideCaret(HWND hwnd) {
  auto& c = S().caret;
  if (!c.owner || (hwnd && hwnd != c.owner)) {
    return false;
  }
  // Hides nest. Only the first one erases the caret and stops the timer, and each one needs its
  // own ShowCaret.
  if (c.hideCount++ == 0) {
    if (c.drawn) {
      Toggle();
    }
    StopBlink();
  }
  return true;
}

bool SetCaretPos(int x, int y) {
  auto& c = S().caret;
  if (!c.owner) {
    return false;
  }
  // The caret is erased at its old position before moving; inverting only at the new one would
  // leave the old pixels inverted.
  if (c.drawn) {
    Toggle();
  }
  c.pos = POINT{x, y};
  if (c.hideCount == 0 && gSuspendDepth == 0) {
    if (!c.drawn) {
      Toggle();
    }
    StartBlink();
  }
  return true;
}

bool GetCaretPos(POINT& point) {
  auto& c = S().caret;
  if (!c.owner) {
    return false;
  }
  point = c.pos;
  return true;
}

UINT GetCaretBlinkTime() {
  return S().caret.blinkMs;
}

bool SetCaretBlinkTime(UINT ms) {
  if (ms == 0) {
    return false;
  }
  S().caret.blinkMs = ms;
  // The timer restarts with the new period only while the caret is shown.
  if (S().caret.owner && S().caret.hideCount == 0) {
    StartBlink();
  }
  return true;
}

bool CaretDrawn() {
  return S().caret.drawn;
}

}  // namespace plat
