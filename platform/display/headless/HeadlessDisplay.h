// The headless display: windows exist only in memory (the window layer keeps their pixels), input is
// scripted, and any top-level window can be written to PNG. When VANTOREL_SNAPSHOT_DIR names a folder,
// every top-level window is written there when it is first shown (after its first painting) and when it
// is destroyed, named after its class and caption.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/window/Display.h"

namespace plat {

// A focus rectangle drawn over the screen, and how many presents had happened before it.
struct ScreenFocusRecord {
  RECT rect;
  int presentsBefore = 0;
};

class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay();

  const char* Name() const override { return "headless"; }
  SIZE ScreenSize() const override { return fScreen; }
  void SetScreenSize(SIZE size) { fScreen = size; }

  void WindowShown(HWND hwnd, bool visible) override;
  void WindowDestroying(HWND hwnd) override;
  void Present(HWND hwnd, const Bitmap& pixels, const RECT& dirty) override;
  void WindowLimits(HWND hwnd, SIZE minTrack, SIZE maxTrack) override {
    fLimits[hwnd] = {minTrack, maxTrack};
  }
  // The tracking limits last given for a window (minimum, maximum; 0 means none).
  std::pair<SIZE, SIZE> Limits(HWND hwnd) const {
    auto it = fLimits.find(hwnd);
    return it != fLimits.end() ? it->second : std::pair<SIZE, SIZE>{};
  }
  void SetCursorShape(HCURSOR cursor) override { fCursor = cursor; }
  // Screen drawing goes to a desktop picture of the screen's size (never shown) and is recorded.
  bool CanDrawOnScreen() const override { return true; }
  void ScreenFocusRect(const RECT& screenRect) override;
  const Bitmap& Desktop();
  const std::vector<ScreenFocusRecord>& ScreenFocusRects() const { return fScreenFocusRects; }
  void ClearScreenFocusRects() { fScreenFocusRects.clear(); }
  void Beep() override { ++fBeeps; }

  HCURSOR Cursor() const { return fCursor; }
  int Beeps() const { return fBeeps; }
  int Presents() const { return fPresents; }

  // --- Scripted input, in screen coordinates. Each call delivers the resulting messages (and the
  // painting they cause) before it returns. Successive actions are one second apart, so two clicks
  // make a double click only through DoubleClick. ---
  void MouseMove(POINT screen);
  void MouseDown(POINT screen, int button = 0);
  void MouseUp(POINT screen, int button = 0);
  void Click(POINT screen, int button = 0);
  void DoubleClick(POINT screen);
  // Presses at `from`, moves to `to` and releases there.
  void Drag(POINT from, POINT to);
  void Wheel(POINT screen, int delta);
  // Keys give WM_KEYDOWN / WM_KEYUP (WM_SYSKEY... with Alt); WM_CHAR follows only for the keys that
  // make a character on their own (Enter, Backspace, Escape, Tab, Ctrl+letter): printable text comes
  // from TypeText, as typed text comes separately from a real keyboard.
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void KeyPress(UINT vk);
  // Presses a key with modifiers held (VK_SHIFT, VK_CONTROL, VK_MENU).
  void KeyChord(const std::vector<UINT>& modifiers, UINT vk);
  void TypeText(const std::string& utf8);
  void DropFiles(HWND topLevel, const std::vector<std::string>& files, POINT screen);
  // The screen point of a point in a window's client area / window area.
  static POINT ClientPoint(HWND hwnd, int x, int y);
  static POINT WindowPoint(HWND hwnd, int x, int y);

  // Writes the window (frame included) as PNG; false with a reason on failure.
  bool WritePng(HWND hwnd, const std::string& path, std::string* error = nullptr);
  void SetSnapshotDir(const std::string& dir) { fSnapshotDir = dir; }
  // True when shown windows are written to PNG (a snapshot folder is set).
  bool TakesSnapshots() const { return !fSnapshotDir.empty(); }
  const std::vector<std::string>& Snapshots() const { return fSnapshots; }

 private:
  DWORD Tick(DWORD step);
  void Snapshot(HWND hwnd, const char* when);
  static void Pump();

  SIZE fScreen{1024, 768};
  HCURSOR fCursor = IDC_ARROW;
  int fBeeps = 0;
  int fPresents = 0;
  DWORD fTime = 1000;
  std::string fSnapshotDir;
  std::set<HWND> fPendingShown;
  std::map<HWND, std::pair<SIZE, SIZE>> fLimits;
  std::set<HWND> fShownOnce;
  std::vector<std::string> fSnapshots;
  int fSnapshotSeq = 0;
  Bitmap fDesktop;
  std::vector<ScreenFocusRecord> fScreenFocusRects;
};

}  // namespace plat
