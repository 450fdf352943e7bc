/*
 * Wraps the Xlib connection that SDL opened, for what SDL leaves undone. It installs error
 * handlers that let a failed request pass and end the program on a lost connection. It reads
 * pointer, focus, property, unmap and configure events into XReport values. It speaks the
 * window-manager conventions (_NET_WM_STATE, _NET_WORKAREA, transient hints) through atoms
 * interned once in the constructor. HandleErrors belongs after SDL's start, since SDL installs
 * handlers of its own, and once Lost() is true no Xlib call may follow.
 */
#include "platform/display/sdl/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Displays.h"

namespace plat {

namespace {

// Set once the connection to the X server is lost: nothing may call the display library again.
bool gLost = false;

// The connection to the X server broke (the server ended): Xlib's own handler would end the process with
// exit(), whose exit handlers destroy the display on the dead connection and wait in it for ever. The
// program ends here instead, as on a hang-up, without another call to the display library.
int ConnectionLost(::Display* display) {
  // Set first, so that code running while the program ends can learn through Lost() that the
  // connection must not be used.
  gLost = true;
  // DisplayString only reads the name kept in the Display structure, so it sends nothing on the
  // dead connection; without a display an empty name is passed on.
  const char* name = display ? DisplayString(display) : nullptr;
  EndForLostDisplay(name ? name : "");
}

// An X protocol error fails only its own request (focus given to a window that a window manager has put
// into a frame it has not shown yet, a window that another client destroyed): it is said once on standard
// error, and the program goes on. Xlib's own handler would end the process.
int ProtocolError(::Display* display, XErrorEvent* error) {
  // Keyed by error code and request code together, so a repeat of the same pair prints nothing for
  // the rest of the process, while the same error in another request prints anew.
  static std::set<std::pair<int, int>> said;
  if (said.insert({error->error_code, error->request_code}).second) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    const std::string number = std::to_string(error->request_code);
    char request[80] = "";
    // The error database looks requests up by their major opcode in decimal under XRequest; the
    // number itself is the default text, so request code 42 prints as its name or else as 42.
    XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), request, sizeof request);
    std::fprintf(stderr, "%s: X error %s in request %s, ignored\n", program_invocation_short_name, text,
                 request);
    std::fflush(stderr);
  }
  // Xlib ignores the value; returning at all is what lets the program go on past the failed
  // request.
  return 0;
}

// Whether a window manager announces itself on the root window.
bool AnnouncesWindowManager(::Display* display) {
  // With only_if_exists True, an atom no client has interned yields None and the lookup creates
  // nothing; no window manager can have set the property then.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) {
    return false;
  }
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Only the first 32-bit item of type WINDOW is fetched; exactly one such item counts as an
  // announcement, and the child window it names is not checked.
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &items, &after, &data) == Success &&
               type == XA_WINDOW && items == 1;
  // Xlib may hand back data even when the type does not match, so it is freed whenever set.
  if (data) {
    XFree(data);
  }
  return found;
}

}  // namespace

