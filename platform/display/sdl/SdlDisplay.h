// The SDL2 display: one undecorated SDL window per top-level window, showing the layer's finished pixels.
// Input becomes the layer's messages; moving and sizing follow the layer's own hit tests through the
// window manager; the display connection is a descriptor of the event loop, so an idle program sleeps
// in poll(). What SDL neither does nor reports goes to the X server directly (X11Connection).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/window/Display.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;
union _XEvent;  // Xlib's XEvent

namespace plat {

class X11Connection;
struct XReport;

class SdlDisplay : public Display {
 public:
  // Null when SDL's video cannot start (no display reachable).
  static std::unique_ptr<SdlDisplay> Open();
  ~SdlDisplay() override;

  const char* Name() const override { return "sdl"; }
  SIZE ScreenSize() const override { return fScreen; }

  void WindowCreated(HWND hwnd) override;
  void WindowMoved(HWND hwnd, const RECT& screenRect) override;
  void WindowShown(HWND hwnd, bool visible) override;
  void WindowRaised(HWND hwnd) override;
  void WindowActivated(HWND hwnd) override;
  void WindowDestroying(HWND hwnd) override;
  void WindowTextChanged(HWND hwnd, const std::string& text) override;
  void WindowLimits(HWND hwnd, SIZE minTrack, SIZE maxTrack) override;
  void WindowIconic(HWND hwnd, bool iconic) override;
  bool CanMinimize() const override;
  bool ManagesMaximize() const override;
  void WindowZoomed(HWND hwnd, bool zoomed) override;
  void Present(HWND hwnd, const Bitmap& pixels, const RECT& dirty) override;
  // On X11 without a compositing manager: an inverted dotted outline on the root window, drawn over
  // every window.
  bool CanDrawOnScreen() const override;
  void ScreenFocusRect(const RECT& screenRect) override;
  void SetCursorShape(HCURSOR cursor) override;
  void SetPointerCapture(bool captured) override;
  void Beep() override;
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> GetClipboardText() override;
  bool SetPrimarySelectionText(const std::string& text) override;
  std::optional<std::string> GetPrimarySelectionText() override;

  // For the hit-test callback.
  HWND WindowOf(SDL_Window* window) const;

 private:
  SdlDisplay() = default;
  void WatchConnection(SDL_Window* window);
  void TieToOwner(HWND hwnd, SDL_Window* window);
  // Gives the keyboard to the window now if the X server shows it, else as soon as it does.
  void GiveKeyboard(HWND hwnd);
  void SetIcon(SDL_Window* window);
  void Drain();
  bool HeldAsTheFocusCame(const SDL_Event& event);
  void ScheduleDrain();
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  // In how many ways (vertically, horizontally: 0 to 2) the window manager shows a window maximised, as
  // the X server holds it now (_NET_WM_STATE).
  int ManagerMaximizedWays(SDL_Window* window) const;
  // The layer takes the window manager's maximised state, unless the program asked for a state after
  // the X event that is being handled came about (the request supersedes it).
  void FollowManagerState(HWND hwnd);
  // The program's restore of a minimised window that the window manager was still hiding (for the
  // program's minimise just before) can find the window shown and ask nothing: an unmap that the server
  // made before it had handled the whole restore is answered by asking again (harmless when the restore
  // did take).
  void RestoreAfterLateUnmap(HWND hwnd, unsigned long serial);
  // The layer takes the place that the first move or size of a window tells (its X window's first
  // ConfigureNotify: on the screen when `inScreen`, else in its parent) where SDL does not report it.
  void TakeFirstPlace(HWND hwnd, unsigned long window, bool inScreen, RECT place);
  // The layer takes the place the window manager gave the window; the last places it showed maximised in
  // neither way, and those the layer gave a window it does not show maximised, are kept for KeepNormalPlace.
  void TakePlace(HWND hwnd, const RECT& place);
  void KeepPlainPlace(HWND hwnd, const RECT& place);
  // The layer follows the manager into maximised: the place a restore goes back to is the window's last
  // normal place.
  void KeepNormalPlace(HWND hwnd);
  // The part of the screen that the window manager leaves to windows (_NET_WORKAREA), else the screen.
  RECT WorkArea() const;
  HWND FromId(unsigned id) const;
  HWND FromXWindow(unsigned long window) const;
  // The X server's report of the pointer, which SDL passes on ahead of its own (NotePointer).
  struct XPointer {
    enum Kind { None, Move, Button } kind = None;
    POINT at{};
    DWORD time = 0;
  };
  void NotePointer(const XReport& x);
  void FlushPointerMove();
  static bool ButtonsHeld();
  void KeepPointer(const XReport& x, const _XEvent& event);
  void HoldPointer(unsigned long window);
  void AfterRelease();
  POINT PointerAt(XPointer::Kind kind, unsigned windowId, int x, int y);
  POINT ScreenPoint(unsigned windowId, int x, int y) const;
  void Blit(HWND hwnd, SDL_Window* window, const Bitmap& pixels, const RECT* dirty);

  SIZE fScreen{1024, 768};
  std::map<HWND, SDL_Window*> fWindows;
  std::map<unsigned, HWND> fById;
  std::map<int, SDL_Cursor*> fCursors;
  int fFd = -1;
  std::unique_ptr<X11Connection> fX;  // once the first window has come
  HWND fDrainWindow = nullptr;
  bool fDrainPosted = false;
  // Which posted drain message runs: the one posted last (ScheduleDrain, Drain).
  WPARAM fDrainTurn = 0;
  XPointer fXPointer;  // the last one, until SDL's report of it comes or another event does
  // The window that lost the keyboard, and whether one gained it since, among the events read since the
  // last drain that read them all (Drain).
  HWND fLostFocus = nullptr;
  bool fGainedFocus = false;
  // Presses of modifier keys queued right behind the last focus gained (HeldAsTheFocusCame) still to come.
  int fKeysHeldAtFocus = 0;
  bool fFollowingFocus = false;
  HWND fKeyboardDue = nullptr;           // the window that takes the keyboard once it is shown (GiveKeyboard)
  HWND fKeyboardAfterRelease = nullptr;  // ... once no button is held (GiveKeyboard)
  bool fCaptureWanted = false;           // the program holds the pointer (SetPointerCapture)
  bool fPointerHeld = false;             // the display grabbed the pointer itself (KeepPointer)
  bool fReleased = false;                // the last button was released (AfterRelease)
  unsigned long fPressedWindow = 0;      // the X window of the last press
  bool fWindowManager = false;
  // X's request numbers of the program's last maximise or restore, and last move, of each window, and
  // that of the last request the server had handled when it made the X event that SDL passed on last.
  std::map<HWND, unsigned long> fStateAsked;
  std::map<HWND, unsigned long> fPlaceAsked;
  // The request number right after the program's last restore from minimised.
  std::map<HWND, unsigned long> fRestoreAsked;
  std::set<HWND> fConfigured;        // windows whose first ConfigureNotify has come
  std::map<HWND, int> fManagerWays;  // ManagerMaximizedWays as last read
  // The last two places the manager showed the window at maximised in neither way, the last one last.
  std::map<HWND, std::vector<RECT>> fPlainPlaces;
  unsigned long fXSerial = 0;
  std::vector<std::string> fDrops;
  unsigned fDropWindow = 0;
  std::string fIconFile;  // the program icon last read, and its picture (null when unreadable)
  SDL_Surface* fIcon = nullptr;
};

}  // namespace plat
