// The SDL backend on an X server of the test's own (Xvfb, bare or under a window manager): input that
// reaches the program by the display's own paths, window states that follow the window manager, the
// properties a window manager reads, the keyboard, X errors and the loss of the display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/EventLoop.h"
#include "platform/display/Displays.h"
#include "platform/window/Window.h"
#include "tests/display/XSession.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using testsupport::XSession;

// Bounds for a loaded machine; every wait ends as soon as what it waits for is seen.
constexpr std::int64_t kWaitMs = 10000;

bool PumpUntil(const std::function<bool()>& condition, std::int64_t ms = kWaitMs) {
  auto& loop = plat::MainLoop();
  return loop.PumpUntil(condition, loop.Deadline(ms)) == plat::PumpResult::Condition;
}

void RegisterFrameClass() {
  plat::WNDCLASS cls;
  if (plat::GetClassInfo("SdlFrame", cls)) {
    return;
  }
  cls.lpszClassName = "SdlFrame";
  cls.hbrBackground = static_cast<TColor>(0x80000000 | COLOR_BTNFACE);
  plat::RegisterClass(cls);
}

// The SDL window that shows a top-level window of the layer.
SDL_Window* SdlWindowOf(HWND hwnd) {
  const std::string title = plat::GetWindowText(hwnd);
  for (Uint32 id = 1; id < 256; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window && title == SDL_GetWindowTitle(window)) {
      return window;
    }
  }
  return nullptr;
}

struct XWindowOf {
  ::Display* display = nullptr;
  ::Window window = 0;
};

XWindowOf X11Of(HWND hwnd) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = SdlWindowOf(hwnd);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return {};
  }
  return XWindowOf{info.info.x11.display, info.info.x11.window};
}

// What a taskbar or a pager asks of the window manager, from a connection of its own.
class Pager {
 public:
  Pager() : fDisplay(XOpenDisplay(nullptr)) {}
  ~Pager() {
    if (fDisplay) {
      XCloseDisplay(fDisplay);
    }
  }
  Pager(const Pager&) = delete;
  Pager& operator=(const Pager&) = delete;

