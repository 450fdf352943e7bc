// The "COMBOBOX" class: a selection field (CBS_DROPDOWNLIST) or an edit field (CBS_DROPDOWN, an "EDIT"
// child) with a button at the right that drops the list of items below the box, or above it when the
// screen has no room there, as a popup "ComboLBox" window of at most CB_SETMINVISIBLE rows.
//
// The items live in the dropped list; the box keeps the committed selection. A click on the box (on the
// button with CBS_DROPDOWN), Alt+Down, Alt+Up or F4 drops the list; while it is down the pointer
// highlights, a release over an item chooses it, a press outside closes it, Enter takes the highlighted
// item and Escape goes back to the selection from before the drop. Up and Down choose the previous or next
// item at once (Home, End, Page Up and Page Down too in a selection field), and a letter in a selection
// field the next item that begins with it. Each selection the user changes sends CBN_SELCHANGE after the
// field shows the new text; typing in the edit field sends CBN_EDITCHANGE. Selections and texts set by
// messages send nothing.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/Lists.h"
#include "platform/controls/StdControls.h"
#include "platform/window/AttachedData.h"

namespace plat::ctl {
namespace {

struct ComboState {
  HWND list = nullptr;
  HWND edit = nullptr;
  int current = -1;     // the committed selection
  int beforeDrop = -1;  // the selection when the list dropped
  int rows = 30;        // CB_SETMINVISIBLE
  bool dropped = false;
  bool focused = false;      // the focus is on the box or its edit field
  bool settingText = false;  // the box itself writes the edit field
};

AttachedData<ComboState>& States() {
  static AttachedData<ComboState> states;
  return states;
}

ComboState* Find(HWND hwnd) {
  return States().Find(hwnd).get();
}

bool IsList(HWND hwnd) {
  return (GetWindowLongPtr(hwnd, GWL_STYLE) & CBS_TYPEMASK) == CBS_DROPDOWNLIST;
}

int Count(const ComboState& s) {
  return static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0));
}

std::string ItemText(const ComboState& s, int index) {
  std::string text;
  if (index >= 0) {
    SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
  }
  return text;
}

RECT ButtonRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, r);
  r.left = std::max<LONG>(0, r.right - GetSystemMetrics(SM_CXVSCROLL));
  return r;
}

RECT FieldRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, r);
  r.right = ButtonRect(hwnd).left;
  return r;
}

void PlaceEdit(HWND hwnd, const ComboState& s) {
  if (s.edit != nullptr) {
    RECT f = FieldRect(hwnd);
    MoveWindow(s.edit, f.left + 1, f.top + 1, std::max<LONG>(0, f.right - f.left - 2),
               std::max<LONG>(0, f.bottom - f.top - 2), true);
  }
}

// The screen rectangle the dropped list takes.
RECT DropRect(HWND hwnd, const ComboState& s) {
  RECT box;
  GetWindowRect(hwnd, box);
  const int rows = std::clamp(Count(s), 1, std::max(1, s.rows));
  const int itemHeight = static_cast<int>(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0));
  const int height = rows * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER);
  int top = box.bottom;
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && box.top - height >= 0) {
    top = box.top - height;
  }
  return RECT{box.left, top, box.right, top + height};
}

// Shows the selection in the field; nothing is sent.
void SetCurrent(HWND hwnd, ComboState& s, int index) {
  s.current = index >= 0 && index < Count(s) ? index : -1;
  SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.current), 0);
  if (s.edit != nullptr) {
    s.settingText = true;
    SetWindowText(s.edit, ItemText(s, s.current));
    s.settingText = false;
    if (s.focused) {
      SendMessage(s.edit, EM_SETSEL, 0, -1);
    }
  }
  InvalidateRect(hwnd, nullptr, false);
}

