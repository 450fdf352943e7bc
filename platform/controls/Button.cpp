// The "BUTTON" class: push buttons, check boxes, group boxes and owner-drawn buttons. A click (left
#include <memory>
// button pressed and released over the button, the space bar, or BM_CLICK) tells the parent BN_CLICKED;
// an automatic check box changes its check first. A default push button has a black outer frame. A group
// box is a frame with its caption in the top line and takes no input. An owner-drawn button has its parent
// draw it through WM_DRAWITEM (ODT_BUTTON; ODS_SELECTED while pressed, ODS_FOCUS, ODS_DISABLED).

#include "platform/controls/ControlCommon.h"
#include "platform/controls/StdControls.h"
#include "platform/window/AttachedData.h"
#include "platform/window/ControlTypes.h"

namespace plat {

// The caption is measured first; a blank caption is measured as one space, so the etched frame
// still starts half a text line down. A caption then gets a gap cut into the top line by filling
// behind it with the background. For example, text 14 high and 40 wide gives a frame top at
// rect.top + 7 and a gap from left + 8 to left + 52, clipped 2 pixels short of the right edge,
// with the text starting 2 pixels into the gap.
void DrawGroupBox(HDC dc, const RECT& rect, const std::string& caption, bool enabled, COLORREF background) {
  RECT calc{0, 0, 0, 0};
  dc->DrawText(caption.empty() ? std::string(" ") : caption, calc, DT_CALCRECT | DT_SINGLELINE);
  const int textHeight = calc.bottom;
  RECT frame{rect.left, rect.top + textHeight / 2, rect.right, rect.bottom};
  dc->DrawEdge(frame, EDGE_ETCHED, BF_RECT);
  if (caption.empty()) {
    return;
  }
  RECT text{rect.left + 8, rect.top, rect.left + 8 + calc.right + 4, rect.top + textHeight};
  text.right = std::min(text.right, rect.right - 2);
  dc->FillRect(text, CreateSolidBrush(background));
  text.left += 2;
  dc->SetBkMode(TRANSPARENT);
  // Enabled captions keep whatever text colour the caller left in the DC.
  dc->SetTextColor(enabled ? dc->GetTextColor() : GetSysColor(COLOR_GRAYTEXT));
  dc->DrawText(caption, text, DT_LEFT | DT_SINGLELINE);
}

namespace ctl {
namespace {

// Side in pixels of the square check mark box; the caption starts 4 pixels to its right.
constexpr int kCheckSize = 13;

// Per-window state, kept by States() for each button window and fetched on every message.
struct ButtonState {
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // the left button went down on it
  bool focused = false;
  // Stored as an LRESULT so BM_GETCHECK can return it as is; only check boxes read or change it.
  LRESULT check = BST_UNCHECKED;
};

AttachedData<ButtonState>& States() {
  static AttachedData<ButtonState> states;
  return states;
}

// Only the BS_TYPEMASK bits pick the kind of button; the other style bits are ignored here.
DWORD Type(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsDefault(HWND hwnd) {
  return Type(hwnd) == BS_DEFPUSHBUTTON;
}

bool IsCheckBox(HWND hwnd) {
  const DWORD type = Type(hwnd);
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

bool IsGroupBox(HWND hwnd) {
  return Type(hwnd) == BS_GROUPBOX;
}

// The face colour can be changed by the parent through WM_CTLCOLORBTN. A pressed button gets a
// flat shadow frame and text moved one pixel down and right; otherwise it gets a raised soft edge.
void PaintPush(HWND hwnd, HDC dc, const ButtonState& s) {
  RECT r;
  GetClientRect(hwnd, r);
  COLORREF face = AskColors(hwnd, WM_CTLCOLORBTN, dc, GetSysColor(COLOR_BTNFACE));
  dc->FillRect(r, CreateSolidBrush(face));
  if (IsDefault(hwnd) || s.focused) {
    dc->FrameRect(r, CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
    // Later edges and the focus rectangle are drawn inside the black one-pixel frame.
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

// The box at the left, the caption beside it, the focus rectangle around the caption.
void PaintCheck(HWND hwnd, HDC dc, const ButtonState& s) {
  RECT r;
  GetClientRect(hwnd, r);
  // The text colour is set before asking the parent, so a WM_CTLCOLORSTATIC reply may replace it;
  // it is read back afterwards for the enabled caption.
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  const COLORREF back = AskColors(hwnd, WM_CTLCOLORSTATIC, dc, GetSysColor(COLOR_BTNFACE));
  const COLORREF text = dc->GetTextColor();
  dc->FillRect(r, CreateSolidBrush(back));
  const bool enabled = IsWindowEnabled(hwnd);
  // Centres the box vertically: a client height of 21 gives a box from 4 to 17.
  const int top = (r.bottom - kCheckSize) / 2;
  RECT box{0, top, kCheckSize, top + kCheckSize};
  UINT state = DFCS_BUTTONCHECK;
  state |= s.check == BST_CHECKED ? DFCS_CHECKED : 0;
  state |= s.pushed ? DFCS_PUSHED : 0;
  state |= enabled ? 0 : DFCS_INACTIVE;
  dc->DrawFrameControl(box, DFC_BUTTON, state);
  dc->SelectFont(ControlFont(hwnd));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(enabled ? text : GetSysColor(COLOR_GRAYTEXT));
  const std::string caption = GetWindowText(hwnd);
  RECT calc{0, 0, 0, 0};
  dc->DrawText(caption, calc, DT_CALCRECT | DT_SINGLELINE);
  // The label is as wide as the measured text, centred vertically, and clipped one pixel short of
  // the right edge.
  RECT label{kCheckSize + 4, (r.bottom - calc.bottom) / 2, kCheckSize + 4 + calc.right, 0};
  label.bottom = label.top + calc.bottom;
  label.right = std::min(label.right, r.right - 1);
  dc->DrawText(caption, label, DT_LEFT | DT_SINGLELINE);
  // An empty caption has a zero-width label, so no focus rectangle is drawn.
  if (s.focused && !caption.empty()) {
    RECT focus = label;
    InflateRect(focus, 1, 1);
    dc->DrawFocusRect(focus);
  }
}

// The whole client is filled with the static background before the frame and caption are drawn on
// it.
void PaintGroup(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, r);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  const COLORREF back = AskColors(hwnd, WM_CTLCOLORSTATIC, dc, GetSysColor(COLOR_BTNFACE));
  dc->FillRect(r, CreateSolidBrush(back));
  dc->SelectFont(ControlFont(hwnd));
  DrawGroupBox(dc, r, GetWindowText(hwnd), IsWindowEnabled(hwnd), back);
}

// The font is selected before SaveDC so the parent starts with the control font, and RestoreDC
// undoes whatever the parent changes in the DC while handling WM_DRAWITEM.
void PaintOwner(HWND hwnd, HDC dc, const ButtonState& s) {
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetWindowLongPtr(hwnd, GWL_ID));
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hDC = dc;
  GetClientRect(hwnd, item.rcItem);
  dc->SelectFont(ControlFont(hwnd));
  const int saved = dc->SaveDC();
  SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  dc->RestoreDC(saved);
}

// Every type other than the two check box types, group boxes and owner-drawn buttons is drawn as a
// push button.
void Paint(HWND hwnd, HDC dc, const ButtonState& s) {
  switch (Type(hwnd)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      PaintCheck(hwnd, dc, s);
      break;
    case BS_GROUPBOX:
      PaintGroup(hwnd, dc);
      break;
    case BS_OWNERDRAW:
      PaintOwner(hwnd, dc, s);
      break;
    default:
      PaintPush(hwnd, dc, s);
      break;
  }
}

// Repaints only on a real change, so repeated mouse moves inside or outside cost nothing.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed != pushed) {
    s.pushed = pushed;
    InvalidateRect(hwnd, nullptr, false);
  }
}

// Coordinates are sign-extended through short, so points left of or above the button, which arrive
// while the mouse is captured, are negative and fall outside.
bool Inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, r);
  POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
          static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
  return PtInRect(r, p);
}

// Only BS_AUTOCHECKBOX toggles, and it does so before BN_CLICKED so the parent reads the new
// check; any value other than checked becomes checked. BS_CHECKBOX only notifies.
void Click(HWND hwnd) {
  if (Type(hwnd) == BS_AUTOCHECKBOX) {
    std::shared_ptr<ButtonState> held = States().Hold(hwnd);
    ButtonState& s = *held;
    s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    InvalidateRect(hwnd, nullptr, false);
  }
  NotifyParent(hwnd, BN_CLICKED);
}

// A press captures the mouse so the release still arrives when it happens outside; while tracking,
// the button looks pressed only while the pointer is over it.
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
        // Tracking is already cleared, so the WM_CAPTURECHANGED sent while the capture is released
        // changes nothing, and the click comes only after the button is drawn up.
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

// Group boxes report DLGC_STATIC so the dialog does not treat them as buttons; only push buttons
// say whether they are the default.
LRESULT DialogCode(HWND hwnd) {
  if (IsGroupBox(hwnd)) {
    return DLGC_STATIC;
  }
  if (IsCheckBox(hwnd) || Type(hwnd) == BS_OWNERDRAW) {
    return DLGC_BUTTON;
  }
  return DLGC_BUTTON | (IsDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

bool StateMessage(HWND hwnd, Message& m, ButtonState& s) {
  switch (m.msg) {
    case BM_CLICK:
      Click(hwnd);
      return true;
    case BM_GETCHECK:
      // Buttons that are not check boxes always report unchecked.
      m.result = IsCheckBox(hwnd) ? s.check : BST_UNCHECKED;
      return true;
    case BM_SETCHECK:
      // Every wParam other than BST_CHECKED is stored as unchecked; a repaint happens whenever the
      // stored value differs from the raw wParam.
      if (IsCheckBox(hwnd) && s.check != static_cast<LRESULT>(m.wParam)) {
        s.check = static_cast<LRESULT>(m.wParam) == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        InvalidateRect(hwnd, nullptr, false);
      }
      return true;
    case BM_GETSTATE:
      // For check boxes the check value fills the low bits beside the pushed and focus flags.
      m.result = (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0) | (IsCheckBox(hwnd) ? s.check : 0);
      return true;
    case BM_SETSTATE:
      SetPushed(hwnd, s, m.wParam != 0);
      return true;
    case BM_SETSTYLE: {
      // Only the type bits are replaced; a nonzero lParam asks for a repaint.
      auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
      SetWindowLongPtr(hwnd, GWL_STYLE,
                       static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (m.wParam & BS_TYPEMASK)));
      if (m.lParam != 0) {
        InvalidateRect(hwnd, nullptr, false);
      }
      return true;
    }
    default:
      return false;
  }
}

// Font messages are handled before any state is fetched; the held pointer keeps the state alive
// for the rest of the message.
void ButtonProc(HWND hwnd, Message& m, ProcId) {
  if (HandleFontMessage(hwnd, m)) {
    return;
  }
  std::shared_ptr<ButtonState> held = States().Hold(hwnd);
  ButtonState& s = *held;
  if (StateMessage(hwnd, m, s)) {
    return;
  }
  switch (m.msg) {
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { Paint(hwnd, dc, s); });
      return;
    // Reports the background as erased so nothing is painted under the button; the push, check and
    // group painters fill the whole client themselves.
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_NCHITTEST:
      // A group box lets the mouse through to what lies under it.
      if (IsGroupBox(hwnd)) {
        m.result = HTTRANSPARENT;
        return;
      }
      DefWindowProc(hwnd, m);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (!IsGroupBox(hwnd)) {
        MouseMessage(hwnd, m, s);
      }
      return;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; when another window takes it mid-press, the
      // press ends without a click.
      if (s.tracking && reinterpret_cast<HWND>(m.lParam) != hwnd) {
        s.tracking = false;
        SetPushed(hwnd, s, false);
      }
      return;
    case WM_KEYDOWN:
      if (m.wParam == VK_SPACE && !IsGroupBox(hwnd)) {
        SetPushed(hwnd, s, true);
      }
      return;
    case WM_KEYUP:
      // The click needs the button still pressed, so a focus loss between key down and key up
      // cancels it, and a group box, never pressed, never clicks.
      if (m.wParam == VK_SPACE && s.pushed) {
        SetPushed(hwnd, s, false);
        Click(hwnd);
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = m.msg == WM_SETFOCUS;
      if (!s.focused) {
        // Losing focus also lifts a press started by the space bar or the mouse.
        SetPushed(hwnd, s, false);
      }
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_GETDLGCODE:
      m.result = DialogCode(hwnd);
      return;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_SETTEXT:
      DefWindowProc(hwnd, m);
      // The default handler stores the text first, then the new caption is repainted.
      InvalidateRect(hwnd, nullptr, false);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASS cls;
  cls.lpszClassName = "BUTTON";
  // CS_DBLCLKS makes a fast second press arrive as WM_LBUTTONDBLCLK, which is handled like a
  // press.
  cls.style = CS_DBLCLKS | CS_PARENTDC;
  cls.lpfnWndProc = &ButtonProc;
  RegisterClass(cls);
}

}  // namespace ctl
}  // namespace plat
