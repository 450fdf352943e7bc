// The common controls: "msctls_statusbar32" (a bar of sunken parts with texts) and "msctls_updown32" (a
// pair of arrow buttons that step a position within a range). Numbers, styles and records keep their
// Windows values.
#pragma once

#include "platform/controls/TabControl.h"
#include "platform/window/ControlTypes.h"

namespace plat {

// ---- Status bar ----
// The parts are given by their right edges (client coordinates; -1 reaches the bar's right end). Each
// part is drawn sunken with its text clipped to it. The bar does not place or size itself: its owner
// keeps it at the bottom of its parent and makes it as high as its font needs. WM_PAINT with a device
// context in wParam paints into that context, so that an owner can draw over the bar afterwards.
constexpr UINT SB_SETTEXT = WM_USER + 1;  // wParam: part | SBT_ flags, lParam: zero-terminated text
constexpr UINT SB_GETTEXT = WM_USER + 2;  // wParam: part, lParam: std::string*; MAKELONG(length, SBT_ flags)
constexpr UINT SB_GETTEXTLENGTH = WM_USER + 3;  // MAKELONG(length, SBT_ flags)
constexpr UINT SB_SETPARTS = WM_USER + 4;       // wParam: count (1..256), lParam: const int* right edges
constexpr UINT SB_GETPARTS = WM_USER + 6;       // wParam: room in lParam's int array; answer: the count
constexpr UINT SB_GETBORDERS = WM_USER + 7;     // lParam: int[3] horizontal, vertical, between parts
constexpr UINT SB_GETRECT = WM_USER + 10;       // wParam: part, lParam: RECT*; FALSE for a bad part
constexpr WPARAM SBT_NOBORDERS = 0x0100;
constexpr WPARAM SBT_POPOUT = 0x0200;
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;

// ---- Up-down ----
// A press on either arrow moves the position one step towards the upper (up or right arrow) or lower end
// of the range and tells the parent WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION and the
// position in HIWORD(wParam) and the control in lParam; the same follows after kUpDownFirstRepeatMs and
// then every kUpDownRepeatMs while the arrow stays pressed under the pointer, and SB_ENDSCROLL when it is
// released. Before each step the parent is asked with UDN_DELTAPOS (a non-zero answer refuses it). The
// range starts as 100 (lower) to 0 (upper), as the system's control does.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr UINT UDM_SETRANGE = WM_USER + 101;    // lParam: MAKELONG(upper, lower)
constexpr UINT UDM_GETRANGE = WM_USER + 102;    // MAKELONG(upper, lower)
constexpr UINT UDM_SETPOS = WM_USER + 103;      // lParam: LOWORD the position; answer: the previous one
constexpr UINT UDM_GETPOS = WM_USER + 104;      // MAKELONG(position, 0)
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam: lower, lParam: upper
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // wParam: int* lower, lParam: int* upper
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;
constexpr UINT UDN_FIRST = static_cast<UINT>(-721);
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
constexpr UINT kUpDownFirstRepeatMs = 500;
constexpr UINT kUpDownRepeatMs = 100;

// UDN_DELTAPOS: the position before the step and the step.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};

// Registers "msctls_statusbar32", "msctls_updown32" and "SysTabControl32" (TabControl.h) once.
void RegisterCommonControls();

}  // namespace plat
