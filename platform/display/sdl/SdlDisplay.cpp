#include "platform/display/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/EventLoop.h"
#include "platform/display/Displays.h"
#include "platform/display/sdl/X11Connection.h"
#include "platform/window/Window.h"

namespace plat {

namespace {

// An owned popup without caption (a dropped list, a hint): shown without taking the activation.
bool IsOwnedPopup(HWND hwnd) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION && GetParent(hwnd) != nullptr;
}

constexpr UINT kDrainMessage = WM_USER + 1;

SDL_HitTestResult HitTestCallback(SDL_Window* window, const SDL_Point* area, void* data) {
  auto* display = static_cast<SdlDisplay*>(data);
  HWND hwnd = display->WindowOf(window);
  if (!hwnd) {
    return SDL_HITTEST_NORMAL;
  }
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  switch (HitTestForDisplay(hwnd, POINT{x + area->x, y + area->y})) {
    case HTCAPTION:
      return SDL_HITTEST_DRAGGABLE;
    case HTLEFT:
      return SDL_HITTEST_RESIZE_LEFT;
    case HTRIGHT:
      return SDL_HITTEST_RESIZE_RIGHT;
    case HTTOP:
      return SDL_HITTEST_RESIZE_TOP;
    case HTBOTTOM:
      return SDL_HITTEST_RESIZE_BOTTOM;
    case HTTOPLEFT:
      return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOPRIGHT:
      return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTBOTTOMLEFT:
      return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
      return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    default:
      return SDL_HITTEST_NORMAL;
  }
}

UINT VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<UINT>('A' + (key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<UINT>('0' + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  }
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
  }
  struct Pair {
    SDL_Keycode key;
    UINT vk;
  };
  static const Pair kKeys[] = {
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_TAB, VK_TAB},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_UP, VK_UP},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_INSERT, VK_INSERT},
      {SDLK_DELETE, VK_DELETE},
      {SDLK_LSHIFT, VK_LSHIFT},
      {SDLK_RSHIFT, VK_RSHIFT},
      {SDLK_LCTRL, VK_LCONTROL},
      {SDLK_RCTRL, VK_RCONTROL},
      {SDLK_LALT, VK_LMENU},
      {SDLK_RALT, VK_RMENU},
      {SDLK_CAPSLOCK, VK_CAPITAL},
      {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
      {SDLK_SCROLLLOCK, VK_SCROLL},
      {SDLK_PAUSE, VK_PAUSE},
      {SDLK_KP_0, VK_NUMPAD0},
      {SDLK_KP_PLUS, VK_ADD},
      {SDLK_KP_MINUS, VK_SUBTRACT},
      {SDLK_KP_MULTIPLY, VK_MULTIPLY},
      {SDLK_KP_DIVIDE, VK_DIVIDE},
      {SDLK_KP_PERIOD, VK_DECIMAL},
      {SDLK_MINUS, VK_OEM_MINUS},
      {SDLK_EQUALS, VK_OEM_PLUS},
      {SDLK_COMMA, VK_OEM_COMMA},
      {SDLK_PERIOD, VK_OEM_PERIOD},
      {SDLK_SLASH, VK_OEM_2},
      {SDLK_SEMICOLON, VK_OEM_1},
      {SDLK_QUOTE, VK_OEM_7},
      {SDLK_LEFTBRACKET, VK_OEM_4},
      {SDLK_RIGHTBRACKET, VK_OEM_6},
      {SDLK_BACKSLASH, VK_OEM_5},
      {SDLK_BACKQUOTE, VK_OEM_3},
      {SDLK_APPLICATION, VK_APPS},
  };
  for (const auto& p : kKeys) {
    if (p.key == key) {
      return p.vk;
    }
  }
  return 0;
}

SDL_SystemCursor CursorKind(HCURSOR cursor) {
  switch (cursor) {
    case IDC_IBEAM:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT:
      return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_APPSTARTING:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    case IDC_CROSS:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO:
      return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND:
      return SDL_SYSTEM_CURSOR_HAND;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// The X window that shows an SDL window; 0 when SDL does not show it through X.
unsigned long X11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::Open() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL's own capture while a button is held grabs the pointer for the window that has the keyboard, which
  // the press that activates a window has not moved yet; the window that was pressed holds the pointer
  // already (the server's implicit grab), and keeps it (see KeepPointer).
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Finished pixels go straight to the X server; a GL framebuffer would only add threads and copies.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only a real display counts; SDL's off-screen and console drivers would show nothing.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The X events themselves, for what SDL does not report: a window manager taking the keyboard.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // After SDL's start, which puts handlers of its own in place.
  X11Connection::HandleErrors();
  std::unique_ptr<SdlDisplay> display(new SdlDisplay());
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    display->fScreen = SIZE{mode.w, mode.h};
  }
  display->fDrainWindow =
      MainLoop().AllocateHWnd([raw = display.get()](HWND, UINT msg, WPARAM wParam, LPARAM) {
        // A drain asked for before the messages of a key or button event were posted is not run: the drain
        // asked for after them is (Drain).
        if (msg == kDrainMessage && wParam == raw->fDrainTurn) {
          raw->fDrainPosted = false;
          raw->Drain();
        }
        return LRESULT{0};
      });
  SDL_StartTextInput();
  return display;
}