// A selection the user made: shown, then told.
void Choose(HWND hwnd, ComboState& s, int index) {
  const int old = s.current;
  SetCurrent(hwnd, s, index);
  if (s.current != old) {
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
}

void Drop(HWND hwnd, ComboState& s) {
  if (s.dropped || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) {
    return;
  }
  s.beforeDrop = s.current;
  NotifyParent(hwnd, CBN_DROPDOWN);
  if (Find(hwnd) == nullptr || s.dropped) {
    return;
  }
  const RECT r = DropRect(hwnd, s);
  // Sized first, so that the selection is brought into view in the rows the list really has.
  SetWindowPos(s.list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  SendMessage(s.list, LB_SETTOPINDEX, 0, 0);
  SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.current), 0);
  SetWindowPos(s.list, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  s.dropped = true;
  SetCapture(s.list);
  InvalidateRect(hwnd, nullptr, false);
}

void CloseUp(HWND hwnd, ComboState& s) {
  if (!s.dropped) {
    return;
  }
  s.dropped = false;
  ShowWindow(s.list, SW_HIDE);
  if (GetCapture() == s.list) {
    ReleaseCapture();
  }
  InvalidateRect(hwnd, nullptr, false);
  NotifyParent(hwnd, CBN_CLOSEUP);
}

// Enter, F4 and a release over an item take the highlighted item.
void Accept(HWND hwnd, ComboState& s, int index) {
  const int old = s.current;
  SetCurrent(hwnd, s, index < 0 ? s.current : index);
  NotifyParent(hwnd, CBN_SELENDOK);
  CloseUp(hwnd, s);
  if (Find(hwnd) != nullptr && s.current != old) {
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
}

// Escape: back to the selection from before the drop.
void Cancel(HWND hwnd, ComboState& s) {
  NotifyParent(hwnd, CBN_SELENDCANCEL);
  CloseUp(hwnd, s);
  if (Find(hwnd) != nullptr) {
    Choose(hwnd, s, s.beforeDrop);
  }
}

int Highlighted(const ComboState& s) {
  return static_cast<int>(SendMessage(s.list, LB_GETCURSEL, 0, 0));
}

// The keys the box takes; false for those it leaves to the edit field or the dialog.
bool ComboKey(HWND hwnd, ComboState& s, UINT vk, bool alt) {
  if (((vk == VK_DOWN || vk == VK_UP) && alt) || vk == VK_F4) {
    s.dropped ? Accept(hwnd, s, Highlighted(s)) : Drop(hwnd, s);
    return true;
  }
  if (s.dropped && vk == VK_RETURN) {
    Accept(hwnd, s, Highlighted(s));
    return true;
  }
  if (s.dropped && vk == VK_ESCAPE) {
    Cancel(hwnd, s);
    return true;
  }
  const int from = s.dropped ? Highlighted(s) : s.current;
  const int last = Count(s) - 1;
  const int page = std::max(1, s.rows - 1);
  int to = from;
  const bool fieldKeys = IsList(hwnd) || s.dropped;
  switch (vk) {
    case VK_UP:
      to = from < 0 ? 0 : from - 1;
      break;
    case VK_DOWN:
      to = from + 1;
      break;
    case VK_PRIOR:
      if (!fieldKeys) {
        return false;
      }
      to = from - page;
      break;
    case VK_NEXT:
      if (!fieldKeys) {
        return false;
      }
      to = from + page;
      break;
    case VK_HOME:
      if (!fieldKeys) {
        return false;
      }
      to = 0;
      break;
    case VK_END:
      if (!fieldKeys) {
        return false;
      }
      to = last;
      break;
    default:
      return false;
  }
  if (last >= 0) {
    Choose(hwnd, s, std::clamp(to, 0, last));
  }
  return true;
}

void CharKey(HWND hwnd, ComboState& s, WPARAM ch) {
  if (ch <= ' ' || ch >= 0x80) {
    return;
  }
  const char prefix[2] = {static_cast<char>(ch), '\0'};
  const LRESULT found =
      SendMessage(s.list, LB_FINDSTRING, static_cast<WPARAM>(s.current), reinterpret_cast<LPARAM>(prefix));
  if (found != LB_ERR) {
    Choose(hwnd, s, static_cast<int>(found));
  }
}

bool OwnWindow(HWND hwnd, const ComboState& s, HWND other) {
  return other == hwnd || (other != nullptr && (other == s.edit || other == s.list));
}

void FocusGained(HWND hwnd, ComboState& s) {
  if (!s.focused) {
    s.focused = true;
    InvalidateRect(hwnd, nullptr, false);
    NotifyParent(hwnd, CBN_SETFOCUS);
  }
}

void FocusLost(HWND hwnd, ComboState& s, HWND to) {
  if (OwnWindow(hwnd, s, to) || !s.focused) {
    return;
  }
  s.focused = false;
  CloseUp(hwnd, s);
  if (Find(hwnd) != nullptr) {
    InvalidateRect(hwnd, nullptr, false);
    NotifyParent(hwnd, CBN_KILLFOCUS);
  }
}

// The procedure added to the edit field: the box's keys and focus.
void EditFilter(HWND combo, HWND edit, Message& m, ProcId self) {
  ComboState* s = Find(combo);
  if (s != nullptr) {
    switch (m.msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (ComboKey(combo, *s, static_cast<UINT>(m.wParam), m.msg == WM_SYSKEYDOWN)) {
          return;
        }
        break;
      case WM_CHAR:
        if (m.wParam == '\r' || m.wParam == 0x1B) {
          return;
        }
        break;
      case WM_GETDLGCODE:
        CallPreviousProc(edit, self, m);
        m.result |= s->dropped ? DLGC_WANTALLKEYS : 0;
        return;
      case WM_SETFOCUS:
        CallPreviousProc(edit, self, m);
        FocusGained(combo, *s);
        return;
      case WM_KILLFOCUS:
        CallPreviousProc(edit, self, m);
        FocusLost(combo, *s, reinterpret_cast<HWND>(m.wParam));
        return;
      default:
        break;
    }
  }
  CallPreviousProc(edit, self, m);
}

void Paint(HWND hwnd, HDC dc, const ComboState& s) {
  RECT field = FieldRect(hwnd);
  dc->SelectFont(ControlFont(hwnd));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  const COLORREF back = AskColors(hwnd, WM_CTLCOLORLISTBOX, dc, GetSysColor(COLOR_WINDOW));
  const bool enabled = IsWindowEnabled(hwnd);
  const COLORREF text = enabled ? dc->GetTextColor() : GetSysColor(COLOR_GRAYTEXT);
  dc->FillRect(field, CreateSolidBrush(enabled ? back : GetSysColor(COLOR_BTNFACE)));
  if (s.edit == nullptr) {
    RECT inner = field;
    InflateRect(inner, -2, -2);
    const bool highlighted = s.focused && !s.dropped;
    if (highlighted) {
      dc->FillRect(inner, CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
    }
    dc->SetTextColor(highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT textRect = inner;
    textRect.left += 1;
    dc->DrawText(ItemText(s, s.current), textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (highlighted) {
      dc->DrawFocusRect(inner);
    }
  }
  UINT state = DFCS_SCROLLCOMBOBOX;
  state |= s.dropped ? DFCS_PUSHED | DFCS_FLAT : 0;
  state |= enabled ? 0 : DFCS_INACTIVE;
  dc->DrawFrameControl(ButtonRect(hwnd), DFC_SCROLL, state);
}

void Create(HWND hwnd, ComboState& s) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  s.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "",
                          WS_POPUP | WS_BORDER | WS_VSCROLL | ((style & CBS_SORT) ? LBS_SORT : 0), 0, 0, 10,
                          10, GetAncestor(hwnd, GA_ROOT), 0, hwnd);
  if (!IsList(hwnd)) {
    s.edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, hwnd,
                            static_cast<std::uintptr_t>(kComboEditId));
    AddWindowProc(s.edit, [hwnd](HWND edit, Message& m, ProcId self) { EditFilter(hwnd, edit, m, self); });
    PlaceEdit(hwnd, s);
  }
}

// Items and selection: the item messages go to the dropped list.
bool ItemMessage(HWND hwnd, Message& m, ComboState& s) {
  static const std::map<UINT, UINT> kToList = {{CB_ADDSTRING, LB_ADDSTRING},
                                               {CB_INSERTSTRING, LB_INSERTSTRING},
                                               {CB_DELETESTRING, LB_DELETESTRING},
                                               {CB_RESETCONTENT, LB_RESETCONTENT},
                                               {CB_GETCOUNT, LB_GETCOUNT},
                                               {CB_GETLBTEXT, LB_GETTEXT},
                                               {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
                                               {CB_FINDSTRING, LB_FINDSTRING},
                                               {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
                                               {CB_GETITEMDATA, LB_GETITEMDATA},
                                               {CB_SETITEMDATA, LB_SETITEMDATA},
                                               {CB_SETITEMHEIGHT, LB_SETITEMHEIGHT},
                                               {CB_GETITEMHEIGHT, LB_GETITEMHEIGHT}};
  auto it = kToList.find(m.msg);
  if (it == kToList.end()) {
    return false;
  }
  m.result = SendMessage(s.list, it->second, m.wParam, m.lParam);
  switch (m.msg) {
    case CB_INSERTSTRING:
    case CB_ADDSTRING:
    case CB_DELETESTRING:
      // The list moved its selection with the items; the box follows it.
      s.current = Highlighted(s);
      InvalidateRect(hwnd, nullptr, false);
      break;
    case CB_RESETCONTENT:
      s.current = -1;
      if (s.edit != nullptr) {
        s.settingText = true;
        SetWindowText(s.edit, "");
        s.settingText = false;
      }
      InvalidateRect(hwnd, nullptr, false);
      break;
    default:
      break;
  }
  return true;
}

bool BoxMessage(HWND hwnd, Message& m, ComboState& s) {
  switch (m.msg) {
    case CB_GETCURSEL:
      m.result = s.current;
      return true;
    case CB_SETCURSEL: {
      const auto index = static_cast<LONG_PTR>(m.wParam);
      SetCurrent(hwnd, s, static_cast<int>(index));
      m.result = s.current == index ? index : CB_ERR;
      return true;
    }
    case CB_SHOWDROPDOWN:
      m.wParam != 0 ? Drop(hwnd, s) : CloseUp(hwnd, s);
      m.result = 1;
      return true;
    case CB_GETDROPPEDSTATE:
      m.result = s.dropped ? 1 : 0;
      return true;
    case CB_GETDROPPEDCONTROLRECT:
      if (auto* out = reinterpret_cast<RECT*>(m.lParam)) {
        *out = DropRect(hwnd, s);
      }
      m.result = 1;
      return true;
    case CB_SETMINVISIBLE:
      if (static_cast<LONG_PTR>(m.wParam) < 1) {
        m.result = 0;
        return true;
      }
      s.rows = static_cast<int>(m.wParam);
      m.result = 1;
      return true;
    case CB_GETMINVISIBLE:
      m.result = s.rows;
      return true;
    case CB_LIMITTEXT:
      m.result = s.edit != nullptr ? SendMessage(s.edit, EM_LIMITTEXT, m.wParam, 0) : CB_ERR;
      return true;
    case CB_GETEDITSEL:
      m.result = s.edit != nullptr ? SendMessage(s.edit, EM_GETSEL, m.wParam, m.lParam) : CB_ERR;
      return true;
    case CB_SETEDITSEL:
      m.result = s.edit != nullptr
                     ? SendMessage(s.edit, EM_SETSEL, LOWORD(static_cast<std::uintptr_t>(m.lParam)),
                                   static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam))))
                     : CB_ERR;
      return true;
    default:
      return false;
  }
}

// The text is the edit field's, or the selected item's in a selection field.
bool TextMessage(HWND hwnd, Message& m, ComboState& s) {
  switch (m.msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (s.edit != nullptr) {
        m.result = SendMessage(s.edit, m.msg, m.wParam, m.lParam);
        return true;
      }
      if (m.msg == WM_GETTEXTLENGTH) {
        m.result = static_cast<LRESULT>(ItemText(s, s.current).size());
      } else if (char* out = reinterpret_cast<char*>(m.lParam); out != nullptr && m.wParam > 0) {
        const std::string text = ItemText(s, s.current);
        const std::size_t n = std::min<std::size_t>(text.size(), m.wParam - 1);
        text.copy(out, n);
        out[n] = '\0';
        m.result = static_cast<LRESULT>(n);
      } else {
        m.result = 0;
      }
      return true;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(m.lParam);
      if (s.edit != nullptr) {
        s.settingText = true;
        m.result = SendMessage(s.edit, WM_SETTEXT, 0, m.lParam);
        s.settingText = false;
        return true;
      }
      const LRESULT found = SendMessage(s.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
      if (found != LB_ERR) {
        SetCurrent(hwnd, s, static_cast<int>(found));
      }
      m.result = found != LB_ERR ? 1 : CB_ERR;
      return true;
    }
    default:
      return false;
  }
}

bool InputMessage(HWND hwnd, Message& m, ComboState& s) {
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd && !OwnWindow(hwnd, s, GetFocus())) {
        SetFocus(hwnd);
      }
      const POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
                    static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
      if (Find(hwnd) != nullptr && (IsList(hwnd) || PtInRect(ButtonRect(hwnd), p))) {
        Drop(hwnd, s);
      }
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!ComboKey(hwnd, s, static_cast<UINT>(m.wParam), m.msg == WM_SYSKEYDOWN)) {
        DefWindowProc(hwnd, m);
      }
      return true;
    case WM_CHAR:
      CharKey(hwnd, s, m.wParam);
      return true;
    case WM_MOUSEWHEEL:
      if (s.dropped) {
        m.result = SendMessage(s.list, WM_MOUSEWHEEL, m.wParam, m.lParam);
      } else {
        DefWindowProc(hwnd, m);
      }
      return true;
    case WM_GETDLGCODE:
      m.result = DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
      return true;
    case WM_SETFOCUS:
      if (s.edit != nullptr) {
        SetFocus(s.edit);
        SendMessage(s.edit, EM_SETSEL, 0, -1);
      } else {
        FocusGained(hwnd, s);
      }
      return true;
    case WM_KILLFOCUS:
      FocusLost(hwnd, s, reinterpret_cast<HWND>(m.wParam));
      return true;
    case kComboListChosen:
      if (s.dropped) {
        Accept(hwnd, s, static_cast<int>(m.wParam));
      }
      return true;
    case kComboListCancelled:
      if (s.dropped) {
        NotifyParent(hwnd, CBN_SELENDCANCEL);
        CloseUp(hwnd, s);
      }
      return true;
    case kComboListCaptureLost:
      // Another window took the mouse (posted, so a list that took it back is left alone).
      if (s.dropped && GetCapture() != s.list) {
        CloseUp(hwnd, s);
      }
      return true;
    default:
      return false;
  }
}

