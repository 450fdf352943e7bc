/*
 * Reports the screen's bits per pixel from the display's device context; a positive override set
 * through SetScreenColorDepthOverride wins over the display.
 */
#include "components/extras/ScreenDepth.h"

#include "platform/window/Window.h"

namespace {
int gOverride = 0;
}  // namespace

int ScreenColorDepth() {
  if (gOverride > 0) {
    return gOverride;
  }
  plat::HDC screen = plat::GetDC(nullptr);
  if (screen == nullptr) {
    // No screen device context: 32 bits is assumed.
    return 32;
  }
  int bits = screen->GetDeviceCaps(BITSPIXEL);
  plat::ReleaseDC(nullptr, screen);
  return bits;
}

void SetScreenColorDepthOverride(int bitsPerPixel) {
  // Negative values clear the override just as 0 does.
  gOverride = bitsPerPixel > 0 ? bitsPerPixel : 0;
}
