// The "SysTabControl32" class: its items, selection, notifications, keys and mouse.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/controls/CommCtrl.h"
#include "platform/controls/ControlCommon.h"
#include "platform/controls/StdControls.h"
#include "platform/controls/TabControlLayout.h"
#include "platform/window/AttachedData.h"

namespace plat::ctl {
namespace {

AttachedData<TabState>& States() {
  static AttachedData<TabState> states;
  return states;
}

TabState* Find(HWND hwnd) {
  return States().Find(hwnd).get();
}

int Count(const TabState& s) {
  return static_cast<int>(s.items.size());
}

bool Valid(const TabState& s, WPARAM index) {
  return static_cast<LONG_PTR>(index) >= 0 && static_cast<LONG_PTR>(index) < Count(s);
}

void Changed(HWND hwnd, TabState& s) {
  LayoutTabs(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
}

LRESULT Notify(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) {
    return 0;
  }
  // idFrom is the window's control ID, and the same value goes out as the WM_NOTIFY wParam.
  NMHDR header{hwnd, static_cast<std::uintptr_t>(GetWindowLongPtr(hwnd, GWL_ID)), code};
  return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// A selection change by the user: asked first, then made and told.
void UserSelect(HWND hwnd, int index) {
  // Looked up again because the parent ran during TCN_SELCHANGING and may have deleted items or
  // the window's state. The index is rechecked against the current count before it is stored.
  TabState* s = Find(hwnd);
  // A hit test that found no tab passes -1 here and ends the call, as does picking the tab already
  // selected. No notification is sent in either case.
  if (s == nullptr || index == s->cur || index < 0 || index >= Count(*s)) {
    return;
  }
  // A non-zero answer from the parent vetoes the change. With no parent, Notify answers 0, so the
  // change goes ahead.
  if (Notify(hwnd, TCN_SELCHANGING) != 0) {
    return;
  }
  s = Find(hwnd);
  if (s == nullptr || index >= Count(*s)) {
    return;
  }
  s->cur = index;
  LayoutTabs(hwnd, *s);
  ScrollSelectionIntoView(hwnd, *s);
  InvalidateRect(hwnd, nullptr, true);
  Notify(hwnd, TCN_SELCHANGE);
}

int HitTest(HWND hwnd, const TabState& s, POINT p) {
  // Points on the scroll arrows count as no tab, even where a tab lies underneath them.
  if (s.layout.scrolling && PtInRect(s.layout.arrows, p)) {
    return -1;
  }
  // The selected tab is tested first, with its grown rectangle, because it overlaps its neighbours
  // by kTabSelectedGrow. A click near a shared edge therefore lands on the selected tab.
  if (s.cur >= 0 && s.cur < Count(s) && TabShown(s, s.cur) && PtInRect(DrawnTabRect(hwnd, s, s.cur), p)) {
    return s.cur;
  }
  for (int i = 0; i < Count(s); ++i) {
    if (TabShown(s, i) && PtInRect(s.layout.rects[static_cast<std::size_t>(i)], p)) {
      return i;
    }
  }
  return -1;
}

void ReadItem(const TabItem& item, TCITEMA& out) {
  if (out.mask & TCIF_TEXT && out.pszText != nullptr && out.cchTextMax > 0) {
    // Copies at most cchTextMax - 1 bytes and always adds a zero. For example, text "Files" with
    // cchTextMax 4 gives three bytes and a terminator, and cchTextMax 1 gives only the terminator.
    const std::size_t n = std::min(item.text.size(), static_cast<std::size_t>(out.cchTextMax - 1));
    std::memcpy(out.pszText, item.text.data(), n);
    out.pszText[n] = '\0';
  }
  if (out.mask & TCIF_IMAGE) {
    out.iImage = item.image;
  }
  if (out.mask & TCIF_PARAM) {
    out.lParam = item.param;
  }
}

void WriteItem(TabItem& item, const TCITEMA& in) {
  if (in.mask & TCIF_TEXT) {
    item.text = in.pszText != nullptr ? in.pszText : "";
    // A length of -1 makes Measure work the size out again on the next LayoutTabs. Setting only
    // the parameter leaves the length alone, because the parameter does not affect the size.
    item.length = -1;
  }
  if (in.mask & TCIF_IMAGE) {
    item.image = in.iImage;
    item.length = -1;
  }
  if (in.mask & TCIF_PARAM) {
    item.param = in.lParam;
  }
}

LRESULT Insert(HWND hwnd, TabState& s, WPARAM wParam, const TCITEMA* in) {
  // A signed index of -1 is refused, while any index past the end appends.
  const auto index = static_cast<LONG_PTR>(wParam);
  if (in == nullptr || index < 0) {
    return -1;
  }
  const int at = static_cast<int>(std::min<LONG_PTR>(index, Count(s)));
  TabItem item;
  WriteItem(item, *in);
  s.items.insert(s.items.begin() + at, item);
  // The first tab inserted into an empty control becomes selected. Otherwise a selection at or
  // after the insertion point moves up by one, so the same tab stays selected (cur 1, insert at 0
  // gives cur 2); a selection of -1 stays -1.
  if (s.cur < 0 && Count(s) == 1) {
    s.cur = 0;
  } else if (s.cur >= at) {
    ++s.cur;
  }
  Changed(hwnd, s);
  return at;
}

bool Delete(HWND hwnd, TabState& s, WPARAM wParam) {
  if (!Valid(s, wParam)) {
    return false;
  }
  const auto index = static_cast<int>(wParam);
  s.items.erase(s.items.begin() + index);
  // Tabs after the deleted one shift down. A selection that was on the last tab moves to the new
  // last tab. Deleting the only tab (cur 0) leaves cur at -1.
  if (s.cur > index || s.cur >= Count(s)) {
    --s.cur;
  }
  Changed(hwnd, s);
  return true;
}

bool ItemMessage(HWND hwnd, Message& m, TabState& s) {
  switch (m.msg) {
    case TCM_GETITEMCOUNT:
      m.result = Count(s);
      return true;
    case TCM_GETITEMA:
      if (!Valid(s, m.wParam) || m.lParam == 0) {
        m.result = 0;
        return true;
      }
      ReadItem(s.items[m.wParam], *reinterpret_cast<TCITEMA*>(m.lParam));
      m.result = 1;
      return true;
    case TCM_SETITEMA:
      if (!Valid(s, m.wParam) || m.lParam == 0) {
        m.result = 0;
        return true;
      }
      WriteItem(s.items[m.wParam], *reinterpret_cast<const TCITEMA*>(m.lParam));
      Changed(hwnd, s);
      m.result = 1;
      return true;
    case TCM_INSERTITEMA:
      m.result = Insert(hwnd, s, m.wParam, reinterpret_cast<const TCITEMA*>(m.lParam));
      return true;
    case TCM_DELETEITEM:
      m.result = Delete(hwnd, s, m.wParam) ? 1 : 0;
      return true;
    case TCM_DELETEALLITEMS:
      s.items.clear();
      // Resetting first as well clears any scroll position left over from the removed tabs.
      s.cur = -1;
      s.first = 0;
      Changed(hwnd, s);
      m.result = 1;
      return true;
    default:
      return false;
  }
}

bool SelectionMessage(HWND hwnd, Message& m, TabState& s) {
  switch (m.msg) {
    case TCM_GETCURSEL:
      m.result = s.cur;
      return true;
    case TCM_SETCURSEL: {
      // TCM_SETCURSEL sends no notifications. It accepts -1 to clear the selection and answers the
      // previous index, or -1 for an index out of range.
      const auto index = static_cast<LONG_PTR>(m.wParam);
      if (index < -1 || index >= Count(s)) {
        m.result = -1;
        return true;
      }
      m.result = s.cur;
      if (index != s.cur) {
        s.cur = static_cast<int>(index);
        LayoutTabs(hwnd, s);
        ScrollSelectionIntoView(hwnd, s);
        InvalidateRect(hwnd, nullptr, true);
      }
      return true;
    }
    case TCM_GETITEMRECT:
      if (!Valid(s, m.wParam) || m.lParam == 0) {
        m.result = 0;
        return true;
      }
      *reinterpret_cast<RECT*>(m.lParam) = s.layout.rects[m.wParam];
      m.result = 1;
      return true;
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(m.lParam);
      if (info == nullptr) {
        m.result = -1;
        return true;
      }
      const int hit = HitTest(hwnd, s, info->pt);
      // Any tab hit reports TCHT_ONITEM, without telling the icon apart from the label.
      info->flags = hit >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
      m.result = hit;
      return true;
    }
    case TCM_GETROWCOUNT:
      m.result = s.layout.rows;
      return true;
    default:
      return false;
  }
}

bool LookMessage(HWND hwnd, Message& m, TabState& s) {
  switch (m.msg) {
    case TCM_ADJUSTRECT:
      if (auto* rect = reinterpret_cast<RECT*>(m.lParam)) {
        AdjustTabRect(hwnd, s, m.wParam != 0, *rect);
      }
      return true;
    case TCM_SETITEMSIZE: {
      // The previous size is answered as MAKELONG(width, height). Measure uses the width only
      // under TCS_FIXEDWIDTH, while Thickness uses any height above 0.
      m.result = MAKELONG(static_cast<WORD>(s.fixedWidth), static_cast<WORD>(s.fixedHeight));
      s.fixedWidth = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam)));
      s.fixedHeight = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)));
      for (TabItem& item : s.items) {
        // Every length is reset so the new size, or the new image widths in the next case, take
        // effect on the next layout.
        item.length = -1;
      }
      Changed(hwnd, s);
      return true;
    }
    case TCM_SETIMAGELIST:
      m.result = reinterpret_cast<LRESULT>(s.images);
      s.images = reinterpret_cast<HIMAGELIST>(m.lParam);
      for (TabItem& item : s.items) {
        item.length = -1;
      }
      Changed(hwnd, s);
      return true;
    case TCM_GETIMAGELIST:
      m.result = reinterpret_cast<LRESULT>(s.images);
      return true;
    case TCM_SETEXTENDEDSTYLE: {
      m.result = static_cast<LRESULT>(s.exStyle);
      // A wParam of 0 means every bit may change. For example, with exStyle 0x1, mask 0x1 and
      // lParam 0, the style becomes 0.
      const auto mask = m.wParam != 0 ? static_cast<DWORD>(m.wParam) : ~DWORD{0};
      s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(m.lParam) & mask);
      InvalidateRect(hwnd, nullptr, true);
      return true;
    }
    case TCM_GETEXTENDEDSTYLE:
      m.result = static_cast<LRESULT>(s.exStyle);
      return true;
    default:
      return false;
  }
}

