// The SDL display's own talk with the X server, for what SDL neither does nor reports: the handlers of
// Xlib's errors (a failed request is said once and survived, a lost connection ends the program), the
// window manager's conventions (the maximised state in _NET_WM_STATE, the work area, transient windows and
// dialogs), request numbers, whether the server shows a window, drawing on the root window, the bell, and
// the X events SDL passes on as they are, read into plain reports.
#pragma once

#include <optional>

#include "platform/core/WinTypes.h"
#include "platform/gfx/GdiTypes.h"

struct _XDisplay;  // Xlib's Display
union _XEvent;     // Xlib's XEvent

namespace plat {

// What the SDL display takes from an X event that SDL passes on.
struct XReport {
  enum Kind {
    Other,
    PointerMove,      // at, time
    PointerButton,    // a press or a release: at, time, window, pressed
    PointerEntered,   // the pointer came into the window (also as a grab began or ended): window
    KeyboardCame,     // the window took the keyboard (not a grab's start or end): window
    KeyboardGrabbed,  // a grab (a window manager's Alt+Tab) took the keyboard from the window
    PropertyChanged,  // window, atom
    Configured,       // window, place, inScreen
    Unmapped,         // window
  };
  Kind kind = Other;
  // The request number of the last request the server had handled when it made the event.
  unsigned long serial = 0;
  POINT at{};  // on the screen
  DWORD time = 0;
  unsigned long window = 0;
  unsigned long atom = 0;
  // The window's place: on the screen when `inScreen` (a window manager's synthetic event), else in its
  // parent (the server's own event).
  RECT place{};
  bool inScreen = false;
  bool pressed = false;
};

XReport ReadXEvent(const _XEvent& event);

class X11Connection {
 public:
  // Puts the handlers of Xlib's errors in place: a protocol error fails only its own request and is said
  // once on standard error for each error and request; a lost connection ends the program as a hang-up.
  // Called after SDL's start, which puts handlers of its own in place.
  static void HandleErrors();
  // Gives the errors back to Xlib's own handlers.
  static void StopHandlingErrors();
  // Whether the connection to the X server is lost: nothing may call the display library again.
  static bool Lost();

  // The connection SDL opened; it stays SDL's. Reads whether a window manager runs.
  explicit X11Connection(_XDisplay* display);

  int Descriptor() const;
  // Events already read from the connection into its buffer, where poll() cannot see them.
  bool EventsQueued() const;
  // Whether a window manager announces itself on the root window (as the connection came).
  bool WindowManagerRunning() const { return fWindowManager; }
  // The request number the next request will have.
  unsigned long NextRequestNumber() const;
  // Waits until the server has handled every request.
  void Sync();
  void Bell();
  // Holds the pointer for the window: every pointer press, release and move comes to it until
  // UngrabPointer (with `ownerEvents`, those over the program's own windows come to those as usual).
  // False when the server refuses (another program holds it, the window is not shown).
  bool GrabPointer(unsigned long window, bool ownerEvents);
  void UngrabPointer();
  unsigned long ScreenRoot() const;
  // Whether the pointer is inside the window; `onScreen` is set to where it is in any case.
  bool PointerInside(unsigned long window, POINT& onScreen) const;
  // Queues the button event again, as made in the window (the program's own event for a press or release
  // that a grab on the root window brought).
  void ReplayButtonIn(unsigned long window, const _XEvent& event);

  // Whether the X server shows the window: it is mapped and so is every window it lies in (a window
  // manager's frame). Only such a window can take the keyboard.
  bool Viewable(unsigned long window) const;
  // Whether a compositing manager owns the screen: then drawing on the root window would not be seen.
  bool CompositingManagerRunning() const;
  // Whether the atom is _NET_WM_STATE, the property that holds a window's state as its manager shows it.
  bool IsWindowState(unsigned long atom) const { return atom == fNetWmState; }

  // Asks the window manager to show the window maximised both ways, or in neither, as the window-manager
  // conventions describe.
  void AskMaximized(unsigned long window, bool maximized);
  // In how many ways (vertically, horizontally: 0 to 2) the window manager shows the window maximised, as
  // the server holds it now (_NET_WM_STATE).
  int MaximizedWays(unsigned long window) const;
  // The part of the screen that the window manager leaves to windows (_NET_WORKAREA), when it says.
  std::optional<RECT> WorkArea() const;
  // Moves a place given in the window's parent into the screen's coordinates, when the parent is not the
  // root window (it is a window manager's frame). False when the server could not tell the parent.
  bool PlaceInScreen(unsigned long window, RECT& place);
  // Transient for its owner: the window manager keeps it above the owner, gives it no taskbar button of
  // its own, and raises it with the owner; a dialog is typed as one.
  void MakeTransient(unsigned long window, unsigned long owner, bool dialog);
  // Inverts every other pixel of the rectangle's outline on the root window, over every window: those
  // whose coordinates add up to an even number (as on the layer's canvases).
  void InvertDottedOutline(const RECT& screenRect);

 private:
  _XDisplay* fDisplay;
  bool fWindowManager = false;
  unsigned long fNetWmState = 0;  // atoms
  unsigned long fMaximizedVert = 0;
  unsigned long fMaximizedHorz = 0;
};

}  // namespace plat