SdlDisplay::~SdlDisplay() {
  if (fFd >= 0) {
    MainLoop().UnwatchFd(fFd);
  }
  if (fDrainWindow) {
    MainLoop().DeallocateHWnd(fDrainWindow);
  }
  if (X11Connection::Lost()) {
    return;  // the connection is gone: SDL would wait on it for ever
  }
  for (auto& [id, cursor] : fCursors) {
    SDL_FreeCursor(cursor);
  }
  for (auto& [hwnd, window] : fWindows) {
    SDL_DestroyWindow(window);
  }
  if (fIcon) {
    SDL_FreeSurface(fIcon);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  X11Connection::StopHandlingErrors();
}

HWND SdlDisplay::WindowOf(SDL_Window* window) const {
  return window ? FromId(SDL_GetWindowID(window)) : nullptr;
}

HWND SdlDisplay::FromId(unsigned id) const {
  auto it = fById.find(id);
  return it == fById.end() ? nullptr : it->second;
}

HWND SdlDisplay::FromXWindow(unsigned long window) const {
  for (const auto& [hwnd, sdlWindow] : fWindows) {
    if (X11Window(sdlWindow) == window) {
      return hwnd;
    }
  }
  return nullptr;
}

void SdlDisplay::WatchConnection(SDL_Window* window) {
  if (fFd >= 0) {
    return;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  fX = std::make_unique<X11Connection>(info.info.x11.display);
  fFd = fX->Descriptor();
  fWindowManager = fX->WindowManagerRunning();
  MainLoop().WatchFd(fFd, kFdRead, [this](int, unsigned) { Drain(); });
  // Any call that waits for a reply (showing a window, a grab, the clipboard) reads the events that came
  // before it into the connection's buffer, and SDL keeps events of its own: poll() sees neither, so the
  // loop asks before it sleeps.
  MainLoop().SetFdQueued(fFd, [x = fX.get()] {
    return !X11Connection::Lost() &&
           (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE || x->EventsQueued());
  });
}

bool SdlDisplay::CanMinimize() const {
  return fWindowManager;
}

bool SdlDisplay::ManagesMaximize() const {
  return fWindowManager;
}

void SdlDisplay::WindowZoomed(HWND hwnd, bool zoomed) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  if (fX) {
    fStateAsked[hwnd] = fX->NextRequestNumber();
  }
  const Uint32 flags = SDL_GetWindowFlags(it->second);
  if (zoomed) {
    SDL_MaximizeWindow(it->second);
  } else {
    SDL_RestoreWindow(it->second);
  }
  // SDL passes the request on only when its own flag says otherwise, and that flag follows the window
  // manager late (as SDL reads the state) or early (SDL sets it as it asks): a shown window's manager is
  // asked all the same, as the window-manager conventions describe.
  const unsigned long window = X11Window(it->second);
  if (fX && window && !(flags & SDL_WINDOW_HIDDEN) && ((flags & SDL_WINDOW_MAXIMIZED) != 0) == zoomed) {
    fX->AskMaximized(window, zoomed);
  }
  ScheduleDrain();
}

int SdlDisplay::ManagerMaximizedWays(SDL_Window* window) const {
  const unsigned long x = X11Window(window);
  return fX && x ? fX->MaximizedWays(x) : 0;
}

void SdlDisplay::FollowManagerState(HWND hwnd) {
  auto it = fWindows.find(hwnd);
  if (!fWindowManager || it == fWindows.end() || !IsWindowVisible(hwnd) || IsIconic(hwnd)) {
    return;
  }
  auto asked = fStateAsked.find(hwnd);
  if (asked != fStateAsked.end() && fXSerial < asked->second) {
    return;
  }
  const int ways = ManagerMaximizedWays(it->second);
  fManagerWays[hwnd] = ways;
  ScheduleDrain();  // the reply may have brought events along
  const bool maximized = ways == 2;
  if (maximized != IsZoomed(hwnd)) {
    InputShowState(hwnd, maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
    if (maximized && IsZoomed(hwnd)) {
      KeepNormalPlace(hwnd);
    }
  }
}

void SdlDisplay::TakePlace(HWND hwnd, const RECT& place) {
  InputWindowRect(hwnd, place);
  auto ways = fManagerWays.find(hwnd);
  RECT r{};
  if ((ways == fManagerWays.end() || ways->second == 0) && GetWindowRect(hwnd, r)) {
    KeepPlainPlace(hwnd, r);
  }
}

void SdlDisplay::KeepPlainPlace(HWND hwnd, const RECT& place) {
  if (IsZoomed(hwnd) || IsIconic(hwnd)) {
    return;
  }
  std::vector<RECT>& places = fPlainPlaces[hwnd];
  if (places.empty() || !(places.back() == place)) {
    places.push_back(place);
  }
  if (places.size() > 2) {
    places.erase(places.begin());
  }
}

void SdlDisplay::KeepNormalPlace(HWND hwnd) {
  // A manager that maximises one way at a time (fluxbox) moves the window to its place maximised one way
  // first and says so in the window's state only after (or all at once at the end): the layer took that
  // place for the window's own, as the last place shown maximised in neither way. A last place that fills
  // the work area from edge to edge one way only is such a step; the place to go back to is the one before.
  auto it = fPlainPlaces.find(hwnd);
  if (it == fPlainPlaces.end() || it->second.empty()) {
    return;
  }
  const std::vector<RECT>& places = it->second;
  RECT normal = places.back();
  const RECT area = WorkArea();
  const bool tall = normal.top <= area.top && normal.bottom >= area.bottom;
  const bool wide = normal.left <= area.left && normal.right >= area.right;
  if (tall != wide && places.size() > 1) {
    normal = places.front();
  }
  InputNormalPlace(hwnd, normal);
}

RECT SdlDisplay::WorkArea() const {
  const RECT screen{0, 0, fScreen.cx, fScreen.cy};
  return fX ? fX->WorkArea().value_or(screen) : screen;
}

void SdlDisplay::TakeFirstPlace(HWND hwnd, unsigned long window, bool inScreen, RECT place) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end() || !fConfigured.insert(hwnd).second) {
    return;
  }
  // SDL reports a move only to a place other than the last one it was told, and before the first it takes
  // the window for being at 0,0: a window whose first place on the screen is 0,0 (shown maximised, where
  // the manager frames it) is never reported moved there, and SDL keeps the place it was created at.
  // A window manager tells the place in the screen's coordinates (a synthetic event); the server's own
  // event gives it in the parent's, which is the manager's frame once the manager has framed the window.
  if (!inScreen && fX && fX->PlaceInScreen(window, place)) {
    ScheduleDrain();  // the replies may have brought events along
  }
  int x = 0, y = 0;
  SDL_GetWindowPosition(it->second, &x, &y);
  auto asked = fPlaceAsked.find(hwnd);
  if (place.left != 0 || place.top != 0 || (x == 0 && y == 0) ||
      (asked != fPlaceAsked.end() && fXSerial < asked->second)) {
    return;  // SDL reports it, or the program's move since supersedes it
  }
  // The state first, as for SDL's reports (below). The layer hands the place back (WindowMoved), which
  // puts SDL's own idea of it right as well: SDL's later reports and requests start from that.
  if (!IsZoomed(hwnd)) {
    FollowManagerState(hwnd);
  }
  TakePlace(hwnd, place);
}

