/*
 * Keeps windows only as the window layer's pixels. WindowShown marks a window's first showing, and
 * the next Present writes its "shown" snapshot once it has been painted. WindowDestroying writes a
 * last "destroyed" snapshot of a window that was shown. The scripted input methods feed events to
 * the window layer with a private clock, fTime, and then drain the main loop through Pump, so each
 * returns with its messages handled. Screen focus rectangles are drawn on a desktop bitmap that
 * Desktop keeps at the screen's size, and each is recorded with the present count at the time.
 */
#include "platform/display/headless/HeadlessDisplay.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Png.h"
#include "platform/window/Window.h"

namespace plat {

namespace {

// Keeps ASCII letters, digits, '-', '.' and '_', and turns every other byte into '_' (each byte of
// a multibyte character too), then cuts the result to 80 bytes. Example: "Save As…" becomes
// "Save_As___".
std::string SafeName(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '.' || c == '_';
    out += ok ? static_cast<char>(c) : '_';
  }
  if (out.size() > 80) {
    out.resize(80);
  }
  return out;
}

}  // namespace

HeadlessDisplay::HeadlessDisplay() {
  // An unset or empty variable means no snapshots.
  if (const char* dir = std::getenv("VANTOREL_SNAPSHOT_DIR"); dir && *dir) {
    fSnapshotDir = dir;
  }
}

void HeadlessDisplay::WindowShown(HWND hwnd, bool visible) {
  // The insert succeeds only the first time, so a window hidden and shown again gets no second
  // "shown" snapshot; the snapshot waits for Present because the pixels are blank before the first
  // painting.
  if (visible && !fSnapshotDir.empty() && fShownOnce.insert(hwnd).second) {
    fPendingShown.insert(hwnd);
  }
}

void HeadlessDisplay::Present(HWND hwnd, const Bitmap& pixels, const RECT& dirty) {
  (void)pixels;
  (void)dirty;
  ++fPresents;
  // The erase succeeds only for the first present after the first show.
  if (fPendingShown.erase(hwnd)) {
    Snapshot(hwnd, "shown");
  }
}

const Bitmap& HeadlessDisplay::Desktop() {
  // The desktop is rebuilt and refilled whenever the screen size changes, which wipes the focus
  // rectangles drawn before.
  if (fDesktop.Width() != fScreen.cx || fDesktop.Height() != fScreen.cy) {
    fDesktop.SetSize(fScreen.cx, fScreen.cy);
    fDesktop.Fill(GetSysColor(COLOR_DESKTOP));
  }
  return fDesktop;
}

void HeadlessDisplay::ScreenFocusRect(const RECT& screenRect) {
  // Desktop() first so that fDesktop has the screen's size before it is drawn on.
  Desktop();
  Canvas(fDesktop).DrawFocusRect(screenRect);
  fScreenFocusRects.push_back(ScreenFocusRecord{screenRect, fPresents});
}

void HeadlessDisplay::WindowDestroying(HWND hwnd) {
  fPendingShown.erase(hwnd);
  fLimits.erase(hwnd);
  // A window destroyed before its first present still gets a "destroyed" snapshot, since
  // fShownOnce was set when it was shown.
  if (!fSnapshotDir.empty() && fShownOnce.erase(hwnd)) {
    Snapshot(hwnd, "destroyed");
  }
}

void HeadlessDisplay::Snapshot(HWND hwnd, const char* when) {
  char seq[16];
  // The counter goes up even when the write fails; "%03d" gives "001", and past 999 the width
  // grows to four digits.
  std::snprintf(seq, sizeof seq, "%03d", ++fSnapshotSeq);
  // Example: sequence 1, class "Dlg", caption "Print" give "001-Dlg-Print-shown.png".
  std::string name = std::string(seq) + "-" + SafeName(GetClassName(hwnd)) + "-" +
                     SafeName(GetWindowText(hwnd)) + "-" + when + ".png";
  std::string path = fSnapshotDir;
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += name;
  std::string error;
  // A failed write is reported on standard error and left out of fSnapshots.
  if (WritePng(hwnd, path, &error)) {
    fSnapshots.push_back(path);
  } else {
    std::fprintf(stderr, "headless display: cannot write %s: %s\n", path.c_str(), error.c_str());
  }
}

