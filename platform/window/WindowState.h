// Internal to the window layer: the data of windows and classes, and the layer's shared state.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/window/Display.h"
#include "platform/window/Window.h"

namespace plat::wl {

struct ProcEntry {
  ProcId id = 0;
  WindowProcedure proc;
  int running = 0;
  bool removed = false;
};

struct ClassData {
  WNDCLASS cls;
};

// The state of one standard scroll bar of a window.
struct ScrollData {
  int min = 0;
  int max = 100;
  int page = 0;
  int pos = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_LTUP / ESB_DISABLE_RTDN
};

// The window layer's record of one window: everything it keeps of the window behind its handle.
struct WindowRecord {
  HWND hwnd = nullptr;
  std::shared_ptr<ClassData> cls;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::uintptr_t id = 0;
  LONG_PTR userData = 0;
  std::vector<LONG_PTR> extra;
  HWND parent = nullptr;       // child windows
  HWND owner = nullptr;        // top-level windows
  std::vector<HWND> children;  // top of the z-order first
  bool messageOnly = false;
  bool destroying = false;
  bool created = false;

  // Window rectangle: parent client coordinates for children, screen coordinates for top-level windows.
  RECT rect;
  // Client rectangle in window coordinates.
  RECT client;

  std::vector<std::shared_ptr<ProcEntry>> chain;  // front first

  // Painting.
  Region update;  // client coordinates
  bool erasePending = false;
  unsigned invalidations = 0;  // counts additions to the update region
  bool ncPending = false;
  bool redrawOff = false;
  bool ncActive = false;
  int pushedButton = 0;  // caption button drawn pushed (its hit-test code), 0 for none

  // Placement.
  bool iconic = false;
  bool zoomed = false;
  bool restoreToMaximized = false;
  RECT normalRect;
  POINT minPos{-1, -1};
  POINT maxPos{-1, -1};
  SIZE minTrack;  // the tracking limits the window answered at creation
  SIZE maxTrack;

  // Top-level windows: the pixels of the window, frame included, and what changed since presented.
  std::unique_ptr<Bitmap> pixels;
  RECT presentDirty;
  bool shownOnce = false;

  HMENU menu = 0;        // the menu bar
  HMENU systemMenu = 0;  // made on first use
  DWORD lastClickTime = 0;
  ScrollData scroll[2];  // SB_HORZ, SB_VERT

  // Data other modules attached to the window (SetAttachedData), by key; released when it is destroyed.
  std::vector<std::pair<const void*, std::shared_ptr<void>>> attached;
};

using WindowPtr = std::shared_ptr<WindowRecord>;

struct CaretState {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT pos;
  int hideCount = 1;  // shown when 0
  bool drawn = false;
  UINT blinkMs = 530;
};

struct TrackState {
  HWND hwnd = nullptr;
  WPARAM command = 0;  // SC_MOVE or SC_SIZE
  LRESULT hit = 0;
  POINT start;
  RECT startRect;
};

struct ButtonTrack {
  HWND hwnd = nullptr;
  LRESULT hit = 0;
};

// A press on a standard scroll bar, held until the button is released.
struct ScrollTrack {
  HWND hwnd = nullptr;
  int bar = 0;
  int part = 0;       // the part pressed (ScrollBars.cpp)
  bool over = false;  // the pointer is on that part (drawn pushed)
  int grab = 0;       // thumb drags: where in the thumb it was taken
  int thumbPix = 0;   // thumb drags: the thumb's start along the bar
  int trackPos = 0;   // thumb drags: the position the thumb stands for
  bool repeating = false;
};

struct ClickState {
  HWND hwnd = nullptr;
  int button = -1;
  DWORD time = 0;
  POINT pt;
  bool valid = false;
};

struct DropData {
  std::vector<std::string> files;
  POINT point;
};

struct LayerState {
  std::unordered_map<HWND, WindowPtr> windows;
  // The two windows looked up last, the latest first, with their entries in `windows` (an entry stays
  // where it is until it is erased): a message has the window it is for looked up several times on its
  // way, between look-ups of its parent.
  std::array<std::pair<HWND, const WindowPtr*>, 2> found{};
  std::map<std::string, std::shared_ptr<ClassData>> classes;  // upper-cased names
  std::vector<HWND> topLevels;                                // top of the z-order first
  ProcId nextProcId = 1;
  HWND service = nullptr;
  bool paintPosted = false;
  int paintDepth = 0;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND trackLeave = nullptr;
  HWND hoverWindow = nullptr;
  DWORD hoverTime = 400;
  HCURSOR cursor = IDC_ARROW;
  POINT cursorPos;
  unsigned char keys[256] = {};

  CaretState caret;
  TrackState track;
  ButtonTrack buttonTrack;
  ScrollTrack scrollTrack;
  ClickState lastClick;

