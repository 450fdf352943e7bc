// Menu handles and their items, the menu bar of top-level windows and the system menu.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/Ascii.h"
#include "platform/window/MenuState.h"

namespace plat {
namespace wl {
namespace {

// Owns every menu's data by handle. systemMenus maps each system menu back to its window. Handles
// start at 0x1000 and only count up, so none is handed out twice.
struct MenuTable {
  std::map<HMENU, std::unique_ptr<MenuData>> menus;
  std::map<HMENU, HWND> systemMenus;  // system menu -> its window
  HMENU next = 0x1000;
};

MenuTable& Table() {
  static MenuTable table;
  return table;
}

// bar marks menus made by CreateMenu; only those make their windows lay out the frame again when
// they change.
HMENU NewMenu(bool bar) {
  auto& t = Table();
  auto data = std::make_unique<MenuData>();
  data->handle = t.next++;
  data->bar = bar;
  HMENU handle = data->handle;
  t.menus[handle] = std::move(data);
  return handle;
}

// Direct items of this menu are searched before any sub-menu, so a command id present in both the
// bar and a pop-up finds the bar's item. Pop-up items never match by command, and the depth limit
// of 16 stops the walk on nested or cyclic menus.
ItemRef FindCommand(MenuData* menu, UINT command, int depth) {
  if (!menu || depth > 16) {
    return {};
  }
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (!(item.flags & MF_POPUP) && item.id == command) {
      return ItemRef{menu, static_cast<int>(i)};
    }
  }
  for (const MenuItem& item : menu->items) {
    if (item.flags & MF_POPUP) {
      if (ItemRef found = FindCommand(FindMenu(item.sub), command, depth + 1); found.menu) {
        return found;
      }
    }
  }
  return {};
}

// Only the listed flags are kept. item is the sub-menu handle for pop-ups and the command id
// otherwise, and separators lose their text.
MenuItem MakeItem(UINT flags, std::uintptr_t item, const std::string& text) {
  MenuItem m;
  m.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  if (m.flags & MF_POPUP) {
    m.sub = item;
  } else {
    m.id = static_cast<UINT>(item);
  }
  if (!(m.flags & MF_SEPARATOR)) {
    m.text = text;
  }
  return m;
}

// A sub-menu may not contain the menu it is put into.
bool Contains(HMENU outer, HMENU inner, int depth) {
  if (outer == inner) {
    return true;
  }
  MenuData* data = FindMenu(outer);
  if (!data || depth > 16) {
    return false;
  }
  return std::any_of(data->items.begin(), data->items.end(), [&](const MenuItem& item) {
    return (item.flags & MF_POPUP) && Contains(item.sub, inner, depth + 1);
  });
}

// A pop-up item must name an existing menu that does not already contain the menu it goes into:
// with A holding B, putting A into B is refused.
bool ValidItem(HMENU menu, UINT flags, std::uintptr_t item) {
  if (!(flags & MF_POPUP)) {
    return true;
  }
  return FindMenu(item) != nullptr && !Contains(item, menu, 0);
}

// The windows whose bar shows this menu are told to lay their frame out again.
void BarChanged(HMENU menu) {
  // Every window showing this menu as its bar lays out its frame again.
  for (auto& [hwnd, w] : S().windows) {
    if (w->menu == menu) {
      DrawMenuBar(hwnd);
    }
  }
}

// Replaces all items with the standard set, dropping any change the application made; the entry
// with null text becomes the separator.
void AddSystemItems(MenuData& menu) {
  struct Std {
    UINT id;
    const char* text;
  };
  static const Std kItems[] = {{SC_RESTORE, "&Restore"},    {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
                               {SC_MINIMIZE, "Mi&nimize"},  {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
                               {SC_CLOSE, "&Close\tAlt+F4"}};
  menu.items.clear();
  for (const Std& s : kItems) {
    MenuItem item;
    if (s.text) {
      item.id = s.id;
      item.text = s.text;
    } else {
      item.flags = MF_SEPARATOR;
    }
    menu.items.push_back(item);
  }
}

}  // namespace

MenuData* FindMenu(HMENU menu) {
  auto& menus = Table().menus;
  auto it = menus.find(menu);
  return it == menus.end() ? nullptr : it->second.get();
}

// By position, only this menu's own items count. By command, sub-menus are searched too, so the
// ItemRef may point into a different menu.
ItemRef LocateItem(HMENU menu, UINT item, UINT flags) {
  MenuData* data = FindMenu(menu);
  if (!data) {
    return {};
  }
  if (flags & MF_BYPOSITION) {
    if (item >= data->items.size()) {
      return {};
    }
    return ItemRef{data, static_cast<int>(item)};
  }
  return FindCommand(data, item, 0);
}

bool Selectable(const MenuItem& item) {
  return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// Returns the lowered character after the first single '&'. A "&&" is a literal ampersand and is
// skipped, and a trailing '&' gives nothing: "Save && &Quit" gives 'q', and text with no key gives
// 0.
char AccessKey(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') {
      continue;
    }
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return AsciiLower(text[i + 1]);
  }
  return 0;
}

HWND SystemMenuOwner(HMENU menu) {
  auto& sys = Table().systemMenus;
  auto it = sys.find(menu);
  return it == sys.end() ? nullptr : it->second;
}

void MenuWindowGone(HWND hwnd) {
  // The menu loop lets go of the window first. The bar and the system menu are then destroyed with
  // their sub-menus, and each field is cleared before DestroyMenu runs.
  MenuLoopWindowGone(hwnd);
  WindowPtr w = Find(hwnd);
  if (!w) {
    return;
  }
  if (w->menu) {
    HMENU bar = w->menu;
    w->menu = 0;
    DestroyMenu(bar);
  }
  if (w->systemMenu) {
    HMENU sys = w->systemMenu;
    w->systemMenu = 0;
    Table().systemMenus.erase(sys);
    DestroyMenu(sys);
  }
}

}  // namespace wl

using namespace wl;

// ---------------------------------------------------------------------------------------------------
// Menus and items

HMENU CreateMenu() {
  return NewMenu(true);
}

HMENU CreatePopupMenu() {
  return NewMenu(false);
}

bool IsMenu(HMENU menu) {
  return FindMenu(menu) != nullptr;
}

bool DestroyMenu(HMENU menu) {
  auto& t = Table();
  auto it = t.menus.find(menu);
  if (it == t.menus.end()) {
    return false;
  }
  // Erased from the table before the walk, so a handle met again during the recursion is already
  // gone and returns false. Windows that showed the menu lose their bar without a frame change,
  // and sub-menus are destroyed too.
  std::unique_ptr<MenuData> data = std::move(it->second);
  t.menus.erase(it);
  for (auto& [hwnd, w] : S().windows) {
    if (w->menu == menu) {
      w->menu = 0;
    }
  }
  for (const MenuItem& item : data->items) {
    if (item.flags & MF_POPUP) {
      DestroyMenu(item.sub);
    }
  }
  return true;
}

bool AppendMenu(HMENU menu, UINT flags, std::uintptr_t item, const std::string& text) {
  MenuData* data = FindMenu(menu);
  // A pop-up item is checked by ValidItem before it is added.
  if (!data || !ValidItem(menu, flags, item)) {
    return false;
  }
  data->items.push_back(MakeItem(flags, item, text));
  if (data->bar) {
    BarChanged(menu);
  }
  return true;
}

bool InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, const std::string& text) {
  MenuData* data = FindMenu(menu);
  if (!data || !ValidItem(menu, flags, item)) {
    return false;
  }
  // Positions past the end append, so position 99 in a three-item menu appends. By command, the
  // new item goes before the item found; if that item lies in a sub-menu, the insert is repeated
  // there by position; an unknown command appends.
  std::size_t at = data->items.size();
  if (flags & MF_BYPOSITION) {
    at = std::min<std::size_t>(position, data->items.size());
  } else if (ItemRef found = LocateItem(menu, position, MF_BYCOMMAND); found.menu == data) {
    at = static_cast<std::size_t>(found.index);
  } else if (found.menu) {
    return InsertMenu(found.menu->handle, static_cast<UINT>(found.index), flags | MF_BYPOSITION, item, text);
  }
  data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, item, text));
  if (data->bar) {
    BarChanged(menu);
  }
  return true;
}