// Each kind fills only its own fields and leaves the rest at XReport's defaults; any other event
// type comes back as Other with just its serial.
XReport ReadXEvent(const XEvent& x) {
  XReport report;
  report.serial = x.xany.serial;
  switch (x.type) {
    case MotionNotify:
      report.kind = XReport::PointerMove;
      // Root coordinates, so the point holds on the screen whichever window the event was made
      // for.
      report.at = POINT{x.xmotion.x_root, x.xmotion.y_root};
      report.time = static_cast<DWORD>(x.xmotion.time);
      break;
    case ButtonPress:
    case ButtonRelease:
      report.kind = XReport::PointerButton;
      report.at = POINT{x.xbutton.x_root, x.xbutton.y_root};
      report.time = static_cast<DWORD>(x.xbutton.time);
      report.window = x.xbutton.window;
      report.pressed = x.type == ButtonPress;
      break;
    case EnterNotify:
      report.kind = XReport::PointerEntered;
      report.window = x.xcrossing.window;
      break;
    case FocusIn:
      // Focus moves caused by a grab's start or end, moves to or from a window's own children, and
      // focus that only follows the pointer are left as Other, so KeyboardCame marks only a real
      // hand-over of the keyboard.
      if (x.xfocus.mode != NotifyGrab && x.xfocus.mode != NotifyUngrab && x.xfocus.detail != NotifyInferior &&
          x.xfocus.detail != NotifyPointer) {
        report.kind = XReport::KeyboardCame;
        report.window = x.xfocus.window;
      }
      break;
    case FocusOut:
      // NotifyGrab marks focus leaving because a keyboard grab began, and NotifyWhileGrabbed marks
      // a change during one; any other FocusOut is left as Other.
      if (x.xfocus.mode == NotifyGrab || x.xfocus.mode == NotifyWhileGrabbed) {
        report.kind = XReport::KeyboardGrabbed;
      }
      break;
    case PropertyNotify:
      report.kind = XReport::PropertyChanged;
      report.window = x.xproperty.window;
      report.atom = x.xproperty.atom;
      break;
    case UnmapNotify:
      report.kind = XReport::Unmapped;
      report.window = x.xunmap.window;
      break;
    case ConfigureNotify: {
      const XConfigureEvent& c = x.xconfigure;
      report.kind = XReport::Configured;
      report.window = c.window;
      // X's origin and size become an exclusive RECT: x 10, y 20, 300 by 200 gives {10, 20, 310,
      // 220}.
      report.place = RECT{c.x, c.y, c.x + c.width, c.y + c.height};
      report.inScreen = c.send_event;
      break;
    }
    default:
      break;
  }
  return report;
}

void X11Connection::HandleErrors() {
  // These handlers are process-wide in Xlib, so they replace SDL's as well for every connection.
  XSetErrorHandler(ProtocolError);
  XSetIOErrorHandler(ConnectionLost);
}

void X11Connection::StopHandlingErrors() {
  // Null restores Xlib's default handlers, which end the process on either kind of error.
  XSetErrorHandler(nullptr);
  XSetIOErrorHandler(nullptr);
}

// One flag for the whole process, not per connection, since the I/O handler knows no instance.
bool X11Connection::Lost() {
  return gLost;
}

X11Connection::X11Connection(_XDisplay* display) : fDisplay(display) {
  // Read once here, so a window manager that starts later is not noticed.
  fWindowManager = AnnouncesWindowManager(display);
  // only_if_exists False: the atoms are created if needed, so MaximizedWays and AskMaximized
  // always have a real atom to compare and send.
  fNetWmState = XInternAtom(display, "_NET_WM_STATE", False);
  fMaximizedVert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  fMaximizedHorz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
}

int X11Connection::Descriptor() const {
  // The socket to poll(); events already in Xlib's buffer do not make it readable, hence
  // EventsQueued.
  return ConnectionNumber(fDisplay);
}

bool X11Connection::EventsQueued() const {
  // QueuedAlready counts only buffered events, without reading the socket or flushing.
  return XEventsQueued(fDisplay, QueuedAlready) > 0;
}

unsigned long X11Connection::NextRequestNumber() const {
  // An event whose serial is at least this number was made after the server handled the request
  // about to be sent, which is how later X events are told apart from earlier ones.
  return NextRequest(fDisplay);
}

void X11Connection::Sync() {
  // False keeps queued events; the call only waits out a round trip so earlier requests, and their
  // errors, are done.
  XSync(fDisplay, False);
}

bool X11Connection::GrabPointer(unsigned long window, bool ownerEvents) {
  // Crossings are left out: the pointer's leaving and coming back are no news while it is held.
  const unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  // Asynchronous modes keep pointer and keyboard events flowing; with no confine window or cursor
  // and CurrentTime, the grab takes effect at once.
  return XGrabPointer(fDisplay, window, ownerEvents ? True : False, events, GrabModeAsync, GrabModeAsync,
                      None, None, CurrentTime) == GrabSuccess;
}

