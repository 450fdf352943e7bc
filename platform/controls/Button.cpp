// The "BUTTON" class: push buttons. A click (left button pressed and released over the button, the space
// bar, or BM_CLICK) tells the parent BN_CLICKED. A default push button has a black outer frame.
#include <map>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/StdControls.h"

namespace plat::ctl {
namespace {

struct ButtonState {
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // the left button went down on it
  bool focused = false;
};

std::map<HWND, ButtonState>& States() {
  static std::map<HWND, ButtonState> states;
  return states;
}

bool IsDefault(HWND hwnd) {
  return (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void Paint(HWND hwnd, HDC dc, const ButtonState& s) {
  RECT r;
  GetClientRect(hwnd, r);
  COLORREF face = AskColors(hwnd, WM_CTLCOLORBTN, dc, GetSysColor(COLOR_BTNFACE));
  dc->FillRect(r, CreateSolidBrush(face));
  if (IsDefault(hwnd) || s.focused) {
    dc->FrameRect(r, CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
    InflateRect(r, -1, -1);
  }
  if (s.pushed) {
    dc->FrameRect(r, CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
  } else {
    RECT edge = r;
    dc->DrawEdge(edge, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  RECT text = r;
  if (s.pushed) {
    OffsetRect(text, 1, 1);
  }
  dc->SelectFont(ControlFont(hwnd));
  dc->SetBkMode(TRANSPARENT);
  bool enabled = IsWindowEnabled(hwnd);
  dc->SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  dc->DrawText(GetWindowText(hwnd), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (s.focused) {
    RECT focus = r;
    InflateRect(focus, -3, -3);
    dc->DrawFocusRect(focus);
  }
}

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed != pushed) {
    s.pushed = pushed;
    InvalidateRect(hwnd, nullptr, false);
  }
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, r);
  POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
          static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
  return PtInRect(r, p);
}

void Click(HWND hwnd) {
  NotifyParent(hwnd, BN_CLICKED);
}

void MouseMessage(HWND hwnd, Message& m, ButtonState& s) {
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      s.tracking = true;
      SetCapture(hwnd);
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      SetPushed(hwnd, s, true);
      break;
    case WM_MOUSEMOVE:
      if (s.tracking) {
        SetPushed(hwnd, s, Inside(hwnd, m.lParam));
      }
      break;
    case WM_LBUTTONUP:
      if (s.tracking) {
        s.tracking = false;
        bool inside = Inside(hwnd, m.lParam);
        SetPushed(hwnd, s, false);
        ReleaseCapture();
        if (inside) {
          Click(hwnd);
        }
      }
      break;
    default:
      break;
  }
}

void ButtonProc(HWND hwnd, Message& m, ProcId) {
  if (HandleFontMessage(hwnd, m)) {
    return;
  }
  ButtonState& s = States()[hwnd];
  switch (m.msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, ps)) {
        Paint(hwnd, dc, s);
      }
      EndPaint(hwnd, ps);
      return;
    }
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      MouseMessage(hwnd, m, s);
      return;
    case WM_CAPTURECHANGED:
      if (s.tracking && reinterpret_cast<HWND>(m.lParam) != hwnd) {
        s.tracking = false;
        SetPushed(hwnd, s, false);
      }
      return;
    case WM_KEYDOWN:
      if (m.wParam == VK_SPACE) {
        SetPushed(hwnd, s, true);
      }
      return;
    case WM_KEYUP:
      if (m.wParam == VK_SPACE && s.pushed) {
        SetPushed(hwnd, s, false);
        Click(hwnd);
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = m.msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_GETDLGCODE:
      m.result = DLGC_BUTTON | (IsDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    case BM_CLICK:
      Click(hwnd);
      return;
    case BM_GETSTATE:
      m.result = (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
      return;
    case BM_SETSTATE:
      SetPushed(hwnd, s, m.wParam != 0);
      return;
    case BM_SETSTYLE: {
      auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
      SetWindowLongPtr(hwnd, GWL_STYLE,
                       static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (m.wParam & BS_TYPEMASK)));
      if (m.lParam != 0) {
        InvalidateRect(hwnd, nullptr, false);
      }
      return;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_SETTEXT:
      DefWindowProc(hwnd, m);
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_NCDESTROY:
      States().erase(hwnd);
      DefWindowProc(hwnd, m);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASS cls;
  cls.lpszClassName = "BUTTON";
  cls.style = CS_DBLCLKS | CS_PARENTDC;
  cls.lpfnWndProc = &ButtonProc;
  RegisterClass(cls);
}

}  // namespace plat::ctl
