// Tab sizes, rows and the body of the "SysTabControl32" class.
#include <algorithm>

#include "platform/controls/CommCtrl.h"
#include "platform/controls/StdControls.h"
#include "platform/controls/TabControlLayout.h"

namespace plat::ctl {
namespace {

constexpr int kButtonGap = 3;   // between buttons, along and across
constexpr int kImageGap = 3;    // between a tab's image and its text
constexpr int kBodyMargin = 4;  // display area inside the body frame
constexpr int kTabSideMargin = 2;

// The client size seen through the tab side: along follows the rows and across runs from the tab
// edge towards the body, while width and height stay physical for mirroring.
struct Frame {
  TabSide side;
  int along;   // client length along the rows
  int across;  // client length across them
  int width;
  int height;
};

Frame FrameOf(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, client);
  const TabSide side = SideOf(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)));
  const bool vertical = side == TabSide::kLeft || side == TabSide::kRight;
  return Frame{side, vertical ? client.bottom : client.right, vertical ? client.right : client.bottom,
               client.right, client.bottom};
}

// A rectangle of the along/across frame in client coordinates.
RECT ToClient(const Frame& f, int a0, int c0, int a1, int c1) {
  switch (f.side) {
    case TabSide::kTop:
      return RECT{a0, c0, a1, c1};
    case TabSide::kBottom:
      return RECT{a0, f.height - c1, a1, f.height - c0};
    case TabSide::kLeft:
      return RECT{c0, a0, c1, a1};
    case TabSide::kRight:
    default:
      return RECT{f.width - c1, a0, f.width - c0, a1};
  }
}

int ImageWidth(const TabState& s, int* height) {
  int cx = 0;
  int cy = 0;
  // Without an image list, or when its icon size cannot be read, images take no room.
  if (s.images == nullptr || !ImageList_GetIconSize(s.images, &cx, &cy)) {
    cx = cy = 0;
  }
  if (height != nullptr) {
    *height = cy;
  }
  return cx;
}

void Measure(HWND hwnd, TabState& s, DWORD style) {
  // A 1×1 scratch bitmap gives a canvas with the control's font for measuring text without the
  // window's own DC.
  Bitmap scratch(1, 1);
  Canvas dc(scratch);
  dc.SelectFont(ControlFont(hwnd));
  const bool fixed = (style & TCS_FIXEDWIDTH) != 0 && s.fixedWidth > 0;
  const int imageWidth = ImageWidth(s, nullptr);
  for (TabItem& item : s.items) {
    // Only tabs with a length of -1 are measured, so the control's setters decide what gets
    // remeasured.
    if (item.length >= 0) {
      continue;
    }
    if (fixed) {
      item.length = s.fixedWidth;
      continue;
    }
    // For example, text 40 pixels wide with a 16-pixel image gives 2×6 + 40 + 16 + 3 = 71. The
    // image counts only when its index exists in the list.
    int length = 2 * kTabPaddingX + dc.GetTextExtentPoint32(item.text).cx;
    if (imageWidth > 0 && item.image >= 0 && item.image < ImageList_GetImageCount(s.images)) {
      length += imageWidth + kImageGap;
    }
    item.length = length;
  }
}

int Thickness(HWND hwnd, const TabState& s) {
  if (s.fixedHeight > 0) {
    return s.fixedHeight;
  }
  int imageHeight = 0;
  ImageWidth(s, &imageHeight);
  const int text = static_cast<int>(ControlFont(hwnd)->Metrics().tmHeight);
  // For example, a 13-pixel font with 16-pixel images gives 16 + 2×3 + 1 = 23.
  return std::max(text, imageHeight) + 2 * kTabPaddingY + 1;
}