bool ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t item, const std::string& text) {
  // The item found is replaced whole, flags, id or sub-menu, and text.
  ItemRef found = LocateItem(menu, position, flags);
  if (!found.menu || !ValidItem(found.menu->handle, flags, item)) {
    return false;
  }
  *found.operator->() = MakeItem(flags, item, text);
  if (found.menu->bar) {
    BarChanged(found.menu->handle);
  }
  return true;
}

namespace {

// The item is copied before the erase, because the ItemRef no longer points at it afterwards.
// DeleteMenu destroys a pop-up's sub-menu, while RemoveMenu leaves it alive for the caller.
bool TakeOut(HMENU menu, UINT position, UINT flags, bool destroySub) {
  ItemRef found = LocateItem(menu, position, flags);
  if (!found.menu) {
    return false;
  }
  MenuItem item = *found.operator->();
  MenuData* data = found.menu;
  data->items.erase(data->items.begin() + found.index);
  if (data->bar) {
    BarChanged(data->handle);
  }
  if (destroySub && (item.flags & MF_POPUP)) {
    DestroyMenu(item.sub);
  }
  return true;
}

}  // namespace

bool DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return TakeOut(menu, position, flags, true);
}

bool RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return TakeOut(menu, position, flags, false);
}

HMENU GetSubMenu(HMENU menu, int position) {
  ItemRef found = LocateItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // Returns 0 for a negative position or for an item that is not a pop-up.
  if (position < 0 || !found.menu || !(found->flags & MF_POPUP)) {
    return 0;
  }
  return found->sub;
}