bool HeadlessDisplay::WritePng(HWND hwnd, const std::string& path, std::string* error) {
  const Bitmap* pixels = GetWindowPixels(hwnd);
  if (!pixels || pixels->Empty()) {
    if (error) {
      *error = "not a top-level window with pixels";
    }
    return false;
  }
  std::string reason;
  bool ok = WritePngFile(path, *pixels, reason);
  if (!ok && error) {
    *error = reason;
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------------
// Scripted input

DWORD HeadlessDisplay::Tick(DWORD step) {
  // Each scripted action starts 1000 after the last one, and its own steps are 10 or 50 apart.
  fTime += step;
  return fTime;
}

void HeadlessDisplay::Pump() {
  MainLoop().ProcessMessages();
}

void HeadlessDisplay::MouseMove(POINT screen) {
  InputMouseMove(screen, Tick(1000));
  Pump();
}

void HeadlessDisplay::MouseDown(POINT screen, int button) {
  InputMouseMove(screen, Tick(1000));
  // The pointer moves there first, so the press lands at the same point and time as that move.
  InputMouseButton(screen, button, true, fTime);
  Pump();
}

void HeadlessDisplay::MouseUp(POINT screen, int button) {
  InputMouseMove(screen, Tick(10));
  InputMouseButton(screen, button, false, fTime);
  Pump();
}

void HeadlessDisplay::Click(POINT screen, int button) {
  MouseDown(screen, button);
  MouseUp(screen, button);
}

// The times run t+1000 down, t+1010 up, t+1060 down, t+1070 up: both presses come within 60 of
// each other, where separate Clicks would be 1010 apart.
void HeadlessDisplay::DoubleClick(POINT screen) {
  MouseDown(screen, 0);
  MouseUp(screen, 0);
  InputMouseButton(screen, 0, true, Tick(50));
  Pump();
  InputMouseButton(screen, 0, false, Tick(10));
  Pump();
}

void HeadlessDisplay::Drag(POINT from, POINT to) {
  MouseDown(from, 0);
  // A move halfway, in whole numbers, comes between the press and the arrival: from (0,0) to
  // (11,5) it passes (5,2).
  InputMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, Tick(10));
  Pump();
  InputMouseMove(to, Tick(10));
  Pump();
  InputMouseButton(to, 0, false, Tick(10));
  Pump();
}

void HeadlessDisplay::Wheel(POINT screen, int delta) {
  // The pointer is moved first so the wheel is given at that point.
  InputMouseMove(screen, Tick(1000));
  InputMouseWheel(screen, delta, fTime);
  Pump();
}

void HeadlessDisplay::KeyDown(UINT vk) {
  InputKey(vk, true, Tick(1000));
  Pump();
}

void HeadlessDisplay::KeyUp(UINT vk) {
  InputKey(vk, false, Tick(10));
  Pump();
}

void HeadlessDisplay::KeyPress(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

// Modifiers go down in the order given and up in reverse: {VK_CONTROL, VK_SHIFT} with 'S' gives
// Ctrl, Shift and S down, then S, Shift and Ctrl up.
void HeadlessDisplay::KeyChord(const std::vector<UINT>& modifiers, UINT vk) {
  for (UINT m : modifiers) {
    KeyDown(m);
  }
  KeyPress(vk);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    KeyUp(*it);
  }
}

void HeadlessDisplay::TypeText(const std::string& utf8) {
  InputText(utf8, Tick(1000));
  Pump();
}

void HeadlessDisplay::DropFiles(HWND topLevel, const std::vector<std::string>& files, POINT screen) {
  InputDropFiles(topLevel, files, screen);
  Pump();
}

POINT HeadlessDisplay::ClientPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, p);
  return p;
}

POINT HeadlessDisplay::WindowPoint(HWND hwnd, int x, int y) {
  RECT r;
  // The offset is from the window rectangle's top-left, so (0,0) is the frame's corner rather than
  // the client area's.
  GetWindowRect(hwnd, r);
  return POINT{r.left + x, r.top + y};
}

}  // namespace plat