bool SdlDisplay::CanDrawOnScreen() const {
  return fX != nullptr && !fX->CompositingManagerRunning();
}

void SdlDisplay::ScreenFocusRect(const RECT& screenRect) {
  if (!fX || IsRectEmpty(screenRect)) {
    return;
  }
  fX->InvertDottedOutline(screenRect);
  ScheduleDrain();
}

void SdlDisplay::ScheduleDrain() {
  // Talking to the display may have read events into the connection's buffer, where poll() cannot see
  // them: look at them once the current message is done.
  if (!fDrainPosted && fDrainWindow) {
    fDrainPosted = true;
    PostMessage(fDrainWindow, kDrainMessage, fDrainTurn, 0);
  }
}

namespace {

// SDL lets go of every held key when the keyboard leaves its windows, and reports the focus lost right
// after those releases: such a release was not the hand's.
// (The X events SDL passes on as they are, SDL_SYSWMEVENT, stand between the others and are looked past.)
bool FocusLossFollows() {
  SDL_Event events[32];
  int n = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < n; ++i) {
    if (events[i].type != SDL_KEYUP && events[i].type != SDL_SYSWMEVENT) {
      return events[i].type == SDL_WINDOWEVENT && events[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    }
  }
  return false;
}

bool IsModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
      return true;
    default:
      return false;
  }
}

bool ChangesKeyState(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN ||
         e.type == SDL_MOUSEBUTTONUP;
}

}  // namespace

// SDL reports the modifier keys already held when the keyboard comes to one of its windows as presses
// made in the same pass that reads the focus change, queued right behind it (an Alt+F4 that closed the
// window that had the keyboard, the window manager's Alt+Tab). They were pressed elsewhere: they count as
// held, and their release is no Alt tapped here.
bool SdlDisplay::HeldAsTheFocusCame(const SDL_Event& e) {
  if (e.type == SDL_SYSWMEVENT) {
    return false;  // the X events behind SDL's own, looked past as below
  }
  if (e.type == SDL_WINDOWEVENT) {
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      fKeysHeldAtFocus = 0;
      SDL_Event queued[32];
      int n = SDL_PeepEvents(queued, 32, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      for (int i = 0; i < n; ++i) {
        if (queued[i].type == SDL_KEYDOWN && IsModifierKey(queued[i].key.keysym.sym)) {
          ++fKeysHeldAtFocus;
        } else if (queued[i].type != SDL_WINDOWEVENT && queued[i].type != SDL_SYSWMEVENT) {
          break;
        }
      }
    }
    return false;
  }
  if (e.type == SDL_KEYDOWN && fKeysHeldAtFocus > 0 && IsModifierKey(e.key.keysym.sym)) {
    --fKeysHeldAtFocus;
    return true;
  }
  fKeysHeldAtFocus = 0;
  return false;
}