void KeyDown(HWND hwnd, const TabState& s, WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      // Left or Up at the first tab, and Right or Down at the last, do nothing. With no selection
      // (cur -1), Right or Down selects tab 0.
      if (s.cur > 0) {
        UserSelect(hwnd, s.cur - 1);
      }
      return;
    case VK_RIGHT:
    case VK_DOWN:
      if (s.cur + 1 < Count(s)) {
        UserSelect(hwnd, s.cur + 1);
      }
      return;
    default:
      return;
  }
}

bool InputMessage(HWND hwnd, Message& m, TabState& s) {
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The coordinates are read as signed shorts, so points left of or above the client area come
      // out negative.
      const POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
                    static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
      const int hit = HitTest(hwnd, s, p);
      // Focus is taken before the selection changes unless TCS_FOCUSNEVER is set, so even a click
      // beside the tabs focuses the control.
      if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & TCS_FOCUSNEVER) && GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      UserSelect(hwnd, hit);
      return true;
    }
    case WM_KEYDOWN:
      KeyDown(hwnd, s, m.wParam);
      return true;
    case WM_GETDLGCODE:
      // Asking for arrow keys stops a dialog from using them to move between controls, so they
      // reach KeyDown.
      m.result = DLGC_WANTARROWS;
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = m.msg == WM_SETFOCUS;
      // Only the focus rectangle and the owner-draw focus state change, so no erase is requested.
      InvalidateRect(hwnd, nullptr, false);
      return true;
    case WM_HSCROLL:
      // Only SB_THUMBPOSITION from the arrows child is acted on. Its high word is the new first
      // tab, and LayoutTabs then clamps it to maxFirst.
      if (reinterpret_cast<HWND>(m.lParam) == s.arrows && s.arrows != nullptr &&
          LOWORD(static_cast<std::uintptr_t>(m.wParam)) == SB_THUMBPOSITION) {
        s.first = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.wParam)));
        Changed(hwnd, s);
      }
      return true;
    default:
      return false;
  }
}