  // A client message to the root window about `window`, as the window-manager conventions describe.
  void Ask(::Window window, const char* type, long a0, long a1 = 0, long a2 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(fDisplay, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    e.xclient.data.l[2] = a2;
    e.xclient.data.l[3] = 2;  // from a pager
    XSendEvent(fDisplay, DefaultRootWindow(fDisplay), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(fDisplay, False);
  }
  void Minimize(::Window window) { Ask(window, "WM_CHANGE_STATE", IconicState); }
  void GiveKeyboard(::Window window) {
    XSetInputFocus(fDisplay, window, RevertToParent, CurrentTime);
    XSync(fDisplay, False);
  }
  bool Viewable(::Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(fDisplay, window, &attributes) && attributes.map_state == IsViewable;
  }
  // Where the X server shows the window, on the screen.
  RECT Shown(::Window window) {
    XWindowAttributes attributes{};
    ::Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(fDisplay, window, &attributes) ||
        !XTranslateCoordinates(fDisplay, window, attributes.root, 0, 0, &x, &y, &child)) {
      return RECT{};
    }
    return RECT{x, y, x + attributes.width, y + attributes.height};
  }
  // Whether the window manager has said that the window is maximised (both ways).
  bool Maximized(::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool vertical = false, horizontal = false;
    if (XGetWindowProperty(fDisplay, window, XInternAtom(fDisplay, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
      const Atom vert = XInternAtom(fDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False);
      const Atom horz = XInternAtom(fDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
      for (unsigned long i = 0; i < count; ++i) {
        const Atom state = reinterpret_cast<const Atom*>(data)[i];
        vertical = vertical || state == vert;
        horizontal = horizontal || state == horz;
      }
      XFree(data);
    }
    return vertical && horizontal;
  }
  // The part of the screen that the window manager leaves to windows (all of it without a manager).
  RECT WorkArea() {
    RECT area{0, 0, DisplayWidth(fDisplay, DefaultScreen(fDisplay)),
              DisplayHeight(fDisplay, DefaultScreen(fDisplay))};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fDisplay, DefaultRootWindow(fDisplay),
                           XInternAtom(fDisplay, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 4) {
      const auto* values = reinterpret_cast<const long*>(data);
      auto value = [&](int i) { return static_cast<LONG>(values[i]); };
      area = RECT{value(0), value(1), value(0) + value(2), value(1) + value(3)};
    }
    if (data) {
      XFree(data);
    }
    return area;
  }
  // Moves the pointer to a point of the screen, as the hand does.
  void PointAt(POINT screen) {
    XWarpPointer(fDisplay, 0, DefaultRootWindow(fDisplay), 0, 0, 0, 0, static_cast<int>(screen.x),
                 static_cast<int>(screen.y));
    XSync(fDisplay, False);
  }
  void Activate(::Window window) { Ask(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime); }
  // The window that has the keyboard.
  ::Window Focus() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(fDisplay, &focus, &revert);
    return focus;
  }
  void Maximize(::Window window, bool on) {
    Ask(window, "_NET_WM_STATE", on ? 1 : 0,
        static_cast<long>(XInternAtom(fDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
        static_cast<long>(XInternAtom(fDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
  }

 private:
  ::Display* fDisplay;
};

// "maximised at 0,0 1024x768", for the messages of failed waits.
std::string Describe(const char* who, bool maximised, const RECT& r) {
  return std::string(who) + (maximised ? " maximised at " : " normal at ") + std::to_string(r.left) + "," +
         std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// A top-level window as the layer has it and as the X server shows it (`maximized`: the manager's state, or
// the layer's without a manager), described in `seen` for the messages of failed waits.
struct BothSides {
  RECT layer;
  RECT shown;
  bool zoomed;
  bool maximized;
};

BothSides Look(HWND h, Pager& pager, ::Window x, bool managed, std::string& seen) {
  BothSides sides{};
  plat::GetWindowRect(h, sides.layer);
  sides.shown = pager.Shown(x);
  sides.zoomed = plat::IsZoomed(h);
  sides.maximized = managed ? pager.Maximized(x) : sides.zoomed;
  seen =
      Describe("the layer:", sides.zoomed, sides.layer) + "; X:" + Describe("", sides.maximized, sides.shown);
  return sides;
}

// A session with the SDL backend installed on it, and a shown top-level window.
class SdlDisplayTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fSession = std::make_unique<XSession>(GetParam());
    ASSERT_TRUE(fSession->Ok()) << fSession->Error();
    plat::Display& display = plat::InitDisplay();
    ASSERT_STREQ(display.Name(), "sdl");
    RegisterFrameClass();
  }

  void TearDown() override {
    for (HWND h : plat::GetTopLevelWindows()) {
      plat::DestroyWindow(h);
    }
    plat::ShutdownDisplay();
    fSession.reset();
  }

  HWND ShownFrame(const std::string& title, DWORD style = WS_OVERLAPPEDWINDOW) {
    HWND h = plat::CreateWindowEx(0, "SdlFrame", title, style, 100, 100, 320, 240, nullptr);
    plat::ShowWindow(h, SW_SHOW);
    plat::UpdateWindow(h);
    plat::MainLoop().ProcessMessages();
    return h;
  }

  std::unique_ptr<XSession> fSession;
};

// Input that the display library has already taken off the connection (into its own queue or into the
// connection's buffer, as any call that waits for a reply does) leaves nothing for poll() to see: the loop
// must handle it rather than sleep.
TEST_P(SdlDisplayTest, InputAlreadyReadFromTheConnectionIsHandledWithoutWaitingForMore) {
  struct Case {
    const char* name;
    bool intoSdlQueue;  // SDL read the events into its queue; else they wait in the connection's buffer
  };
  const Case kCases[] = {{"in SDL's queue", true}, {"in the connection's buffer", false}};
  HWND h = ShownFrame("Queued input");
  XWindowOf x = X11Of(h);
  ASSERT_NE(x.display, nullptr);
  int moves = 0;
  plat::AddWindowProc(h, [&moves](HWND hwnd, plat::Message& m, plat::ProcId self) {
    if (m.msg == WM_MOUSEMOVE) {
      ++moves;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  int spot = 20;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // What showing the window brought is dropped: the loop is idle, nothing is on the way.
    XSync(x.display, False);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const int before = moves;
    spot += 20;
    XWarpPointer(x.display, None, x.window, 0, 0, 0, 0, spot, spot);
    XSync(x.display, False);  // the motion is read with the reply, into the connection's buffer
    if (c.intoSdlQueue) {
      SDL_PumpEvents();
    }
    EXPECT_TRUE(PumpUntil([&] { return moves > before; }))
        << "the move waited in a queue while the loop slept";
  }
}

// The window manager's minimise, restore and maximise reach the program, so that a window brought back
// from its icon takes clicks again and the state saved at exit is the real one; the program's own
// minimise and restore reach the window manager.
TEST_P(SdlDisplayTest, WindowStateFollowsTheWindowManagerBothWays) {
  if (!*GetParam()) {
    GTEST_SKIP() << "needs a window manager";
  }
  HWND h = ShownFrame("States");
  XWindowOf x = X11Of(h);
  ASSERT_NE(x.display, nullptr);
  Pager pager;
  // A window the layer takes for minimised is skipped by the mouse.
  auto takesClicks = [&] {
    RECT r;
    plat::GetWindowRect(h, r);
    return plat::WindowFromPoint(POINT{r.left + 60, r.top + 80}) == h;
  };

  pager.Minimize(x.window);
  EXPECT_TRUE(PumpUntil([&] { return plat::IsIconic(h); })) << "the manager's minimise";
  pager.Activate(x.window);
  EXPECT_TRUE(PumpUntil([&] { return !plat::IsIconic(h); })) << "the manager's restore";
  EXPECT_TRUE(takesClicks());

  pager.Maximize(x.window, true);
  EXPECT_TRUE(PumpUntil([&] { return plat::IsZoomed(h); })) << "the manager's maximise";
  pager.Maximize(x.window, false);
  EXPECT_TRUE(PumpUntil([&] { return !plat::IsZoomed(h); })) << "the manager's restore from maximised";

  plat::ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return (SDL_GetWindowFlags(SdlWindowOf(h)) & SDL_WINDOW_MINIMIZED) != 0; }))
      << "the program's minimise";
  plat::ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return (SDL_GetWindowFlags(SdlWindowOf(h)) & SDL_WINDOW_MINIMIZED) == 0; }))
      << "the program's restore";
  EXPECT_FALSE(plat::IsIconic(h));
  EXPECT_TRUE(takesClicks());
}

// Without a window manager nothing could show an icon or bring the window back: minimising leaves the
// window as it is, taking clicks.
TEST_P(SdlDisplayTest, MinimiseWithoutAWindowManagerLeavesTheWindowUsable) {
  if (*GetParam()) {
    GTEST_SKIP() << "for a bare server";
  }
  HWND h = ShownFrame("Bare");
  plat::ShowWindow(h, SW_MINIMIZE);
  EXPECT_FALSE(plat::IsIconic(h));
  RECT r;
  plat::GetWindowRect(h, r);
  EXPECT_EQ(plat::WindowFromPoint(POINT{r.left + 60, r.top + 80}), h);
}

// Every box is transient for the window that owns it, of the dialog type, so that a window manager keeps
// it above its owner (a click on the disabled owner does not bury it) and gives it no taskbar button.
TEST_P(SdlDisplayTest, BoxesAreTransientDialogsOfTheirOwner) {
  HWND owner = ShownFrame("Owner");
  HWND box = plat::CreateWindowEx(WS_EX_DLGMODALFRAME, "SdlFrame", "Box", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                  150, 150, 200, 100, owner);
  plat::ShowWindow(box, SW_SHOW);
  XWindowOf x = X11Of(box);
  ASSERT_NE(x.display, nullptr);
  ::Window transientFor = 0;
  ASSERT_TRUE(XGetTransientForHint(x.display, x.window, &transientFor));
  EXPECT_EQ(transientFor, X11Of(owner).window);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_WINDOW_TYPE", False), 0,
                               1, False, XA_ATOM, &type, &format, &items, &after, &data),
            Success);
  ASSERT_EQ(items, 1u);
  EXPECT_EQ(*reinterpret_cast<Atom*>(data), XInternAtom(x.display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
  XFree(data);
}

// Several windows shown at once: the program and the window manager settle on one active window. Following
// the manager's focus must not raise the window anew (SDL raises by asking the manager to activate it),
// or each focus change of the manager is answered with another and the windows take turns for good.
TEST_P(SdlDisplayTest, WindowsShownAtOnceSettleOnOneActiveWindow) {
  std::vector<HWND> frames;
  for (int i = 0; i < 10; ++i) {
    HWND h = plat::CreateWindowEx(0, "SdlFrame", "Window " + std::to_string(i), WS_OVERLAPPEDWINDOW,
                                  20 + 60 * i, 20 + 40 * i, 240, 160, nullptr);
    plat::ShowWindow(h, SW_SHOW);
    frames.push_back(h);
  }
  // Settled: no change of the active window for half a second, within ten seconds.
  auto& loop = plat::MainLoop();
  const auto end = loop.Deadline(kWaitMs);
  bool settled = false;
  while (!settled && std::chrono::steady_clock::now() < end) {
    HWND active = plat::GetActiveWindow();
    settled = loop.PumpUntil([&] { return plat::GetActiveWindow() != active; }, loop.Deadline(500)) !=
              plat::PumpResult::Condition;
  }
  EXPECT_TRUE(settled) << "the active window keeps changing";
}

// Every top-level window carries the program's icon, which window managers show in their task lists and
// Alt+Tab; a damaged or missing picture file leaves the manager's own and breaks nothing.
TEST_P(SdlDisplayTest, TopLevelWindowsCarryTheProgramIcon) {
  testsupport::TempDir dir;
  const std::string png = testsupport::ReadFile(TEST_ICON_PNG);
  ASSERT_GT(png.size(), 200u);
  struct Case {
    const char* name;
    std::string file;
    unsigned long side;  // 0: no icon
  } cases[] = {
      {"the program's picture", dir.Write("icon.png", png), 48},
      {"a cut picture", dir.Write("cut.png", png.substr(0, 120)), 0},
      {"no PNG at all", dir.Write("text.png", "not a picture\n"), 0},
      {"a missing file", dir.File("missing.png"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::SetProgramIcon(c.file);
    HWND frame = ShownFrame(c.name);
    XWindowOf x = X11Of(frame);
    ASSERT_NE(x.display, nullptr);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_ICON", False), 0,
                                 1 << 16, False, XA_CARDINAL, &type, &format, &items, &after, &data),
              Success);
    if (c.side == 0) {
      // A window manager may put its own default picture there (openbox does); a bare server shows none.
      if (std::string(GetParam()).empty()) {
        EXPECT_EQ(items, 0u);
      }
    } else {
      ASSERT_EQ(items, 2 + c.side * c.side);
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      EXPECT_EQ(values[0], c.side);
      EXPECT_EQ(values[1], c.side);
      // An opaque pixel and a see-through corner (each value holds 32 bits, whatever the size of long).
      auto alpha = [](unsigned long p) { return (p & 0xffffffffUL) >> 24; };
      EXPECT_TRUE(std::any_of(values + 2, values + items, [&](unsigned long p) { return alpha(p) == 0xff; }));
      EXPECT_EQ(alpha(values[2]), 0u);
    }
    if (data) {
      XFree(data);
    }
    plat::DestroyWindow(frame);
  }
  plat::SetProgramIcon("");
}

// An Alt pressed and let go here selects the menu bar; one the keyboard carried in or out does not. SDL
// lets go of held keys when the keyboard leaves the program, just before it reports the focus lost;
// reports the modifiers still held when the keyboard comes back (after an Alt+F4 closed the window that
// had it) as presses queued right behind the focus gained; and says nothing of a window manager's grab
// (its Alt+Tab), after which it lets go of the Alt as the keyboard comes back.
TEST_P(SdlDisplayTest, OnlyAnAltTappedHereSelectsTheMenuBar) {
  HWND h = ShownFrame("Alt");
  SDL_Window* window = SdlWindowOf(h);
  ASSERT_NE(window, nullptr);
  int menuKeys = 0;
  plat::AddWindowProc(h, [&menuKeys](HWND hwnd, plat::Message& m, plat::ProcId self) {
    if (m.msg == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_KEYMENU) {
      ++menuKeys;  // counted, not entered
      return;
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  auto push = [&](Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  // SDL passes each X event on as well (the display asks for them), ahead of what SDL makes of it.
  SDL_SysWMmsg keymap{};
  SDL_VERSION(&keymap.version);
  keymap.subsystem = SDL_SYSWM_X11;
  keymap.msg.x11.event.type = KeymapNotify;
  auto pushFocus = [&](SDL_WindowEventID event) {
    SDL_Event x{};
    x.type = SDL_SYSWMEVENT;
    x.syswm.msg = &keymap;
    SDL_PushEvent(&x);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = static_cast<Uint8>(event);
    SDL_PushEvent(&e);
    SDL_PushEvent(&x);
  };
  auto handled = [] { return !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); };
  // Another program grabs the keyboard and lets it go again (a window manager's Alt+Tab), and the grab's
  // news reaches the display. The keyboard is the window's first (a window manager may give it late).
  auto grabElsewhere = [&] {
    Pager pager;
    ASSERT_TRUE(PumpUntil([&] { return pager.Focus() == X11Of(h).window; }));
    bool seen = false;
    SDL_EventFilter watch = [](void* data, SDL_Event* e) {
      if (e->type == SDL_SYSWMEVENT && e->syswm.msg && e->syswm.msg->msg.x11.event.type == FocusOut &&
          e->syswm.msg->msg.x11.event.xfocus.mode == NotifyGrab) {
        *static_cast<bool*>(data) = true;
      }
      return 1;
    };
    SDL_AddEventWatch(watch, &seen);
    ::Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(
        XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(other, False);
    XUngrabKeyboard(other, CurrentTime);
    XCloseDisplay(other);
    EXPECT_TRUE(PumpUntil([&] { return seen && handled(); }));
    SDL_DelEventWatch(watch, &seen);
  };
  struct Case {
    const char* name;
    bool focusComes;
    bool grabbed;
    bool focusLeaves;
    int menuKeys;
  };
  for (const Case& c : {Case{"tapped by the hand", false, false, false, 1},
                        Case{"let go as the keyboard left", false, false, true, 0},
                        Case{"held as the keyboard came", true, false, false, 0},
                        Case{"grabbed by another program meanwhile", false, true, false, 0}}) {
    SCOPED_TRACE(c.name);
    plat::SetActiveWindow(h);
    menuKeys = 0;
    if (c.focusComes) {
      pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    push(SDL_KEYDOWN, SDLK_LALT);
    ASSERT_TRUE(PumpUntil(handled));
    if (c.grabbed) {
      grabElsewhere();
    }
    push(SDL_KEYUP, SDLK_LALT);
    if (c.focusLeaves) {
      pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    ASSERT_TRUE(PumpUntil(handled));
    plat::MainLoop().ProcessMessages();
    EXPECT_EQ(menuKeys, c.menuKeys);
  }
}

// The program's maximise goes through the window manager, which keeps the frame on the screen and out of
// its panels; a restore puts the window back where it was at once.
TEST_P(SdlDisplayTest, TheProgramsMaximiseStaysOnTheScreenAndRestoresAtOnce) {
  if (!*GetParam()) {
    GTEST_SKIP() << "needs a window manager";
  }
  HWND h = ShownFrame("Maximised");
  RECT normal;
  plat::GetWindowRect(h, normal);
  const SIZE screen = plat::CurrentDisplay()->ScreenSize();
  auto onScreen = [&] {
    RECT r;
    plat::GetWindowRect(h, r);
    return r.left >= 0 && r.top >= 0 && r.right <= screen.cx && r.bottom <= screen.cy;
  };
  auto large = [&] {
    RECT r;
    plat::GetWindowRect(h, r);
    return r.right - r.left > 800 && r.bottom - r.top > 600;
  };
  plat::ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(plat::IsZoomed(h));
  EXPECT_TRUE(
      PumpUntil([&] { return large() && (SDL_GetWindowFlags(SdlWindowOf(h)) & SDL_WINDOW_MAXIMIZED); }));
  EXPECT_TRUE(onScreen());
  EXPECT_TRUE(plat::IsZoomed(h));
  plat::ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(plat::IsZoomed(h));
  EXPECT_TRUE(PumpUntil([&] {
    RECT r;
    plat::GetWindowRect(h, r);
    return r == normal && !(SDL_GetWindowFlags(SdlWindowOf(h)) & SDL_WINDOW_MAXIMIZED);
  }));
  EXPECT_FALSE(plat::IsZoomed(h));
}

// The program and the window manager maximise and restore the window in turns, each step as soon as the
// one before shows: after every step the layer and the X server agree, on the whole screen or on the
// window's normal place. (Under load, SDL's reports of the manager's state and of the window's size can
// come after the program's next request; the layer once took them as new, or sent such an outdated size
// back to the manager.)
TEST_P(SdlDisplayTest, MaximiseAndRestoreInTurnsWithTheManagerEndAsAsked) {
  if (!*GetParam()) {
    GTEST_SKIP() << "needs a window manager";
  }
  HWND h = ShownFrame("Maximised in turns");
  RECT normal;
  plat::GetWindowRect(h, normal);
  Pager pager;
  const ::Window x = X11Of(h).window;
  ASSERT_NE(x, 0u);
  std::string seen;
  auto state = [&](bool on) {
    return [&, on] {
      const auto [r, shown, zoomed, maximized] = Look(h, pager, x, true, seen);
      const bool large = shown.right - shown.left > 800 && shown.bottom - shown.top > 600;
      return zoomed == on && maximized == on && r == shown && (on ? large : r == normal);
    };
  };
  struct Step {
    const char* name;
    bool maximise;
    bool byProgram;
  };
  const Step kSteps[] = {{"the program's maximise", true, true},  {"the program's restore", false, true},
                         {"the manager's maximise", true, false}, {"the manager's restore", false, false},
                         {"the manager's maximise", true, false}, {"the program's restore", false, true},
                         {"the program's maximise", true, true},  {"the manager's restore", false, false}};
  for (int round = 0; round < 4; ++round) {
    for (const Step& step : kSteps) {
      SCOPED_TRACE(std::string(step.name) + " in round " + std::to_string(round));
      if (step.byProgram) {
        plat::ShowWindow(h, step.maximise ? SW_MAXIMIZE : SW_RESTORE);
      } else {
        pager.Maximize(x, step.maximise);
      }
      ASSERT_TRUE(PumpUntil(state(step.maximise))) << seen;
    }
  }
}

// A window shown straight into the maximised state, never shown before (a program that starts as it was
// left): the layer has it where the X server shows it, over the work area, so that what the layer places or
// finds by screen position (drop-down menus, the pointer, the place a restore leaves) is where it is seen;
// a restore brings the normal place back on both sides. (Under a window manager SDL never reported the
// move that the maximise made, and the layer kept the window at its normal place.)
TEST_P(SdlDisplayTest, AWindowShownMaximisedAtOnceIsWhereTheServerShowsIt) {
  const bool managed = *GetParam();
  HWND h = plat::CreateWindowEx(0, "SdlFrame", "Shown maximised", WS_OVERLAPPEDWINDOW, 100, 100, 320, 240,
                                nullptr);
  RECT normal;
  plat::GetWindowRect(h, normal);
  plat::ShowWindow(h, SW_SHOWMAXIMIZED);
  plat::UpdateWindow(h);
  const ::Window x = X11Of(h).window;
  ASSERT_NE(x, 0u);
  Pager pager;
  const RECT work = pager.WorkArea();
  std::string seen;
  auto state = [&](bool on) {
    return [&, on] {
      const auto [r, shown, zoomed, maximized] = Look(h, pager, x, managed, seen);
      const bool covers = shown.left <= work.left && shown.top <= work.top && shown.right >= work.right &&
                          shown.bottom >= work.bottom;
      return zoomed == on && maximized == on && r == shown && (on ? covers : r == normal);
    };
  };
  ASSERT_TRUE(PumpUntil(state(true))) << seen;

  // The pointer at a point of the screen is at that point for the layer, and over the client point that
  // the layer maps it to.
  POINT client{-1, -1};
  plat::AddWindowProc(h, [&](HWND hwnd, plat::Message& m, plat::ProcId self) {
    if (m.msg == WM_MOUSEMOVE) {
      client = POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
                     static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  auto pair = [](POINT p) { return std::make_pair(p.x, p.y); };
  const POINT spot{work.left + 300, work.top + 200};
  pager.PointAt(spot);
  POINT cursor{};
  EXPECT_TRUE(PumpUntil([&] { return plat::GetCursorPos(cursor) && pair(cursor) == pair(spot); }))
      << "the pointer is at " << cursor.x << "," << cursor.y << " for the layer; " << seen;
  plat::MainLoop().ProcessMessages();  // the move's message
  POINT expected = spot;
  plat::ScreenToClient(h, expected);
  EXPECT_EQ(pair(client), pair(expected));
  EXPECT_EQ(plat::WindowFromPoint(spot), h);

  plat::ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(PumpUntil(state(false))) << seen;
}

// What a hand does with the mouse, given to xdotool and run to its end while the program handles no event:
// it all reaches the program at once, as input does that comes while the program is busy. False when
// xdotool could not run.
bool Hand(const std::vector<std::string>& words) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), words.begin(), words.end());
  const pid_t pid = testsupport::SpawnProgram(argv, nullptr);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The press that makes a window active is a press like any other: handled before the release that
// follows it (the button reads as held while it is handled), and a window that takes the mouse at the
// press holds it to the release, wherever the pointer goes meanwhile (a drag out of the window, also one
// that comes back into it and leaves again).
TEST_P(SdlDisplayTest, ThePressThatActivatesAWindowIsAPressLikeAnyOther) {
  HWND other = ShownFrame("Active before");
  HWND h = plat::CreateWindowEx(0, "SdlFrame", "Pressed", WS_OVERLAPPEDWINDOW, 500, 100, 320, 240, nullptr);
  plat::ShowWindow(h, SW_SHOW);
  plat::UpdateWindow(h);
  struct Seen {
    UINT msg;
    bool held;  // the left button reads as held
    POINT at;   // on the screen
  };
  std::vector<Seen> seen;
  plat::AddWindowProc(h, [&seen](HWND hwnd, plat::Message& m, plat::ProcId self) {
    if (m.msg == WM_LBUTTONDOWN || m.msg == WM_LBUTTONUP || (m.msg == WM_MOUSEMOVE && !seen.empty())) {
      POINT at{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
      plat::ClientToScreen(hwnd, at);
      seen.push_back({m.msg, plat::GetKeyState(VK_LBUTTON) < 0, at});
    }
    if (m.msg == WM_LBUTTONDOWN) {
      plat::SetCapture(hwnd);
    } else if (m.msg == WM_LBUTTONUP) {
      plat::ReleaseCapture();
    }
    plat::CallPreviousProc(hwnd, self, m);
  });
  auto released = [&seen] { return !seen.empty() && seen.back().msg == WM_LBUTTONUP; };
  Pager pager;
  const ::Window pressed = X11Of(h).window;
  enum Path {
    kAtOnce,             // out of the window, all before the program handles any of it
    kOutAndBack,         // step by step: out, back into the window, out again
    kKeyboardWhileAway,  // step by step: out, then the keyboard comes to the window
  };
  struct Case {
    const char* name;
    bool activeBefore;
    Path path;
  };
  for (const Case& c :
       {Case{"inactive", false, kAtOnce}, Case{"active", true, kAtOnce},
        Case{"inactive, out and back", false, kOutAndBack}, Case{"active, out and back", true, kOutAndBack},
        Case{"inactive, the keyboard comes while away", false, kKeyboardWhileAway}}) {
    SCOPED_TRACE(c.name);
    HWND first = c.activeBefore ? h : other;
    plat::SetActiveWindow(first);
    SDL_Window* firstWindow = SdlWindowOf(first);
    ASSERT_TRUE(
        PumpUntil([&] { return plat::GetActiveWindow() == first && SDL_GetKeyboardFocus() == firstWindow; }));
    // The hand presses where the X server shows the window (a window manager places it in its own time).
    ASSERT_TRUE(PumpUntil([&] {
      RECT r{};
      plat::GetWindowRect(h, r);
      return pager.Viewable(pressed) && pager.Shown(pressed) == r;
    }));
    seen.clear();
    RECT client{};
    plat::GetClientRect(h, client);
    POINT press{client.right / 2, client.bottom / 2};
    plat::ClientToScreen(h, press);
    RECT frame{};
    plat::GetWindowRect(h, frame);
    const POINT out{frame.right + 40, frame.bottom + 60};
    auto moveTo = [](POINT p) {
      return std::vector<std::string>{"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)};
    };
    const auto at = [&seen](UINT msg, POINT p) {
      return [&seen, msg, p] {
        return !seen.empty() && seen.back().msg == msg && seen.back().at.x == p.x && seen.back().at.y == p.y;
      };
    };
    std::vector<std::string> hand = moveTo(press);
    hand.insert(hand.end(), {"mousedown", "1"});
    if (c.path != kAtOnce) {
      // Step by step, each handled before the next: the program lives through each crossing.
      ASSERT_TRUE(Hand(hand));
      ASSERT_TRUE(PumpUntil(at(WM_LBUTTONDOWN, press)));
      const std::vector<POINT> moves = c.path == kOutAndBack
                                           ? std::vector<POINT>{out, POINT{press.x + 10, press.y + 10}, out}
                                           : std::vector<POINT>{out};
      for (const POINT p : moves) {
        ASSERT_TRUE(Hand(moveTo(p)));
        ASSERT_TRUE(PumpUntil(at(WM_MOUSEMOVE, p))) << "the move to " << p.x << "," << p.y;
      }
      if (c.path == kKeyboardWhileAway) {
        // Without a window manager the window takes the keyboard only now (with one, at the press).
        pager.GiveKeyboard(pressed);
        SDL_Window* pressedWindow = SdlWindowOf(h);
        ASSERT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == pressedWindow; }));
        plat::MainLoop().ProcessMessages();
      }
      hand = {"mouseup", "1"};
    } else {
      const auto move = moveTo(out);
      hand.insert(hand.end(), move.begin(), move.end());
      hand.insert(hand.end(), {"mouseup", "1"});
    }
    ASSERT_TRUE(Hand(hand));
    ASSERT_TRUE(PumpUntil(released)) << [&] {
      std::string text;
      for (const Seen& one : seen) {
        text += std::to_string(one.msg) + (one.held ? " held at " : " at ") + std::to_string(one.at.x) + "," +
                std::to_string(one.at.y) + "; ";
      }
      return text;
    }();
    // A window manager may still be taking up the activation asked of it before the press (the program
    // follows it there), and then the one the press asked for.
    EXPECT_TRUE(PumpUntil([&] { return plat::GetActiveWindow() == h; }));
    ASSERT_EQ(seen.front().msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_TRUE(seen.front().held) << "the release was handled before the press";
    EXPECT_EQ(seen.front().at.x, press.x);
    EXPECT_EQ(seen.front().at.y, press.y);
    EXPECT_FALSE(seen.back().held);
    EXPECT_EQ(seen.back().at.x, out.x) << "the release outside the window did not reach it where it was made";
    EXPECT_EQ(seen.back().at.y, out.y);
    plat::MainLoop().ProcessMessages();
    EXPECT_EQ(plat::GetCapture(), nullptr);
  }
}

// A window that the program activates as it shows it takes the keyboard, and so does a box shown over it,
// whether or not a window manager has shown the frame it put the window in (X refuses the keyboard to a
// window that is not shown yet: the program once died of that error at start under fluxbox). Nothing is
// said of an X error on the way.
TEST_P(SdlDisplayTest, AWindowActivatedAsItIsShownTakesTheKeyboard) {
  Pager pager;
  // The X server and the layer agree.
  auto focused = [&pager](HWND h) {
    return [&pager, h] { return pager.Focus() == X11Of(h).window && plat::GetActiveWindow() == h; };
  };
  testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    HWND frame = ShownFrame("Keyboard " + std::to_string(i));
    EXPECT_TRUE(PumpUntil(focused(frame)));
    HWND box = plat::CreateWindowEx(WS_EX_DLGMODALFRAME, "SdlFrame", "Box " + std::to_string(i),
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU, 150, 150, 200, 100, frame);
    plat::ShowWindow(box, SW_SHOW);
    EXPECT_TRUE(PumpUntil(focused(box)));
    plat::DestroyWindow(box);
    EXPECT_TRUE(PumpUntil(focused(frame)));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, SdlDisplayTest, ::testing::Values("", "openbox", "fluxbox"),
                         [](const auto& test) { return std::string(*test.param ? test.param : "bare"); });

// An X protocol error fails only its request: the program says it once on standard error, however often it
// comes, and goes on with the display (Xlib's own handler ends the process).
TEST(SdlDisplayErrorTest, AnXProtocolErrorIsSaidOnceAndSurvived) {
  XSession session;
  ASSERT_TRUE(session.Ok()) << session.Error();
  ASSERT_STREQ(plat::InitDisplay().Name(), "sdl");
  RegisterFrameClass();
  HWND h = plat::CreateWindowEx(0, "SdlFrame", "Errors", WS_OVERLAPPEDWINDOW, 100, 100, 320, 240, nullptr);
  plat::ShowWindow(h, SW_SHOW);
  const XWindowOf x = X11Of(h);
  ASSERT_NE(x.display, nullptr);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    XSetScreenSaver(x.display, -5, -5, DontPreferBlanking, DefaultExposures);  // out of range
    XSync(x.display, False);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "sdl_display_tests: X error BadValue (integer parameter out of range for operation) in request "
            "X_SetScreenSaver, ignored\n");
  Pager pager;
  EXPECT_TRUE(PumpUntil([&] { return pager.Focus() == x.window; }));
  plat::DestroyWindow(h);
  plat::ShutdownDisplay();
}

// A program of the window layer run as a process, its standard output and error read through one pipe.
class Program {
 public:
  explicit Program(const std::string& path) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&fPid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
      fPid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    fOutput = fds[0];
  }
  ~Program() {
    if (fPid > 0) {
      ::kill(fPid, SIGKILL);
      ::waitpid(fPid, nullptr, 0);
    }
    if (fOutput >= 0) {
      ::close(fOutput);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Reads what the program says until `done` holds for all of it, it closes its output (it ended) or the
  // milliseconds pass; whether `done` held.
  bool ReadUntil(const std::function<bool(const std::string&)>& done, std::int64_t ms) {
    return Read(done, ms) == Outcome::Done;
  }
  // Reads until the program closes its output (it ended), within the milliseconds; whether it did.
  bool ReadToEnd(std::int64_t ms) {
    return Read([](const std::string&) { return false; }, ms) == Outcome::Closed;
  }
  // Once its output closed: the exit status, or 128 + the signal that ended it.
  int ExitStatus() {
    int status = 0;
    ::waitpid(fPid, &status, 0);
    fPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& Text() const { return fText; }

 private:
  enum class Outcome { Done, Closed, TimedOut };
  Outcome Read(const std::function<bool(const std::string&)>& done, std::int64_t ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done(fText)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fOutput, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        return Outcome::TimedOut;
      }
      char buffer[512];
      const ssize_t n = ::read(fOutput, buffer, sizeof buffer);
      if (n <= 0) {
        return done(fText) ? Outcome::Done : Outcome::Closed;
      }
      fText.append(buffer, static_cast<std::size_t>(n));
    }
    return Outcome::Done;
  }

  pid_t fPid = -1;
  int fOutput = -1;
  std::string fText;
};

// Under each window manager, and with none.
class DisplayLossTest : public ::testing::TestWithParam<const char*> {};

// The X server ends under a program's windows (a logout, a dropped remote session, a crash of the server):
// the program ends at once as on a hang-up, with status 128 + SIGHUP and one line that says why. Xlib's own
// handler ended it through exit(), whose exit handlers then waited on the dead connection for ever at a
// full core.
TEST_P(DisplayLossTest, LosingTheDisplayEndsAProgramAtOnceAsAHangUp) {
  XSession session(GetParam());
  ASSERT_TRUE(session.Ok()) << session.Error();
  Program demo(testsupport::BinaryDir() + "/bin/windemo");
  auto said = [](const std::string& line) {
    return [line](const std::string& text) { return text.find(line + "\n") != std::string::npos; };
  };
  ASSERT_TRUE(demo.ReadUntil(said("ready (sdl)"), 60000)) << demo.Text();
  session.EndServer();
  const auto ended = std::chrono::steady_clock::now();
  ASSERT_TRUE(demo.ReadToEnd(kWaitMs)) << "the program did not end: " << demo.Text();
  EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(5));
  EXPECT_EQ(demo.ExitStatus(), 128 + SIGHUP);
  EXPECT_EQ(demo.Text(), "ready (sdl)\nwindemo: the display " + session.Name() + " was lost\n");
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayLossTest, ::testing::Values("", "openbox", "fluxbox"),
                         [](const auto& test) { return std::string(*test.param ? test.param : "bare"); });

}  // namespace