void X11Connection::UngrabPointer() {
  // Nothing waits on a reply here, so the flush is what sends the release to the server at once.
  XUngrabPointer(fDisplay, CurrentTime);
  XFlush(fDisplay);
}

unsigned long X11Connection::ScreenRoot() const {
  return DefaultRootWindow(fDisplay);
}

bool X11Connection::PointerInside(unsigned long window, POINT& onScreen) const {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  // XQueryPointer fails when the pointer is on another screen, and the window-relative x and y are
  // then meaningless.
  if (!XQueryPointer(fDisplay, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
    return false;  // on another screen
  }
  onScreen = POINT{rootX, rootY};
  int gx = 0, gy = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(fDisplay, window, &root, &gx, &gy, &width, &height, &border, &depth)) {
    return false;
  }
  // x and y are relative to the window's inside, so the border counts as outside: with width 100,
  // x 99 is inside and x 100 is not.
  return x >= 0 && y >= 0 && x < static_cast<int>(width) && y < static_cast<int>(height);
}

void X11Connection::ReplayButtonIn(unsigned long window, const XEvent& event) {
  // A copy, so the caller's event is left as it was.
  XEvent again = event;
  XButtonEvent& b = again.xbutton;
  Window child = 0;
  // The root coordinates are turned into the window's own; if the translation fails, nothing is
  // queued.
  if (!XTranslateCoordinates(fDisplay, ScreenRoot(), window, b.x_root, b.y_root, &b.x, &b.y, &child)) {
    return;
  }
  b.window = window;
  b.subwindow = None;
  b.same_screen = True;
  // XPutBackEvent puts the event at the head of Xlib's queue, so it is read before anything
  // already queued.
  XPutBackEvent(fDisplay, &again);
}

void X11Connection::Bell() {
  // Volume 0 is the keyboard's base bell volume.
  XBell(fDisplay, 0);
  XFlush(fDisplay);
}

bool X11Connection::Viewable(unsigned long window) const {
  XWindowAttributes attributes{};
  // IsViewable needs every ancestor mapped too; a failed attributes request counts as not
  // viewable.
  return XGetWindowAttributes(fDisplay, window, &attributes) && attributes.map_state == IsViewable;
}

bool X11Connection::CompositingManagerRunning() const {
  // The selection name carries the screen number, e.g. _NET_WM_CM_S0 for screen 0, and the
  // compositor owns it while it runs.
  std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(fDisplay));
  Atom selection = XInternAtom(fDisplay, name.c_str(), False);
  return selection != None && XGetSelectionOwner(fDisplay, selection) != None;
}

void X11Connection::AskMaximized(unsigned long window, bool maximized) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = fNetWmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = maximized ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
  e.xclient.data.l[1] = static_cast<long>(fMaximizedVert);
  e.xclient.data.l[2] = static_cast<long>(fMaximizedHorz);
  e.xclient.data.l[3] = 1;  // from an application
  // Sent to the root with both substructure masks, as a window manager that redirects the root's
  // children receives such messages; with no manager, nothing acts on it.
  XSendEvent(fDisplay, DefaultRootWindow(fDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  XFlush(fDisplay);
}

int X11Connection::MaximizedWays(unsigned long window) const {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool vertical = false, horizontal = false;
  // At most 64 items are read, so states past the 64th are not looked at.
  if (XGetWindowProperty(fDisplay, window, fNetWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    // Xlib returns 32-bit items as C longs, the width of Atom, so the buffer is read as an Atom
    // array.
    const auto* states = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      vertical = vertical || states[i] == fMaximizedVert;
      horizontal = horizontal || states[i] == fMaximizedHorz;
    }
  }
  if (data) {
    XFree(data);
  }
  // Only MAXIMIZED_VERT present gives 1; both present give 2.
  return (vertical ? 1 : 0) + (horizontal ? 1 : 0);
}

std::optional<RECT> X11Connection::WorkArea() const {
  std::optional<RECT> area;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fDisplay, DefaultRootWindow(fDisplay), XInternAtom(fDisplay, "_NET_WORKAREA", False),
                         0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    auto value = [&](int i) { return static_cast<LONG>(values[i]); };
    // The first four values (the first desktop's x, y, width and height) become an exclusive RECT:
    // 0, 30, 1920, 1020 gives {0, 30, 1920, 1050}.
    area = RECT{value(0), value(1), value(0) + value(2), value(1) + value(3)};
  }
  if (data) {
    XFree(data);
  }
  return area;
}