void SdlDisplay::Drain() {
  if (X11Connection::Lost()) {
    return;
  }
  if (fReleased) {
    AfterRelease();
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_KEYUP && FocusLossFollows()) {
      InputKeysReleased();
      continue;
    }
    if (HeldAsTheFocusCame(event)) {
      if (UINT vk = VirtualKey(event.key.keysym.sym)) {
        InputKeyHeld(vk);
      }
      continue;
    }
    Handle(event);
    // A key or button event changes the key state (GetKeyState) that the handlers of the messages it
    // posted read: the next event waits until those messages are handled, so that a Ctrl+Home pressed and
    // released before the program got to it still reaches the control as Ctrl+Home. That holds also when
    // handling the event asked for a drain before its messages were posted (a press that activates a
    // window gives that window the keyboard first): that drain would run ahead of them, and a release
    // read by it would reach the program before the press; it is passed over. A loss of the keyboard read
    // so far is settled once the events are all read, by a later drain.
    if (ChangesKeyState(event)) {
      ++fDrainTurn;
      fDrainPosted = false;
      ScheduleDrain();
      return;
    }
  }

  FlushPointerMove();
  // The keyboard left the program's windows unless it came back to one of them among the events read.
  const HWND lost = std::exchange(fLostFocus, nullptr);
  const bool gained = std::exchange(fGainedFocus, false);
  if (lost && !gained) {
    InputActivate(lost, false);
  }
}

POINT SdlDisplay::ScreenPoint(unsigned windowId, int x, int y) const {
  HWND hwnd = FromId(windowId);
  RECT r{};
  if (hwnd) {
    GetWindowRect(hwnd, r);
  }
  return POINT{r.left + x, r.top + y};
}

// SDL makes its reports of the pointer with its state at the time it reads the X event: a move or a
// release read before the program has handled the press that came first (a drag made while the program
// was busy, or the press that activated the window, before SDL knew of the keyboard) comes out clamped to
// the window, without the window, or not at all. The X server's own report, which SDL passes on just
// before its own, has the place on the screen: SDL's report takes that place, and a move SDL does not
// report reaches the program all the same.
void SdlDisplay::NotePointer(const XReport& x) {
  FlushPointerMove();
  switch (x.kind) {
    case XReport::PointerMove:
      fXPointer = XPointer{XPointer::Move, x.at, x.time};
      break;
    case XReport::PointerButton:
      fXPointer = XPointer{XPointer::Button, x.at, x.time};
      break;
    default:
      break;
  }
}

// A move the X server reported that SDL passed over.
void SdlDisplay::FlushPointerMove() {
  const XPointer pending = std::exchange(fXPointer, XPointer{});
  if (pending.kind == XPointer::Move) {
    InputMouseMove(pending.at, pending.time);
  }
}

// The place of SDL's report of the pointer: the X server's, when SDL made the report of it.
POINT SdlDisplay::PointerAt(XPointer::Kind kind, unsigned windowId, int x, int y) {
  const XPointer pending = std::exchange(fXPointer, XPointer{});
  if (pending.kind == kind) {
    return pending.at;
  }
  if (pending.kind == XPointer::Move) {
    InputMouseMove(pending.at, pending.time);
  }
  return ScreenPoint(windowId, x, y);
}

void SdlDisplay::Handle(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT && e.type != SDL_MOUSEMOTION && e.type != SDL_MOUSEBUTTONDOWN &&
      e.type != SDL_MOUSEBUTTONUP) {
    FlushPointerMove();
  }
  switch (e.type) {
    case SDL_MOUSEMOTION:
      InputMouseMove(PointerAt(XPointer::Move, e.motion.windowID, e.motion.x, e.motion.y),
                     e.motion.timestamp);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const POINT at = PointerAt(XPointer::Button, e.button.windowID, e.button.x, e.button.y);
      if (const int button = ButtonIndex(e.button.button); button >= 0) {
        InputMouseButton(at, button, e.type == SDL_MOUSEBUTTONDOWN, e.button.timestamp);
      }
      // What waits for the last release is done once the program has handled it (the next drain).
      fReleased = e.type == SDL_MOUSEBUTTONUP && !ButtonsHeld();
      break;
    }
    case SDL_MOUSEWHEEL: {
      POINT p;
      GetCursorPos(p);
      InputMouseWheel(p, e.wheel.y * WHEEL_DELTA, e.wheel.timestamp);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (UINT vk = VirtualKey(e.key.keysym.sym)) {
        InputKey(vk, e.type == SDL_KEYDOWN, e.key.timestamp);
      }
      break;
    case SDL_TEXTINPUT:
      InputText(e.text.text, e.text.timestamp);
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        fDrops.push_back(e.drop.file);
        SDL_free(e.drop.file);
      }
      fDropWindow = e.drop.windowID;
      break;
    case SDL_DROPCOMPLETE: {
      POINT p;
      GetCursorPos(p);
      if (HWND hwnd = FromId(e.drop.windowID ? e.drop.windowID : fDropWindow)) {
        InputDropFiles(hwnd, fDrops, p);
      }
      fDrops.clear();
      break;
    }
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e);
      break;
    case SDL_SYSWMEVENT:
      // A window manager that grabs the keyboard (its Alt+Tab) takes it from the program's window, which
      // SDL leaves unreported as the keyboard comes back with the grab's end: an Alt pressed before that
      // is no tap when the manager's release of the keyboard lets it go.
      if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XReport x = ReadXEvent(e.syswm.msg->msg.x11.event);
        fXSerial = x.serial;  // SDL's own events made of this X event come right behind it
        NotePointer(x);
        KeepPointer(x, e.syswm.msg->msg.x11.event);
        if (x.kind == XReport::KeyboardGrabbed) {
          InputKeyboardTaken();
        }
        // The window manager's maximise and restore (its buttons, its menus, a pager) show in the window's
        // _NET_WM_STATE. The layer follows the property as it is now rather than SDL's reports of it: SDL
        // compares each new state with a flag of its own that it sets as soon as the program asks, so a
        // change made before the request reads as the request undone (and its flag as the request done,
        // for which SDL then asks the manager no more).
        if (x.kind == XReport::PropertyChanged && fX && fX->IsWindowState(x.atom)) {
          if (HWND hwnd = FromXWindow(x.window)) {
            FollowManagerState(hwnd);
          }
        }
        if (x.kind == XReport::Configured) {
          if (HWND hwnd = FromXWindow(x.window)) {
            TakeFirstPlace(hwnd, x.window, x.inScreen, x.place);
          }
        }
        if (x.kind == XReport::Unmapped) {
          if (HWND hwnd = FromXWindow(x.window)) {
            RestoreAfterLateUnmap(hwnd, x.serial);
          }
        }
      }
      break;
    default:
      break;
  }
}