void ComboProc(HWND hwnd, Message& m, ProcId) {
  if (HandleFontMessage(hwnd, m)) {
    if (ComboState* s = m.msg == WM_SETFONT ? Find(hwnd) : nullptr) {
      SendMessage(s->list, WM_SETFONT, m.wParam, 0);
      if (s->edit != nullptr) {
        SendMessage(s->edit, WM_SETFONT, m.wParam, m.lParam);
      }
    }
    return;
  }
  if (m.msg == WM_NCDESTROY) {
    DefWindowProc(hwnd, m);
    return;
  }
  std::shared_ptr<ComboState> held = States().Hold(hwnd);
  ComboState& s = *held;
  if (m.msg != WM_CREATE && s.list == nullptr) {
    DefWindowProc(hwnd, m);  // before the box is made
    return;
  }
  if (ItemMessage(hwnd, m, s) || BoxMessage(hwnd, m, s) || TextMessage(hwnd, m, s) ||
      InputMessage(hwnd, m, s)) {
    return;
  }
  switch (m.msg) {
    case WM_CREATE:
      Create(hwnd, s);
      return;
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { Paint(hwnd, dc, s); });
      return;
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_SIZE:
      PlaceEdit(hwnd, s);
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(m.lParam) == s.edit && s.edit != nullptr && !s.settingText) {
        const WORD code = HIWORD(m.wParam);
        if (code == EN_CHANGE) {
          NotifyParent(hwnd, CBN_EDITCHANGE);
        } else if (code == EN_UPDATE) {
          NotifyParent(hwnd, CBN_EDITUPDATE);
        }
      }
      return;
    case WM_CTLCOLOREDIT:
      // The edit field takes the box's colours.
      m.result = SendMessage(GetParent(hwnd), WM_CTLCOLOREDIT, m.wParam, reinterpret_cast<LPARAM>(hwnd));
      return;
    case WM_ENABLE:
      if (m.wParam == 0) {
        CloseUp(hwnd, s);
      }
      if (s.edit != nullptr) {
        EnableWindow(s.edit, m.wParam != 0);
      }
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_WINDOWPOSCHANGED:
      if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.lParam);
          pos && (pos->flags & SWP_HIDEWINDOW)) {
        CloseUp(hwnd, s);
      }
      DefWindowProc(hwnd, m);
      return;
    case WM_DESTROY:
      if (GetCapture() == s.list) {
        ReleaseCapture();
      }
      DestroyWindow(s.list);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterComboBoxClass() {
  WNDCLASS cls;
  cls.lpszClassName = "COMBOBOX";
  cls.style = CS_DBLCLKS | CS_PARENTDC;
  cls.lpfnWndProc = &ComboProc;
  RegisterClass(cls);
}

}  // namespace plat::ctl