bool WindowMessage(HWND hwnd, Message& m, TabState& s) {
  switch (m.msg) {
    case WM_CREATE:
      LayoutTabs(hwnd, s);
      // Returning false lets WM_CREATE go on through HandleFontMessage and DefWindowProc after the
      // first layout.
      return false;
    case WM_SIZE:
    case WM_STYLECHANGED:
    case WM_SYSCOLORCHANGE:
      Changed(hwnd, s);
      return true;
    case WM_SETFONT:
      HandleFontMessage(hwnd, m);
      for (TabItem& item : s.items) {
        item.length = -1;
      }
      // The whole control is not invalidated here, so the new font shows at the next paint.
      LayoutTabs(hwnd, s);
      return true;
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { PaintTabControl(hwnd, dc, s); });
      return true;
    case WM_ERASEBKGND:
      // PaintTabControl fills the whole client area itself, so skipping the erase avoids drawing
      // the background twice.
      m.result = 1;
      return true;
    case WM_SETREDRAW:
      DefWindowProc(hwnd, m);
      if (m.wParam != 0) {
        InvalidateRect(hwnd, nullptr, true);
      }
      return true;
    case WM_NOTIFYFORMAT:
      m.result = NFR_ANSI;
      return true;
    case WM_NOTIFY:
      m.result = 0;  // the scroll arrows' UDN_DELTAPOS: every step allowed
      return true;
    default:
      return false;
  }
}