void SdlDisplay::HandleWindowEvent(const SDL_Event& e) {
  HWND hwnd = FromId(e.window.windowID);
  if (!hwnd) {
    return;
  }
  auto it = fWindows.find(hwnd);
  switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      InputClose(hwnd);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      fGainedFocus = true;
      if (fKeyboardDue == hwnd) {
        fKeyboardDue = nullptr;  // the window manager gave it
      }
      if (IsOwnedPopup(hwnd)) {
        break;  // a popup never becomes the active window
      }
      fFollowingFocus = true;
      InputActivate(hwnd, true);
      fFollowingFocus = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      fLostFocus = hwnd;
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // The manager sizes a window it maximises before it says so in the window's state: the state goes
      // first, so that the layer keeps the place the window had as its normal one.
      if (!IsZoomed(hwnd)) {
        FollowManagerState(hwnd);
      }
      int x = 0, y = 0, w = 0, h = 0;
      SDL_GetWindowPosition(it->second, &x, &y);
      SDL_GetWindowSize(it->second, &w, &h);
      TakePlace(hwnd, RECT{x, y, x + w, y + h});
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      if (const Bitmap* pixels = GetWindowPixels(hwnd)) {
        Blit(hwnd, it->second, *pixels, nullptr);
      }
      // Shown at last: the keyboard that the window could not take before, if it is still the active one.
      if (fKeyboardDue == hwnd) {
        fKeyboardDue = nullptr;
        if (GetActiveWindow() == hwnd) {
          GiveKeyboard(hwnd);
        }
      }
      break;
    case SDL_WINDOWEVENT_LEAVE:
      InputMouseLeftScreen(e.window.timestamp);
      break;
    // The window manager's minimise and the way back from it (its buttons, its menus, a taskbar): the
    // program's state follows the window's real one. (Its maximise and restore follow the window's
    // _NET_WM_STATE, above.)
    case SDL_WINDOWEVENT_MINIMIZED:
      InputShowState(hwnd, SW_SHOWMINIMIZED);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (IsIconic(hwnd)) {
        InputShowState(hwnd, SW_RESTORE);
      }
      break;
    default:
      break;
  }
}

namespace {

// The program's icon read from a PNG file, as straight (not premultiplied) ARGB pixels; null when the file
// is missing, damaged or larger than a window manager's icon may sensibly be.
SDL_Surface* ReadIcon(const std::string& file) {
  constexpr int kLargest = 256;
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  SDL_Surface* icon = nullptr;
  const int w = cairo_image_surface_get_width(png);
  const int h = cairo_image_surface_get_height(png);
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS && w > 0 && h > 0 && w <= kLargest && h <= kLargest) {
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon && cairo_surface_status(argb) == CAIRO_STATUS_SUCCESS) {
      const unsigned char* from = cairo_image_surface_get_data(argb);
      const int stride = cairo_image_surface_get_stride(argb);
      for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(from + std::ptrdiff_t(y) * stride);
        auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(icon->pixels) +
                                              std::ptrdiff_t(y) * icon->pitch);
        for (int x = 0; x < w; ++x) {
          // cairo keeps colours multiplied by their alpha; the icon property wants them straight.
          const Uint32 p = in[x];
          const Uint32 a = p >> 24;
          auto straight = [a](Uint32 c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
          out[x] = (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) |
                   straight(p & 0xff);
        }
      }
    }
    cairo_surface_destroy(argb);
  }
  cairo_surface_destroy(png);
  return icon;
}

}  // namespace

void SdlDisplay::SetIcon(SDL_Window* window) {
  const std::string& file = ProgramIcon();
  if (file != fIconFile) {
    if (fIcon) {
      SDL_FreeSurface(fIcon);
    }
    fIconFile = file;
    fIcon = file.empty() ? nullptr : ReadIcon(file);
  }
  if (fIcon) {
    SDL_SetWindowIcon(window, fIcon);
  }
}