// Rows in item order: a tab that does not fit after others starts a new row.
std::vector<int> BreakRows(const TabState& s, int room, int gap) {
  std::vector<int> rowOf(s.items.size(), 0);
  int row = 0;
  int used = 0;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    const int length = s.items[i].length;
    // The used > 0 test keeps a tab longer than room on its own row instead of leaving an empty
    // row. A gap follows each tab, so with room 100 and gap 3, two 50-pixel tabs need two rows.
    if (used > 0 && used + length > room) {
      ++row;
      used = 0;
    }
    rowOf[i] = row;
    used += length + gap;
  }
  return rowOf;
}

// The smallest first tab from which every later tab fits into `room`.
int MaxFirst(const TabState& s, int room) {
  int first = static_cast<int>(s.items.size());
  int used = 0;
  // Walks back from the last tab while the tabs fit. For example, lengths 30, 40, 50 with room 95
  // stop at first 1. If even the last tab does not fit, the min makes it the answer.
  while (first > 0 && used + s.items[static_cast<std::size_t>(first - 1)].length <= room) {
    --first;
    used += s.items[static_cast<std::size_t>(first)].length;
  }
  return std::min(first, static_cast<int>(s.items.size()) - 1);
}

void PlaceArrows(HWND hwnd, TabState& s) {
  TabLayout& l = s.layout;
  if (!l.scrolling) {
    if (s.arrows != nullptr) {
      HWND arrows = s.arrows;
      // The handle is cleared before the window is destroyed, so WM_HSCROLL from the dying child
      // no longer matches s.arrows.
      s.arrows = nullptr;
      DestroyWindow(arrows);
    }
    return;
  }
  if (s.arrows == nullptr) {
    s.arrows =
        CreateWindowEx(0, "msctls_updown32", "", WS_CHILD | WS_VISIBLE | UDS_HORZ, 0, 0, 0, 0, hwnd, 1);
  }
  if (s.arrows != nullptr) {
    MoveWindow(s.arrows, l.arrows.left, l.arrows.top, l.arrows.right - l.arrows.left,
               l.arrows.bottom - l.arrows.top);
    // The up-down range runs from 0 to maxFirst and its position mirrors s.first, so a thumb
    // position read back in WM_HSCROLL is a tab index.
    SendMessage(s.arrows, UDM_SETRANGE32, 0, l.maxFirst);
    SendMessage(s.arrows, UDM_SETPOS32, 0, s.first);
  }
}

// Where row k (in item order) sits: its distance from the body on its side, and which side.
struct RowPlace {
  int position;
  bool far;
};

RowPlace PlaceRow(int row, int rows, int selectedRow, bool opposite) {
  if (!opposite) {
    // Rows rotate so the selected row gets position 0, next to the body. For example, with 3 rows
    // and row 1 selected, rows 1, 2 and 0 get positions 0, 1 and 2.
    return RowPlace{(row - selectedRow + rows) % rows, false};
  }
  // Rows before the selected one go to the far side, the nearest to the body first. For example,
  // with row 2 of 3 selected, row 1 is far position 0 and row 0 is far position 1.
  if (row >= selectedRow) {
    return RowPlace{row - selectedRow, false};
  }
  return RowPlace{selectedRow - 1 - row, true};
}

}  // namespace

TabSide SideOf(DWORD style) {
  if (style & TCS_VERTICAL) {
    // TCS_RIGHT and TCS_BOTTOM are the same bit, so its meaning depends on TCS_VERTICAL.
    return (style & TCS_RIGHT) ? TabSide::kRight : TabSide::kLeft;
  }
  return (style & TCS_BOTTOM) ? TabSide::kBottom : TabSide::kTop;
}

bool IsButtons(DWORD style) {
  return (style & TCS_BUTTONS) != 0;
}

bool IsMultiLine(DWORD style) {
  return (style & (TCS_MULTILINE | TCS_VERTICAL)) != 0;
}

TabSide OpenSide(TabSide side, bool farRow) {
  static constexpr TabSide kOpposite[] = {TabSide::kBottom, TabSide::kTop, TabSide::kRight, TabSide::kLeft};
  // The table follows the enumerator order kTop, kBottom, kLeft, kRight. Near rows open towards
  // the body, while far rows lie beyond it and open back towards the tab side.
  const TabSide open = kOpposite[static_cast<int>(side)];
  return farRow ? side : open;
}