void TabControlProc(HWND hwnd, Message& m, ProcId) {
  // WM_NCDESTROY goes straight to default handling, without the state lookup the other messages
  // use.
  if (m.msg == WM_NCDESTROY) {
    DefWindowProc(hwnd, m);
    return;
  }
  // The shared_ptr copy keeps the state alive until this message returns, even if handling it
  // drops the window's entry.
  std::shared_ptr<TabState> held = States().Hold(hwnd);
  TabState& s = *held;
  // The handlers are tried in order, and the first to claim the message ends the chain. Anything
  // left over reaches HandleFontMessage and then DefWindowProc.
  if (ItemMessage(hwnd, m, s) || SelectionMessage(hwnd, m, s) || LookMessage(hwnd, m, s) ||
      InputMessage(hwnd, m, s) || WindowMessage(hwnd, m, s) || HandleFontMessage(hwnd, m)) {
    return;
  }
  DefWindowProc(hwnd, m);
}

}  // namespace

void RegisterTabControlClass() {
  WNDCLASS cls;
  cls.lpszClassName = "SysTabControl32";
  // CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK, which InputMessage treats like a single
  // click.
  cls.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  cls.lpfnWndProc = &TabControlProc;
  RegisterClass(cls);
}

}  // namespace plat::ctl