void SdlDisplay::TieToOwner(HWND hwnd, SDL_Window* window) {
  // The top-level window that owns this one, if the display shows it.
  HWND owner = GetWindow(hwnd, GW_OWNER);
  while (owner && (GetWindowLongPtr(owner, GWL_STYLE) & WS_CHILD)) {
    owner = GetParent(owner);
  }
  auto it = owner ? fWindows.find(owner) : fWindows.end();
  if (it == fWindows.end() || !fX) {
    return;
  }
  // Transient for its owner: the window manager keeps it above the owner, gives it no taskbar button of
  // its own, and raises it with the owner; a box with a caption is a dialog.
  const unsigned long self = X11Window(window);
  const unsigned long parent = X11Window(it->second);
  if (!self || !parent) {
    return;
  }
  fX->MakeTransient(self, parent, !IsOwnedPopup(hwnd));
}

void SdlDisplay::WindowCreated(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, r);
  auto exStyle = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
  auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  if (style & WS_THICKFRAME) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  if (exStyle & WS_EX_TOPMOST) {
    flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  }
  if (exStyle & WS_EX_TOOLWINDOW) {
    flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
  }
  if (IsOwnedPopup(hwnd)) {
    // SDL takes one window kind only: an owned popup is a popup menu.
    flags = (flags & ~SDL_WINDOW_UTILITY) | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
  }
  SDL_Window* window =
      SDL_CreateWindow(GetWindowText(hwnd).c_str(), r.left, r.top, std::max(1L, long(r.right - r.left)),
                       std::max(1L, long(r.bottom - r.top)), flags);
  if (!window) {
    return;
  }
  fWindows[hwnd] = window;
  fById[SDL_GetWindowID(window)] = hwnd;
  WatchConnection(window);
  if (!IsOwnedPopup(hwnd)) {
    SetIcon(window);
  }
  TieToOwner(hwnd, window);
  // With a window manager, dragging the frame is the manager's move or size; without one the layer
  // moves and sizes the window itself from the mouse messages.
  if (fWindowManager) {
    SDL_SetWindowHitTest(window, HitTestCallback, this);
  }
  ScheduleDrain();
}

void SdlDisplay::WindowMoved(HWND hwnd, const RECT& r) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(it->second, &x, &y);
  SDL_GetWindowSize(it->second, &w, &h);
  if (x != r.left || y != r.top || w != r.right - r.left || h != r.bottom - r.top) {
    KeepPlainPlace(hwnd, r);  // the layer's own place for the window, not one it follows
  }
  if (x != r.left || y != r.top) {
    if (fX) {
      fPlaceAsked[hwnd] = fX->NextRequestNumber();
    }
    SDL_SetWindowPosition(it->second, r.left, r.top);
  }
  if (w != r.right - r.left || h != r.bottom - r.top) {
    SDL_SetWindowSize(it->second, std::max(1, int(r.right - r.left)), std::max(1, int(r.bottom - r.top)));
  }
  ScheduleDrain();
}

void SdlDisplay::WindowShown(HWND hwnd, bool visible) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  if (visible) {
    SDL_ShowWindow(it->second);
    // Without a window manager SDL gives the keyboard to every window it shows; an owned popup hands it
    // back to the active window at once.
    HWND active = GetActiveWindow();
    if (IsOwnedPopup(hwnd) && active != hwnd && fWindows.count(active) != 0) {
      GiveKeyboard(active);
    }
  } else {
    if (fKeyboardDue == hwnd) {
      fKeyboardDue = nullptr;
    }
    SDL_HideWindow(it->second);
  }
  ScheduleDrain();
}

void SdlDisplay::WindowRaised(HWND hwnd) {
  // A window the window manager has just focused is already where the manager put it. Raising it again
  // (which SDL does by asking the manager to activate it) would answer every focus change of the manager
  // with one of the program's: with several windows shown at once the two chase each other for good.
  auto it = fWindows.find(hwnd);
  if (it != fWindows.end() && !fFollowingFocus && (SDL_GetWindowFlags(it->second) & SDL_WINDOW_SHOWN)) {
    SDL_RaiseWindow(it->second);
    ScheduleDrain();
  }
}

void SdlDisplay::WindowActivated(HWND hwnd) {
  // The layer activated the window on its own (not following the window manager's focus): it takes the
  // keyboard, as the active window does.
  auto it = fWindows.find(hwnd);
  if (it != fWindows.end() && !fFollowingFocus && (SDL_GetWindowFlags(it->second) & SDL_WINDOW_SHOWN)) {
    GiveKeyboard(hwnd);
    // SDL holds the pointer for the window that has the keyboard as SDL knows it: the program's capture
    // must not begin before SDL has seen the keyboard come.
    if (fX && fKeyboardDue != hwnd && fKeyboardAfterRelease != hwnd) {
      fX->Sync();
      SDL_PumpEvents();
    }
    ScheduleDrain();
  }
}