void LayoutTabs(HWND hwnd, TabState& s) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  const Frame f = FrameOf(hwnd);
  const bool buttons = IsButtons(style);
  const int gap = buttons ? kButtonGap : 0;
  // Tabs, unlike buttons, leave kTabSelectedGrow free at both ends of the row and before the first
  // row, so the grown selected tab stays inside the client.
  const int lead = buttons ? 0 : kTabSelectedGrow;
  Measure(hwnd, s, style);
  TabLayout l;
  l.thickness = Thickness(hwnd, s);
  const int count = static_cast<int>(s.items.size());
  l.rowOf.assign(s.items.size(), 0);
  if (count > 0 && IsMultiLine(style)) {
    l.rowOf = BreakRows(s, f.along - 2 * lead, gap);
    l.rows = l.rowOf.back() + 1;
  } else if (count > 0) {
    l.rows = 1;
    int total = 0;
    for (const TabItem& item : s.items) {
      total += item.length + gap;
    }
    // The last tab's trailing gap is removed before comparing with the room between the two lead
    // margins.
    l.scrolling = total - gap > f.along - 2 * lead;
  }
  const int pitch = l.thickness + gap;
  int arrowsAlong = 0;
  if (l.scrolling) {
    // The arrows sit at the far end of the row, twice as long as they are thick. Their thickness
    // is the row's thickness minus the grow, with at least 8 pixels.
    const int height = std::max(l.thickness - kTabSelectedGrow, 8);
    arrowsAlong = 2 * height;
    l.maxFirst = std::max(0, MaxFirst(s, f.along - arrowsAlong - lead));
    l.arrows = ToClient(f, f.along - arrowsAlong, lead, f.along, lead + height);
  } else {
    // Only a scrolled row can start after tab 0.
    s.first = 0;
  }
  s.first = std::clamp(s.first, 0, l.maxFirst);
  const int selectedRow = s.cur >= 0 && s.cur < count ? l.rowOf[static_cast<std::size_t>(s.cur)] : 0;
  const bool opposite = (style & TCS_SCROLLOPPOSITE) != 0 && l.rows > 1;
  std::vector<RowPlace> places;
  for (int r = 0; r < l.rows; ++r) {
    places.push_back(PlaceRow(r, l.rows, selectedRow, opposite));
    (places.back().far ? l.farRows : l.nearRows) += 1;
  }
  // With no items there are no rows, so the body starts at 0 and takes the whole client.
  const int nearExtent = l.rows > 0 ? lead + l.nearRows * pitch : 0;
  const int farStart = f.across - l.farRows * pitch;
  std::vector<int> along(static_cast<std::size_t>(std::max(l.rows, 1)), lead);
  if (l.scrolling) {
    for (int i = 0; i < s.first; ++i) {
      // The scroll offset pulls the row back by the tabs before first, so tab first starts at
      // lead.
      along[0] -= s.items[static_cast<std::size_t>(i)].length + gap;
    }
  }
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const RowPlace place = places[static_cast<std::size_t>(l.rowOf[k])];
    const int a0 = along[static_cast<std::size_t>(l.rowOf[k])];
    along[static_cast<std::size_t>(l.rowOf[k])] += s.items[k].length + gap;
    const int c0 = place.far ? farStart + gap + place.position * pitch
                             : lead + (l.nearRows - 1 - place.position) * pitch;
    l.rects.push_back(ToClient(f, a0, c0, a0 + s.items[k].length, c0 + l.thickness));
  }
  l.body = ToClient(f, 0, nearExtent, f.along, l.farRows > 0 ? farStart : f.across);
  s.layout = l;
  PlaceArrows(hwnd, s);
}

