// The records and codes that standard controls and their parents exchange: the header of WM_NOTIFY
// notifications, the owner-draw records of WM_DRAWITEM and WM_MEASUREITEM with their ODT_, ODA_ and ODS_
// codes, and the answers to WM_NOTIFYFORMAT. Values keep their Windows numbers.
#pragma once

#include <cstdint>

#include "platform/window/Window.h"

// WM_NOTIFY: lParam points to a record that begins with this header.
struct NMHDR {
  HWND hwndFrom = nullptr;
  std::uintptr_t idFrom = 0;
  UINT code = 0;
};

// Notification codes every common control may send.
constexpr UINT NM_FIRST = 0;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;

// WM_NOTIFYFORMAT: the question (lParam) and the answers.
constexpr LPARAM NF_QUERY = 3;
constexpr LPARAM NF_REQUERY = 4;
constexpr LRESULT NFR_ANSI = 1;
constexpr LRESULT NFR_UNICODE = 2;

// Owner-drawn control kinds.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODT_TAB = 101;

// What to draw.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;

// The state of the item drawn.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_INACTIVE = 0x0080;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// WM_DRAWITEM: lParam points to this record; the parent draws the item into hDC within rcItem.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  plat::HDC hDC = nullptr;
  RECT rcItem;
  std::uintptr_t itemData = 0;
};

// WM_MEASUREITEM: lParam points to this record; the parent fills in the item's size. The control is
// found by its identifier (GetDlgItem).
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  std::uintptr_t itemData = 0;
};

// The system's bitmaps (LoadBitmap with no instance).
constexpr int OBM_COMBO = 32738;

namespace plat {

// The child window of `parent` whose identifier is `id` (GWL_ID); null when none.
HWND GetDlgItem(HWND parent, int id);
// A system bitmap by its OBM_ number: OBM_COMBO is the combo box's drop-down arrow, black on the button
// face colour. An empty bitmap for numbers not served.
Bitmap LoadSystemBitmap(int id);

}  // namespace plat
