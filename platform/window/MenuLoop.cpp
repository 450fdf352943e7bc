// The menu loop: tracks the bar, the system menu or a pop-up menu with the keyboard and the mouse until
// a command is chosen or the menu is dismissed. Input reaches the loop straight from the backend (the
// input functions hand it over while a loop runs), so no window under the menu sees it.
#include <algorithm>
#include <utility>

#include "platform/core/Ascii.h"
#include "platform/window/MenuState.h"

namespace plat {
namespace wl {
namespace {

// One open menu window. Index 0 in `levels` is the drop-down, pop-up or system menu opened first,
// and each later entry is a sub-menu opened from the one before. `hot` is the highlighted item's
// index (-1 for none). `from` lets HoverLevel keep a child open while the pointer rests on the
// item that opened it.
struct Level {
  HMENU menu = 0;
  HWND window = nullptr;
  int hot = -1;
  int from = -1;  // the item of the level before (or of the bar) that opened this one
};

// The state of one running loop. It lives on the stack of RunSystemMenu, RunBar or TrackPopupMenu,
// and gLoop points at it between Begin and End. `done` stops the pump in Run. `chosen` and
// `command` are set by Choose and read by PostChoice or TrackPopupMenu after End.
struct Loop {
  HWND owner = nullptr;      // told of everything; receives the command
  HWND barWindow = nullptr;  // the window whose bar is tracked; null for a pop-up
  HMENU bar = 0;
  bool system = false;       // the system menu: the command goes as WM_SYSCOMMAND
  bool popup = false;        // TrackPopupMenu
  UINT flags = 0;            // TPM_ flags
  HWND menuOwner = nullptr;  // the top-level window the menu windows belong to
  HWND activeAtStart = nullptr;
  int barHot = -1;
  bool barPressed = false;  // the button that is down was pressed on the bar
  std::vector<Level> levels;
  bool done = false;
  bool chosen = false;
  UINT command = 0;
};

// Non-null exactly while a loop runs. It routes input to the loop, and TrackPopupMenu,
// TrackFromSysCommand and TrackSystemMenuAt refuse to start another loop while it is set.
Loop* gLoop = nullptr;

// The owner can be destroyed by any message handled during the loop, so each notification and the
// posted choice check this first.
bool OwnerAlive(const Loop& loop) {
  return loop.owner && MainLoop().IsWindow(loop.owner);
}

// Sent, not posted, so the owner's handler runs before the loop goes on. That handler may end the
// loop or change menus, which is why InitPopup re-checks the state afterwards. TPM_NONOTIFY
// silences only TrackPopupMenu loops, not the bar or the system menu.
void Notify(const Loop& loop, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (OwnerAlive(loop) && !(loop.popup && (loop.flags & TPM_NONOTIFY))) {
    MainLoop().SendMessage(loop.owner, msg, wParam, lParam);
  }
}

// Returns null for a bad handle or any index out of range, including -1. Callers can therefore
// pass a level's `hot` straight in.
const MenuItem* ItemOf(HMENU menu, int index) {
  MenuData* data = FindMenu(menu);
  if (!data || index < 0 || index >= static_cast<int>(data->items.size())) {
    return nullptr;
  }
  return &data->items[static_cast<std::size_t>(index)];
}

// Paints the menu bar alone: the rest of the frame, the caption among it, is left to the window's
// own non-client painting (a window may paint its caption itself).
void RepaintBar(const Loop& loop) {
  // barWindow is null for pop-ups and the system menu, and MenuLoopWindowGone clears it when the
  // window goes.
  WindowPtr w = loop.barWindow ? Find(loop.barWindow) : nullptr;
  if (!w) {
    return;
  }
  // A window DC, because MenuBarRect and the bar layout are in window coordinates, not client
  // ones.
  if (HDC dc = GetDCEx(loop.barWindow, nullptr, DCX_WINDOW)) {
    PaintMenuBar(*dc, *w);
    ReleaseDC(loop.barWindow, dc);
  }
}

void Select(Loop& loop, HMENU menu, int index) {
  const MenuItem* item = ItemOf(menu, index);
  if (!item) {
    return;
  }
  // HIWORD carries the item's low flag byte plus MF_SYSMENU. A sub-menu item reports its position
  // instead of an identifier: a sub-menu at index 2 sends 2.
  WORD flags = static_cast<WORD>((item->flags & 0xFF) | (loop.system ? MF_SYSMENU : 0));
  WORD id = static_cast<WORD>((item->flags & MF_POPUP) ? static_cast<UINT>(index) : item->id);
  Notify(loop, WM_MENUSELECT, MAKEWPARAM(id, flags), static_cast<LPARAM>(menu));
}

// Leaves things alone when the value is unchanged, so moving within the same item neither repaints
// nor repeats WM_MENUSELECT. Setting -1 clears the highlight without a notification. The
// invalidation makes WM_PAINT read the new value through MenuWindowContent.
void SetHot(Loop& loop, std::size_t level, int hot) {
  if (level >= loop.levels.size() || loop.levels[level].hot == hot) {
    return;
  }
  loop.levels[level].hot = hot;
  InvalidateRect(loop.levels[level].window, nullptr, false);
  if (hot >= 0) {
    Select(loop, loop.levels[level].menu, hot);
  }
}

// The bar lives in the non-client area, so it is painted directly rather than invalidated.
void SetBarHot(Loop& loop, int hot) {
  if (loop.barHot == hot) {
    return;
  }
  loop.barHot = hot;
  RepaintBar(loop);
  if (hot >= 0) {
    Select(loop, loop.bar, hot);
  }
}

// Closes levels from the deepest up to `level`. Each entry is popped before its window is
// destroyed, so MenuLoopWindowGone, if reached by the destruction, no longer finds it.
// CloseFrom(loop, 0) leaves the loop running; callers that want it over add Finish.
void CloseFrom(Loop& loop, std::size_t level) {
  while (loop.levels.size() > level) {
    HWND window = loop.levels.back().window;
    loop.levels.pop_back();
    if (window) {
      DestroyWindow(window);
    }
  }
}

// The wake lets PumpUntil test Ended again even when no further message arrives.
void Finish(Loop& loop) {
  loop.done = true;
  MainLoop().Wake();
}

// Only records the choice. The windows close in End, and the message goes out in PostChoice after
// that.
void Choose(Loop& loop, UINT command) {
  loop.chosen = true;
  loop.command = command;
  Finish(loop);
}

// The first (or next, or previous) item that can be chosen, going round; -1 when none can.
int NextSelectable(HMENU menu, int from, int step) {
  MenuData* data = FindMenu(menu);
  if (!data || data->items.empty()) {
    return -1;
  }
  const int n = static_cast<int>(data->items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    // A start of -1 picks the first item going forward or the last going back. Otherwise the index
    // wraps: with n = 5, i = 0 and step = -1 it gives ((-1 % 5) + 5) % 5 = 4. At most n tries are
    // made, so a menu with nothing selectable gives -1.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    if (Selectable(data->items[static_cast<std::size_t>(i)])) {
      return i;
    }
  }
  return -1;
}

// When the rectangle runs past the bottom and there is room above `flipAbove`, it moves so its
// bottom meets flipAbove->top. For a screen 768 high, a height of 200, a top of 700 and
// flipAbove->top at 680, the new top is 480. It is then clamped into the screen, with the left or
// top edge at 0 when it is larger than the screen.
RECT KeepOnScreen(RECT r, const RECT* flipAbove) {
  SIZE screen = ScreenSize();
  int w = r.right - r.left, h = r.bottom - r.top;
  if (r.bottom > screen.cy && flipAbove && flipAbove->top - h >= 0) {
    OffsetRect(r, 0, flipAbove->top - h - r.top);
  }
  int x = std::clamp<int>(r.left, 0, std::max(0, static_cast<int>(screen.cx) - w));
  int y = std::clamp<int>(r.top, 0, std::max(0, static_cast<int>(screen.cy) - h));
  return RECT{x, y, x + w, y + h};
}

// Shows a menu window with its top-left corner at `at`; false when the menu is gone.
bool OpenLevel(Loop& loop, HMENU menu, POINT at, int from, int hot, const RECT* flipAbove) {
  MenuData* data = FindMenu(menu);
  if (!data) {
    return false;
  }
  RegisterMenuWindowClass();
  PopupLayout layout = LayoutPopup(*data);
  RECT r = KeepOnScreen(RECT{at.x, at.y, at.x + layout.size.cx, at.y + layout.size.cy}, flipAbove);
  // Topmost, owned by menuOwner, and later shown with SWP_NOACTIVATE, so the menu sits above other
  // windows while the owner keeps the activation.
  HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuWindowClass, "", WS_POPUP, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, loop.menuOwner);
  if (!window) {
    return false;
  }
  // The level is pushed before the window shows and before SetHot. SetHot needs the level to
  // exist, and painting finds this window's menu and highlight through MenuWindowContent.
  loop.levels.push_back(Level{menu, window, -1, from});
  SetWindowPos(window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (hot >= 0) {
    SetHot(loop, loop.levels.size() - 1, hot);
  }
  return true;
}

// Asks the owner to prepare a sub-menu; false when it went away meanwhile.
bool InitPopup(Loop& loop, HMENU sub, int index) {
  // HIWORD(lParam) is 1 for the system menu. The owner's handler may end this loop, let another
  // one start, or destroy the sub-menu; any of these stops the opening.
  Notify(loop, WM_INITMENUPOPUP, sub, MAKELPARAM(static_cast<WORD>(index), loop.system ? 1 : 0));
  return gLoop == &loop && !loop.done && IsMenu(sub);
}

RECT ScreenRectOfBarItem(const Loop& loop, int index) {
  // The layout is window-relative, so it is offset by the window's screen origin. An empty
  // rectangle comes back for a missing window or a bad index.
  WindowPtr w = Find(loop.barWindow);
  MenuData* bar = FindMenu(loop.bar);
  if (!w || !bar) {
    return RECT{};
  }
  BarLayout layout = LayoutBar(*bar, MenuBarRect(*w));
  if (index < 0 || index >= static_cast<int>(layout.items.size())) {
    return RECT{};
  }
  RECT r = layout.items[static_cast<std::size_t>(index)];
  RECT wr = ScreenWindowRect(*w);
  OffsetRect(r, wr.left, wr.top);
  return r;
}

// Highlights a bar item and shows its drop-down (with the first item highlighted when asked).
void OpenBarItem(Loop& loop, int index, bool selectFirst) {
  // Any open drop-down closes first, so at most one bar item's menu is open. The bar item is
  // highlighted before the checks. The drop-down opens under the item's left edge and flips above
  // it when it does not fit below.
  CloseFrom(loop, 0);
  SetBarHot(loop, index);
  const MenuItem* item = ItemOf(loop.bar, index);
  if (!item || !(item->flags & MF_POPUP) || !Selectable(*item)) {
    return;
  }
  HMENU sub = item->sub;
  if (!InitPopup(loop, sub, index)) {
    return;
  }
  RECT r = ScreenRectOfBarItem(loop, index);
  OpenLevel(loop, sub, POINT{r.left, r.bottom}, index, selectFirst ? NextSelectable(sub, -1, 1) : -1, &r);
}

void OpenSubMenu(Loop& loop, std::size_t level, int index, bool selectFirst) {
  CloseFrom(loop, level + 1);
  const MenuItem* item = ItemOf(loop.levels[level].menu, index);
  if (!item || !(item->flags & MF_POPUP) || !Selectable(*item)) {
    return;
  }
  HMENU sub = item->sub;
  // The owner's handling of WM_INITMENUPOPUP may have closed levels meanwhile, so `level` is
  // checked again before it is indexed.
  if (!InitPopup(loop, sub, index) || level >= loop.levels.size()) {
    return;
  }
  RECT parent;
  GetWindowRect(loop.levels[level].window, parent);
  MenuData* data = FindMenu(loop.levels[level].menu);
  int top = parent.top;
  if (data) {
    PopupLayout layout = LayoutPopup(*data);
    if (index < static_cast<int>(layout.items.size())) {
      // Item rectangles start kPopupFrame (3) pixels inside the window, so subtracting 3 lines up
      // the sub-menu's first item with the item that opened it.
      top += layout.items[static_cast<std::size_t>(index)].top - 3;
    }
  }
  MenuData* subData = FindMenu(sub);
  int width = subData ? LayoutPopup(*subData).size.cx : 0;
  // The sub-menu overlaps its parent by 3 pixels on the right. When that would pass the screen's
  // right edge, it goes on the left side with the same overlap. KeepOnScreen still clamps the
  // result.
  int x = parent.right - 3;
  if (x + width > ScreenSize().cx) {
    x = parent.left - width + 3;
  }
  OpenLevel(loop, sub, POINT{x, top}, index, selectFirst ? NextSelectable(sub, -1, 1) : -1, nullptr);
}

// Enter on an item, or a release over it: a command is chosen, a sub-menu opens.
void Activate(Loop& loop, std::size_t level, int index) {
  // Missing, disabled and separator items do nothing. A sub-menu opens with its first selectable
  // item highlighted, so the keyboard can go on at once.
  const MenuItem* item = ItemOf(loop.levels[level].menu, index);
  if (!item || !Selectable(*item)) {
    return;
  }
  if (item->flags & MF_POPUP) {
    OpenSubMenu(loop, level, index, true);
  } else {
    Choose(loop, item->id);
  }
}

void ActivateBarItem(Loop& loop, int index, bool selectFirst) {
  const MenuItem* item = ItemOf(loop.bar, index);
  if (!item || !Selectable(*item)) {
    return;
  }
  if (item->flags & MF_POPUP) {
    OpenBarItem(loop, index, selectFirst);
  } else {
    SetBarHot(loop, index);
    Choose(loop, item->id);
  }
}

// ---- Keys ----

void MoveAlongBar(Loop& loop, int step) {
  // Wraps round the bar. With a drop-down open, the next item's drop-down replaces it with its
  // first item highlighted; otherwise only the highlight moves.
  int next = NextSelectable(loop.bar, loop.barHot, step);
  if (next < 0) {
    return;
  }
  if (loop.levels.empty()) {
    SetBarHot(loop, next);
  } else {
    OpenBarItem(loop, next, true);
  }
}

// Opens the highlighted item's sub-menu if it has one. Otherwise it moves to the next bar item,
// which happens only when tracking a bar; in a pop-up or the system menu nothing happens.
void KeyRight(Loop& loop) {
  if (!loop.levels.empty()) {
    const Level& last = loop.levels.back();
    const MenuItem* item = ItemOf(last.menu, last.hot);
    if (item && (item->flags & MF_POPUP) && Selectable(*item)) {
      OpenSubMenu(loop, loop.levels.size() - 1, last.hot, true);
      return;
    }
  }
  if (loop.bar) {
    MoveAlongBar(loop, 1);
  }
}

void KeyLeft(Loop& loop) {
  // Only a sub-menu closes. Left on a bar drop-down's first level moves to the previous bar item
  // instead.
  if (loop.levels.size() > 1) {
    CloseFrom(loop, loop.levels.size() - 1);
  } else if (loop.bar) {
    MoveAlongBar(loop, -1);
  }
}

void KeyVertical(Loop& loop, int step) {
  // With the bar highlighted and nothing open, Up or Down opens the highlighted item as Enter
  // does.
  if (loop.levels.empty()) {
    if (loop.bar && loop.barHot >= 0) {
      ActivateBarItem(loop, loop.barHot, true);
    }
    return;
  }
  Level& last = loop.levels.back();
  int next = NextSelectable(last.menu, last.hot, step);
  if (next >= 0) {
    SetHot(loop, loop.levels.size() - 1, next);
  }
}

void KeyEscape(Loop& loop) {
  // Ends the loop when nothing is open, or when the only level is a pop-up or the system menu.
  // Otherwise only the deepest level closes, so Escape on a bar drop-down leaves the bar
  // highlighted and the loop running.
  if (loop.levels.empty() || (loop.levels.size() == 1 && !loop.bar)) {
    CloseFrom(loop, 0);
    Finish(loop);
    return;
  }
  CloseFrom(loop, loop.levels.size() - 1);
}

void KeyEnter(Loop& loop) {
  if (loop.levels.empty()) {
    if (loop.bar && loop.barHot >= 0) {
      ActivateBarItem(loop, loop.barHot, true);
    }
    return;
  }
  Activate(loop, loop.levels.size() - 1, loop.levels.back().hot);
}

// The items with the access letter: the only one is activated; several are highlighted in turn.
void KeyLetter(Loop& loop, char letter) {
  // Searches the deepest open level, or the bar when none is open. Each selectable item's
  // AccessKey is compared with the lower-case letter.
  HMENU menu = loop.levels.empty() ? loop.bar : loop.levels.back().menu;
  int current = loop.levels.empty() ? loop.barHot : loop.levels.back().hot;
  MenuData* data = FindMenu(menu);
  if (!data) {
    return;
  }
  std::vector<int> matches;
  for (std::size_t i = 0; i < data->items.size(); ++i) {
    if (Selectable(data->items[i]) && AccessKey(data->items[i].text) == letter) {
      matches.push_back(static_cast<int>(i));
    }
  }
  if (matches.empty()) {
    MessageBeep(MB_OK);
    return;
  }
  if (matches.size() > 1) {
    // Several matches cycle after the current highlight. With matches {1, 4, 6}, current 4 gives
    // 6, current 6 wraps to 1, and current -1 gives 1.
    auto after = std::upper_bound(matches.begin(), matches.end(), current);
    int next = after == matches.end() ? matches.front() : *after;
    if (loop.levels.empty()) {
      SetBarHot(loop, next);
    } else {
      SetHot(loop, loop.levels.size() - 1, next);
    }
    return;
  }
  if (loop.levels.empty()) {
    ActivateBarItem(loop, matches.front(), true);
  } else {
    // A single match is highlighted and then activated: a command is chosen, or a sub-menu opens.
    SetHot(loop, loop.levels.size() - 1, matches.front());
    Activate(loop, loop.levels.size() - 1, matches.front());
  }
}

// Letter keys arrive as upper-case codes and are lowered to match AccessKey; digits pass through.
// Any other key gives 0 and is ignored.
char LetterOf(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') {
    return static_cast<char>(vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    return static_cast<char>(vk);
  }
  return 0;
}

void OnKey(Loop& loop, UINT vk, bool down) {
  // Only presses act; releases are taken but do nothing.
  if (!down) {
    return;
  }
  switch (vk) {
    case VK_ESCAPE:
      KeyEscape(loop);
      return;
    case VK_F10:
      // F10 closes every level and ends the loop at once, wherever the highlight is.
      CloseFrom(loop, 0);
      Finish(loop);
      return;
    case VK_LEFT:
      KeyLeft(loop);
      return;
    case VK_RIGHT:
      KeyRight(loop);
      return;
    case VK_UP:
      KeyVertical(loop, -1);
      return;
    case VK_DOWN:
      KeyVertical(loop, 1);
      return;
    case VK_RETURN:
      KeyEnter(loop);
      return;
    default:
      break;
  }
  if (char letter = LetterOf(vk)) {
    KeyLetter(loop, letter);
  }
}

// ---- Mouse ----

struct Hit {
  // `level` is the deepest menu window under the point, and `item` is the item within it. `onBar`
  // is true anywhere in the bar area, even between items where `bar` stays -1.
  int level = -1;  // a menu window
  int bar = -1;    // a bar item (level -1)
  int item = -1;
  bool onBar = false;
};

Hit HitTestMenus(const Loop& loop, POINT screen) {
  Hit hit;
  // Windows are searched deepest first, so an overlapping sub-menu wins over its parent. A point
  // on a window's frame gives the level with item -1.
  for (int i = static_cast<int>(loop.levels.size()) - 1; i >= 0; --i) {
    const Level& level = loop.levels[static_cast<std::size_t>(i)];
    RECT wr;
    if (!GetWindowRect(level.window, wr) || !PtInRect(wr, screen)) {
      continue;
    }
    hit.level = i;
    if (MenuData* data = FindMenu(level.menu)) {
      PopupLayout layout = LayoutPopup(*data);
      POINT p{screen.x - wr.left, screen.y - wr.top};
      for (std::size_t k = 0; k < layout.items.size(); ++k) {
        if (PtInRect(layout.items[k], p)) {
          hit.item = static_cast<int>(k);
        }
      }
    }
    return hit;
  }
  WindowPtr w = loop.barWindow ? Find(loop.barWindow) : nullptr;
  MenuData* bar = FindMenu(loop.bar);
  if (!w || !bar) {
    return hit;
  }
  RECT area = MenuBarRect(*w);
  RECT wr = ScreenWindowRect(*w);
  // The bar area is in window coordinates, so the screen point is made window-relative before
  // testing.
  POINT p{screen.x - wr.left, screen.y - wr.top};
  if (!PtInRect(area, p)) {
    return hit;
  }
  hit.onBar = true;
  BarLayout layout = LayoutBar(*bar, area);
  for (std::size_t k = 0; k < layout.items.size(); ++k) {
    if (PtInRect(layout.items[k], p)) {
      hit.bar = static_cast<int>(k);
    }
  }
  return hit;
}

void HoverLevel(Loop& loop, const Hit& hit) {
  auto level = static_cast<std::size_t>(hit.level);
  const MenuItem* item = ItemOf(loop.levels[level].menu, hit.item);
  if (!item || (item->flags & MF_SEPARATOR)) {
    return;
  }
  // Resting on the item that opened the existing child keeps that child. Moving anywhere else in
  // the level closes it.
  bool keepsChild = loop.levels.size() > level + 1 && loop.levels[level + 1].from == hit.item;
  if (!keepsChild) {
    CloseFrom(loop, level + 1);
  }
  // A disabled item clears the highlight rather than taking it, but it still closes another item's
  // sub-menu. A sub-menu opened by hovering gets no highlighted item.
  SetHot(loop, level, Selectable(*item) ? hit.item : -1);
  if (!keepsChild && (item->flags & MF_POPUP) && Selectable(*item)) {
    OpenSubMenu(loop, level, hit.item, false);
  }
}

void OnMouseMove(Loop& loop, const Hit& hit, bool buttonDown) {
  if (hit.level >= 0) {
    if (hit.item >= 0) {
      HoverLevel(loop, hit);
    }
    return;
  }
  // Pointer movement within one bar item, or off every bar item, changes nothing.
  if (hit.bar < 0 || hit.bar == loop.barHot) {
    return;
  }
  const MenuItem* item = ItemOf(loop.bar, hit.bar);
  if (!item || !Selectable(*item)) {
    return;
  }
  // With a drop-down open or a button held, hovering another bar item switches drop-downs. With
  // nothing open, the highlight follows only when a bar item is already highlighted, as after Alt.
  if (!loop.levels.empty() || buttonDown) {
    OpenBarItem(loop, hit.bar, false);
  } else if (loop.barHot >= 0) {
    SetBarHot(loop, hit.bar);
  }
}

void OnButton(Loop& loop, const Hit& hit, bool down) {
  if (down) {
    // Remembered so that the release can tell a press-drag from the bar apart from other releases.
    loop.barPressed = hit.onBar;
    if (hit.level >= 0) {
      if (hit.item >= 0) {
        HoverLevel(loop, hit);
      }
      return;
    }
    if (hit.bar >= 0) {
      // A press on the bar item whose drop-down is already open ends the loop, so a second click
      // toggles the menu shut. A press on the bar between items does nothing.
      const bool open = loop.barHot == hit.bar && !loop.levels.empty();
      if (open) {
        CloseFrom(loop, 0);
        Finish(loop);
      } else {
        OpenBarItem(loop, hit.bar, false);
      }
      return;
    }
    // A press outside every menu window and outside the bar ends the loop without a choice.
    if (!hit.onBar) {
      CloseFrom(loop, 0);
      Finish(loop);
    }
    return;
  }
  const bool pressedOnBar = loop.barPressed;
  loop.barPressed = false;
  if (hit.level >= 0) {
    const MenuItem* item = ItemOf(loop.levels[static_cast<std::size_t>(hit.level)].menu, hit.item);
    // Releasing over a sub-menu item, a disabled item or the frame does nothing. The sub-menu
    // already opened on hover, and the loop waits for the next input.
    if (item && Selectable(*item) && !(item->flags & MF_POPUP)) {
      Choose(loop, item->id);
    }
    return;
  }
  if (hit.bar >= 0) {
    const MenuItem* item = ItemOf(loop.bar, hit.bar);
    // A bar command is chosen only when released over the item that is highlighted, that is, the
    // one pressed or hovered.
    if (item && Selectable(*item) && !(item->flags & MF_POPUP) && hit.bar == loop.barHot) {
      Choose(loop, item->id);
    }
    return;
  }
  // A press on the bar dragged off every menu and released: nothing is chosen.
  if (pressedOnBar && !hit.onBar) {
    CloseFrom(loop, 0);
    Finish(loop);
  }
}

// ---- The loop ----

HWND MenuOwnerWindow(HWND owner) {
  WindowPtr w = Find(owner);
  WindowPtr root = w ? Root(w) : nullptr;
  // The top-level ancestor of the owner. When the owner is not found, the active window is used
  // instead.
  return root ? root->hwnd : S().active;
}

void Begin(Loop& loop) {
  // Set first, so that from here on input functions route to this loop and painting can see its
  // state. `activeAtStart` is the reference for the activation test in Ended.
  gLoop = &loop;
  loop.activeAtStart = S().active;
  if (!loop.menuOwner) {
    loop.menuOwner = MenuOwnerWindow(loop.owner);
  }
  SetCursor(IDC_ARROW);
  // The menu takes the mouse as a window taking the capture does: the one that held it (a button pressed
  // on its way to opening this menu, whose release the menu takes) hears WM_CAPTURECHANGED, so that the
  // next press goes where it is made instead of to that button.
  ReleaseCapture();
  // The display keeps delivering the pointer for the whole loop. End sets it back to match whether
  // a window holds the capture.
  if (S().display) {
    S().display->SetPointerCapture(true);
  }
  Notify(loop, WM_ENTERMENULOOP, loop.popup ? 1 : 0, 0);
}

// Another window of the program taking the activation ends the menu. The program losing it does not:
// without a window manager the X server moves the keyboard around as windows show, and a menu must not
// vanish with that; a click outside or Escape still closes it.
bool Ended(const Loop& loop) {
  return loop.done || !OwnerAlive(loop) || MainLoop().Terminated() ||
         (loop.activeAtStart && S().active && S().active != loop.activeAtStart);
}

void Run(Loop& loop) {
  // PumpUntil keeps dispatching timers, painting and other messages until Ended holds, with no
  // deadline. A loop already ended, such as one that opened no level, skips pumping but still goes
  // through End.
  if (!Ended(loop)) {
    MainLoop().PumpUntil([&loop] { return Ended(loop); }, kNoDeadline);
  }
}

void End(Loop& loop) {
  // The windows close and gLoop clears before the owner is told. Its handlers then see MenuActive
  // false and may start another menu. With barHot at -1, RepaintBar draws the bar without a
  // highlight.
  CloseFrom(loop, 0);
  loop.barHot = -1;
  gLoop = nullptr;
  // Alt went down while the menu was open (or was still down when it opened): its release is no tap
  // that opens the bar again.
  S().altAlone = false;
  S().altTapped = false;
  RepaintBar(loop);
  if (S().display) {
    S().display->SetPointerCapture(S().capture != nullptr);
  }
  Notify(loop, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  Notify(loop, WM_EXITMENULOOP, loop.popup ? 1 : 0, 0);
  // The handle is taken and cleared in one step, so SC_CLOSE is posted once, and only while the
  // window still exists.
  if (HWND close = std::exchange(S().closeAfterMenu, nullptr); close && Find(close)) {
    PostMessage(close, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void PostChoice(const Loop& loop) {
  // Posted after End, so the command is handled once no loop is left. WM_COMMAND carries only the
  // low 16 bits of the identifier; WM_SYSCOMMAND carries the whole value.
  if (loop.chosen && OwnerAlive(loop)) {
    PostMessage(loop.owner, loop.system ? WM_SYSCOMMAND : WM_COMMAND,
                loop.system ? loop.command : loop.command & 0xFFFF, 0);
  }
}

POINT SystemMenuPoint(const WindowRecord& w) {
  FrameInfo f = GetFrameInfo(w.style, w.exStyle);
  RECT wr = ScreenWindowRect(w);
  // Just under the caption, inside the left border of the frame.
  return POINT{wr.left + f.border, wr.top + f.border + f.caption};
}

void RunSystemMenu(HWND hwnd, POINT at, bool selectFirst) {
  WindowPtr w = Find(hwnd);
  // Only windows with WS_SYSMENU get a system menu.
  if (!w || !(w->style & WS_SYSMENU)) {
    return;
  }
  Loop loop;
  loop.owner = hwnd;
  loop.system = true;
  Begin(loop);
  HMENU menu = InitSystemMenu(hwnd);
  // InitSystemMenu sends WM_INITMENU and WM_INITMENUPOPUP after Begin, and those handlers may end
  // the loop, so it is checked before anything opens.
  if (menu && !Ended(loop)) {
    OpenLevel(loop, menu, at, -1, selectFirst ? NextSelectable(menu, -1, 1) : -1, nullptr);
  }
  if (loop.levels.empty()) {
    loop.done = true;
  }
  Run(loop);
  End(loop);
  PostChoice(loop);
}

// The bar opened by a press at a screen point, or by the keyboard (letter 0: Alt or F10).
void RunBar(HWND hwnd, bool mouse, POINT at, char letter) {
  WindowPtr w = Find(hwnd);
  MenuData* bar = w ? FindMenu(w->menu) : nullptr;
  if (!bar || bar->items.empty()) {
    return;
  }
  Loop loop;
  loop.owner = hwnd;
  loop.barWindow = hwnd;
  loop.bar = w->menu;
  if (!mouse && letter) {
    bool found = std::any_of(bar->items.begin(), bar->items.end(), [letter](const MenuItem& item) {
      return Selectable(item) && AccessKey(item.text) == letter;
    });
    // An Alt+letter with no matching bar item beeps and returns before Begin, so the owner gets no
    // enter or exit messages.
    if (!found) {
      MessageBeep(MB_OK);
      return;
    }
  }
  Begin(loop);
  Notify(loop, WM_INITMENU, loop.bar, 0);
  if (!Ended(loop)) {
    if (mouse) {
      Hit hit = HitTestMenus(loop, at);
      loop.barPressed = true;
      // A press on the bar that hits no item ends the loop straight away.
      if (hit.bar >= 0) {
        OpenBarItem(loop, hit.bar, false);
      } else {
        loop.done = true;
      }
    } else if (letter) {
      KeyLetter(loop, letter);
    } else {
      // Alt or F10 only highlights the first selectable bar item; Down, Enter or a letter then
      // opens it.
      SetBarHot(loop, NextSelectable(loop.bar, -1, 1));
    }
  }
  Run(loop);
  End(loop);
  PostChoice(loop);
}

}  // namespace

int BarHotItem(HWND hwnd) {
  // Read by PaintMenuBar. Every window other than the tracked one gets -1.
  return gLoop && gLoop->barWindow == hwnd ? gLoop->barHot : -1;
}

// Used by the menu window's WM_PAINT. A menu window that is no longer in any level paints nothing.
bool MenuWindowContent(HWND hwnd, HMENU& menu, int& hot) {
  if (!gLoop) {
    return false;
  }
  for (const Level& level : gLoop->levels) {
    if (level.window == hwnd) {
      menu = level.menu;
      hot = level.hot;
      return true;
    }
  }
  return false;
}

void TrackFromSysCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  WindowPtr w = Find(hwnd);
  // Ignored while a loop runs. Tracking always uses the top-level root of `hwnd`.
  if (gLoop || !w) {
    return;
  }
  WindowPtr root = Root(w);
  HWND top = root->hwnd;
  if ((command & 0xFFF0) == SC_MOUSEMENU) {
    // lParam holds the screen point as two signed 16-bit halves, and the low four bits of the
    // command hold the hit-test code. HTMENU on a window that has a bar runs the bar; anything
    // else opens the system menu at its usual place.
    POINT at{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
             static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
    if (static_cast<LRESULT>(command & 0x000F) == HTMENU && root->menu) {
      RunBar(top, true, at, 0);
    } else {
      RunSystemMenu(top, SystemMenuPoint(*root), false);
    }
    return;
  }
  // For SC_KEYMENU the low byte of lParam is the character. A space opens the system menu with its
  // first item highlighted. 0 (Alt or F10) opens the bar. A letter on a window without a bar
  // beeps.
  auto ch = static_cast<char>(static_cast<unsigned char>(lParam & 0xFF));
  if (ch == ' ') {
    RunSystemMenu(top, SystemMenuPoint(*root), true);
    return;
  }
  ch = AsciiLower(ch);
  if (root->menu) {
    RunBar(top, false, POINT{}, ch);
  } else if (ch) {
    MessageBeep(MB_OK);
  }
}

void TrackSystemMenuAt(HWND hwnd, POINT screen, bool selectFirst) {
  if (!gLoop) {
    RunSystemMenu(hwnd, screen, selectFirst);
  }
}

void MenuLoopWindowGone(HWND hwnd) {
  if (!gLoop) {
    return;
  }
  for (std::size_t i = 0; i < gLoop->levels.size(); ++i) {
    if (gLoop->levels[i].window == hwnd) {
      // The window is cleared before CloseFrom, so it is not destroyed a second time; deeper
      // levels close along with it.
      gLoop->levels[i].window = nullptr;
      CloseFrom(*gLoop, i);
      break;
    }
  }
  if (gLoop->owner == hwnd || gLoop->barWindow == hwnd || gLoop->menuOwner == hwnd) {
    if (gLoop->barWindow == hwnd) {
      // barWindow is cleared so that RepaintBar in End does not draw on a destroyed window.
      gLoop->barWindow = nullptr;
    }
    Finish(*gLoop);
  }
}

bool MenuTakesMouse(POINT screen, int button, bool down, bool move) {
  if (!gLoop) {
    return false;
  }
  Loop& loop = *gLoop;
  Hit hit = HitTestMenus(loop, screen);
  if (move) {
    // Movement is passed whether either button is down, by the high bit of its key state. While a
    // loop runs the function returns true, so no window under the menu gets the mouse. Only
    // buttons 0 and 1 act on a press or release.
    OnMouseMove(loop, hit, (S().keys[VK_LBUTTON] & 0x80) != 0 || (S().keys[VK_RBUTTON] & 0x80) != 0);
  } else if (button >= 0 && button <= 1) {
    OnButton(loop, hit, down);
  }
  return true;
}

bool MenuTakesKey(UINT vk, bool down) {
  if (!gLoop) {
    return false;
  }
  OnKey(*gLoop, vk, down);
  // Every key is taken while a loop runs, including ones OnKey ignores.
  return true;
}

bool MenuTakesText() {
  return gLoop != nullptr;
}

bool IsMenuWindow(HWND hwnd) {
  return FoldName(GetClassName(hwnd)) == kMenuWindowClass;
}

bool HandleMenuDefault(HWND hwnd, Message& m) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  auto& s = S();
  switch (m.msg) {
    case WM_SYSCOMMAND:
      if ((m.wParam & 0xFFF0) == SC_KEYMENU || (m.wParam & 0xFFF0) == SC_MOUSEMENU) {
        TrackFromSysCommand(hwnd, m.wParam, m.lParam);
        m.result = 0;
        return true;
      }
      return false;
    case WM_SYSKEYUP:
      // An Alt press and release with nothing in between opens the root's bar. F10 does the same,
      // and Shift+F10 asks for a context menu with lParam -1, meaning no point.
      if (m.wParam == VK_MENU && s.altTapped) {
        s.altTapped = false;
        Send(Root(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      if (m.wParam == VK_F10) {
        if (GetKeyState(VK_SHIFT) & 0x8000) {
          Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        } else {
          Send(Root(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return true;
      }
      return false;
    case WM_KEYUP:
      if (m.wParam == VK_APPS) {
        Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return true;
      }
      return false;
    case WM_SYSCHAR:
      // Sends Alt with an ASCII character on as SC_KEYMENU unless Ctrl is down. The message counts
      // as handled either way.
      if (m.wParam < 0x80 && !(GetKeyState(VK_CONTROL) & 0x8000)) {
        Send(Root(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(m.wParam));
      }
      return true;
    case WM_CONTEXTMENU:
      // Only a mouse-made context menu (lParam not -1) on a top-level window's caption or
      // system-menu area opens the system menu, at the point.
      if (!w->parent && m.lParam != -1) {
        POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
                static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
        LRESULT hit = DefaultHitTest(*w, p);
        if (hit == HTCAPTION || hit == HTSYSMENU) {
          TrackSystemMenuAt(hwnd, p, false);
          return true;
        }
      }
      return false;
    case WM_CANCELMODE:
      // Closes only a loop tied to this window, and returns false so the message's other default
      // handling still runs.
      if (gLoop && (gLoop->owner == hwnd || gLoop->barWindow == hwnd || gLoop->menuOwner == hwnd)) {
        EndMenu();
      }
      return false;
    default:
      return false;
  }
}

}  // namespace wl

using namespace wl;

// `reserved` and `rect` are ignored. Alignment shifts the corner before KeepOnScreen:
// TPM_RIGHTALIGN with a width of 120 at x = 500 gives left 380, and TPM_VCENTERALIGN with a height
// of 60 at y = 300 gives top 270.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect) {
  (void)reserved;
  (void)rect;
  MenuData* data = FindMenu(menu);
  if (gLoop || !data || !owner || !MainLoop().IsWindow(owner)) {
    return 0;
  }
  Loop loop;
  loop.owner = owner;
  loop.popup = true;
  loop.flags = flags;
  Begin(loop);
  Notify(loop, WM_INITMENU, menu, 0);
  if (!Ended(loop) && InitPopup(loop, menu, 0)) {
    // InitPopup has just confirmed the menu still exists, so the lookup is not null here.
    PopupLayout layout = LayoutPopup(*FindMenu(menu));
    int left = x;
    if (flags & TPM_RIGHTALIGN) {
      left = x - layout.size.cx;
    } else if (flags & TPM_CENTERALIGN) {
      left = x - layout.size.cx / 2;
    }
    int top = y;
    if (flags & TPM_BOTTOMALIGN) {
      top = y - layout.size.cy;
    } else if (flags & TPM_VCENTERALIGN) {
      top = y - layout.size.cy / 2;
    }
    OpenLevel(loop, menu, POINT{left, top}, -1, -1, nullptr);
  }
  if (loop.levels.empty()) {
    loop.done = true;
  }
  Run(loop);
  End(loop);
  // With TPM_RETURNCMD the identifier is returned whole and nothing is posted. Otherwise the
  // result is only 1 or 0.
  if (flags & TPM_RETURNCMD) {
    return loop.chosen ? static_cast<int>(loop.command) : 0;
  }
  PostChoice(loop);
  return loop.chosen ? 1 : 0;
}

bool EndMenu() {
  if (!gLoop) {
    return false;
  }
  // Only closes the windows and flags the loop. The function that runs it sends the exit
  // notifications once Run returns, and nothing counts as chosen.
  CloseFrom(*gLoop, 0);
  Finish(*gLoop);
  return true;
}

bool MenuActive() {
  return gLoop != nullptr;
}

HWND GetMenuWindow(int level) {
  if (!gLoop || level < 0 || level >= static_cast<int>(gLoop->levels.size())) {
    return nullptr;
  }
  return gLoop->levels[static_cast<std::size_t>(level)].window;
}

bool GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT& rect) {
  WindowPtr w = Find(hwnd);
  MenuData* data = FindMenu(menu);
  // `item` is a position. It is bounds-checked once, which covers both layouts, since each has one
  // rectangle per item.
  if (!data || item >= data->items.size()) {
    return false;
  }
  if (w && w->menu == menu) {
    BarLayout layout = LayoutBar(*data, MenuBarRect(*w));
    RECT wr = ScreenWindowRect(*w);
    rect = layout.items[item];
    OffsetRect(rect, wr.left, wr.top);
    return true;
  }
  // A pop-up is found among the open levels whatever `hwnd` is; the first level showing this menu
  // is used.
  for (std::size_t i = 0; gLoop && i < gLoop->levels.size(); ++i) {
    if (gLoop->levels[i].menu != menu) {
      continue;
    }
    RECT wr;
    GetWindowRect(gLoop->levels[i].window, wr);
    rect = LayoutPopup(*data).items[item];
    OffsetRect(rect, wr.left, wr.top);
    return true;
  }
  return false;
}

}  // namespace plat
