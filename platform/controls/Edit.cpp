// The "EDIT" class: single-line and multi-line text editing. The text is bytes (UTF-8); a multi-line
// edit separates lines with CR LF. Positions in EM_ messages are byte offsets. A multi-line edit without
// ES_AUTOHSCROLL and WS_HSCROLL wraps its lines at word boundaries to the client width. Every change
// made by the user or by EM_REPLACESEL / WM_SETTEXT tells the parent EN_CHANGE. A multi-line edit with
// WS_VSCROLL keeps its vertical bar in step with its lines (range: the lines, page: the lines shown,
// position: the first line shown) and one with WS_HSCROLL its horizontal bar with the widest line in
// pixels; the bars stay shown, without a thumb, while everything fits. EM_SETRECT and EM_SETRECTNP set
// the formatting rectangle in which the text is laid out, drawn and scrolled to the caret. As X's own text
// controls do, a selection made with the mouse or with Shift and the keys becomes the PRIMARY selection of
// the screen, and a middle click pastes that selection where it points (never into a read-only edit).
//
// This file holds the window procedure: the messages, keys and mouse. The layout of the lines is in
// EditLayout.cpp, scrolling and painting in EditView.cpp, the text and the selection in EditState.cpp.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/EditInternal.h"
#include "platform/core/Utf8.h"

namespace plat::ctl::edit {
namespace {

void KeyDown(HWND hwnd, EditState& s, UINT vk) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  auto lines = Layout(hwnd, s);
  const Line& cur = lines[static_cast<std::size_t>(LineOf(lines, s.caret))];
  // Shift with a caret move makes a selection, which other programs are offered.
  const bool selecting = shift && vk != VK_DELETE;
  switch (vk) {
    case VK_LEFT:
      MoveCaret(hwnd, s, StepLeft(s, s.caret), shift);
      break;
    case VK_RIGHT:
      MoveCaret(hwnd, s, StepRight(s, s.caret), shift);
      break;
    case VK_UP:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, -1), shift);
      break;
    case VK_DOWN:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, 1), shift);
      break;
    case VK_PRIOR:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, -VisibleLines(hwnd)), shift);
      break;
    case VK_NEXT:
      MoveCaret(hwnd, s, VerticalMove(hwnd, s, VisibleLines(hwnd)), shift);
      break;
    case VK_HOME:
      MoveCaret(hwnd, s, ctrl ? 0 : cur.start, shift);
      break;
    case VK_END:
      MoveCaret(hwnd, s, ctrl ? s.text.size() : cur.start + cur.length, shift);
      break;
    case VK_DELETE:
      DeleteKey(hwnd, s, false);
      return;
    default:
      return;
  }
  if (selecting) {
    OfferSelection(s);
  }
}

void Char(HWND hwnd, EditState& s, char32_t ch) {
  switch (ch) {
    case 1:  // Ctrl+A
      s.anchor = 0;
      MoveCaret(hwnd, s, s.text.size(), true);
      OfferSelection(s);
      return;
    case 3:  // Ctrl+C
      Copy(s);
      return;
    case 22:  // Ctrl+V
      Paste(hwnd, s);
      return;
    case 24:  // Ctrl+X
      if (!ReadOnly(hwnd) && s.password == 0) {
        Copy(s);
        ReplaceSel(hwnd, s, "");
      }
      return;
    case '\b':
      DeleteKey(hwnd, s, true);
      return;
    default:
      break;
  }
  if (ReadOnly(hwnd)) {
    return;
  }
  if (ch == '\r') {
    if (Multi(hwnd)) {
      ReplaceSel(hwnd, s, "\r\n");
    }
    return;
  }
  if (ch == '\t' ? !Multi(hwnd) : ch < 32) {
    return;
  }
  ReplaceSel(hwnd, s, Utf8(ch));
}

