// The "msctls_updown32" class: two arrow buttons that step a position within a range, repeating while
// an arrow is held (on the event loop's timers, so a test clock drives it).
#include <algorithm>
#include <memory>

#include "platform/controls/CommCtrl.h"
#include "platform/controls/ControlCommon.h"
#include "platform/controls/StdControls.h"
#include "platform/window/AttachedData.h"

namespace plat::ctl {
namespace {

constexpr std::uintptr_t kRepeatTimer = 1;

enum class Arrow { kNone, kLower, kUpper };

struct UpDownState {
  int lower = 100;
  int upper = 0;
  int pos = 0;
  Arrow pressed = Arrow::kNone;
  bool over = false;  // the pointer is on the pressed arrow
};

AttachedData<UpDownState>& States() {
  static AttachedData<UpDownState> states;
  return states;
}

bool Horizontal(HWND hwnd) {
  return (GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_HORZ) != 0;
}

// The arrow towards the upper end: the top half, or the right half of a horizontal control.
RECT ArrowRect(HWND hwnd, Arrow arrow) {
  RECT r;
  GetClientRect(hwnd, r);
  if (Horizontal(hwnd)) {
    // For a width of 17, mid is 8: the lower arrow covers 0 to 8 and the upper arrow covers 8 to
    // 17.
    const LONG mid = r.right / 2;
    return arrow == Arrow::kUpper ? RECT{mid, 0, r.right, r.bottom} : RECT{0, 0, mid, r.bottom};
  }
  const LONG mid = r.bottom / 2;
  return arrow == Arrow::kUpper ? RECT{0, 0, r.right, mid} : RECT{0, mid, r.right, r.bottom};
}

// The two halves do not overlap. A point outside the client area gives kNone.
Arrow ArrowAt(HWND hwnd, POINT p) {
  for (Arrow a : {Arrow::kUpper, Arrow::kLower}) {
    if (PtInRect(ArrowRect(hwnd, a), p)) {
      return a;
    }
  }
  return Arrow::kNone;
}

// The bounds may come in either order: with lower 100 and upper 0, a position of 150 becomes 100.
int Clamp(const UpDownState& s, int pos) {
  return std::clamp(pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
}

void Paint(HWND hwnd, HDC dc, const UpDownState& s) {
  const bool horizontal = Horizontal(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  for (Arrow a : {Arrow::kUpper, Arrow::kLower}) {
    UINT state = horizontal ? (a == Arrow::kUpper ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT)
                            : (a == Arrow::kUpper ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
    // The arrow looks pushed only while it is pressed and the pointer is still over it.
    state |= s.pressed == a && s.over ? DFCS_PUSHED : 0;
    state |= enabled ? 0 : DFCS_INACTIVE;
    dc->DrawFrameControl(ArrowRect(hwnd, a), DFC_SCROLL, state);
  }
}

// The position is cut to 16 bits: 70000 is sent as 4464. Without a parent nothing is sent.
void SendScroll(HWND hwnd, WORD request, int pos) {
  HWND parent = GetParent(hwnd);
  if (parent != nullptr) {
    SendMessage(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                MAKEWPARAM(request, static_cast<WORD>(static_cast<short>(pos))),
                reinterpret_cast<LPARAM>(hwnd));
  }
}

// One step of the pressed arrow: asked with UDN_DELTAPOS, then told with SB_THUMBPOSITION.
void Step(HWND hwnd, UpDownState& s) {
  // The upper arrow moves toward the upper bound: with lower 100, upper 0 and pos 50, it gives
  // delta -1, so pos becomes 49.
  const int toward = s.upper >= s.lower ? 1 : -1;
  const int delta = s.pressed == Arrow::kUpper ? toward : -toward;
  NMUPDOWN change;
  change.hdr = NMHDR{hwnd, static_cast<std::uintptr_t>(GetWindowLongPtr(hwnd, GWL_ID)), UDN_DELTAPOS};
  change.iPos = s.pos;
  change.iDelta = delta;
  HWND parent = GetParent(hwnd);
  if (parent != nullptr &&
      SendMessage(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change))) {
    return;
  }
  // The state is fetched again after the parent's handler ran. If it is gone, the step ends.
  std::shared_ptr<UpDownState> held = States().Find(hwnd);
  if (held == nullptr) {
    return;
  }
  UpDownState& now = *held;
  int next = now.pos + change.iDelta;
  const int low = std::min(now.lower, now.upper);
  const int high = std::max(now.lower, now.upper);
  // With UDS_WRAP, stepping past one end lands on the other: with a range of 0 to 10, 10 plus 1
  // becomes 0. Without it, Clamp keeps 10.
  if ((GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_WRAP) && (next < low || next > high)) {
    next = next < low ? high : low;
  }
  now.pos = Clamp(now, next);
  SendScroll(hwnd, SB_THUMBPOSITION, now.pos);
}

// Coordinates are sign-extended, so a captured pointer left of or above the window gives negative
// values: 0xFFFF becomes -1.
POINT MousePoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

void EndPress(HWND hwnd, UpDownState& s, bool notify) {
  // A second call does nothing, so only the first of button-up, capture loss or disabling sends
  // SB_ENDSCROLL.
  if (s.pressed == Arrow::kNone) {
    return;
  }
  s.pressed = Arrow::kNone;
  s.over = false;
  KillTimer(hwnd, kRepeatTimer);
  InvalidateRect(hwnd, nullptr, false);
  if (notify) {
    SendScroll(hwnd, SB_ENDSCROLL, s.pos);
  }
}

bool MouseMessage(HWND hwnd, Message& m, UpDownState& s) {
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const Arrow a = ArrowAt(hwnd, MousePoint(m.lParam));
      // A click outside both arrows, or a second press while one arrow is held, is consumed
      // without effect.
      if (a == Arrow::kNone || s.pressed != Arrow::kNone) {
        return true;
      }
      s.pressed = a;
      s.over = true;
      // Capture keeps move and button-up messages coming after the pointer leaves the control.
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, false);
      // The first step happens at once. Repeats wait for the longer first delay.
      SetTimer(hwnd, kRepeatTimer, kUpDownFirstRepeatMs);
      Step(hwnd, s);
      return true;
    }
    case WM_MOUSEMOVE:
      if (s.pressed != Arrow::kNone) {
        const bool over = ArrowAt(hwnd, MousePoint(m.lParam)) == s.pressed;
        if (over != s.over) {
          s.over = over;
          InvalidateRect(hwnd, nullptr, false);
        }
      }
      return true;
    case WM_LBUTTONUP:
      if (s.pressed != Arrow::kNone) {
        if (GetCapture() == hwnd) {
          ReleaseCapture();
        }
        EndPress(hwnd, s, true);
      }
      return true;
    case WM_CAPTURECHANGED:
      // The press ends only when capture moves away from this window.
      if (reinterpret_cast<HWND>(m.lParam) != hwnd) {
        EndPress(hwnd, s, true);
      }
      return true;
    case WM_TIMER:
      if (m.wParam == kRepeatTimer && s.pressed != Arrow::kNone) {
        // The same timer id is restarted with the shorter repeat interval. It keeps running while
        // the pointer is off the arrow, so stepping resumes when the pointer returns.
        SetTimer(hwnd, kRepeatTimer, kUpDownRepeatMs);
        if (s.over) {
          Step(hwnd, s);
        }
      }
      return true;
    default:
      return false;
  }
}

bool RangeMessage(Message& m, UpDownState& s) {
  switch (m.msg) {
    case UDM_SETRANGE:
      // The low word is the upper bound and the high word the lower bound, each sign-extended: a
      // high word of 0xFFFF gives lower -1. The position is clamped into the new range.
      s.upper = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam)));
      s.lower = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)));
      s.pos = Clamp(s, s.pos);
      return true;
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(static_cast<LONG_PTR>(m.wParam));
      s.upper = static_cast<int>(m.lParam);
      s.pos = Clamp(s, s.pos);
      return true;
    case UDM_GETRANGE:
      // Both bounds are cut to 16 bits.
      m.result = MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
      return true;
    case UDM_GETRANGE32:
      // A null pointer leaves that bound unreported.
      if (auto* lower = reinterpret_cast<int*>(m.wParam)) {
        *lower = s.lower;
      }
      if (auto* upper = reinterpret_cast<int*>(m.lParam)) {
        *upper = s.upper;
      }
      return true;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int wanted = m.msg == UDM_SETPOS
                             ? static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam)))
                             : static_cast<int>(m.lParam);
      // The reply is the old position. The new one is clamped into the range.
      m.result = s.pos;
      s.pos = Clamp(s, wanted);
      return true;
    }
    case UDM_GETPOS:
      // The high word is always 0.
      m.result = MAKELONG(static_cast<WORD>(static_cast<short>(s.pos)), 0);
      return true;
    case UDM_GETPOS32:
      m.result = s.pos;
      return true;
    default:
      return false;
  }
}

void UpDownProc(HWND hwnd, Message& m, ProcId) {
  if (m.msg == WM_NCDESTROY) {
    // The state is not touched. Only the repeat timer is stopped before default handling.
    KillTimer(hwnd, kRepeatTimer);
    DefWindowProc(hwnd, m);
    return;
  }
  // held keeps the state object alive for this call, so s stays valid while handlers run.
  std::shared_ptr<UpDownState> held = States().Hold(hwnd);
  UpDownState& s = *held;
  if (RangeMessage(m, s) || MouseMessage(hwnd, m, s)) {
    return;
  }
  switch (m.msg) {
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { Paint(hwnd, dc, s); });
      return;
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_ENABLE:
      // Disabling the control ends a press in progress. Enabling only repaints in the new look.
      if (m.wParam == 0) {
        EndPress(hwnd, s, true);
      }
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, false);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterUpDownClass() {
  WNDCLASS cls;
  cls.lpszClassName = "msctls_updown32";
  cls.style = CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = &UpDownProc;
  RegisterClass(cls);
}

}  // namespace plat::ctl