bool X11Connection::PlaceInScreen(unsigned long window, RECT& place) {
  ::Window root = 0, parent = 0, child = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  // Queried only for the parent; the list of children is freed unused.
  if (!XQueryTree(fDisplay, window, &root, &parent, &children, &count)) {
    return false;
  }
  if (children) {
    XFree(children);
  }
  int left = 0, top = 0;
  // When the parent is the root, the place is already on the screen; if the translation fails, the
  // place stays as given and true is still returned.
  if (parent != root &&
      XTranslateCoordinates(fDisplay, parent, root, place.left, place.top, &left, &top, &child)) {
    // Only the top-left is translated and the rectangle is shifted with its size kept: a frame at
    // (100, 50) and place {5, 20, 405, 320} give {105, 70, 505, 370}.
    OffsetRect(place, left - place.left, top - place.top);
  }
  return true;
}

void X11Connection::MakeTransient(unsigned long window, unsigned long owner, bool dialog) {
  // WM_TRANSIENT_FOR names the owner; the window manager reads the hint from there.
  XSetTransientForHint(fDisplay, window, owner);
  if (dialog) {
    Atom type = XInternAtom(fDisplay, "_NET_WM_WINDOW_TYPE", False);
    Atom dialogType = XInternAtom(fDisplay, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // PropModeReplace leaves DIALOG as the only window type.
    XChangeProperty(fDisplay, window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialogType), 1);
  }
  XFlush(fDisplay);
}

void X11Connection::InvertDottedOutline(const RECT& screenRect) {
  std::vector<XPoint> points;
  auto add = [&](int x, int y) {
    // Only points whose coordinates sum to an even number are kept, giving the dots; points
    // outside XPoint's 16-bit range are dropped rather than wrapped.
    if (((x + y) & 1) == 0 && x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767) {
      points.push_back(XPoint{static_cast<short>(x), static_cast<short>(y)});
    }
  };
  const RECT& r = screenRect;
  // The top and bottom rows span the full width; the bottom row is skipped for a one-pixel-tall
  // rectangle, so no point is inverted twice, which would undo it.
  for (int x = r.left; x < r.right; ++x) {
    add(x, r.top);
    if (r.bottom - 1 > r.top) {
      add(x, r.bottom - 1);
    }
  }
  // The columns leave out the corners the rows already drew, and the right column is skipped for a
  // one-pixel-wide rectangle for the same reason.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    add(r.left, y);
    if (r.right - 1 > r.left) {
      add(r.right - 1, y);
    }
  }
  ::Window root = DefaultRootWindow(fDisplay);
  XGCValues values{};
  values.function = GXinvert;
  values.plane_mask = AllPlanes;
  // IncludeInferiors draws through child windows instead of being clipped by them; inverting all
  // planes means the same call again restores the pixels.
  values.subwindow_mode = IncludeInferiors;
  GC gc = XCreateGC(fDisplay, root, GCFunction | GCPlaneMask | GCSubwindowMode, &values);
  // Sent in batches of at most 4096 points: 10000 points go as 4096, 4096 and 1808.
  for (std::size_t i = 0; i < points.size(); i += 4096) {
    int count = static_cast<int>(std::min<std::size_t>(4096, points.size() - i));
    XDrawPoints(fDisplay, root, gc, points.data() + i, count, CoordModeOrigin);
  }
  XFreeGC(fDisplay, gc);
  // Synced so the outline is on screen before the caller goes on.
  XSync(fDisplay, False);
}

}  // namespace plat