void Focus(HWND hwnd, EditState& s, bool focused) {
  s.focused = focused;
  if (focused) {
    CreateCaret(hwnd, nullptr, 1, LineHeight(hwnd));
    PlaceCaret(hwnd, s);
    ShowCaret(hwnd);
  } else {
    DestroyCaret();
  }
  InvalidateRect(hwnd, nullptr, true);
  NotifyParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

POINT MousePoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

bool Mouse(HWND hwnd, Message& m, EditState& s) {
  POINT p = MousePoint(m.lParam);
  switch (m.msg) {
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      s.tracking = true;
      SetCapture(hwnd);
      MoveCaret(hwnd, s, PosAtPoint(hwnd, s, p.x, p.y), (m.wParam & MK_SHIFT) != 0);
      return true;
    case WM_MOUSEMOVE:
      if (s.tracking) {
        MoveCaret(hwnd, s, PosAtPoint(hwnd, s, p.x, p.y), true);
      }
      return true;
    case WM_LBUTTONUP:
      if (s.tracking) {
        s.tracking = false;
        ReleaseCapture();
        OfferSelection(s);
      }
      return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      PastePrimary(hwnd, s, PosAtPoint(hwnd, s, p.x, p.y));
      return true;
    default:
      return false;
  }
}

void LineQuery(HWND hwnd, Message& m, const EditState& s) {
  const auto& lines = Layout(hwnd, s);
  switch (m.msg) {
    case EM_GETLINECOUNT:
      m.result = static_cast<LRESULT>(lines.size());
      break;
    case EM_LINEINDEX: {
      auto index = static_cast<LONG_PTR>(m.wParam);
      if (index < 0) {
        index = LineOf(lines, s.caret);
      }
      m.result = index < static_cast<LONG_PTR>(lines.size())
                     ? static_cast<LRESULT>(lines[static_cast<std::size_t>(index)].start)
                     : -1;
      break;
    }
    case EM_LINELENGTH: {
      auto pos = static_cast<LONG_PTR>(m.wParam);
      m.result = static_cast<LRESULT>(
          lines[static_cast<std::size_t>(LineOf(lines, pos < 0 ? s.caret : Clamp(s, pos)))].length);
      break;
    }
    case EM_LINEFROMCHAR: {
      auto pos = static_cast<LONG_PTR>(m.wParam);
      m.result = LineOf(lines, pos < 0 ? s.caret : Clamp(s, pos));
      break;
    }
    case EM_GETLINE: {
      auto index = static_cast<std::size_t>(m.wParam);
      auto* out = reinterpret_cast<std::string*>(m.lParam);
      m.result = 0;
      if (index < lines.size() && out != nullptr) {
        *out = s.text.substr(lines[index].start, lines[index].length);
        m.result = static_cast<LRESULT>(out->size());
      }
      break;
    }
    default:
      break;
  }
}

bool EditMessage(HWND hwnd, Message& m, EditState& s) {
  switch (m.msg) {
    case EM_GETSEL: {
      auto from = static_cast<DWORD>(std::min(s.anchor, s.caret));
      auto to = static_cast<DWORD>(std::max(s.anchor, s.caret));
      if (m.wParam != 0) {
        *reinterpret_cast<DWORD*>(m.wParam) = from;
      }
      if (m.lParam != 0) {
        *reinterpret_cast<DWORD*>(m.lParam) = to;
      }
      m.result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(from, 0xFFFF)),
                                               static_cast<WORD>(std::min<DWORD>(to, 0xFFFF))));
      return true;
    }
    case EM_SETSEL: {
      auto from = static_cast<LONG_PTR>(m.wParam);
      auto to = m.lParam;
      if (from < 0) {
        s.anchor = s.caret;
      } else {
        s.anchor = Clamp(s, from);
        s.caret = Clamp(s, to);
      }
      MoveCaret(hwnd, s, s.caret, true);
      return true;
    }
    case EM_REPLACESEL:
      ReplaceSel(hwnd, s,
                 reinterpret_cast<const char*>(m.lParam) ? reinterpret_cast<const char*>(m.lParam) : "");
      return true;
    case EM_SCROLLCARET:
      ScrollCaret(hwnd, s);
      Redraw(hwnd, s);
      return true;
    case EM_LINESCROLL: {
      auto lines = Layout(hwnd, s);
      s.topLine = std::clamp(s.topLine + static_cast<int>(m.lParam), 0, MaxTopLine(hwnd, lines));
      Redraw(hwnd, s);
      m.result = 1;
      return true;
    }
    case EM_GETFIRSTVISIBLELINE:
      m.result = s.topLine;
      return true;
    case EM_GETMODIFY:
      m.result = s.modified ? 1 : 0;
      return true;
    case EM_SETMODIFY:
      s.modified = m.wParam != 0;
      return true;
    case EM_LIMITTEXT:
      s.limit = m.wParam == 0 ? kDefaultLimit : static_cast<std::size_t>(m.wParam);
      return true;
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<EditTextRange*>(m.lParam);
      m.result = 0;
      if (range != nullptr && range->text != nullptr) {
        std::size_t from = std::min(range->from, s.text.size());
        std::size_t to = std::clamp(range->to, from, s.text.size());
        range->text->assign(s.text, from, to - from);
        m.result = static_cast<LRESULT>(to - from);
      }
      return true;
    }
    case EM_GETLIMITTEXT:
      m.result = static_cast<LRESULT>(s.limit);
      return true;
    case EM_SETPASSWORDCHAR:
      s.password = static_cast<char>(m.wParam);
      InvalidateRect(hwnd, nullptr, true);
      return true;
    case EM_GETPASSWORDCHAR:
      m.result = static_cast<unsigned char>(s.password);
      return true;
    case EM_SETREADONLY: {
      DWORD style = Style(hwnd);
      SetWindowLongPtr(hwnd, GWL_STYLE,
                       static_cast<LONG_PTR>(m.wParam ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, true);
      m.result = 1;
      return true;
    }
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
      LineQuery(hwnd, m, s);
      return true;
    default:
      return false;
  }
}

