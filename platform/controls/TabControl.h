// The "SysTabControl32" class: a row (or rows) of tabs along one side of a body frame. Numbers, styles
// and records keep their Windows values.
//
// Layout: tabs take their size from their text, image and padding (or TCM_SETITEMSIZE). A single row that
// does not fit shows scroll arrows (an "msctls_updown32" child) at its far end; with TCS_MULTILINE (always
// for TCS_VERTICAL) the tabs wrap into rows and the row of the selected tab is moved next to the body (with
// TCS_SCROLLOPPOSITE the rows before it move to the other side of the body). The selected tab is drawn
// 2 pixels larger than the others. Without items no tab row is reserved.
//
// Selection: a click or an arrow key asks the parent with TCN_SELCHANGING (a non-zero answer keeps the
// selection), then changes it and tells TCN_SELCHANGE (both WM_NOTIFY with an NMHDR). TCM_SETCURSEL
// changes it silently; -1 selects no tab. Deleting the selected tab leaves the selection on the tab that
// takes its index (the last tab when it was the last one).
//
// With TCS_OWNERDRAWFIXED the inside of each tab comes to the parent as WM_DRAWITEM (ODT_TAB, the tab's
// index in itemID, ODS_SELECTED, the tab's parameter in itemData); otherwise the control draws its image
// and text. A focus rectangle marks the selected tab while the control has the focus, unless
// TCS_FOCUSNEVER. WM_SETREDRAW is obeyed (turned on, it repaints the whole control once); WM_NOTIFYFORMAT
// is answered NFR_ANSI.
#pragma once

#include <cstdint>

#include "platform/window/ControlTypes.h"

namespace plat {

// Styles.
constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_MULTISELECT = 0x0004;  // accepted; the selection stays single
constexpr DWORD TCS_FLATBUTTONS = 0x0008;
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;
// Extended styles (TCM_SETEXTENDEDSTYLE): separators between flat buttons.
constexpr DWORD TCS_EX_FLATSEPARATORS = 0x0001;

// Messages.
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;  // lParam: HIMAGELIST; answer: the previous one
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;     // wParam: index, lParam: TCITEMA*; FALSE for a bad index
constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;     // wParam: index, lParam: const TCITEMA*
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;  // wParam: index (past the end appends); answer: index or -1
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;   // wParam: index; FALSE for a bad index
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;  // wParam: index, lParam: RECT*; FALSE for a bad index
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;    // -1: none
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;    // wParam: index or -1; answer: the previous one, -1 if bad
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;      // lParam: TCHITTESTINFO*; answer: the tab or -1
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;   // wParam: larger, lParam: RECT* (client coordinates)
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;  // lParam: MAKELPARAM(width, height); answer: the old size
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_SETEXTENDEDSTYLE = TCM_FIRST + 52;  // wParam: mask (0: all), lParam: styles; answer: old
constexpr UINT TCM_GETEXTENDEDSTYLE = TCM_FIRST + 53;

// TCITEMA fields.
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

struct TCITEMA {
  UINT mask = 0;
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  char* pszText = nullptr;  // TCM_GETITEMA copies at most cchTextMax - 1 bytes and a terminating zero
  int cchTextMax = 0;
  int iImage = -1;
  LPARAM lParam = 0;
};

// Hit tests.
constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

struct TCHITTESTINFO {
  POINT pt;  // client coordinates
  UINT flags = 0;
};

// Notifications (WM_NOTIFY with an NMHDR).
constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// Geometry shared with the code that lays pages out: the padding around a tab's text and image, and
// how much larger the selected tab is drawn.
constexpr int kTabPaddingX = 6;
constexpr int kTabPaddingY = 3;
constexpr int kTabSelectedGrow = 2;

}  // namespace plat
