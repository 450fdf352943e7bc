// Input: activation, keyboard focus, mouse capture, routing of the backend's mouse and key events to
// window messages (hit tests, cursor, mouse activation, double clicks, hover and leave tracking), key
// state, dropped files, modal loops, beep and clipboard.
#include <algorithm>
#include <utility>

#include "platform/window/WindowState.h"

namespace plat {
namespace wl {

namespace {

// Packs x into the low word and y into the high word, each cut to 16 bits, so a negative
// coordinate survives as its two's complement (x = -5 becomes 0xFFFB); receivers read it back as a
// signed short, as the WM_RBUTTONUP case does.
LPARAM PointParam(POINT p) {
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// The key table holds one byte per virtual key, with 0x80 meaning held and bit 0 as the toggle;
// the code is masked to 0..255 so any int indexes the table.
bool KeyDown(int vk) {
  return (S().keys[vk & 0xFF] & 0x80) != 0;
}

// Built from the key table, so a button message carries the button state after the current event,
// because InputMouseButton updates the table before it posts.
WPARAM MouseKeys() {
  WPARAM k = 0;
  if (KeyDown(VK_LBUTTON)) {
    k |= MK_LBUTTON;
  }
  if (KeyDown(VK_RBUTTON)) {
    k |= MK_RBUTTON;
  }
  if (KeyDown(VK_MBUTTON)) {
    k |= MK_MBUTTON;
  }
  if (KeyDown(VK_SHIFT)) {
    k |= MK_SHIFT;
  }
  if (KeyDown(VK_CONTROL)) {
    k |= MK_CONTROL;
  }
  return k;
}

// A window counts as disabled when it or any ancestor has WS_DISABLED, so every control of a
// disabled dialog is disabled too; a handle that is not found, or a parent that is not found, also
// counts as disabled.
bool Disabled(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  while (w) {
    if (w->style & WS_DISABLED) {
      return true;
    }
    if (!w->parent) {
      return false;
    }
    w = Find(w->parent);
  }
  return true;
}

void SendActivateApp(bool active) {
  // Copied because WM_ACTIVATEAPP handlers may create or destroy top-levels and change the list
  // while it is walked; Find skips windows destroyed by an earlier send.
  std::vector<HWND> tops = S().topLevels;
  for (HWND h : tops) {
    if (Find(h)) {
      Send(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
    }
  }
}

}  // namespace

void ActivateWindow(HWND hwnd, WORD how) {
  auto& s = S();
  // Activation always lands on the root top-level, so activating a child activates its form; a
  // null or unknown handle means nothing becomes active.
  WindowPtr w = hwnd ? Root(Find(hwnd)) : nullptr;
  HWND next = w ? w->hwnd : nullptr;
  HWND old = s.active;
  if (next == old) {
    return;
  }
  // The keyboard moved (the window manager's Alt+Tab, a click elsewhere): an Alt held meanwhile is no tap
  // that selects the menu bar when it is let go.
  s.altAlone = false;
  s.altTapped = false;
  // The old window gets WM_NCACTIVATE first and then WM_ACTIVATE, with the new window in lParam;
  // the Find check skips it if it is already gone.
  if (old && Find(old)) {
    Send(old, WM_NCACTIVATE, 0, 0);
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(next));
  }
  // WM_ACTIVATEAPP(true) is sent only when the application goes from no active window to one.
  if (!old) {
    SendActivateApp(true);
  }
  s.active = next;
  // Deactivating to nothing kills the focus and tells every top-level that the application lost
  // activation.
  if (!next) {
    if (s.focus) {
      HWND f = s.focus;
      s.focus = nullptr;
      Send(f, WM_KILLFOCUS, 0, 0);
    }
    SendActivateApp(false);
    return;
  }
  // The focus survives only if it is the new window or inside it. It is cleared before
  // WM_KILLFOCUS so that handlers see no focus, and so that the default WM_ACTIVATE (SetFocus)
  // starts from an empty focus.
  if (s.focus && !IsChild(next, s.focus) && s.focus != next) {
    HWND f = s.focus;
    s.focus = nullptr;
    Send(f, WM_KILLFOCUS, 0, 0);
  }
  // SWP_NOACTIVATE raises the window without re-entering activation.
  SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Earlier sends may have destroyed the window, so it is looked up again before the display is
  // told.
  if (s.display && Find(next)) {
    s.display->WindowActivated(next);
  }
  Send(next, WM_NCACTIVATE, 1, 0);
  Send(next, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(next) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// Clears every input reference to a window that is going away, so later events, timers and hit
// tests never target it; a captured window also releases the pointer capture at the display.
void WindowGoneForInput(HWND hwnd) {
  auto& s = S();
  if (s.focus == hwnd) {
    s.focus = nullptr;
  }
  if (s.capture == hwnd) {
    s.capture = nullptr;
    if (s.display) {
      s.display->SetPointerCapture(false);
    }
  }
  if (s.trackLeave == hwnd) {
    s.trackLeave = nullptr;
  }
  if (s.hoverWindow == hwnd) {
    s.hoverWindow = nullptr;
  }
  if (s.track.hwnd == hwnd) {
    s.track = TrackState{};
  }
  if (s.buttonTrack.hwnd == hwnd) {
    s.buttonTrack = ButtonTrack{};
  }
  ScrollWindowGone(hwnd);
  if (s.lastClick.hwnd == hwnd) {
    s.lastClick = ClickState{};
  }
  // s.active is cleared before anything else, so ActivateWindow sends no deactivation to the dying
  // window. The next window is its owner if visible, otherwise the first other top-level that is
  // visible, enabled and not being destroyed; with none, the application is deactivated.
  if (s.active == hwnd) {
    s.active = nullptr;
    WindowPtr w = Find(hwnd);
    HWND next = nullptr;
    if (w && w->owner && IsWindowVisible(w->owner)) {
      next = w->owner;
    } else {
      for (HWND h : s.topLevels) {
        WindowPtr o = Find(h);
        if (h != hwnd && o && !o->destroying && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
          next = h;
          break;
        }
      }
    }
    if (next) {
      ActivateWindow(next, WA_ACTIVE);
    } else {
      SendActivateApp(false);
    }
  }
}

namespace {

// Called with the window now under the pointer (nullptr when there is none). A leave-tracked
// window that is no longer the target gets one WM_MOUSELEAVE and tracking ends. Hover ends when
// the pointer reaches another window, and on the same window the timer restarts, so hover fires
// only after the pointer rests for hoverTime.
void LeaveTracking(HWND target) {
  auto& s = S();
  if (s.trackLeave && s.trackLeave != target) {
    HWND left = s.trackLeave;
    s.trackLeave = nullptr;
    PostMessage(left, WM_MOUSELEAVE, 0, 0);
  }
  if (s.hoverWindow && s.hoverWindow != target) {
    s.hoverWindow = nullptr;
    KillTimer(ServiceWindow(), kHoverTimerId);
  } else if (s.hoverWindow) {
    SetTimer(ServiceWindow(), kHoverTimerId, s.hoverTime);
  }
}

// The window that receives a mouse event and the hit-test code it answered.
struct Target {
  HWND hwnd = nullptr;
  LRESULT hit = HTNOWHERE;
};

Target FindTarget(POINT screen, UINT mouseMsg) {
  auto& s = S();
  Target t;
  // Under capture, every event goes to the capturing window as a client hit, with no hit test and
  // no WM_SETCURSOR.
  if (s.capture) {
    t.hwnd = s.capture;
    t.hit = HTCLIENT;
    return t;
  }
  t.hwnd = WindowFromPoint(screen);
  // A window answering HTTRANSPARENT passes the point to its parent; if every window up the chain
  // is transparent, the target ends up null.
  while (t.hwnd) {
    t.hit = Send(t.hwnd, WM_NCHITTEST, 0, PointParam(screen));
    if (t.hit != HTTRANSPARENT) {
      break;
    }
    t.hwnd = GetAncestor(t.hwnd, GA_PARENT);
  }
  // The cursor message carries the hit code in its low word and the mouse message in its high
  // word; disabled windows get none.
  if (t.hwnd && !Disabled(t.hwnd)) {
    Send(t.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(t.hwnd),
         MAKELPARAM(static_cast<WORD>(t.hit), static_cast<WORD>(mouseMsg)));
  }
  return t;
}

// Row is the button (0 left, 1 right, 2 middle) and column is down, up or double. For example,
// button 1 with down and dbl gives WM_RBUTTONDBLCLK; dbl is ignored for a release. Callers keep
// the button within 0..2.
UINT ButtonMessage(int button, bool down, bool dbl, bool client) {
  static const UINT kClient[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                     {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                     {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  static const UINT kNonClient[3][3] = {{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK},
                                        {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK},
                                        {WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK}};
  int kind = down ? (dbl ? 2 : 0) : 1;
  return client ? kClient[button][kind] : kNonClient[button][kind];
}

// A press is a double click when it matches the previous press in window and button, comes within
// GetDoubleClickTime, and lies within half the double-click box on each axis. The DWORD
// subtraction stays correct across a wrap of the tick count.
bool IsDoubleClick(HWND hwnd, int button, POINT screen, DWORD time, bool nonClient) {
  auto& s = S();
  WindowPtr w = Find(hwnd);
  bool classWants = w && (w->cls->cls.style & CS_DBLCLKS);
  ClickState& last = s.lastClick;
  bool dbl = last.valid && last.hwnd == hwnd && last.button == button &&
             time - last.time <= GetDoubleClickTime() &&
             std::abs(screen.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
             std::abs(screen.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // A matched pair clears the record, so the third of three quick clicks (at 0, 300 and 600 ms) is
  // a single click again; any other press becomes the new record.
  if (dbl) {
    last = ClickState{};
  } else {
    last = ClickState{hwnd, button, time, screen, true};
  }
  // Windows without CS_DBLCLKS get a second button-down; the frame always knows double clicks.
  return dbl && (classWants || nonClient);
}

// Returns whether the click is still delivered. Clicks into the active root send no
// WM_MOUSEACTIVATE at all.
bool MouseActivate(const Target& t, UINT mouseMsg) {
  WindowPtr root = Root(Find(t.hwnd));
  if (!root || root->hwnd == S().active) {
    return true;
  }
  LRESULT r = Send(t.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->hwnd),
                   MAKELPARAM(static_cast<WORD>(t.hit), static_cast<WORD>(mouseMsg)));
  // A zero answer, as from a handler that returns nothing, activates like MA_ACTIVATE.
  // MA_NOACTIVATE leaves activation alone but still delivers the click, and both *ANDEAT answers
  // drop it.
  if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) {
    if (Find(root->hwnd)) {
      ActivateWindow(root->hwnd, WA_CLICKACTIVE);
    }
  }
  return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

void PostMouse(const Target& t, UINT clientMsg, UINT ncMsg, WPARAM extra, POINT screen) {
  // Client hits get client coordinates and MK_ flags in wParam. Other hits get the non-client
  // message, with the hit code in wParam and screen coordinates, and an ncMsg of 0 posts nothing.
  if (t.hit == HTCLIENT) {
    POINT p = screen;
    ScreenToClient(t.hwnd, p);
    PostMessage(t.hwnd, clientMsg, MouseKeys() | extra, PointParam(p));
  } else if (ncMsg) {
    PostMessage(t.hwnd, ncMsg, static_cast<WPARAM>(t.hit), PointParam(screen));
  }
}

// Indexed by the button number 0..2 that InputMouseButton has already checked.
const int kButtonKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

}  // namespace

// Default handling of input messages; it returns true with m.result set for the messages it knows
// and false for every other message, so the caller's own default can run.
bool HandleInputDefault(HWND hwnd, Message& m) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  switch (m.msg) {
    case WM_SETCURSOR: {
      // The parent decides first; a nonzero answer means it set the cursor itself.
      if (w->parent && Send(w->parent, WM_SETCURSOR, m.wParam, m.lParam)) {
        m.result = 1;
        return true;
      }
      // Read as a signed short so that negative hit codes such as HTTRANSPARENT keep their value.
      auto hit = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam)));
      HCURSOR cursor = IDC_ARROW;
      switch (hit) {
        case HTCLIENT:
          cursor = w->cls->cls.hCursor ? w->cls->cls.hCursor : IDC_ARROW;
          break;
        case HTLEFT:
        case HTRIGHT:
          cursor = IDC_SIZEWE;
          break;
        case HTTOP:
        case HTBOTTOM:
          cursor = IDC_SIZENS;
          break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
          cursor = IDC_SIZENWSE;
          break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
          cursor = IDC_SIZENESW;
          break;
        default:
          break;
      }
      SetCursor(cursor);
      // Only a client hit reports that the cursor was set.
      m.result = hit == HTCLIENT ? 1 : 0;
      return true;
    }
    case WM_MOUSEACTIVATE:
      // A nonzero answer from an ancestor wins; otherwise the window asks to be activated.
      if (w->parent) {
        m.result = Send(w->parent, WM_MOUSEACTIVATE, m.wParam, m.lParam);
        if (m.result) {
          return true;
        }
      }
      m.result = MA_ACTIVATE;
      return true;
    case WM_ACTIVATE:
      // Activation gives the focus to the activated window itself, unless it is minimized; a form
      // that wants the focus on a child must set it in its own WM_ACTIVATE.
      if (LOWORD(m.wParam) != WA_INACTIVE && !w->iconic) {
        SetFocus(hwnd);
      }
      return true;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      // Wheel and context-menu messages bubble up the parent chain and stop, unanswered, at the
      // top-level.
      if (w->parent) {
        m.result = Send(w->parent, m.msg, m.wParam, m.lParam);
      }
      return true;
    case WM_RBUTTONUP: {
      // WM_RBUTTONUP carries signed client coordinates; WM_CONTEXTMENU needs screen coordinates.
      POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
              static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
      ClientToScreen(hwnd, p);
      Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointParam(p));
      return true;
    }
    case WM_NCRBUTTONUP:
      // Only a right click on the caption or the system menu icon asks for a context menu.
      if (static_cast<LRESULT>(m.wParam) == HTCAPTION || static_cast<LRESULT>(m.wParam) == HTSYSMENU) {
        Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), m.lParam);
      }
      return true;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window.
      if (m.wParam == VK_F4 && (m.lParam & (1 << 29))) {
        Send(Root(w)->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return true;
    // Absorbed without further action.
    case WM_DROPFILES:
      return true;
    default:
      return false;
  }
}

}  // namespace wl

using namespace wl;

// ---------------------------------------------------------------------------------------------------
// Focus, activation, capture

HWND SetFocus(HWND hwnd) {
  // Returns the previous focus, or nullptr when the window is unknown, message-only or disabled;
  // SetFocus(nullptr) only clears the focus.
  auto& s = S();
  HWND old = s.focus;
  if (hwnd == old) {
    return old;
  }
  if (hwnd) {
    WindowPtr w = Find(hwnd);
    if (!w || w->messageOnly || Disabled(hwnd)) {
      return nullptr;
    }
    WindowPtr root = Root(w);
    // A window in an inactive top-level activates that top-level first; its WM_ACTIVATE may
    // already have moved the focus, so the old focus is read again, and the call ends if the focus
    // is already hwnd or hwnd was destroyed.
    if (root->hwnd != s.active) {
      ActivateWindow(root->hwnd, WA_ACTIVE);
      old = s.focus;
      if (old == hwnd || !Find(hwnd)) {
        return old;
      }
    }
  }
  if (old) {
    // Cleared before WM_KILLFOCUS, so the handler sees no focus.
    s.focus = nullptr;
    Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  // If a WM_KILLFOCUS handler set the focus somewhere else, that choice stands and hwnd gets
  // nothing.
  if (hwnd && Find(hwnd) && !s.focus) {
    s.focus = hwnd;
    Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() {
  return S().focus;
}

HWND SetActiveWindow(HWND hwnd) {
  // SetActiveWindow(nullptr) deactivates every window; an unknown handle changes nothing and
  // returns nullptr.
  HWND old = S().active;
  if (hwnd && !Find(hwnd)) {
    return nullptr;
  }
  ActivateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  return S().active;
}

bool SetForegroundWindow(HWND hwnd) {
  // The foreground window is just the active one; no separate state exists.
  if (!Find(hwnd)) {
    return false;
  }
  SetActiveWindow(hwnd);
  return true;
}

HWND GetForegroundWindow() {
  return S().active;
}

HWND SetCapture(HWND hwnd) {
  auto& s = S();
  HWND old = s.capture;
  // An unknown window, or the window already holding capture, changes nothing and the current
  // capture is returned.
  if (!Find(hwnd) || old == hwnd) {
    return old;
  }
  // A drag or scroll track in progress is given up before the capture changes hands.
  AbandonMouseTrack(hwnd);
  s.capture = hwnd;
  if (old) {
    // The previous holder learns which window took the capture.
    Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  if (s.display) {
    s.display->SetPointerCapture(true);
  }
  return old;
}

bool ReleaseCapture() {
  auto& s = S();
  HWND old = s.capture;
  if (!old) {
    return true;
  }
  // State is cleared before WM_CAPTURECHANGED, so the handler sees GetCapture() return nullptr;
  // with no capture the call succeeds without doing anything.
  AbandonMouseTrack(nullptr);
  s.capture = nullptr;
  if (s.display) {
    s.display->SetPointerCapture(false);
  }
  Send(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() {
  return S().capture;
}

bool TrackMouseEvent(TRACKMOUSEEVENT& track) {
  auto& s = S();
  // A cancel clears leave or hover tracking only when the window given is the one tracked.
  if (track.dwFlags & TME_CANCEL) {
    if ((track.dwFlags & TME_LEAVE) && s.trackLeave == track.hwndTrack) {
      s.trackLeave = nullptr;
    }
    if ((track.dwFlags & TME_HOVER) && s.hoverWindow == track.hwndTrack) {
      s.hoverWindow = nullptr;
      KillTimer(ServiceWindow(), kHoverTimerId);
    }
    return true;
  }
  if (!Find(track.hwndTrack)) {
    return false;
  }
  // Uses the last recorded pointer position: if the pointer is already outside the window,
  // WM_MOUSELEAVE is posted at once and nothing is tracked.
  HWND under = WindowFromPoint(s.cursorPos);
  if (track.dwFlags & TME_LEAVE) {
    if (under != track.hwndTrack) {
      PostMessage(track.hwndTrack, WM_MOUSELEAVE, 0, 0);
    } else {
      s.trackLeave = track.hwndTrack;
    }
  }
  if (track.dwFlags & TME_HOVER) {
    // Only one hover window exists, so a later call replaces the earlier one; HOVER_DEFAULT means
    // 400 ms.
    s.hoverWindow = track.hwndTrack;
    s.hoverTime = track.dwHoverTime == HOVER_DEFAULT ? 400 : track.dwHoverTime;
    SetTimer(ServiceWindow(), kHoverTimerId, s.hoverTime);
  }
  return true;
}

bool GetCursorPos(POINT& point) {
  point = S().cursorPos;
  return true;
}

bool SetCursorPos(int x, int y) {
  // Only the recorded position changes: nothing goes to the display and no mouse message is
  // posted.
  S().cursorPos = POINT{x, y};
  return true;
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto& s = S();
  HCURSOR old = s.cursor;
  s.cursor = cursor;
  // The display is told only when the shape really changes.
  if (s.display && old != cursor) {
    s.display->SetCursorShape(cursor);
  }
  return old;
}

HCURSOR GetCursor() {
  return S().cursor;
}

short GetKeyState(int vk) {
  unsigned char k = S().keys[vk & 0xFF];
  // Held keys give 0x8000, so the short is negative, and bit 0 is the toggle: Caps Lock toggled on
  // and not held gives 1, and held gives 0x8001.
  return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

short GetAsyncKeyState(int vk) {
  // No asynchronous state is kept apart from the key table.
  return GetKeyState(vk);
}

UINT GetDoubleClickTime() {
  // A fixed 500 ms, which IsDoubleClick compares against.
  return 500;
}

// ---------------------------------------------------------------------------------------------------
// Input from the backend

void InputMouseMove(POINT screen, DWORD time) {
  (void)time;
  auto& s = S();
  // The position is recorded first, so GetCursorPos and TrackMouseEvent see it even when a menu or
  // a track takes the move.
  s.cursorPos = screen;
  if (MenuTakesMouse(screen, -1, false, true)) {
    return;
  }
  // An open menu, then a drag, scroll or button track, take the pointer before normal routing.
  if (s.track.hwnd || s.buttonTrack.hwnd || s.scrollTrack.hwnd) {
    MouseTrackMove(screen);
    return;
  }
  Target t = FindTarget(screen, WM_MOUSEMOVE);
  LeaveTracking(t.hwnd);
  // Leave tracking is updated even when the target is disabled, but a disabled window gets no move
  // messages.
  if (!t.hwnd || Disabled(t.hwnd)) {
    return;
  }
  PostMouse(t, WM_MOUSEMOVE, WM_NCMOUSEMOVE, 0, screen);
}

void InputMouseButton(POINT screen, int button, bool down, DWORD time) {
  auto& s = S();
  // Only left, right and middle (0..2) are handled; other buttons are ignored.
  if (button < 0 || button > 2) {
    return;
  }
  s.cursorPos = screen;
  unsigned char& key = s.keys[kButtonKeys[button]];
  // A press flips the toggle and sets held, and a release keeps only the toggle: 0x00 becomes 0x81
  // on press, 0x01 on release and 0x80 on the next press.
  key = down ? static_cast<unsigned char>((key ^ 1) | 0x80) : static_cast<unsigned char>(key & 1);
  if (down) {
    // A click between the Alt press and its release means Alt was not tapped alone.
    s.altAlone = false;
  }
  if (MenuTakesMouse(screen, button, down, false)) {
    return;
  }
  if (s.track.hwnd || s.buttonTrack.hwnd || s.scrollTrack.hwnd) {
    // During a track, only the left release ends it; every other button event is dropped.
    if (!down && button == 0) {
      MouseTrackEnd();
    }
    return;
  }
  UINT clientMsg = ButtonMessage(button, down, false, true);
  Target t = FindTarget(screen, clientMsg);
  LeaveTracking(t.hwnd);
  if (!t.hwnd) {
    return;
  }
  if (Disabled(t.hwnd)) {
    // A press on a disabled window (for example an owner behind a modal box) beeps and goes
    // nowhere.
    if (down) {
      MessageBeep(MB_OK);
    }
    return;
  }
  // Activation happens only on presses made without capture, and may swallow the click.
  if (down && !s.capture && !MouseActivate(t, clientMsg)) {
    return;
  }
  // WM_MOUSEACTIVATE or activation handlers may have destroyed the target.
  if (!Find(t.hwnd)) {
    return;
  }
  bool dbl = false;
  if (down) {
    // Non-client presses become double clicks even when the class lacks CS_DBLCLKS.
    dbl = IsDoubleClick(t.hwnd, button, screen, time, t.hit != HTCLIENT);
  }
  PostMouse(t, ButtonMessage(button, down, dbl, true), ButtonMessage(button, down, dbl, false), 0, screen);
}

void InputMouseWheel(POINT screen, int delta, DWORD time) {
  (void)time;
  auto& s = S();
  s.cursorPos = screen;
  // The wheel goes to the focus (or the active window), not to the window under the pointer.
  HWND target = s.focus ? s.focus : s.active;
  if (!target) {
    return;
  }
  // The delta sits in the high word as a signed 16-bit value: -120 becomes 0xFF88.
  WPARAM wParam = MouseKeys() | (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta))) << 16);
  PostMessage(target, WM_MOUSEWHEEL, wParam,
              MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

namespace {

// A repeated press of a key already held keeps its toggle, so auto-repeat of Caps Lock flips it
// only once.
void SetKey(UINT vk, bool down) {
  unsigned char& k = S().keys[vk & 0xFF];
  if (down) {
    k = static_cast<unsigned char>(((k & 0x80) ? k : (k ^ 1)) | 0x80);
  } else {
    k = static_cast<unsigned char>(k & 1);
  }
}

// Left and right modifier codes map to the generic code; InputKey updates both entries, so either
// name reads as held.
UINT Generic(UINT vk) {
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) {
    return VK_SHIFT;
  }
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) {
    return VK_CONTROL;
  }
  if (vk == VK_LMENU || vk == VK_RMENU) {
    return VK_MENU;
  }
  return vk;
}

// Keys whose character Alt turns into WM_SYSCHAR (upper-case letters, digits, the space bar).
bool SystemCharacterKey(UINT vk) {
  return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE;
}

// The character a key produces on its own, as the keyboard translation would post it.
int KeyCharacter(UINT vk, bool ctrl) {
  switch (vk) {
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_ESCAPE:
      return 27;
    case VK_TAB:
      return ctrl ? -1 : '\t';
    default:
      break;
  }
  if (ctrl && vk >= 'A' && vk <= 'Z') {
    return static_cast<int>(vk - 'A' + 1);
  }
  return -1;
}

}  // namespace

void InputKey(UINT vk, bool down, DWORD time) {
  (void)time;
  auto& s = S();
  vk &= 0xFF;
  // Read before the update, so it tells a repeat from a first press.
  bool wasDown = KeyDown(static_cast<int>(vk));
  SetKey(vk, down);
  UINT generic = Generic(vk);
  if (generic != vk) {
    SetKey(generic, down);
  }
  // Alt pressed and released with nothing else in between selects the menu bar.
  if (generic == VK_MENU && down) {
    s.altAlone = wasDown ? s.altAlone : true;
  } else if (generic == VK_MENU) {
    s.altTapped = wasDown && s.altAlone;
    s.altAlone = false;
  } else if (down) {
    s.altAlone = false;
  }
  // A display reports a key's text after its press: the text of a press the menu took (which may have
  // chosen an item and closed the menu) must not reach the focus afterwards.
  if (MenuTakesKey(generic, down)) {
    s.altTapped = false;
    s.menuTookKey = down;
    return;
  }
  s.menuTookKey = false;
  bool alt = KeyDown(VK_MENU);
  bool ctrl = KeyDown(VK_CONTROL);
  HWND target = s.focus ? s.focus : s.active;
  if (!target) {
    return;
  }
  // Escape ends a track in progress and is still delivered as a key.
  if (down && vk == VK_ESCAPE && (s.track.hwnd || s.buttonTrack.hwnd || s.scrollTrack.hwnd)) {
    MouseTrackEnd();
  }
  // Releasing Alt is a system key too.
  bool sys = (alt && !ctrl) || generic == VK_F10 || !s.focus || (generic == VK_MENU && !down && !ctrl);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The lParam has a repeat count of 1, bit 29 for Alt, bit 30 for the previous state, and bits 30
  // and 31 on release; releasing A with Alt held gives 1 | 1<<29 | 3<<30.
  LPARAM lParam = 1;
  if (alt) {
    lParam |= 1 << 29;
  }
  if (wasDown) {
    lParam |= 1 << 30;
  }
  if (!down) {
    lParam |= static_cast<LPARAM>(3u << 30);
  }
  PostMessage(target, msg, generic, lParam);
  // Only the keys KeyCharacter maps get a WM_CHAR here; printable text comes from InputText.
  if (down && !alt) {
    int ch = KeyCharacter(generic, ctrl);
    if (ch >= 0) {
      PostMessage(target, WM_CHAR, static_cast<WPARAM>(ch), 1);
    }
  }
  // Alt with a letter, a digit or the space bar makes a system character (menu access keys, the system
  // menu), as the keyboard translation does; the text the backend reports for it is left out (InputText).
  if (down && alt && !ctrl && SystemCharacterKey(generic)) {
    // Letters are lowered, so Alt+F posts 'f'; digits and space pass through unchanged.
    WPARAM ch = (generic >= 'A' && generic <= 'Z') ? generic - 'A' + 'a' : generic;
    PostMessage(target, WM_SYSCHAR, ch, 1 | (1 << 29));
  }
}

// Clears every held bit but keeps the toggles, and drops any Alt tap in progress.
void InputKeysReleased() {
  auto& s = S();
  for (unsigned char& k : s.keys) {
    k = static_cast<unsigned char>(k & 1);
  }
  s.altAlone = false;
  s.altTapped = false;
}

// Only the Alt-tap state is reset; the key table is untouched.
void InputKeyboardTaken() {
  auto& s = S();
  s.altAlone = false;
  s.altTapped = false;
}

// Marks a key as already held without posting any message, and cancels any Alt tap.
void InputKeyHeld(UINT vk) {
  auto& s = S();
  vk &= 0xFF;
  SetKey(vk, true);
  UINT generic = Generic(vk);
  if (generic != vk) {
    SetKey(generic, true);
  }
  s.altAlone = false;
  s.altTapped = false;
}

void InputText(const std::string& utf8, DWORD time) {
  (void)time;
  auto& s = S();
  HWND target = s.focus ? s.focus : s.active;
  // std::exchange consumes the flag, so only the text right after a key the menu took is dropped.
  if (!target || MenuTakesText() || std::exchange(s.menuTookKey, false)) {
    return;
  }
  bool alt = KeyDown(VK_MENU) && !KeyDown(VK_CONTROL);
  for (char32_t ch : DecodeText(utf8)) {
    // With Alt held (and no Ctrl), letters, digits and space are skipped because InputKey already
    // posted their WM_SYSCHAR; any other character, such as '-', is posted here as WM_SYSCHAR.
    bool fromKey = (ch >= U'a' && ch <= U'z') || SystemCharacterKey(static_cast<UINT>(ch));
    if (alt && fromKey) {
      continue;  // InputKey made the system character already
    }
    PostMessage(target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), alt ? (1 | (1 << 29)) : 1);
  }
}

void InputDropFiles(HWND topLevel, const std::vector<std::string>& files, POINT screen) {
  auto& s = S();
  // The window under the drop is used only if it belongs to this top-level; otherwise the search
  // starts at the top-level itself.
  HWND target = WindowFromPoint(screen);
  if (!target || Root(Find(target)) != Find(topLevel)) {
    target = topLevel;
  }
  // Climbs the parents to the first window with WS_EX_ACCEPTFILES; if none accepts, or a window in
  // the chain is missing, nothing is posted.
  while (target) {
    WindowPtr w = Find(target);
    if (!w) {
      return;
    }
    if (w->exStyle & WS_EX_ACCEPTFILES) {
      break;
    }
    target = w->parent;
  }
  if (!target || files.empty()) {
    return;
  }
  POINT client = screen;
  ScreenToClient(target, client);
  // The handle is a counter value that keys the drop list; the files and the client point stay
  // there until DragFinish erases them.
  WPARAM drop = s.nextDrop++;
  s.drops[drop] = DropData{files, client};
  PostMessage(target, WM_DROPFILES, drop, 0);
}

void InputActivate(HWND topLevel, bool active) {
  auto& s = S();
  // Disabled windows (an owner behind a modal box) are not activated by the display. A
  // deactivation counts only for the window that is active now.
  if (active) {
    WindowPtr w = Find(topLevel);
    // Menu windows never take the activation from the window they belong to.
    if (w && !Disabled(topLevel) && s.active != topLevel && !IsMenuWindow(topLevel)) {
      ActivateWindow(topLevel, WA_ACTIVE);
    }
  } else if (s.active == topLevel) {
    ActivateWindow(nullptr, WA_INACTIVE);
  }
}

void InputClose(HWND topLevel) {
  if (!Find(topLevel) || Disabled(topLevel)) {
    // The close is posted, not sent, so it runs from the message loop.
    return;  // a modal box of its own is open: the box is answered first
  }
  // An open menu ends first; the close follows once its loop has returned, so that nothing the menu
  // loop's caller still uses is gone under it.
  if (MenuActive()) {
    S().closeAfterMenu = topLevel;
    EndMenu();
    return;
  }
  PostMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputWindowRect(HWND topLevel, const RECT& screenRect) {
  // Applies a move or resize reported by the display without activating the window; the window is
  // looked up again because its handlers may have destroyed it.
  WindowPtr w = Find(topLevel);
  if (!w) {
    return;
  }
  SetWindowPos(topLevel, nullptr, screenRect.left, screenRect.top, screenRect.right - screenRect.left,
               screenRect.bottom - screenRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // A size the window refused (its limits) goes back to the display.
  if ((w = Find(topLevel)) && !(w->rect == screenRect) && S().display) {
    S().display->WindowMoved(topLevel, w->rect);
  }
}

void InputMouseLeftScreen(DWORD time) {
  (void)time;
  LeaveTracking(nullptr);
}

// Answers the display's hit test for a top-level. A point over another top-level's windows is
// tested on this top-level instead.
LRESULT HitTestForDisplay(HWND topLevel, POINT screen) {
  WindowPtr root = Find(topLevel);
  if (!root) {
    return HTNOWHERE;
  }
  HWND target = WindowFromPoint(screen);
  if (!target || Root(Find(target)) != root) {
    target = topLevel;
  }
  LRESULT hit = Send(target, WM_NCHITTEST, 0, PointParam(screen));
  // Only child answers other than HTCLIENT are rewritten here; the top-level's own answer is
  // returned as it is.
  if (target != topLevel && hit != HTCLIENT) {
    // Children answering with frame codes (a control that moves its form) count as the form's frame.
    return hit == HTTRANSPARENT ? HTCLIENT : hit;
  }
  return hit;
}

// ---------------------------------------------------------------------------------------------------
// Modal loops, beep, clipboard, dropped files

void RunModalLoop(HWND dialog, const std::function<bool()>& done) {
  // Disables every enabled top-level except the dialog and the windows it owns, pumps messages
  // until the dialog is gone, done returns true or the loop terminates, then re-enables only the
  // windows it disabled and activates the dialog's owner.
  auto& s = S();
  // The press that opened the box (a button down or up still held by its control) ends here: the mouse
  // belongs to the box from now on, and no window outside it goes on following the pointer.
  if (s.capture && s.capture != dialog && !IsChild(dialog, s.capture)) {
    ReleaseCapture();
  }
  // Only windows this loop disabled are re-enabled afterwards, so windows that were already
  // disabled stay disabled.
  std::vector<HWND> disabled;
  for (HWND h : s.topLevels) {
    WindowPtr w = Find(h);
    if (h != dialog && w && !(w->style & WS_DISABLED) && w->owner != dialog) {
      EnableWindow(h, false);
      disabled.push_back(h);
    }
  }
  if (IsWindowVisible(dialog)) {
    SetActiveWindow(dialog);
  }
  // done may be empty; it is tested before it is called.
  MainLoop().PumpUntil([&] { return !Find(dialog) || (done && done()) || MainLoop().Terminated(); },
                       kNoDeadline);
  for (HWND h : disabled) {
    if (Find(h)) {
      EnableWindow(h, true);
    }
  }
  WindowPtr d = Find(dialog);
  HWND owner = d ? d->owner : nullptr;
  if (owner && Find(owner) && IsWindowVisible(owner)) {
    SetActiveWindow(owner);
  }
}

bool MessageBeep(UINT type) {
  (void)type;
  // The type is ignored; the call always reports success, with or without a display.
  if (S().display) {
    S().display->Beep();
  }
  return true;
}

namespace {

// The clipboard and the PRIMARY selection while no display is in use.
std::optional<std::string>& MemoryClipboard() {
  // Empty until the first set, so GetClipboardText returns no value before that.
  static std::optional<std::string> text;
  return text;
}
std::optional<std::string>& MemoryPrimary() {
  static std::optional<std::string> text;
  return text;
}

}  // namespace

bool SetClipboardText(const std::string& text) {
  // With a display, its answer is returned; without one, the text is kept in memory and success is
  // reported.
  if (S().display) {
    return S().display->SetClipboardText(text);
  }
  MemoryClipboard() = text;
  return true;
}

std::optional<std::string> GetClipboardText() {
  return S().display ? S().display->GetClipboardText() : MemoryClipboard();
}

bool SetPrimarySelectionText(const std::string& text) {
  if (S().display) {
    return S().display->SetPrimarySelectionText(text);
  }
  MemoryPrimary() = text;
  return true;
}

std::optional<std::string> GetPrimarySelectionText() {
  return S().display ? S().display->GetPrimarySelectionText() : MemoryPrimary();
}

void DragAcceptFiles(HWND hwnd, bool accept) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return;
  }
  if (accept) {
    w->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    w->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

// An index of 0xFFFFFFFF returns the file count. Any other index returns the name's length in
// bytes and copies the name when the pointer is given; an unknown handle or an out-of-range index
// returns 0.
UINT DragQueryFile(HDROP drop, UINT index, std::string* name) {
  auto& drops = S().drops;
  auto it = drops.find(drop);
  if (it == drops.end()) {
    return 0;
  }
  if (index == 0xFFFFFFFFu) {
    return static_cast<UINT>(it->second.files.size());
  }
  if (index >= it->second.files.size()) {
    return 0;
  }
  const std::string& file = it->second.files[index];
  if (name) {
    *name = file;
  }
  return static_cast<UINT>(file.size());
}

bool DragQueryPoint(HDROP drop, POINT& point) {
  auto& drops = S().drops;
  auto it = drops.find(drop);
  if (it == drops.end()) {
    return false;
  }
  point = it->second.point;
  return true;
}

// Frees the drop's data; an unknown handle is ignored.
void DragFinish(HDROP drop) {
  S().drops.erase(drop);
}

}  // namespace plat