void ScrollSelectionIntoView(HWND hwnd, TabState& s) {
  if (!s.layout.scrolling || s.cur < 0 || s.cur >= static_cast<int>(s.items.size())) {
    return;
  }
  // A selection left of the shown tabs becomes the first one. Otherwise tabs are dropped from the
  // front until the selection's end fits before the arrows, but first never passes the selection.
  if (s.cur < s.first) {
    s.first = s.cur;
  } else {
    const RECT& arrows = s.layout.arrows;
    const TabSide side = SideOf(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)));
    const bool vertical = side == TabSide::kLeft || side == TabSide::kRight;
    const int room = vertical ? arrows.top : arrows.left;
    int end = kTabSelectedGrow;
    for (int i = s.first; i <= s.cur; ++i) {
      // For example, with the arrows starting at 200 and tabs 80 long, first 0 and cur 2, the end
      // is 242; dropping one tab leaves 162, so first becomes 1.
      end += s.items[static_cast<std::size_t>(i)].length;
    }
    while (end > room && s.first < s.cur) {
      end -= s.items[static_cast<std::size_t>(s.first)].length;
      ++s.first;
    }
  }
  // The new first only moves the rectangles after a new layout.
  LayoutTabs(hwnd, s);
}

bool TabShown(const TabState& s, int index) {
  if (!s.layout.scrolling) {
    return true;
  }
  // Tabs past the arrows still count as shown; painting clips them at the arrows.
  return index >= s.first;
}

RECT DrawnTabRect(HWND hwnd, const TabState& s, int index) {
  RECT r = s.layout.rects[static_cast<std::size_t>(index)];
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  if (index != s.cur || IsButtons(style)) {
    return r;
  }
  const int g = kTabSelectedGrow;
  switch (SideOf(style)) {
    case TabSide::kTop:
      // Three sides grow by 2, and the side facing the body grows by 1 so the tab covers the
      // body's edge.
      return RECT{r.left - g, r.top - g, r.right + g, r.bottom + 1};
    case TabSide::kBottom:
      return RECT{r.left - g, r.top - 1, r.right + g, r.bottom + g};
    case TabSide::kLeft:
      return RECT{r.left - g, r.top - g, r.right + 1, r.bottom + g};
    case TabSide::kRight:
    default:
      return RECT{r.left - 1, r.top - g, r.right + g, r.bottom + g};
  }
}

void AdjustTabRect(HWND hwnd, const TabState& s, bool larger, RECT& rect) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  const TabLayout& l = s.layout;
  const bool buttons = IsButtons(style);
  const int pitch = l.thickness + (buttons ? kButtonGap : 0);
  const int frame = buttons ? 0 : kBodyMargin;
  int nearMargin = frame;
  // With items, the near margin holds the selected tab's grow plus a side margin (or one button
  // gap) plus every near row. Without items only the frame is left.
  if (!s.items.empty()) {
    nearMargin = (buttons ? kButtonGap : kTabSelectedGrow + kTabSideMargin) + l.nearRows * pitch;
  }
  const int farMargin = frame + l.farRows * pitch;
  // Margins on the left, top, right and bottom.
  int m[4] = {frame, frame, frame, frame};
  switch (SideOf(style)) {
    case TabSide::kTop:
      m[1] = nearMargin;
      m[3] = farMargin;
      break;
    case TabSide::kBottom:
      m[3] = nearMargin;
      m[1] = farMargin;
      break;
    case TabSide::kLeft:
      m[0] = nearMargin;
      m[2] = farMargin;
      break;
    case TabSide::kRight:
      m[2] = nearMargin;
      m[0] = farMargin;
      break;
  }
  // With larger false, a top-tab window rectangle {0, 0, 200, 150} with one 23-pixel row becomes
  // {4, 27, 196, 146}; larger true reverses the same margins.
  const int sign = larger ? -1 : 1;
  rect.left += sign * m[0];
  rect.top += sign * m[1];
  rect.right -= sign * m[2];
  rect.bottom -= sign * m[3];
}

}  // namespace plat::ctl
