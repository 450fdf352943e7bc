// The state of one "SysTabControl32" window and the layout of its tabs (inside the class only).
//
// The layout is worked out in a frame that does not depend on the side the tabs are on: "along" runs
// with the row of tabs, "across" from the control's tab edge towards the body. Physical rectangles come
// from that frame through the side (top, bottom, left or right).
#pragma once

#include <string>
#include <vector>

#include "platform/controls/ImageList.h"
#include "platform/controls/TabControl.h"

namespace plat::ctl {

enum class TabSide { kTop, kBottom, kLeft, kRight };

struct TabItem {
  std::string text;
  int image = -1;
  LPARAM param = 0;
  int length = -1;  // measured length along the row; -1 until measured
};

struct TabLayout {
  std::vector<RECT> rects;  // per tab, the unselected size, client coordinates
  std::vector<int> rowOf;   // per tab, its row in item order
  int rows = 0;
  int nearRows = 0;        // rows on the tab side of the body
  int farRows = 0;         // rows moved to the other side (TCS_SCROLLOPPOSITE)
  int thickness = 0;       // across one row
  RECT body;               // the body frame, client coordinates
  bool scrolling = false;  // a single row that overflows: the arrows show
  RECT arrows;
  int maxFirst = 0;  // the last tab that can be the first one shown
};

struct TabState {
  std::vector<TabItem> items;
  int cur = -1;
  HIMAGELIST images = nullptr;
  int fixedWidth = 0;  // TCM_SETITEMSIZE
  int fixedHeight = 0;
  DWORD exStyle = 0;
  int first = 0;  // the first tab shown in a scrolled single row
  HWND arrows = nullptr;
  bool focused = false;
  TabLayout layout;
};

TabSide SideOf(DWORD style);
bool IsButtons(DWORD style);
bool IsMultiLine(DWORD style);

// Lays the tabs out for the window's current size and styles, measuring tabs that need it, and shows,
// moves or removes the scroll arrows.
void LayoutTabs(HWND hwnd, TabState& s);
// Moves the first shown tab of a scrolled row so that the selected tab is in view.
void ScrollSelectionIntoView(HWND hwnd, TabState& s);
// The rectangle a tab is drawn in: the selected one grown, client coordinates.
RECT DrawnTabRect(HWND hwnd, const TabState& s, int index);
// Whether a tab is shown (not scrolled out of a single row).
bool TabShown(const TabState& s, int index);
// TCM_ADJUSTRECT: the display area inside a window rectangle (larger false) or the reverse.
void AdjustTabRect(HWND hwnd, const TabState& s, bool larger, RECT& rect);
// The side of a tab that joins the body, physical.
TabSide OpenSide(TabSide side, bool farRow);

// Paints the whole control (TabControlPaint.cpp).
void PaintTabControl(HWND hwnd, HDC dc, const TabState& s);

}  // namespace plat::ctl