bool TextMessage(HWND hwnd, Message& m, EditState& s) {
  switch (m.msg) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(m.lParam);
      s.text = Filter(hwnd, text != nullptr ? text : "");
      s.layout.valid = false;
      s.anchor = s.caret = 0;
      s.topLine = 0;
      s.scrollX = 0;
      s.modified = false;
      Changed(hwnd, s, true);
      m.result = 1;
      return true;
    }
    case WM_GETTEXTLENGTH:
      m.result = static_cast<LRESULT>(s.text.size());
      return true;
    case WM_GETTEXT: {
      auto size = static_cast<std::size_t>(m.wParam);
      char* out = reinterpret_cast<char*>(m.lParam);
      if (size == 0 || out == nullptr) {
        m.result = 0;
        return true;
      }
      std::size_t n = std::min(size - 1, s.text.size());
      s.text.copy(out, n);
      out[n] = '\0';
      m.result = static_cast<LRESULT>(n);
      return true;
    }
    case WM_COPY:
      Copy(s);
      return true;
    case WM_CUT:
      if (!ReadOnly(hwnd) && s.password == 0) {
        Copy(s);
        ReplaceSel(hwnd, s, "");
      }
      return true;
    case WM_PASTE:
      Paste(hwnd, s);
      return true;
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) {
        ReplaceSel(hwnd, s, "");
      }
      return true;
    default:
      return false;
  }
}

// The formatting rectangle: where the text is laid out and shown, and the caret kept. EM_SETRECT with no
// rectangle goes back to the client area.
void FormatRect(HWND hwnd, Message& m, EditState& s) {
  auto* rect = reinterpret_cast<RECT*>(m.lParam);
  if (m.msg == EM_GETRECT) {
    if (rect != nullptr) {
      *rect = TextArea(hwnd);
    }
    return;
  }
  if (rect != nullptr) {
    s.format = *rect;
  } else {
    s.format.reset();
  }
  ScrollCaret(hwnd, s);
  PlaceCaret(hwnd, s);
  UpdateScrollBars(hwnd, s);
  if (m.msg == EM_SETRECT) {
    InvalidateRect(hwnd, nullptr, true);
  }
}

void EditProc(HWND hwnd, Message& m, ProcId) {
  if (HandleFontMessage(hwnd, m)) {
    // Another font changes the lines shown and the widths.
    if (auto found = States().Find(hwnd); m.msg == WM_SETFONT && found != nullptr) {
      found->layout.valid = false;
      ScrollCaret(hwnd, *found);
      UpdateScrollBars(hwnd, *found);
    }
    return;
  }
  if (m.msg == WM_NCDESTROY) {
    DefWindowProc(hwnd, m);
    return;
  }
  if (m.msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(m.lParam);
    std::shared_ptr<EditState> held = States().Hold(hwnd);
    EditState& s = *held;
    s.text = Filter(hwnd, cs != nullptr && cs->lpszName != nullptr ? cs->lpszName : "");
    if (Style(hwnd) & ES_PASSWORD) {
      s.password = '*';
    }
    m.result = 1;
    return;
  }
  std::shared_ptr<EditState> held = States().Hold(hwnd);
  EditState& s = *held;
  if (EditMessage(hwnd, m, s) || TextMessage(hwnd, m, s) || Mouse(hwnd, m, s)) {
    return;
  }
  switch (m.msg) {
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { Paint(hwnd, dc, s); });
      return;
    case EM_GETRECT:
    case EM_SETRECT:
    case EM_SETRECTNP:
      FormatRect(hwnd, m, s);
      return;
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_SIZE:
      ScrollCaret(hwnd, s);
      Redraw(hwnd, s);
      return;
    case WM_VSCROLL:
      if (Multi(hwnd)) {
        VScroll(hwnd, s, LOWORD(m.wParam));
      }
      return;
    case WM_HSCROLL:
      if (Multi(hwnd)) {
        HScroll(hwnd, s, LOWORD(m.wParam));
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Focus(hwnd, s, m.msg == WM_SETFOCUS);
      return;
    case WM_KEYDOWN:
      KeyDown(hwnd, s, static_cast<UINT>(m.wParam));
      return;
    case WM_CHAR:
      Char(hwnd, s, static_cast<char32_t>(m.wParam));
      return;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, true);
      return;
    case WM_MOUSEWHEEL:
      if (Multi(hwnd)) {
        auto delta = static_cast<short>(HIWORD(m.wParam));
        SendMessage(hwnd, EM_LINESCROLL, 0, -delta / WHEEL_DELTA * 3);
      }
      return;
    case WM_SETCURSOR:
      SetCursor(IDC_IBEAM);
      m.result = 1;
      return;
    case WM_GETDLGCODE:
      m.result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (Multi(hwnd) ? DLGC_WANTALLKEYS : 0);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace
}  // namespace plat::ctl::edit

namespace plat::ctl {

void RegisterEditClass() {
  WNDCLASS cls;
  cls.lpszClassName = "EDIT";
  cls.style = CS_DBLCLKS | CS_PARENTDC;
  cls.hCursor = IDC_IBEAM;
  cls.lpfnWndProc = &edit::EditProc;
  RegisterClass(cls);
}

}  // namespace plat::ctl
