// Drawing over the whole screen: handed to the display, or, without one, drawn on the desktop picture of
// the screen's device context.
#include "platform/window/Display.h"
#include "platform/window/Window.h"

namespace plat {

bool CanDrawOnScreen() {
  Display* display = CurrentDisplay();
  return display == nullptr || display->CanDrawOnScreen();
}

bool DrawScreenFocusRect(const RECT& screenRect) {
  Display* display = CurrentDisplay();
  if (display == nullptr) {
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) {
      return false;
    }
    dc->DrawFocusRect(screenRect);
    ReleaseDC(nullptr, dc);
    return true;
  }
  if (!display->CanDrawOnScreen()) {
    return false;
  }
  display->ScreenFocusRect(screenRect);
  return true;
}

}  // namespace plat
