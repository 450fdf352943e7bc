// The look of menus: the bar under the caption and the pop-up windows ("#32768") in the classic style:
// a raised border, the highlighted item in the selection colours, etched separators, embossed disabled
// items, arrows for sub-menus and the access letter underlined.
#include <algorithm>

#include "platform/window/MenuState.h"

namespace plat {
namespace wl {
namespace {

constexpr int kPopupFrame = 3;       // raised edge plus one pixel of face
constexpr int kItemHeight = 17;      // a command in a pop-up
constexpr int kSeparatorHeight = 9;  // an etched line in the middle
constexpr int kTextLeft = 18;        // room for a check mark before the text
constexpr int kShortcutGap = 14;     // between the text and its shortcut
constexpr int kArrowRoom = 16;       // after the text: the sub-menu arrow
constexpr int kBarPadding = 6;       // on either side of a bar item's text

Canvas& Scratch() {
  static Bitmap bitmap(1, 1);
  static Canvas dc(bitmap);
  return dc;
}

// The text before a tab and the text after it (shown right-aligned).
std::pair<std::string, std::string> SplitAtTab(const std::string& text) {
  std::size_t tab = text.find('\t');
  if (tab == std::string::npos) {
    return {text, std::string()};
  }
  return {text.substr(0, tab), text.substr(tab + 1)};
}

int TextWidth(const std::string& text, bool prefix) {
  if (text.empty()) {
    return 0;
  }
  Canvas& dc = Scratch();
  dc.SelectFont(GetDefaultFont());
  RECT r{0, 0, 0, 0};
  dc.DrawText(text, r, DT_CALCRECT | DT_SINGLELINE | (prefix ? 0u : DT_NOPREFIX));
  return r.right - r.left;
}

void Fill(Canvas& dc, const RECT& r, int colorIndex) {
  dc.FillRect(r, CreateSolidBrush(GetSysColor(colorIndex)));
}

// Draws an item's text; disabled text is embossed: a highlight copy one pixel down and right, the
// shadow colour on top.
void ItemText(Canvas& dc, const std::string& text, RECT r, UINT format, bool disabled, int colorIndex) {
  if (text.empty()) {
    return;
  }
  format |= DT_SINGLELINE | DT_VCENTER;
  if (disabled) {
    RECT shifted = r;
    OffsetRect(shifted, 1, 1);
    dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.DrawText(text, shifted, format);
    dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
  } else {
    dc.SetTextColor(GetSysColor(colorIndex));
  }
  dc.DrawText(text, r, format);
}

// A small triangle pointing right, centred on the item's height.
void SubMenuArrow(Canvas& dc, const RECT& item, COLORREF color) {
  int x = item.right - 12;
  int mid = (item.top + item.bottom) / 2;
  Brush brush = CreateSolidBrush(color);
  for (int i = 0; i < 4; ++i) {
    dc.FillRect(RECT{x + i, mid - 3 + i, x + i + 1, mid + 4 - i}, brush);
  }
}

void CheckMark(Canvas& dc, const RECT& item, COLORREF color) {
  int x = item.left + 4;
  int y = (item.top + item.bottom) / 2 - 1;
  Brush brush = CreateSolidBrush(color);
  for (int i = 0; i < 7; ++i) {
    int dy = i < 3 ? i : 4 - i;  // down for three columns, then up
    dc.FillRect(RECT{x + i, y + dy, x + i + 1, y + dy + 3}, brush);
  }
}

void PaintPopupItem(Canvas& dc, const MenuItem& item, const RECT& r, bool hot) {
  if (item.flags & MF_SEPARATOR) {
    int y = (r.top + r.bottom) / 2 - 1;
    Fill(dc, RECT{r.left + 1, y, r.right - 1, y + 1}, COLOR_BTNSHADOW);
    Fill(dc, RECT{r.left + 1, y + 1, r.right - 1, y + 2}, COLOR_BTNHIGHLIGHT);
    return;
  }
  const bool disabled = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
  const bool highlighted = hot && !disabled;
  const int textColor = highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  if (highlighted) {
    Fill(dc, r, COLOR_HIGHLIGHT);
  }
  auto [label, shortcut] = SplitAtTab(item.text);
  ItemText(dc, label, RECT{r.left + kTextLeft, r.top, r.right - kArrowRoom, r.bottom}, DT_LEFT, disabled,
           textColor);
  ItemText(dc, shortcut, RECT{r.left + kTextLeft, r.top, r.right - kArrowRoom, r.bottom},
           DT_RIGHT | DT_NOPREFIX, disabled, textColor);
  COLORREF mark = GetSysColor(disabled ? COLOR_BTNSHADOW : textColor);
  if (item.flags & MF_POPUP) {
    SubMenuArrow(dc, r, mark);
  }
  if (item.flags & MF_CHECKED) {
    CheckMark(dc, r, mark);
  }
}

void MenuWindowProc(HWND hwnd, Message& m, ProcId) {
  switch (m.msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, ps);
      HMENU menu = 0;
      int hot = -1;
      MenuData* data = nullptr;
      if (dc && MenuWindowContent(hwnd, menu, hot) && (data = FindMenu(menu)) != nullptr) {
        PaintPopup(*dc, *data, LayoutPopup(*data), hot);
      }
      EndPaint(hwnd, ps);
      return;
    }
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_MOUSEACTIVATE:
      m.result = MA_NOACTIVATE;
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterMenuWindowClass() {
  static const bool registered = [] {
    WNDCLASS cls;
    cls.lpszClassName = kMenuWindowClass;
    cls.style = CS_SAVEBITS;
    cls.lpfnWndProc = &MenuWindowProc;
    return RegisterClass(cls) != 0;
  }();
  (void)registered;
}

BarLayout LayoutBar(const MenuData& menu, const RECT& area) {
  BarLayout out;
  const int row = GetSystemMetrics(SM_CYMENU);
  int x = area.left;
  int top = area.top;
  for (const MenuItem& item : menu.items) {
    int width = TextWidth(SplitAtTab(item.text).first, true) + 2 * kBarPadding;
    if (x + width > area.right && x > area.left) {
      x = area.left;
      top += row;
    }
    out.items.push_back(RECT{x, top, x + width, top + row});
    x += width;
  }
  out.height = top + row - area.top;
  return out;
}

PopupLayout LayoutPopup(const MenuData& menu) {
  PopupLayout out;
  int label = 0;
  int shortcut = 0;
  for (const MenuItem& item : menu.items) {
    auto [text, keys] = SplitAtTab(item.text);
    label = std::max(label, TextWidth(text, true));
    shortcut = std::max(shortcut, TextWidth(keys, false));
  }
  int width = 2 * kPopupFrame + kTextLeft + label + (shortcut > 0 ? kShortcutGap + shortcut : 0) + kArrowRoom;
  int y = kPopupFrame;
  for (const MenuItem& item : menu.items) {
    int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    out.items.push_back(RECT{kPopupFrame, y, width - kPopupFrame, y + height});
    y += height;
  }
  out.size = SIZE{width, std::max(y, kPopupFrame + 2) + kPopupFrame};
  return out;
}

void PaintPopup(Canvas& dc, const MenuData& menu, const PopupLayout& layout, int hot) {
  RECT whole{0, 0, layout.size.cx, layout.size.cy};
  Fill(dc, whole, COLOR_MENU);
  RECT edge = whole;
  dc.DrawEdge(edge, EDGE_RAISED, BF_RECT);
  CanvasStateSaver saved(dc);
  dc.SelectFont(GetDefaultFont());
  dc.SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i) {
    PaintPopupItem(dc, menu.items[i], layout.items[i], static_cast<int>(i) == hot);
  }
}

int MenuBarHeight(const WindowRecord& w, int width) {
  MenuData* menu = w.menu && IsTopLevel(w) ? FindMenu(w.menu) : nullptr;
  if (!menu) {
    return 0;
  }
  return LayoutBar(*menu, RECT{0, 0, std::max(0, width), 0}).height;
}

RECT MenuBarRect(const WindowRecord& w) {
  if (!w.menu || !IsTopLevel(w)) {
    return RECT{};
  }
  FrameInfo f = GetFrameInfo(w.style, w.exStyle);
  int width = w.rect.right - w.rect.left;
  RECT area{f.border, f.border + f.caption, width - f.border, f.border + f.caption};
  area.bottom += MenuBarHeight(w, area.right - area.left);
  // The client area may be shorter than the bar wants; the bar never covers it.
  area.bottom = std::min(area.bottom, w.client.top - f.edge);
  return area.bottom > area.top ? area : RECT{};
}

void PaintMenuBar(Canvas& dc, const WindowRecord& w) {
  RECT area = MenuBarRect(w);
  MenuData* menu = FindMenu(w.menu);
  if (IsRectEmpty(area) || !menu) {
    return;
  }
  Fill(dc, area, COLOR_MENU);
  BarLayout layout = LayoutBar(*menu, area);
  int hot = BarHotItem(w.hwnd);
  CanvasStateSaver saved(dc);
  dc.IntersectClipRect(area.left, area.top, area.right, area.bottom);
  dc.SelectFont(GetDefaultFont());
  dc.SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    RECT r = layout.items[i];
    const bool disabled = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    const bool highlighted = static_cast<int>(i) == hot && !disabled;
    if (highlighted) {
      Fill(dc, r, COLOR_HIGHLIGHT);
    }
    ItemText(dc, SplitAtTab(item.text).first, r, DT_CENTER, disabled,
             highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  }
}

}  // namespace wl
}  // namespace plat
