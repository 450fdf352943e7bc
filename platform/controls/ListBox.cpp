// The "LISTBOX" class, and "ComboLBox", the list a combo box drops: one item selected, a vertical scroll
// bar that follows the items (WS_VSCROLL), owner-drawn items of one height (LBS_OWNERDRAWFIXED), sorted
// insertion (LBS_SORT). A click, the arrows, Page Up/Down, Home/End and a letter (the next item that
// begins with it) select; with LBS_NOTIFY the parent hears LBN_SELCHANGE for each change the user makes
// and LBN_DBLCLK for a double click. While the list has the focus a focus rectangle marks its current
// item: the selected one, else the first (the first row when it is empty). A dropped list never takes the
// focus: its combo box holds the mouse for it while it is shown, the item under the pointer is
// highlighted, and a release over an item or a press outside the list ends it (kComboListChosen /
// kComboListCancelled to the combo box).
#include <algorithm>
#include <memory>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/Lists.h"
#include "platform/controls/StdControls.h"
#include "platform/core/Ascii.h"
#include "platform/window/AttachedData.h"
#include "platform/window/ControlTypes.h"

namespace plat::ctl {
namespace {

// Keeps one ListState per list window and drives it through four groups of messages: item messages
// (ItemMessage), view messages (ViewMessage), input (InputMessage, which splits into ListMouse for
// ordinary lists and DroppedMouse for a combo box's list) and the lifecycle handled in ListProc.
// Every change to the items, their height or the first visible row ends in Relayout or SetTop,
// which keep top within 0..MaxTop, update the scroll bar and repaint. Selection changes go through
// Select, which moves the highlight and focus rectangle, scrolls the item into view and notifies
// the parent only for changes the user made. Items are painted either as text or by the parent
// through WM_DRAWITEM, after a single WM_MEASUREITEM at creation.
struct Item {
  std::string text;
  std::uintptr_t data = 0;
};

// sel is the selected index or -1 for none; top is the index of the first visible row and stays
// within 0..MaxTop.
struct ListState {
  std::vector<Item> items;
  int sel = -1;
  int top = 0;
  int itemHeight = 0;  // 0: the font's height
  bool focused = false;
  bool tracking = false;   // the left button went down in the list
  bool scrolling = false;  // a dropped list's scroll bar is being pressed
  bool wantsBar = false;   // made with WS_VSCROLL (the bar comes and goes with the items)
  HWND combo = nullptr;    // the combo box that drops this list
};

// One ListState per window, shared by both classes; ListProc gets or makes the window's state on
// each message.
AttachedData<ListState>& States() {
  static AttachedData<ListState> states;
  return states;
}

DWORD Style(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// A dropped list always paints its own text, whatever its style says.
bool OwnerDrawn(HWND hwnd, const ListState& s) {
  return s.combo == nullptr && (Style(hwnd) & LBS_OWNERDRAWFIXED) != 0;
}

// The result is at least 1, so dividing by it is always defined.
int ItemHeight(HWND hwnd, const ListState& s) {
  return s.itemHeight > 0 ? s.itemHeight : std::max<int>(1, ControlFont(hwnd)->Metrics().tmHeight);
}

// Whole rows only, at least one. A client 100 pixels tall with 16-pixel rows holds 100 / 16 = 6
// rows.
int VisibleRows(HWND hwnd, const ListState& s) {
  RECT r;
  GetClientRect(hwnd, r);
  return std::max(1, static_cast<int>(r.bottom) / ItemHeight(hwnd, s));
}

int Count(const ListState& s) {
  return static_cast<int>(s.items.size());
}

// The largest first row that still fills the view: 20 items in 6 rows give 14; fewer items than
// rows give 0.
int MaxTop(HWND hwnd, const ListState& s) {
  return std::max(0, Count(s) - VisibleRows(hwnd, s));
}

void UpdateScrollBar(HWND hwnd, const ListState& s) {
  if (!s.wantsBar) {
    return;
  }
  SCROLLINFO info;
  // With LBS_DISABLENOSCROLL the bar stays but is disabled when nothing scrolls, instead of being
  // hidden.
  info.fMask =
      SIF_RANGE | SIF_PAGE | SIF_POS | ((Style(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
  info.nMin = 0;
  // Range 0..count - 1 with a page of the visible rows, so the thumb's last position is MaxTop; an
  // empty list keeps the range 0..0.
  info.nMax = std::max(0, Count(s) - 1);
  info.nPage = static_cast<UINT>(VisibleRows(hwnd, s));
  info.nPos = s.top;
  SetScrollInfo(hwnd, SB_VERT, info, true);
}

RECT ItemRect(HWND hwnd, const ListState& s, int index) {
  RECT r;
  GetClientRect(hwnd, r);
  const int h = ItemHeight(hwnd, s);
  // Rows above top get negative coordinates, and rows below the view lie past the client's bottom.
  return RECT{0, (index - s.top) * h, r.right, (index - s.top + 1) * h};
}

// The current item, which the focus rectangle marks while the list has the focus: the selected one, else
// the first (the first row of an empty list).
int CurrentItem(const ListState& s) {
  return std::max(s.sel, 0);
}

void InvalidateCurrent(HWND hwnd, const ListState& s) {
  RECT r = ItemRect(hwnd, s, CurrentItem(s));
  InvalidateRect(hwnd, &r, true);
}

// Lists changed in number or height: the bar and the whole client.
void Relayout(HWND hwnd, ListState& s) {
  s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
  UpdateScrollBar(hwnd, s);
  InvalidateRect(hwnd, nullptr, true);
}

// Nothing is repainted when the clamped value equals the current top.
void SetTop(HWND hwnd, ListState& s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, s));
  if (top != s.top) {
    s.top = top;
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, true);
  }
}

// The item becomes the top row when it lies above the view, or the bottom row when below: with top
// 0 and 6 rows, index 9 gives a top of 9 - 6 + 1 = 4.
void EnsureVisible(HWND hwnd, ListState& s, int index) {
  if (index < 0) {
    return;
  }
  const int rows = VisibleRows(hwnd, s);
  if (index < s.top) {
    SetTop(hwnd, s, index);
  } else if (index >= s.top + rows) {
    SetTop(hwnd, s, index - rows + 1);
  }
}

void Notify(HWND hwnd, const ListState& s, WORD code) {
  // A dropped list never tells a parent; its combo box hears of choices through its own messages.
  if (s.combo == nullptr && (Style(hwnd) & LBS_NOTIFY)) {
    NotifyParent(hwnd, code);
  }
}

// Selects the item (-1: none) and brings it into view; the user's changes tell the parent.
void Select(HWND hwnd, ListState& s, int index, bool byUser) {
  // Indexes past the end become the last item and anything below -1 becomes -1. The old and the
  // new current item are both invalidated, so the highlight and the focus rectangle move together.
  // Selecting the item already selected still brings it into view but sends no notification.
  index = std::clamp(index, -1, Count(s) - 1);
  if (index == s.sel) {
    EnsureVisible(hwnd, s, index);
    return;
  }
  InvalidateCurrent(hwnd, s);
  s.sel = index;
  InvalidateCurrent(hwnd, s);
  EnsureVisible(hwnd, s, index);
  if (byUser) {
    Notify(hwnd, s, LBN_SELCHANGE);
  }
}

// -1 for a point above the client or below the last item.
int ItemAtY(HWND hwnd, const ListState& s, int y) {
  if (y < 0) {
    return -1;
  }
  const int index = s.top + y / ItemHeight(hwnd, s);
  return index < Count(s) ? index : -1;
}

// ---- Items ----

bool LessNoCase(const std::string& a, const std::string& b) {
  // Case is ignored for ASCII letters only; other bytes compare by their char values.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

LRESULT InsertItem(HWND hwnd, ListState& s, int index, const char* text, bool sorted) {
  Item item{text != nullptr ? text : "", 0};
  if (sorted) {
    // upper_bound puts a new item after every item equal to it, so equal texts keep the order they
    // were added in.
    auto at = std::upper_bound(s.items.begin(), s.items.end(), item,
                               [](const Item& a, const Item& b) { return LessNoCase(a.text, b.text); });
    index = static_cast<int>(at - s.items.begin());
  } else if (index < 0 || index > Count(s)) {
    if (index > Count(s)) {
      return LB_ERR;
    }
    index = Count(s);
  }
  s.items.insert(s.items.begin() + index, std::move(item));
  // The selection follows its item when an item is inserted at or before it.
  if (s.sel >= index) {
    ++s.sel;
  }
  Relayout(hwnd, s);
  return index;
}

// Returns the number of items left. Deleting the selected item leaves nothing selected; deleting
// one before it moves the selection down by one.
LRESULT DeleteItem(HWND hwnd, ListState& s, int index) {
  if (index < 0 || index >= Count(s)) {
    return LB_ERR;
  }
  s.items.erase(s.items.begin() + index);
  if (s.sel == index) {
    s.sel = -1;
  } else if (s.sel > index) {
    --s.sel;
  }
  Relayout(hwnd, s);
  return Count(s);
}

// The first item after `after` (wrapping round) whose text equals (or, for prefixes, begins with) text.
LRESULT Find(const ListState& s, LONG_PTR after, const char* text, bool exact) {
  const std::string wanted = text != nullptr ? text : "";
  const int n = Count(s);
  // An `after` outside the items starts the search at item 0. With 5 items and after 3, items 4,
  // 0, 1, 2 and 3 are tried in that order. An empty list runs no step, so % never divides by 0,
  // and the result is LB_ERR.
  const int start = after < 0 || after >= n ? -1 : static_cast<int>(after);
  for (int step = 1; step <= n; ++step) {
    const int i = (start + step) % n;
    const std::string& t = s.items[static_cast<std::size_t>(i)].text;
    if (exact ? SameAscii(t, wanted) : StartsWithAscii(t, wanted)) {
      return i;
    }
  }
  return LB_ERR;
}

bool ItemMessage(HWND hwnd, Message& m, ListState& s) {
  // Every message here takes its index in wParam; valid is computed once for all of them.
  const auto index = static_cast<LONG_PTR>(m.wParam);
  const bool valid = index >= 0 && index < Count(s);
  switch (m.msg) {
    case LB_ADDSTRING:
      m.result =
          InsertItem(hwnd, s, -1, reinterpret_cast<const char*>(m.lParam), (Style(hwnd) & LBS_SORT) != 0);
      return true;
    case LB_INSERTSTRING:
      m.result = InsertItem(hwnd, s, static_cast<int>(index), reinterpret_cast<const char*>(m.lParam), false);
      return true;
    case LB_DELETESTRING:
      m.result = DeleteItem(hwnd, s, static_cast<int>(index));
      return true;
    case LB_RESETCONTENT:
      s.items.clear();
      s.sel = -1;
      s.top = 0;
      Relayout(hwnd, s);
      m.result = LB_OKAY;
      return true;
    case LB_GETCOUNT:
      m.result = Count(s);
      return true;
    case LB_GETTEXT:
      // lParam is a std::string to fill; the result is the length of the text.
      if (auto* out = reinterpret_cast<std::string*>(m.lParam); valid && out != nullptr) {
        *out = s.items[static_cast<std::size_t>(index)].text;
        m.result = static_cast<LRESULT>(out->size());
      } else {
        m.result = LB_ERR;
      }
      return true;
    case LB_GETTEXTLEN:
      m.result = valid ? static_cast<LRESULT>(s.items[static_cast<std::size_t>(index)].text.size()) : LB_ERR;
      return true;
    case LB_GETITEMDATA:
      m.result = valid ? static_cast<LRESULT>(s.items[static_cast<std::size_t>(index)].data) : LB_ERR;
      return true;
    case LB_SETITEMDATA:
      if (valid) {
        s.items[static_cast<std::size_t>(index)].data = static_cast<std::uintptr_t>(m.lParam);
      }
      m.result = valid ? LB_OKAY : LB_ERR;
      return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      m.result = Find(s, index, reinterpret_cast<const char*>(m.lParam), m.msg == LB_FINDSTRINGEXACT);
      return true;
    default:
      return false;
  }
}

bool ViewMessage(HWND hwnd, Message& m, ListState& s) {
  const auto index = static_cast<LONG_PTR>(m.wParam);
  const bool valid = index >= 0 && index < Count(s);
  switch (m.msg) {
    case LB_SETCURSEL:
      // An index outside the items, -1 included, clears the selection and returns LB_ERR. The
      // change is not by the user, so the parent is not told.
      Select(hwnd, s, valid ? static_cast<int>(index) : -1, false);
      m.result = valid ? index : LB_ERR;
      return true;
    case LB_GETCURSEL:
      m.result = s.sel;
      return true;
    case LB_GETTOPINDEX:
      m.result = s.top;
      return true;
    case LB_SETTOPINDEX:
      if (valid) {
        // SetTop may lower the index so that the view stays full.
        SetTop(hwnd, s, static_cast<int>(index));
      }
      m.result = valid ? LB_OKAY : LB_ERR;
      return true;
    case LB_GETITEMRECT:
      if (auto* out = reinterpret_cast<RECT*>(m.lParam); valid && out != nullptr) {
        *out = ItemRect(hwnd, s, static_cast<int>(index));
        m.result = 1;
      } else {
        m.result = LB_ERR;
      }
      return true;
    case LB_SETITEMHEIGHT: {
      const auto height = static_cast<LONG_PTR>(m.lParam);
      // Heights outside 1..255 are refused and the old height stays.
      if (height < 1 || height > 255) {
        m.result = LB_ERR;
        return true;
      }
      s.itemHeight = static_cast<int>(height);
      Relayout(hwnd, s);
      m.result = LB_OKAY;
      return true;
    }
    case LB_GETITEMHEIGHT:
      m.result = ItemHeight(hwnd, s);
      return true;
    case LB_ITEMFROMPOINT: {
      RECT r;
      GetClientRect(hwnd, r);
      // The casts to short keep negative coordinates negative.
      POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
              static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
      const int at = ItemAtY(hwnd, s, p.y);
      const bool outside = !PtInRect(r, p) || at < 0;
      const int nearest = at >= 0 ? at : std::max(0, Count(s) - 1);
      // The low word is the item under the point or else the last item (0 for an empty list); the
      // high word is 1 when the point lies outside the client or below the items.
      m.result = MAKELONG(static_cast<WORD>(nearest), outside ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// ---- Painting ----

// The background the parent (or the combo box's parent) asks for; it may set the text colour.
COLORREF ListColors(HWND hwnd, const ListState& s, HDC dc) {
  // The default text colour is set before the parent is asked, so whatever the parent sets
  // replaces it; Paint reads it back afterwards.
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  return AskColors(s.combo != nullptr ? s.combo : hwnd, WM_CTLCOLORLISTBOX, dc, GetSysColor(COLOR_WINDOW));
}

void DrawOwnerItem(HWND hwnd, const ListState& s, HDC dc, int index, const RECT& rect) {
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_LISTBOX;
  item.CtlID = static_cast<UINT>(GetWindowLongPtr(hwnd, GWL_ID));
  item.itemID = static_cast<UINT>(index);
  item.itemAction = ODA_DRAWENTIRE;
  // ODS_FOCUS marks the current item only while the list has the focus.
  item.itemState = (index == s.sel ? ODS_SELECTED : 0) |
                   (s.focused && index == CurrentItem(s) ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hDC = dc;
  item.rcItem = rect;
  item.itemData = s.items[static_cast<std::size_t>(index)].data;
  const bool selected = index == s.sel;
  // The colours are set before the parent draws so that one drawing only text gets the usual look;
  // SaveDC and RestoreDC keep whatever the parent changes on the context from reaching later rows.
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  dc->SetBkColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int saved = dc->SaveDC();
  SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  dc->RestoreDC(saved);
}

void DrawTextItem(HWND hwnd, const ListState& s, HDC dc, int index, const RECT& rect, COLORREF back,
                  COLORREF text) {
  const bool selected = index == s.sel;
  // A selected row takes the system highlight colours whatever the parent asked for; a disabled
  // list greys the text of the others.
  dc->FillRect(rect, CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : back));
  dc->SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                            : (IsWindowEnabled(hwnd) ? text : GetSysColor(COLOR_GRAYTEXT)));
  RECT r = rect;
  r.left += 2;
  // Two pixels in from the left; DT_NOPREFIX shows an ampersand as it is.
  dc->DrawText(s.items[static_cast<std::size_t>(index)].text, r,
               DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (s.focused && index == CurrentItem(s)) {
    dc->DrawFocusRect(rect);
  }
}

void Paint(HWND hwnd, HDC dc, const ListState& s) {
  RECT client;
  GetClientRect(hwnd, client);
  dc->SelectFont(ControlFont(hwnd));
  dc->SetBkMode(TRANSPARENT);
  const COLORREF back = ListColors(hwnd, s, dc);
  const COLORREF text = dc->GetTextColor();
  const int h = ItemHeight(hwnd, s);
  int y = 0;
  // Only rows from top down to the client's bottom are drawn; the partial row at the bottom is
  // drawn and clipped.
  for (int i = s.top; i < Count(s) && y < client.bottom; ++i, y += h) {
    RECT rect{0, y, client.right, y + h};
    if (OwnerDrawn(hwnd, s)) {
      dc->FillRect(rect, CreateSolidBrush(back));
      DrawOwnerItem(hwnd, s, dc, i, rect);
    } else {
      DrawTextItem(hwnd, s, dc, i, rect, back, text);
    }
  }
  // The space below the last item is filled here, because WM_ERASEBKGND erases nothing.
  if (y < client.bottom) {
    dc->FillRect(RECT{0, y, client.right, client.bottom}, CreateSolidBrush(back));
  }
  // An empty list that has the focus shows it on its first row.
  if (Count(s) == 0 && s.focused) {
    dc->DrawFocusRect(RECT{0, 0, client.right, h});
  }
}

// ---- Input ----

void KeyDown(HWND hwnd, ListState& s, UINT vk) {
  // A page is one row less than the view, so one row of the old view stays in sight: 6 rows give a
  // page of 5.
  const int page = std::max(1, VisibleRows(hwnd, s) - 1);
  const int last = Count(s) - 1;
  int target = s.sel;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      // With nothing selected, Up selects item 0 and Down selects item 0 (−1 + 1); Page Down
      // selects item `page`, and Page Up clamps to item 0.
      target = s.sel < 0 ? 0 : s.sel - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      target = s.sel + 1;
      break;
    case VK_PRIOR:
      target = s.sel - page;
      break;
    case VK_NEXT:
      target = s.sel < 0 ? page : s.sel + page;
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = last;
      break;
    default:
      return;
  }
  // An empty list has no item to select, so every key does nothing.
  if (last >= 0) {
    Select(hwnd, s, std::clamp(target, 0, last), true);
  }
}

void CharKey(HWND hwnd, ListState& s, WPARAM ch) {
  // Only printable ASCII characters search; space, control characters and bytes from 0x80 up are
  // ignored.
  if (ch <= ' ' || ch >= 0x80) {
    return;
  }
  const char prefix[2] = {static_cast<char>(ch), '\0'};
  // The search starts after the selected item, so pressing the same letter again moves to the next
  // item that begins with it and wraps round to the first.
  const LRESULT found = Find(s, s.sel, prefix, false);
  if (found != LB_ERR) {
    Select(hwnd, s, static_cast<int>(found), true);
  }
}

POINT MousePoint(LPARAM lParam) {
  // The casts to short make positions above or left of the client negative, as they arrive while
  // the list holds the mouse.
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

bool InClient(HWND hwnd, POINT p) {
  RECT r;
  GetClientRect(hwnd, r);
  return PtInRect(r, p);
}

void ListMouse(HWND hwnd, Message& m, ListState& s) {
  const POINT p = MousePoint(m.lParam);
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) {
        SetFocus(hwnd);
      }
      s.tracking = true;
      // Holding the mouse makes moves and the release arrive even outside the client, for the drag
      // below.
      SetCapture(hwnd);
      const int at = ItemAtY(hwnd, s, p.y);
      // A press below the last item selects nothing but still starts tracking.
      if (at >= 0) {
        Select(hwnd, s, at, true);
        if (m.msg == WM_LBUTTONDBLCLK) {
          Notify(hwnd, s, LBN_DBLCLK);
        }
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (s.tracking) {
        RECT r;
        GetClientRect(hwnd, r);
        const int y = std::clamp<int>(p.y, 0, std::max<int>(0, r.bottom - 1));
        // Dragging above or below the client scrolls one row per move, then selects the row at the
        // nearest edge.
        if (p.y < 0 || p.y >= r.bottom) {
          SetTop(hwnd, s, s.top + (p.y < 0 ? -1 : 1));
        }
        const int at = ItemAtY(hwnd, s, y);
        if (at >= 0) {
          Select(hwnd, s, at, true);
        }
      }
      break;
    case WM_LBUTTONUP:
      if (s.tracking) {
        s.tracking = false;
        ReleaseCapture();
      }
      break;
    default:
      break;
  }
}

// A dropped list: the pointer highlights, a release over an item chooses it, a press outside ends it.
void DroppedMouse(HWND hwnd, Message& m, ListState& s) {
  const POINT p = MousePoint(m.lParam);
  switch (m.msg) {
    case WM_MOUSEMOVE:
      if (InClient(hwnd, p)) {
        const int at = ItemAtY(hwnd, s, p.y);
        if (at >= 0) {
          // Not by the user, so a dropped list only follows the pointer here; the choice is made
          // on release.
          Select(hwnd, s, at, false);
        }
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      if (InClient(hwnd, p)) {
        break;
      }
      POINT screen = p;
      ClientToScreen(hwnd, screen);
      RECT window;
      GetWindowRect(hwnd, window);
      // A press inside the window rectangle but outside the client lies on the list's own scroll
      // bar. scrolling keeps the capture change that follows from ending the list.
      if (m.msg == WM_LBUTTONDOWN && PtInRect(window, screen) && s.wantsBar) {
        // The list's own scroll bar: pressed as usual; the list holds the mouse again afterwards.
        s.scrolling = true;
        DefWindowProc(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTVSCROLL),
                      MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        break;
      }
      // Any other press outside the list ends it without a choice.
      SendMessage(s.combo, kComboListCancelled, 0, 0);
      break;
    }
    case WM_LBUTTONUP:
      if (InClient(hwnd, p)) {
        const int at = ItemAtY(hwnd, s, p.y);
        if (at >= 0) {
          // A release below the last item chooses nothing and leaves the list shown.
          SendMessage(s.combo, kComboListChosen, static_cast<WPARAM>(at), 0);
        }
      }
      break;
    default:
      break;
  }
}

void Scroll(HWND hwnd, ListState& s, WORD request) {
  const int page = std::max(1, VisibleRows(hwnd, s) - 1);
  switch (request) {
    case SB_LINEUP:
      SetTop(hwnd, s, s.top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(hwnd, s, s.top + 1);
      break;
    case SB_PAGEUP:
      SetTop(hwnd, s, s.top - page);
      break;
    case SB_PAGEDOWN:
      SetTop(hwnd, s, s.top + page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd, SB_VERT, info);
      // The thumb's position is read as it is being dragged, and SetTop clamps it.
      SetTop(hwnd, s, info.nTrackPos);
      break;
    }
    case SB_TOP:
      SetTop(hwnd, s, 0);
      break;
    case SB_BOTTOM:
      SetTop(hwnd, s, MaxTop(hwnd, s));
      break;
    case SB_ENDSCROLL:
      // Ends pressing a dropped list's own scroll bar: the list takes the mouse back so the
      // pointer keeps highlighting.
      if (s.scrolling) {
        s.scrolling = false;
        SetCapture(hwnd);
      }
      break;
    default:
      break;
  }
}

bool InputMessage(HWND hwnd, Message& m, ListState& s) {
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      s.combo != nullptr ? DroppedMouse(hwnd, m, s) : ListMouse(hwnd, m, s);
      return true;
    case WM_CAPTURECHANGED:
      s.tracking = false;
      // lParam is the window that now holds the mouse. A dropped list that loses it, other than to
      // its own scroll bar, tells its combo box; the message is posted, so it arrives after this
      // one returns.
      if (s.combo != nullptr && !s.scrolling && reinterpret_cast<HWND>(m.lParam) != hwnd) {
        PostMessage(s.combo, kComboListCaptureLost, 0, 0);
      }
      return true;
    case WM_MOUSEWHEEL: {
      // One notch is WHEEL_DELTA and scrolls 3 rows; turning away from the user gives a positive
      // delta and scrolls up. Part of a notch truncates to 0 and does not scroll.
      const int notches = static_cast<short>(HIWORD(m.wParam)) / WHEEL_DELTA;
      SetTop(hwnd, s, s.top - 3 * notches);
      return true;
    }
    case WM_VSCROLL:
      Scroll(hwnd, s, LOWORD(m.wParam));
      return true;
    case WM_KEYDOWN:
      KeyDown(hwnd, s, static_cast<UINT>(m.wParam));
      return true;
    case WM_CHAR:
      CharKey(hwnd, s, m.wParam);
      return true;
    case WM_GETDLGCODE:
      // In a dialog the arrows and characters come to the list instead of moving between controls.
      m.result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return true;
    case WM_MOUSEACTIVATE:
      // A click on a dropped list does not activate it, so its combo box's window keeps the
      // activation.
      if (s.combo != nullptr) {
        m.result = MA_NOACTIVATE;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void MeasureOwnerItems(HWND hwnd, ListState& s) {
  MEASUREITEMSTRUCT measure;
  measure.CtlType = ODT_LISTBOX;
  measure.CtlID = static_cast<UINT>(GetWindowLongPtr(hwnd, GWL_ID));
  // The parent is asked once, with the current height as the answer it may keep; an answer outside
  // 1..255 leaves that height.
  measure.itemHeight = static_cast<UINT>(ItemHeight(hwnd, s));
  SendMessage(GetParent(hwnd), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  if (measure.itemHeight >= 1 && measure.itemHeight <= 255) {
    s.itemHeight = static_cast<int>(measure.itemHeight);
  }
}

void ListProc(HWND hwnd, Message& m, ProcId) {
  if (HandleFontMessage(hwnd, m)) {
    // The row height may follow the font, so a new font lays the list out again.
    if (m.msg == WM_SETFONT) {
      if (auto found = States().Find(hwnd)) {
        Relayout(hwnd, *found);
      }
    }
    return;
  }
  std::shared_ptr<ListState> held = States().Hold(hwnd);
  ListState& s = *held;
  // Each helper returns true only when it handled the message, so later ones never see it.
  if (ItemMessage(hwnd, m, s) || ViewMessage(hwnd, m, s) || InputMessage(hwnd, m, s)) {
    return;
  }
  switch (m.msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(m.lParam);
      if (GetClassName(hwnd) == "ComboLBox" && cs != nullptr) {
        // A combo box creates its list with its own window as the creation parameter; a plain
        // LISTBOX keeps combo null.
        s.combo = static_cast<HWND>(cs->lpCreateParams);
      }
      s.wantsBar = (Style(hwnd) & WS_VSCROLL) != 0;
      if (OwnerDrawn(hwnd, s)) {
        MeasureOwnerItems(hwnd, s);
      }
      UpdateScrollBar(hwnd, s);
      return;
    }
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { Paint(hwnd, dc, s); });
      return;
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_SIZE:
      Relayout(hwnd, s);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focused = m.msg == WM_SETFOCUS;
      InvalidateCurrent(hwnd, s);
      Notify(hwnd, s, s.focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, true);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterListBoxClasses() {
  WNDCLASS cls;
  cls.lpszClassName = "LISTBOX";
  // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK for LBN_DBLCLK.
  cls.style = CS_DBLCLKS | CS_PARENTDC;
  cls.lpfnWndProc = &ListProc;
  RegisterClass(cls);
  WNDCLASS dropped;
  dropped.lpszClassName = "ComboLBox";
  // CS_SAVEBITS keeps what lies under the dropped list so it can be put back when the list goes.
  dropped.style = CS_SAVEBITS;
  dropped.lpfnWndProc = &ListProc;
  RegisterClass(dropped);
}

}  // namespace plat::ctl