int GetMenuItemCount(HMENU menu) {
  MenuData* data = FindMenu(menu);
  // An unknown menu gives -1.
  return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  ItemRef found = LocateItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // Pop-ups and missing items give 0xFFFFFFFF.
  if (position < 0 || !found.menu || (found->flags & MF_POPUP)) {
    return 0xFFFFFFFFu;
  }
  return found->id;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef found = LocateItem(menu, item, flags);
  if (!found.menu) {
    return 0xFFFFFFFFu;
  }
  // Returns the previous grayed and disabled bits, or 0xFFFFFFFF for a missing item; only those
  // two bits change, and the bar is laid out again only when they differ.
  UINT old = found->flags & (MF_GRAYED | MF_DISABLED);
  found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  if (found.menu->bar && old != (flags & (MF_GRAYED | MF_DISABLED))) {
    BarChanged(found.menu->handle);
  }
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  ItemRef found = LocateItem(menu, item, flags);
  if (!found.menu) {
    return 0xFFFFFFFFu;
  }
  UINT state = found->flags;
  // For pop-ups, the low byte keeps the flags and the high byte holds the sub-menu's item count,
  // capped at 255: three items with MF_GRAYED give (3 << 8) | MF_POPUP | MF_GRAYED.
  if (state & MF_POPUP) {
    MenuData* sub = FindMenu(found->sub);
    UINT count = sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) : 0;
    state = (state & 0xFF) | (count << 8);
  }
  return state;
}

std::string GetMenuString(HMENU menu, UINT item, UINT flags) {
  ItemRef found = LocateItem(menu, item, flags);
  // A missing item gives an empty string.
  return found.menu ? found->text : std::string();
}

// ---------------------------------------------------------------------------------------------------
// The menu bar

bool SetMenu(HWND hwnd, HMENU menu) {
  WindowPtr w = Find(hwnd);
  // Only top-level windows take a bar, and a menu of 0 removes it; a frame change lays out the
  // non-client area for the new bar.
  if (!w || !IsTopLevel(*w) || (menu && !FindMenu(menu))) {
    return false;
  }
  if (w->menu == menu) {
    return true;
  }
  w->menu = menu;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

HMENU GetMenu(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  return w ? w->menu : 0;
}

bool DrawMenuBar(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  // Fails when the window has no bar.
  if (!w || !w->menu) {
    return false;
  }
  // The bar may need more or fewer rows now; a frame change lays it out and repaints the frame.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

RECT AdjustWindowRectEx(const RECT& client, DWORD style, bool menu, DWORD exStyle) {
  RECT r = AdjustWindowRectEx(client, style, exStyle);
  // One menu row is added above the frame; child windows never get room for a bar.
  if (menu && !(style & WS_CHILD)) {
    r.top -= GetSystemMetrics(SM_CYMENU);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------------
// The system menu

HMENU GetSystemMenu(HWND hwnd, bool revert) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return 0;
  }
  // Created on first use; creation forces revert, so a new system menu always starts with the
  // standard items, and revert resets them later.
  if (!w->systemMenu) {
    w->systemMenu = NewMenu(false);
    Table().systemMenus[w->systemMenu] = hwnd;
    revert = true;
  }
  if (revert) {
    AddSystemItems(*FindMenu(w->systemMenu));
  }
  return w->systemMenu;
}

HMENU InitSystemMenu(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return 0;
  }
  HMENU menu = GetSystemMenu(hwnd, false);
  // The states that follow from the window, before the window adjusts them.
  bool sizable = (w->style & WS_THICKFRAME) && !w->zoomed && !w->iconic;
  // Restore is enabled only for maximized or minimized windows; Close follows CS_NOCLOSE.
  EnableMenuItem(menu, SC_RESTORE, (w->zoomed || w->iconic) ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(menu, SC_MOVE, w->zoomed ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(menu, SC_SIZE, sizable ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(menu, SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !w->iconic ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(menu, SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !w->zoomed ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(menu, SC_CLOSE, (w->cls->cls.style & CS_NOCLOSE) ? MF_GRAYED : MF_ENABLED);
  // The window may change the states in WM_INITMENU and WM_INITMENUPOPUP, whose lParam high word
  // of 1 marks the system menu. Either handler may destroy the window or the menu, and then 0 is
  // returned.
  Send(hwnd, WM_INITMENU, menu, 0);
  if (Find(hwnd) && IsMenu(menu)) {
    Send(hwnd, WM_INITMENUPOPUP, menu, MAKELPARAM(0, 1));
  }
  return IsMenu(menu) ? menu : 0;
}

}  // namespace plat