void SdlDisplay::GiveKeyboard(HWND hwnd) {
  fKeyboardDue = nullptr;
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  // The keyboard coming to a window makes SDL let go of the pointer (KeepPointer): while a button is held
  // (the press that activates a window) it waits for the release.
  if (ButtonsHeld()) {
    fKeyboardAfterRelease = hwnd;
    return;
  }
  fKeyboardAfterRelease = nullptr;
  // A window manager puts a window it is asked to show into a frame of its own and shows the frame a moment
  // later: until then the window is mapped but not shown, and X refuses it the keyboard. It takes the
  // keyboard once the server shows it (its Expose), unless the manager gives it first.
  const unsigned long window = X11Window(it->second);
  if (fX && window && !fX->Viewable(window)) {
    fKeyboardDue = hwnd;
    return;
  }
  SDL_SetWindowInputFocus(it->second);
}

void SdlDisplay::WindowDestroying(HWND hwnd) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  fById.erase(SDL_GetWindowID(it->second));
  if (fKeyboardDue == hwnd) {
    fKeyboardDue = nullptr;
  }
  if (fKeyboardAfterRelease == hwnd) {
    fKeyboardAfterRelease = nullptr;
  }
  fStateAsked.erase(hwnd);
  fPlaceAsked.erase(hwnd);
  fRestoreAsked.erase(hwnd);
  fManagerWays.erase(hwnd);
  fPlainPlaces.erase(hwnd);
  fConfigured.erase(hwnd);
  SDL_DestroyWindow(it->second);
  fWindows.erase(it);
  ScheduleDrain();
}

void SdlDisplay::WindowTextChanged(HWND hwnd, const std::string& text) {
  auto it = fWindows.find(hwnd);
  if (it != fWindows.end()) {
    SDL_SetWindowTitle(it->second, text.c_str());
  }
}

void SdlDisplay::WindowLimits(HWND hwnd, SIZE minTrack, SIZE maxTrack) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  // The layer tells the limits at every change of size. SDL sends new limits together with a move and a
  // size to where it last heard the window was, which puts back an outdated place or size while a window
  // manager is still answering the layer's own move or maximise (the maximised size after a restore): only
  // a change of the limits is passed on.
  const int minWidth = std::max(1, int(minTrack.cx)), minHeight = std::max(1, int(minTrack.cy));
  int width = 0, height = 0;
  SDL_GetWindowMinimumSize(it->second, &width, &height);
  if (width != minWidth || height != minHeight) {
    SDL_SetWindowMinimumSize(it->second, minWidth, minHeight);
  }
  if (maxTrack.cx > 0 && maxTrack.cy > 0) {
    SDL_GetWindowMaximumSize(it->second, &width, &height);
    if (width != maxTrack.cx || height != maxTrack.cy) {
      SDL_SetWindowMaximumSize(it->second, int(maxTrack.cx), int(maxTrack.cy));
    }
  }
}

void SdlDisplay::WindowIconic(HWND hwnd, bool iconic) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  if (iconic) {
    SDL_MinimizeWindow(it->second);
  } else {
    SDL_RestoreWindow(it->second);
    if (fX) {
      fRestoreAsked[hwnd] = fX->NextRequestNumber();
    }
  }
  ScheduleDrain();
}

void SdlDisplay::RestoreAfterLateUnmap(HWND hwnd, unsigned long serial) {
  auto asked = fRestoreAsked.find(hwnd);
  if (asked == fRestoreAsked.end()) {
    return;
  }
  const bool late = serial < asked->second;
  fRestoreAsked.erase(asked);
  auto it = fWindows.find(hwnd);
  if (!late || it == fWindows.end() || !IsWindowVisible(hwnd) || IsIconic(hwnd)) {
    return;
  }
  SDL_RestoreWindow(it->second);
  ScheduleDrain();
}

void SdlDisplay::Blit(HWND hwnd, SDL_Window* window, const Bitmap& pixels, const RECT* dirty) {
  (void)hwnd;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || SDL_LockSurface(surface) != 0) {
    return;
  }
  RECT area{0, 0, std::min(surface->w, pixels.Width()), std::min(surface->h, pixels.Height())};
  if (dirty) {
    area.left = std::max(area.left, dirty->left);
    area.top = std::max(area.top, dirty->top);
    area.right = std::min(area.right, dirty->right);
    area.bottom = std::min(area.bottom, dirty->bottom);
  }
  const SDL_PixelFormat* format = surface->format;
  bool direct = format->format == SDL_PIXELFORMAT_RGB888 || format->format == SDL_PIXELFORMAT_ARGB8888;
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* src = pixels.ScanLine(y);
    auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    if (direct) {
      std::memcpy(dst + area.left, src + area.left,
                  static_cast<std::size_t>(area.right - area.left) * sizeof(Uint32));
      continue;
    }
    for (int x = area.left; x < area.right; ++x) {
      Pixel p = src[x];
      dst[x] =
          SDL_MapRGB(format, static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p));
    }
  }
  SDL_UnlockSurface(surface);
  if (area.right > area.left && area.bottom > area.top) {
    SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
  }
}

void SdlDisplay::Present(HWND hwnd, const Bitmap& pixels, const RECT& dirty) {
  auto it = fWindows.find(hwnd);
  if (it == fWindows.end()) {
    return;
  }
  Blit(hwnd, it->second, pixels, &dirty);
  ScheduleDrain();
}

void SdlDisplay::SetCursorShape(HCURSOR cursor) {
  SDL_SystemCursor kind = CursorKind(cursor);
  SDL_Cursor*& c = fCursors[static_cast<int>(kind)];
  if (!c) {
    c = SDL_CreateSystemCursor(kind);
  }
  if (c) {
    SDL_SetCursor(c);
  }
}

