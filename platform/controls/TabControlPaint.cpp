// Painting of the "SysTabControl32" class: the body frame, tab edges in the classic colours, and each
// tab's inside drawn by the control or by its parent (WM_DRAWITEM).
#include "platform/controls/StdControls.h"
#include "platform/controls/TabControlLayout.h"

namespace plat::ctl {
namespace {

void Line(HDC dc, int x0, int y0, int x1, int y1, int color) {
  // Each edge is drawn as a filled 1-pixel-wide rectangle in a system colour, not as a pen line.
  dc->FillRect(RECT{x0, y0, x1, y1}, CreateSolidBrush(GetSysColor(color)));
}

// The three edges of a tab that do not join the body, with cut outer corners: light on the left and
// top, dark (and a shadow inside) on the right and bottom.
void DrawTabEdges(HDC dc, const RECT& r, TabSide open) {
  const int l = r.left;
  const int t = r.top;
  const int rt = r.right;
  const int b = r.bottom;
  constexpr int kLight = COLOR_BTNHIGHLIGHT;
  constexpr int kDark = COLOR_3DDKSHADOW;
  constexpr int kShadow = COLOR_BTNSHADOW;
  switch (open) {
    case TabSide::kBottom:  // tabs above the body
      Line(dc, l + 2, t, rt - 2, t + 1, kLight);
      Line(dc, l, t + 2, l + 1, b, kLight);
      Line(dc, l + 1, t + 1, l + 2, t + 2, kLight);
      Line(dc, rt - 2, t + 2, rt - 1, b, kShadow);
      Line(dc, rt - 1, t + 2, rt, b, kDark);
      Line(dc, rt - 2, t + 1, rt - 1, t + 2, kDark);
      break;
    case TabSide::kTop:  // tabs below the body
      Line(dc, l, t, l + 1, b - 2, kLight);
      Line(dc, l + 1, b - 2, l + 2, b - 1, kLight);
      Line(dc, l + 2, b - 2, rt - 2, b - 1, kShadow);
      Line(dc, l + 2, b - 1, rt - 2, b, kDark);
      Line(dc, rt - 2, t, rt - 1, b - 2, kShadow);
      Line(dc, rt - 1, t, rt, b - 2, kDark);
      Line(dc, rt - 2, b - 2, rt - 1, b - 1, kDark);
      break;
    case TabSide::kRight:  // tabs left of the body
      Line(dc, l, t + 2, l + 1, b - 2, kLight);
      Line(dc, l + 2, t, rt, t + 1, kLight);
      Line(dc, l + 1, t + 1, l + 2, t + 2, kLight);
      Line(dc, l + 2, b - 2, rt, b - 1, kShadow);
      Line(dc, l + 2, b - 1, rt, b, kDark);
      Line(dc, l + 1, b - 2, l + 2, b - 1, kDark);
      break;
    case TabSide::kLeft:  // tabs right of the body
    default:
      Line(dc, l, t, rt - 2, t + 1, kLight);
      Line(dc, rt - 2, t + 1, rt - 1, t + 2, kLight);
      Line(dc, rt - 2, t + 2, rt - 1, b - 2, kShadow);
      Line(dc, rt - 1, t + 2, rt, b - 2, kDark);
      Line(dc, l, b - 2, rt - 2, b - 1, kShadow);
      Line(dc, l, b - 1, rt - 2, b, kDark);
      Line(dc, rt - 2, b - 2, rt - 1, b - 1, kDark);
      break;
  }
}

// The inside of a drawn tab: its edges off, on the joining side only what the selected tab grew over.
RECT InsideOf(const RECT& drawn, TabSide open, bool selected, bool buttons) {
  RECT r = drawn;
  // The 2 pixels of edge are removed on all sides. For tabs, the side joining the body has no
  // edge, so it is given back: 2 pixels for plain tabs, and 1 for the selected tab because its
  // rectangle already reaches 1 pixel over the body.
  InflateRect(r, -2, -2);
  if (buttons) {
    return r;
  }
  const int keep = selected ? 1 : 2;
  switch (open) {
    case TabSide::kBottom:
      r.bottom += keep;
      break;
    case TabSide::kTop:
      r.top -= keep;
      break;
    case TabSide::kRight:
      r.right += keep;
      break;
    case TabSide::kLeft:
      r.left -= keep;
      break;
  }
  return r;
}

void DrawRotated(HDC dc, const std::string& text, const RECT& r, TabSide side) {
  LOGFONT lf = dc->GetFont()->LogFont();
  // Escapement is in tenths of a degree. Left-side tabs read upwards at 90 degrees and right-side
  // tabs downwards at 270.
  lf.lfEscapement = lf.lfOrientation = side == TabSide::kLeft ? 900 : 2700;
  HFONT old = dc->SelectFont(CreateFontIndirect(lf));
  const SIZE size = dc->GetTextExtentPoint32(text);
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  if (side == TabSide::kLeft) {
    // The rotated text runs from its origin along the tab, so the origin is moved by half the
    // extent on both axes to centre it.
    dc->TextOut(cx - size.cy / 2, cy + size.cx / 2, text);
  } else {
    dc->TextOut(cx + size.cy / 2, cy - size.cx / 2, text);
  }
  dc->SelectFont(old);
}

void DrawOwnInside(HWND hwnd, HDC dc, const TabState& s, int index, RECT r) {
  const TabItem& item = s.items[static_cast<std::size_t>(index)];
  const TabSide side = SideOf(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)));
  const bool vertical = side == TabSide::kLeft || side == TabSide::kRight;
  int cx = 0;
  int cy = 0;
  if (s.images != nullptr && item.image >= 0 && ImageList_GetIconSize(s.images, &cx, &cy) &&
      item.image < ImageList_GetImageCount(s.images)) {
    if (vertical) {
      // On vertical tabs the image sits centred at the top and the text area starts below it; on
      // horizontal tabs it sits at the left and the text area starts after it.
      ImageList_Draw(s.images, item.image, dc, (r.left + r.right - cx) / 2, r.top + kTabPaddingX - 2,
                     ILD_TRANSPARENT);
      r.top += kTabPaddingX - 2 + cy;
    } else {
      ImageList_Draw(s.images, item.image, dc, r.left + kTabPaddingX - 2, (r.top + r.bottom - cy) / 2,
                     ILD_TRANSPARENT);
      r.left += kTabPaddingX - 2 + cx;
    }
  }
  dc->SetBkMode(TRANSPARENT);
  // Disabled controls draw their text in the gray text colour.
  dc->SetTextColor(GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  if (vertical) {
    DrawRotated(dc, item.text, r, side);
  } else {
    dc->DrawText(item.text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void DrawInside(HWND hwnd, HDC dc, const TabState& s, int index, const RECT& inside) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  // Saving the DC means font or other changes made here, or by the parent's WM_DRAWITEM, are
  // undone for the next tab.
  const int saved = dc->SaveDC();
  dc->SelectFont(ControlFont(hwnd));
  if (style & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_TAB;
    draw.CtlID = static_cast<UINT>(GetWindowLongPtr(hwnd, GWL_ID));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = index == s.cur ? ODS_SELECTED : 0;
    if (index == s.cur && s.focused) {
      draw.itemState |= ODS_FOCUS;
    }
    draw.hwndItem = hwnd;
    draw.hDC = dc;
    draw.rcItem = inside;
    // The parent gets the rectangle inside the edges and the tab's parameter. ODS_FOCUS is added
    // only while the selected tab's control has the focus.
    draw.itemData = static_cast<std::uintptr_t>(s.items[static_cast<std::size_t>(index)].param);
    if (HWND parent = GetParent(hwnd)) {
      SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    }
  } else {
    DrawOwnInside(hwnd, dc, s, index, inside);
  }
  dc->RestoreDC(saved);
}

void DrawButtonFrame(HDC dc, RECT r, bool selected, bool flat) {
  if (selected) {
    dc->DrawEdge(r, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  } else if (!flat) {
    dc->DrawEdge(r, EDGE_RAISED, BF_RECT);
  }
}

// Erases the body's edge where the selected tab joins it.
void JoinBody(HDC dc, const RECT& drawn, TabSide open, const RECT& body) {
  RECT join = drawn;
  switch (open) {
    case TabSide::kBottom:
      // The strip is 2 pixels deep and sits on the body's edge under the tab, drawn in the face
      // colour so the tab and body read as one surface.
      join = RECT{drawn.left + 1, body.top, drawn.right - 2, body.top + 2};
      break;
    case TabSide::kTop:
      join = RECT{drawn.left + 1, body.bottom - 2, drawn.right - 2, body.bottom};
      break;
    case TabSide::kRight:
      join = RECT{body.left, drawn.top + 1, body.left + 2, drawn.bottom - 2};
      break;
    case TabSide::kLeft:
      join = RECT{body.right - 2, drawn.top + 1, body.right, drawn.bottom - 2};
      break;
  }
  dc->FillRect(join, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
}

void DrawTab(HWND hwnd, HDC dc, const TabState& s, int index) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  const TabLayout& l = s.layout;
  const bool selected = index == s.cur;
  const bool buttons = IsButtons(style);
  // A tab is on a far row when its rectangle lies wholly beyond the body on the side opposite the
  // tabs.
  const bool farRow = [&] {
    const RECT& r = l.rects[static_cast<std::size_t>(index)];
    switch (SideOf(style)) {
      case TabSide::kTop:
        return r.top >= l.body.bottom;
      case TabSide::kBottom:
        return r.bottom <= l.body.top;
      case TabSide::kLeft:
        return r.left >= l.body.right;
      case TabSide::kRight:
      default:
        return r.right <= l.body.left;
    }
  }();
  const TabSide open = OpenSide(SideOf(style), farRow);
  RECT drawn = DrawnTabRect(hwnd, s, index);
  // The face is filled first, then the edges, the join with the body, the inside and, last, the
  // focus rectangle on top.
  dc->FillRect(drawn, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  if (buttons) {
    DrawButtonFrame(dc, drawn, selected, (style & TCS_FLATBUTTONS) != 0);
  } else {
    DrawTabEdges(dc, drawn, open);
    if (selected) {
      JoinBody(dc, drawn, open, l.body);
    }
  }
  const RECT inside = InsideOf(drawn, open, selected, buttons);
  DrawInside(hwnd, dc, s, index, inside);
  if (selected && s.focused && !(style & TCS_FOCUSNEVER)) {
    RECT focus = inside;
    InflateRect(focus, -1, -1);
    dc->DrawFocusRect(focus);
  }
}

void DrawSeparators(HWND hwnd, HDC dc, const TabState& s) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  if (!IsButtons(style) || !(style & TCS_FLATBUTTONS) || !(s.exStyle & TCS_EX_FLATSEPARATORS)) {
    return;
  }
  for (std::size_t i = 0; i < s.layout.rects.size(); ++i) {
    const RECT& r = s.layout.rects[i];
    // The etched line sits in the 3-pixel kButtonGap after each button.
    RECT line{r.right + 1, r.top + 1, r.right + 3, r.bottom - 1};
    dc->DrawEdge(line, EDGE_ETCHED, BF_LEFT);
  }
}

}  // namespace

void PaintTabControl(HWND hwnd, HDC dc, const TabState& s) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  RECT client;
  GetClientRect(hwnd, client);
  // This fill replaces the skipped WM_ERASEBKGND.
  dc->FillRect(client, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  if (!IsButtons(style)) {
    RECT body = s.layout.body;
    dc->DrawEdge(body, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  const int saved = dc->SaveDC();
  if (s.layout.scrolling) {
    const RECT& a = s.layout.arrows;
    // Clipping out the arrows keeps tabs that run past them from being painted over the up-down
    // child.
    dc->ExcludeClipRect(a.left, a.top, a.right, a.bottom);
  }
  for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
    if (i != s.cur && TabShown(s, i)) {
      DrawTab(hwnd, dc, s, i);
    }
  }
  // The selected tab is drawn after all the others so its grown rectangle lies on top of its
  // neighbours.
  if (s.cur >= 0 && s.cur < static_cast<int>(s.items.size()) && TabShown(s, s.cur)) {
    DrawTab(hwnd, dc, s, s.cur);
  }
  DrawSeparators(hwnd, dc, s);
  dc->RestoreDC(saved);
}

}  // namespace plat::ctl
