// The window layer: window classes, windows with parent/child and owner relations, a chain of window
// procedures per window, creation and destruction, positions and z-order, painting with update regions,
// the non-client frame and caption drawn by the layer itself, focus, capture, caret, activation and
// system metrics. Windows live in the main event loop's handle space (platform/core/EventLoop.h): the
// loop's SendMessage, PostMessage and SetTimer serve them, and message-only windows sit beside them.
//
// Everything runs on the user-interface thread. Window procedures may re-enter the layer (send further
// messages, destroy their own window, add or remove procedures); a window's data stays alive until the
// last procedure running for it returns.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Region.h"
#include "platform/window/Menu.h"
#include "platform/window/WinApi.h"

namespace plat {

// A device context is a canvas on the pixels of a window (see GetDC, BeginPaint).
using HDC = Canvas*;

// A message as it travels through a window's chain of procedures. Every procedure sees the same record
// and may change the parameters and the result.
struct Message {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
};

// Identifies one procedure in one window's chain. 0 stands for "no procedure" (the class procedure and
// default processing are below every added procedure).
using ProcId = std::uint64_t;

// A window procedure. `self` is the procedure's own identifier, needed to pass the message on with
// CallPreviousProc. Class procedures get 0 as `self`.
using WindowProcedure = std::function<void(HWND hwnd, Message& message, ProcId self)>;

struct WNDCLASS {
  UINT style = 0;
  // The class procedure; none means default processing only.
  WindowProcedure lpfnWndProc;
  int cbWndExtra = 0;  // bytes of window longs (index 0, 8, ...)
  HCURSOR hCursor = IDC_ARROW;
  // The background colour as a framework colour value (system colours as 0x80000000 + index); none
  // leaves the background to the window's own WM_ERASEBKGND.
  std::optional<TColor> hbrBackground;
  std::string lpszClassName;
};

// --- Classes ---
// Registers a class; 0 when the name is empty or already registered.
ATOM RegisterClass(const WNDCLASS& wndClass);
bool UnregisterClass(const std::string& className);
bool GetClassInfo(const std::string& className, WNDCLASS& out);
std::string GetClassName(HWND hwnd);

// --- Creation and destruction ---
// Creates a window of a registered class: WM_GETMINMAXINFO (framed windows), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE (with a CREATESTRUCT in lParam; -1 refuses), then WM_SIZE and WM_MOVE, then
// showing when WS_VISIBLE is set. `parent` HWND_MESSAGE makes a message-only window. Null on failure.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, std::uintptr_t id = 0,
                    void* param = nullptr);
// Destroys the window, its owned windows and its children: hides it, WM_DESTROY (parent first),
// WM_NCDESTROY (children first), then the handle is gone with its timers and posted messages.
bool DestroyWindow(HWND hwnd);
// Destroys the window (its children and owned windows go with it) and makes a new one of the same
// class, text, position, parent and owner with the given styles; the new window starts with the old
// window's chain of procedures (the same ProcIds), so every procedure added to the old window sees the
// new window's creation messages. Null on failure.
HWND RecreateWindow(HWND hwnd, DWORD style, DWORD exStyle);
HWND RecreateWindow(HWND hwnd);
bool IsWindowOfLayer(HWND hwnd);

// --- Data attached to a window ---
// Other modules keep their data of a window with the window, each under a key of its own (an address of
// theirs). The window holds its reference until it is destroyed: the reference goes once WM_NCDESTROY
// has been delivered and the handle is gone. plat::AttachedData (AttachedData.h) is the typed way to use
// this. The data under the key; null when there is none or the handle is no window of the layer.
std::shared_ptr<void> GetAttachedData(HWND hwnd, const void* key);
// Attaches data under the key, replacing any; false (nothing attached) when the handle is no window.
bool SetAttachedData(HWND hwnd, const void* key, std::shared_ptr<void> data);

