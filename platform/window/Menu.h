// Menus: menu handles holding items (commands, separators and sub-menus), the menu bar that the layer
// draws in a top-level window's non-client area under the caption, the system menu, and the modal loop
// that tracks a menu with the keyboard and the mouse.
//
// The loop (a click on the bar, Alt, F10, Alt+letter, Alt+Space, TrackPopupMenu) runs nested in the event
// loop until the menu closes; timers and other messages go on meanwhile, while keyboard and mouse input go
// to the menu. Drop-downs and pop-ups are top-level windows of the class "#32768" shown above every other
// window without taking the activation. The owner window is told, as the messages of the same numbers
// say: WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP (before a drop-down shows; HIWORD(lParam) is 1 for
// the system menu), WM_MENUSELECT (the highlight moved; 0xFFFF in HIWORD(wParam) and lParam 0 when the
// menu closes) and WM_EXITMENULOOP. A chosen command is posted once the menu has closed (and
// TrackPopupMenu has returned): WM_COMMAND with the item's identifier, WM_SYSCOMMAND for the system menu.
// WM_CANCELMODE to the owner and EndMenu close an open menu without a choice.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/WinApi.h"

// Item kinds and states (AppendMenu, InsertMenu, ModifyMenu, EnableMenuItem, GetMenuState).
constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_ENABLED = 0x00000000;
constexpr UINT MF_UNCHECKED = 0x00000000;
constexpr UINT MF_BYCOMMAND = 0x00000000;
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_DISABLED = 0x00000002;
constexpr UINT MF_CHECKED = 0x00000008;
constexpr UINT MF_POPUP = 0x00000010;
constexpr UINT MF_HILITE = 0x00000080;
constexpr UINT MF_BYPOSITION = 0x00000400;
constexpr UINT MF_SEPARATOR = 0x00000800;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// WM_MENUSELECT flags (HIWORD of wParam).
constexpr WORD MF_MOUSESELECT = 0x8000;
constexpr WORD MF_SYSMENU = 0x2000;

namespace plat {

using HMENU = std::uintptr_t;

// The class of drop-down and pop-up menu windows.
inline constexpr const char* kMenuWindowClass = "#32768";

// --- Menus and items ---
// A menu bar (for SetMenu) or a pop-up menu (for sub-menus and TrackPopupMenu); 0 on failure.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus. A menu that is open is closed first.
bool DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);
// `item` is a command identifier, or the sub-menu's handle with MF_POPUP. The text may hold "&" before the
// access letter ("&&" for "&") and a tab before text shown right-aligned.
bool AppendMenu(HMENU menu, UINT flags, std::uintptr_t item, const std::string& text);
// Inserts before the item `position` names (MF_BYPOSITION: its index; at or past the end: appends).
bool InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, const std::string& text);
bool ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, const std::string& text);
// DeleteMenu destroys the item's sub-menu with it; RemoveMenu only takes the item out.
bool DeleteMenu(HMENU menu, UINT position, UINT flags);
bool RemoveMenu(HMENU menu, UINT position, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
// The command identifier at a position; 0xFFFFFFFF for a sub-menu or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
// MF_BYCOMMAND finds the command in sub-menus too. Returns the previous state (MF_GRAYED, MF_DISABLED) or
// 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_HILITE; for a sub-menu MF_POPUP
// with its item count in the high byte of the low word); 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The item's text ("&" included); empty when there is no such item.
std::string GetMenuString(HMENU menu, UINT item, UINT flags);

// --- The menu bar ---
// Gives a top-level window its bar (0 removes it); the frame is recomputed, so the client area shrinks by
// the bar's height. The bar wraps into more rows when the window is too narrow for its items.
bool SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Recomputes and repaints the bar after its items changed.
bool DrawMenuBar(HWND hwnd);
// The client rectangle's place inside the window rectangle, counting one row of menu bar when `menu`.
RECT AdjustWindowRectEx(const RECT& client, DWORD style, bool menu, DWORD exStyle);

// --- The system menu ---
// The window's system menu ("&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close" with the
// SC_ commands as identifiers). `revert` sets it back to the standard items.
HMENU GetSystemMenu(HWND hwnd, bool revert);
// Sets the system menu's states as the window stands and tells the window (WM_INITMENU, then
// WM_INITMENUPOPUP with HIWORD(lParam) = 1), as before it shows; returns the menu.
HMENU InitSystemMenu(HWND hwnd);

// --- Tracking ---
// Shows a pop-up menu at a screen point (aligned by the TPM_ flags, kept on the screen) and runs the loop
// until it closes. The messages go to `owner`. With TPM_RETURNCMD the chosen identifier is returned and
// nothing is posted; otherwise a choice is posted to `owner` as WM_COMMAND and the result is non-zero when
// something was chosen. Fails (0) while another menu is open.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                   const RECT* rect = nullptr);
// Closes the open menu without a choice; false when none is open.
bool EndMenu();
// Whether a menu loop runs, and the menu windows it shows (level 0 first), for tests and the gallery.
bool MenuActive();
HWND GetMenuWindow(int level);
// The screen rectangle of item `item` (by position) of the window's bar, or of a menu that is open; false
// when the menu is neither.
bool GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT& rect);

}  // namespace plat
