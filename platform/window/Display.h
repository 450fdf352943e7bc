// The display interface between the window layer and a display backend (platform/display/). The layer
// keeps every window's pixels itself; a backend shows top-level windows, presents their finished pixels
// and feeds input back through the Input* functions below. Without a backend the layer works in memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/window/WinApi.h"

namespace plat {

class Display {
 public:
  virtual ~Display() = default;
  virtual const char* Name() const = 0;
  virtual SIZE ScreenSize() const { return SIZE{1024, 768}; }

  // A top-level window was created (hidden), changed place or size, was shown or hidden, raised, or is
  // about to be destroyed (its pixels are still there).
  virtual void WindowCreated(HWND /*hwnd*/) {}
  virtual void WindowMoved(HWND /*hwnd*/, const RECT& /*screenRect*/) {}
  virtual void WindowShown(HWND /*hwnd*/, bool /*visible*/) {}
  virtual void WindowRaised(HWND /*hwnd*/) {}
  // The layer made the window the active one (it takes the keyboard).
  virtual void WindowActivated(HWND /*hwnd*/) {}
  virtual void WindowDestroying(HWND /*hwnd*/) {}
  virtual void WindowTextChanged(HWND /*hwnd*/, const std::string& /*text*/) {}
  // The window's tracking limits changed (from WM_GETMINMAXINFO); 0 means no limit.
  virtual void WindowLimits(HWND /*hwnd*/, SIZE /*minTrack*/, SIZE /*maxTrack*/) {}
  virtual void WindowIconic(HWND /*hwnd*/, bool /*iconic*/) {}
  // Whether a window can be minimised at all (an X server without a window manager shows no icons and
  // could never give the window back).
  virtual bool CanMinimize() const { return true; }
  // Whether a window manager maximises windows (within its work area, around its panels): the layer then
  // asks it through WindowZoomed and takes the size it gives, instead of sizing the window itself.
  virtual bool ManagesMaximize() const { return false; }
  virtual void WindowZoomed(HWND /*hwnd*/, bool /*zoomed*/) {}
  // The pixels of the window (frame included) changed inside `dirty` (window coordinates).
  virtual void Present(HWND /*hwnd*/, const Bitmap& /*pixels*/, const RECT& /*dirty*/) {}

  // Drawing over the whole screen, for show effects: whether the display can, and one focus rectangle
  // (screen coordinates) inverted over whatever the screen shows there, so that the same rectangle drawn
  // twice leaves the screen as it was.
  virtual bool CanDrawOnScreen() const { return false; }
  virtual void ScreenFocusRect(const RECT& /*screenRect*/) {}

  virtual void SetCursorShape(HCURSOR /*cursor*/) {}
  virtual void SetPointerCapture(bool /*captured*/) {}
  virtual void Beep() {}
  virtual bool SetClipboardText(const std::string& text) {
    fClipboard = text;
    return true;
  }
  virtual std::optional<std::string> GetClipboardText() { return fClipboard; }
  // X's PRIMARY selection: the text last selected in an edit control of any program, which a middle
  // click pastes. Kept in the process unless the backend has the real one.
  virtual bool SetPrimarySelectionText(const std::string& text) {
    fPrimary = text;
    return true;
  }
  virtual std::optional<std::string> GetPrimarySelectionText() { return fPrimary; }

 private:
  std::optional<std::string> fClipboard;
  std::optional<std::string> fPrimary;
};

// The backend in use (not owned); null shows nothing.
void SetDisplay(Display* display);
Display* CurrentDisplay();

// --- Input from the backend, in screen coordinates. `time` is the event's time in milliseconds (used
// for double clicks). ---
// Buttons: 0 left, 1 right, 2 middle.
void InputMouseMove(POINT screen, DWORD time);
void InputMouseButton(POINT screen, int button, bool down, DWORD time);
void InputMouseWheel(POINT screen, int delta, DWORD time);
// A key went down or up (virtual-key code). Alt held makes system keys.
void InputKey(UINT vk, bool down, DWORD time);
// The keyboard left the program (the window manager took it): every key counts as up, without messages,
// so that no release acts (an Alt let go elsewhere selects no menu bar here).
void InputKeysReleased();
// Another program took the keyboard for a while (a window manager's grab): a key pressed before is no tap
// when it is let go (an Alt that began the manager's Alt+Tab selects no menu bar here).
void InputKeyboardTaken();
// A key was already held when the keyboard came to the program (pressed while another window had it): it
// counts as down, without messages, and its release is no tap (an Alt held since elsewhere selects no
// menu bar here).
void InputKeyHeld(UINT vk);
// Typed text (UTF-8): one WM_CHAR per character to the focus window.
void InputText(const std::string& utf8, DWORD time);
// Files dropped on a top-level window at a screen point.
void InputDropFiles(HWND topLevel, const std::vector<std::string>& files, POINT screen);
// The backend's window manager activated or deactivated a top-level window, asked to close it, or moved
// or sized it (the layer applies WM_GETMINMAXINFO and the usual messages).
void InputActivate(HWND topLevel, bool active);
void InputClose(HWND topLevel);
void InputWindowRect(HWND topLevel, const RECT& screenRect);
// The window manager minimised, maximised or restored a top-level window (SW_SHOWMINIMIZED,
// SW_SHOWMAXIMIZED, SW_RESTORE): the layer's state follows, and nothing is asked of the display again.
void InputShowState(HWND topLevel, int showCmd);
// The place a maximised top-level window goes back to when it is restored, where the backend knows it
// better than the layer (a window manager that maximises one way at a time showed the window maximised one
// way first, and the layer took that place for the window's own). Nothing for a window not maximised.
void InputNormalPlace(HWND topLevel, const RECT& screenRect);
// The pointer left every window of the program.
void InputMouseLeftScreen(DWORD time);

// The hit-test code of a screen point over a top-level window (WM_NCHITTEST, with the deepest window's
// answer mapped to the top-level frame), for backends that let the window manager move and size.
LRESULT HitTestForDisplay(HWND topLevel, POINT screen);

}  // namespace plat