// --- The chain of window procedures ---
// Adds a procedure in front of the chain: it sees every message first.
ProcId AddWindowProc(HWND hwnd, WindowProcedure proc);
// Removes a procedure from any position. While it runs it finishes its message (and may still pass it
// on); it receives no further message. False when the window has no such procedure.
bool RemoveWindowProc(HWND hwnd, ProcId proc);
// The procedure in front of the chain; 0 when only the class procedure is left.
ProcId GetWindowProc(HWND hwnd);
bool HasWindowProc(HWND hwnd, ProcId proc);
// Passes a message to the procedure below `self` (the class procedure, then default processing).
void CallPreviousProc(HWND hwnd, ProcId self, Message& message);
// Passes a message to the class procedure (or default processing) of the window, below all added ones.
void CallClassProc(HWND hwnd, Message& message);
// The layer's default processing of a message.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void DefWindowProc(HWND hwnd, Message& message);

// --- Relations ---
HWND GetParent(HWND hwnd);  // the parent of a child window, the owner of a top-level one
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);  // the child at the top of the z-order (null: the top-level at the top)
std::vector<HWND> GetChildWindows(HWND hwnd);  // direct children, top of the z-order first
std::vector<HWND> GetTopLevelWindows();        // top of the z-order first
bool IsChild(HWND parent, HWND hwnd);
HWND FindWindow(const std::string& className, const std::string& windowName);

// --- State ---
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Styles changed here take effect on the frame after SetWindowPos with SWP_FRAMECHANGED.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
bool IsWindowVisible(HWND hwnd);  // the window and all its ancestors are visible
bool IsWindowEnabled(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);  // returns whether it was disabled before
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool SetWindowText(HWND hwnd, const std::string& text);  // through WM_SETTEXT
std::string GetWindowText(HWND hwnd);                    // through WM_GETTEXT

// --- Geometry ---
// The window rectangle in screen coordinates; the client rectangle from (0, 0).
bool GetWindowRect(HWND hwnd, RECT& rect);
bool GetClientRect(HWND hwnd, RECT& rect);
bool ClientToScreen(HWND hwnd, POINT& point);
bool ScreenToClient(HWND hwnd, POINT& point);
// Maps points from one window's client coordinates to another's (null = the screen).
void MapWindowPoints(HWND from, HWND to, POINT* points, int count);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool ShowWindow(HWND hwnd, int showCmd);  // returns whether it was visible before
bool BringWindowToTop(HWND hwnd);
bool GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT& placement);
bool SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT& placement);
// The deepest visible, enabled window under a screen point (null: none).
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);
// The client rectangle's place inside the window rectangle for the given styles (window coordinates).
RECT AdjustWindowRectEx(const RECT& client, DWORD style, DWORD exStyle);

// --- Painting ---
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool InvalidateRgn(HWND hwnd, const Region* region, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags);
bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase);
int GetUpdateRgn(HWND hwnd, Region& region, bool erase);
// Sends WM_PAINT at once when the window has an update region, then to its children likewise.
bool UpdateWindow(HWND hwnd);
// Paints every window with pending updates and presents the result (the loop does this after the
// posted messages that caused the updates).
void UpdateAllWindows();

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  bool fErase = false;  // the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;
};
// Takes the update region (it is validated), erases first when asked (WM_ERASEBKGND with the device
// context in wParam) and returns a device context clipped to the update region.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT& ps);
bool EndPaint(HWND hwnd, const PAINTSTRUCT& ps);
// A device context on the client area (GetDC) or the whole window (GetWindowDC), clipped to what of
// the window is visible (inside its ancestors' client areas, below no sibling above it); its visible
// children are clipped out. GetDCEx clips children only with DCX_CLIPCHILDREN or when the window has
// WS_CLIPCHILDREN, so a parent can ask to draw over its children; a clip region given with
// DCX_INTERSECTRGN or DCX_EXCLUDERGN is in screen coordinates (as WM_NCPAINT's region).
// GetDC(nullptr) is the screen's device context: it draws on a desktop picture that is never shown.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, const Region* clip, DWORD flags);
// Ends a device context; what was drawn is presented at the next update.
int ReleaseDC(HWND hwnd, HDC dc);
// The pixels of a top-level window (frame included), as last painted; null for other windows.
const Bitmap* GetWindowPixels(HWND hwnd);