  bool altAlone = false;     // Alt is down and no other key or button went down since
  bool altTapped = false;    // Alt went up after being pressed alone
  bool menuTookKey = false;  // the last key event was a press a menu took: its text is the menu's too
  std::map<WPARAM, DropData> drops;
  WPARAM nextDrop = 1;
  Display* display = nullptr;
  bool followingDisplay = false;
  HWND closeAfterMenu = nullptr;  // the window manager asked to close this window while a menu was open  //
                                  // the window manager changed a window's state: nothing goes back to it
};

// The layer's state (inline: every look-up of a window starts here).
inline LayerState& S() {
  static LayerState state;
  return state;
}
WindowPtr Find(HWND hwnd);
// The window without a hold on it, for a look that calls out to nothing that could destroy it.
WindowRecord* Peek(HWND hwnd);
std::string FoldName(const std::string& name);
bool IsTopLevel(const WindowRecord& w);
WindowPtr Root(const WindowPtr& w);
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
HWND ServiceWindow();

// Geometry (Geometry.cpp).
RECT ScreenWindowRect(const WindowRecord& w);
RECT ScreenClientRect(const WindowRecord& w);
POINT OffsetInRoot(const WindowRecord& w);  // window origin inside the root's pixels
Region VisibleRegion(const WindowRecord& w, bool clientOnly, bool clipChildren);  // root pixel coordinates
SIZE ScreenSize();

// Non-client frame (NonClient.cpp).
struct FrameInfo {
  int border = 0;   // outer frame thickness
  int edge = 0;     // client edge inside the frame
  int caption = 0;  // caption height including its bottom line, 0 without caption
  bool tool = false;
  bool sizing = false;
};
FrameInfo GetFrameInfo(DWORD style, DWORD exStyle);
RECT DefaultClientRect(const WindowRecord& w, const RECT& windowRectLocal);  // window coordinates
LRESULT DefaultHitTest(const WindowRecord& w, POINT screen);
void PaintNonClientDefault(HWND hwnd, const Region* screenRegion);
void DrawCaptionBar(HWND hwnd, Canvas& dc, const WindowRecord& w);
MINMAXINFO QueryMinMaxInfo(HWND hwnd);
void StartButtonTrack(HWND hwnd, LRESULT hit);
bool HandleNonClientDefault(HWND hwnd, Message& m);

// Scroll bars (ScrollBars.cpp).
void DrawScrollBars(Canvas& dc, const WindowRecord& w);
void StartScrollTrack(HWND hwnd, int bar, POINT screen);
void ScrollTrackMove(POINT screen);
void ScrollTrackEnd();
// Ends the press on a scroll bar without a word to its owner (the mouse went elsewhere meanwhile).
void ScrollTrackCancel();
void ScrollTimer();
void ScrollWindowGone(HWND hwnd);

// Painting (Paint.cpp).
void RequestPaint();
void MarkPresent(const WindowRecord& root, const RECT& rootRect);
void PresentAll();
void InvalidateWhole(const WindowPtr& w, bool frame);
void InvalidateParentArea(const WindowRecord& w, const RECT& rectInParent);
void ResizePixels(WindowRecord& w);

// Caret (Caret.cpp).
// Takes the caret out of the pixels of `root` while something draws there; true when it counted (the
// caret lives in that window), to be handed back to CaretResume.
bool CaretSuspend(HWND root);
void CaretResume(bool counted);
// Suspends the caret for a scope.
class CaretHold {
 public:
  explicit CaretHold(HWND root) : fCounted(CaretSuspend(root)) {}
  ~CaretHold() { CaretResume(fCounted); }
  CaretHold(const CaretHold&) = delete;
  CaretHold& operator=(const CaretHold&) = delete;

 private:
  bool fCounted;
};
void CaretWindowGone(HWND hwnd);
void CaretTimer();

// Input and focus (Input.cpp).
void WindowGoneForInput(HWND hwnd);
bool HandleInputDefault(HWND hwnd, Message& m);
void MouseTrackMove(POINT screen);
void MouseTrackEnd();
// The mouse goes to `newCapture` (null: to nobody): a press the layer follows for another window (caption
// button, move or size, scroll bar) ends without acting.
void AbandonMouseTrack(HWND newCapture);
void ActivateWindow(HWND hwnd, WORD how);

// Menus (Menu*.cpp).
// The height of the window's menu bar for a bar `width` wide (0 without a bar).
int MenuBarHeight(const WindowRecord& w, int width);
// The bar's rectangle in window coordinates (empty without a bar).
RECT MenuBarRect(const WindowRecord& w);
// Paints the bar of the window in window coordinates.
void PaintMenuBar(Canvas& dc, const WindowRecord& w);
// Default processing of the messages that open menus (WM_SYSCOMMAND with SC_KEYMENU or SC_MOUSEMENU,
// WM_SYSKEYUP of Alt, F10, WM_SYSCHAR, the menu key, WM_CONTEXTMENU on the caption, WM_CANCELMODE).
bool HandleMenuDefault(HWND hwnd, Message& m);
// Input while a menu loop runs goes to the menu: true when it was taken.
bool MenuTakesMouse(POINT screen, int button, bool down, bool move);
bool MenuTakesKey(UINT vk, bool down);
bool MenuTakesText();
bool IsMenuWindow(HWND hwnd);
// The window is going away: its bar and system menu go with it, an open menu of it closes.
void MenuWindowGone(HWND hwnd);

// Positions (Position.cpp).
bool HandlePositionDefault(HWND hwnd, Message& m);

// Service window messages.
constexpr UINT kPaintRequest = WM_USER + 0x7F01;
constexpr std::uintptr_t kCaretTimerId = 1;
constexpr std::uintptr_t kHoverTimerId = 2;
constexpr std::uintptr_t kScrollTimerId = 3;

}  // namespace plat::wl