// The program's capture. While a button is held, the window pressed already holds the pointer (the
// server's implicit grab, kept by KeepPointer) and every move and the release come to the program; the
// layer finds the capturing window itself. SDL's capture would grab for the window that has the keyboard
// as SDL knows it instead, which need not be the one pressed, and SDL lets such a grab go as soon as the
// keyboard or the pointer comes to one of its windows. So SDL's capture is asked for only while no button
// is held: at once, or after the release of the last one (AfterRelease).
void SdlDisplay::SetPointerCapture(bool captured) {
  fCaptureWanted = captured;
  if (!captured) {
    // SDL would let go of the display's own grab as well (AfterRelease lets go of that).
    if (!fPointerHeld) {
      SDL_CaptureMouse(SDL_FALSE);
    }
  } else if (!ButtonsHeld()) {
    SDL_CaptureMouse(SDL_TRUE);
  }
}

bool SdlDisplay::ButtonsHeld() {
  return (SDL_GetMouseState(nullptr, nullptr) & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK |
                                                 SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK)) != 0;
}

// SDL lets go of every grab of the pointer when the pointer comes into one of its windows (also as a grab
// begins or ends: a window manager's click-to-focus ends one right before the press reaches the program)
// or the keyboard comes to one, and that ends the server's implicit grab of a press too. A drag that left
// its window and came back, or the press that activated a window, would then lose its release to whatever
// lies under the pointer. While a button is held the pointer is taken back at once (HoldPointer).
void SdlDisplay::KeepPointer(const XReport& x, const _XEvent& event) {
  if (!fX) {
    return;
  }
  switch (x.kind) {
    case XReport::PointerButton:
      if (x.pressed) {
        if (FromXWindow(x.window)) {
          fPressedWindow = x.window;
        }
      } else if (fPointerHeld && x.window == fX->ScreenRoot() && FromXWindow(fPressedWindow) &&
                 ButtonsHeld()) {
        // Released away from the program's windows while the root window held the pointer: SDL reads only
        // its own windows' events, so the release is given again as made in the window pressed.
        fX->ReplayButtonIn(fPressedWindow, event);
        ScheduleDrain();
      }
      break;
    case XReport::PointerEntered:
    case XReport::KeyboardCame:
      if (ButtonsHeld() && FromXWindow(x.window)) {
        HoldPointer(x.window);
      }
      break;
    default:
      break;
  }
}

// Grabs the pointer for the window it is in, of the given one and the one pressed: the grab then makes
// no crossing that SDL would answer by letting go again. Away from both, the root window holds it, with
// the events over the program's windows going to them; the program hears where the pointer is now, as a
// move made while nothing held it was lost.
void SdlDisplay::HoldPointer(unsigned long window) {
  POINT at{};
  for (const unsigned long candidate : {window, fPressedWindow}) {
    if (candidate && FromXWindow(candidate) && fX->PointerInside(candidate, at)) {
      fPointerHeld = fX->GrabPointer(candidate, false) || fPointerHeld;
      return;
    }
    if (fPressedWindow == window) {
      break;  // asked already
    }
  }
  if (fX->GrabPointer(fX->ScreenRoot(), true)) {
    fPointerHeld = true;
    InputMouseMove(at, SDL_GetTicks());
  }
}

// Once the program has handled the release of the last button: the pointer held since is let go (or
// held on by SDL for the program's capture), and the keyboard that an activation during the press was
// to give moves now.
void SdlDisplay::AfterRelease() {
  fReleased = false;
  if (ButtonsHeld()) {
    return;
  }
  if (HWND hwnd = std::exchange(fKeyboardAfterRelease, nullptr); hwnd && fWindows.count(hwnd) != 0) {
    GiveKeyboard(hwnd);
  }
  const bool captured = fCaptureWanted && SDL_CaptureMouse(SDL_TRUE) == 0;  // in place of the display's grab
  if (std::exchange(fPointerHeld, false) && fX && !captured) {
    fX->UngrabPointer();
  }
}

void SdlDisplay::Beep() {
  if (fX) {
    fX->Bell();
  }
}

bool SdlDisplay::SetClipboardText(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> SdlDisplay::GetClipboardText() {
  if (!SDL_HasClipboardText()) {
    return std::nullopt;
  }
  char* text = SDL_GetClipboardText();
  if (!text) {
    return std::nullopt;
  }
  std::string out = text;
  SDL_free(text);
  return out;
}

// X's PRIMARY selection. SDL owns it for the program and answers other programs' requests from its event
// handling; reading it when another program owns it waits for that program's answer (bounded by SDL).
bool SdlDisplay::SetPrimarySelectionText(const std::string& text) {
  const bool set = SDL_SetPrimarySelectionText(text.c_str()) == 0;
  ScheduleDrain();
  return set;
}

std::optional<std::string> SdlDisplay::GetPrimarySelectionText() {
  char* text = SDL_GetPrimarySelectionText();
  ScheduleDrain();  // events read while waiting for the owner's answer
  if (!text) {
    return std::nullopt;
  }
  std::string out = text;
  SDL_free(text);
  if (out.empty()) {
    return std::nullopt;
  }
  return out;
}

}  // namespace plat
