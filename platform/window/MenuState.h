// Internal to the window layer's menus: the items of menu handles, their layout and painting, and the
// loop that tracks an open menu.
#pragma once

#include <string>
#include <vector>

#include "platform/window/WindowState.h"

namespace plat::wl {

struct MenuItem {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  UINT id = 0;     // the command identifier
  HMENU sub = 0;   // with MF_POPUP
  std::string text;
};

struct MenuData {
  HMENU handle = 0;
  bool bar = false;
  std::vector<MenuItem> items;
};

MenuData* FindMenu(HMENU menu);
// An item found by position or (in sub-menus too) by command.
struct ItemRef {
  MenuData* menu = nullptr;
  int index = -1;
  MenuItem* operator->() const { return &menu->items[static_cast<std::size_t>(index)]; }
};
ItemRef LocateItem(HMENU menu, UINT item, UINT flags);
// Items that the keyboard and the mouse can choose: not separators, not grayed or disabled.
bool Selectable(const MenuItem& item);
// The lower-case access letter of an item's text (the character after a single "&"); 0 when none.
char AccessKey(const std::string& text);
// The window whose system menu this is, or null.
HWND SystemMenuOwner(HMENU menu);

// --- Layout and painting (MenuDraw.cpp) ---
// The bar's items in window coordinates, laid out left to right from the area's top-left corner and
// wrapped into rows; the height all rows take.
struct BarLayout {
  std::vector<RECT> items;
  int height = 0;
};
BarLayout LayoutBar(const MenuData& menu, const RECT& area);
// A pop-up's items in client coordinates and its size.
struct PopupLayout {
  std::vector<RECT> items;
  SIZE size{0, 0};
};
PopupLayout LayoutPopup(const MenuData& menu);
void PaintPopup(Canvas& dc, const MenuData& menu, const PopupLayout& layout, int hot);
// Registers the class of menu windows once.
void RegisterMenuWindowClass();

// --- The loop (MenuLoop.cpp) ---
// The bar item the open loop highlights in this window, or -1.
int BarHotItem(HWND hwnd);
// The menu and highlighted item a menu window shows; false for other windows.
bool MenuWindowContent(HWND hwnd, HMENU& menu, int& hot);
// Opens the bar or the system menu for WM_SYSCOMMAND SC_KEYMENU / SC_MOUSEMENU.
void TrackFromSysCommand(HWND hwnd, WPARAM command, LPARAM lParam);
// Opens the system menu as a pop-up at a screen point (a right click on the caption).
void TrackSystemMenuAt(HWND hwnd, POINT screen, bool selectFirst);
// The loop closes when the window it serves goes.
void MenuLoopWindowGone(HWND hwnd);

}  // namespace plat::wl