// --- Drawing on the screen (show effects) ---
// Whether focus rectangles can be drawn over the whole screen: as the display says, and always without a
// display (on the layer's own desktop picture).
bool CanDrawOnScreen();
// Inverts the dotted outline of a focus rectangle (screen coordinates) over everything the screen shows,
// at once; drawing the same rectangle again restores the screen. False when the screen cannot be drawn
// on.
bool DrawScreenFocusRect(const RECT& screenRect);

// --- Focus, activation, capture ---
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
// Asks for WM_MOUSELEAVE when the pointer leaves the window, WM_MOUSEHOVER when it rests on it.
bool TrackMouseEvent(TRACKMOUSEEVENT& track);
bool GetCursorPos(POINT& point);
bool SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The key state as of the input processed so far: bit 15 down, bit 0 toggled.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
UINT GetDoubleClickTime();

// --- Caret (one per thread) ---
bool CreateCaret(HWND hwnd, const Bitmap* shape, int width, int height);
bool DestroyCaret();
bool ShowCaret(HWND hwnd);
bool HideCaret(HWND hwnd);
bool SetCaretPos(int x, int y);
bool GetCaretPos(POINT& point);
UINT GetCaretBlinkTime();
bool SetCaretBlinkTime(UINT ms);
// Whether the caret is shown and currently drawn (for tests and the blink).
bool CaretDrawn();

// --- Modal loops ---
// Runs a modal loop for `dialog`: disables its owner and the owner's other top-level windows, pumps
// until `done` holds or the dialog is gone, then enables them again and reactivates the owner.
void RunModalLoop(HWND dialog, const std::function<bool()>& done);

// --- Menus: menu bars, the system menu and pop-up menus (platform/window/Menu.h) ---

// --- Scroll bars (SB_HORZ and SB_VERT of windows with WS_HSCROLL / WS_VSCROLL) ---
// Every window starts with the range 0..100, page 0 and position 0. The page is kept within
// 0..max-min+1 and the position within min..max-max(page-1, 0). A range that needs no scrolling hides
// the bar, or with SIF_DISABLENOSCROLL leaves it shown without a thumb; a range that needs scrolling
// shows it again. Pressing an arrow or the track sends WM_VSCROLL / WM_HSCROLL with SB_LINE... /
// SB_PAGE... at once and again while it stays held, dragging the thumb sends SB_THUMBTRACK, releasing
// it SB_THUMBPOSITION, and every press ends with SB_ENDSCROLL. SB_CTL (scroll bar controls) is not
// served: those calls fail.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw);  // returns the new position
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO& info);
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);  // returns the previous position
int GetScrollPos(HWND hwnd, int bar);
bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int& minPos, int& maxPos);
// Adds or removes the bar (SB_HORZ, SB_VERT or SB_BOTH): the styles change and the frame is recomputed.
bool ShowScrollBar(HWND hwnd, int bar, bool show);
// Disables arrows (ESB_ flags); false when nothing changed.
bool EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// --- Metrics, colours, cursor shapes, beep, clipboard, dropped files ---
int GetSystemMetrics(int index);
// The caption font of the classic frame and its small-caption variant.
LOGFONT GetCaptionLogFont(bool small);
// Draws the default application icon, as the caption shows it, into rect (a small icon's size).
void DrawDefaultWindowIcon(Canvas& dc, const RECT& rect);
bool MessageBeep(UINT type);
bool SetClipboardText(const std::string& text);
std::optional<std::string> GetClipboardText();
// The PRIMARY selection (X's selected text, pasted with the middle button); in memory without a display.
bool SetPrimarySelectionText(const std::string& text);
std::optional<std::string> GetPrimarySelectionText();
// Whether WM_DROPFILES reaches the window (sets or clears WS_EX_ACCEPTFILES).
void DragAcceptFiles(HWND hwnd, bool accept);
// A drop handle (WPARAM of WM_DROPFILES) names a list of files and a client point.
using HDROP = WPARAM;
// index 0xFFFFFFFF gives the number of files; otherwise the name of file `index` is stored in `name`
// and its length returned (0 for a bad index).
UINT DragQueryFile(HDROP drop, UINT index, std::string* name);
bool DragQueryPoint(HDROP drop, POINT& point);
void DragFinish(HDROP drop);

}  // namespace plat
