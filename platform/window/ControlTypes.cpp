// Child look-up by identifier and the system's bitmaps.
#include "platform/window/ControlTypes.h"

namespace plat {

HWND GetDlgItem(HWND parent, int id) {
  for (HWND child : GetChildWindows(parent)) {
    if (GetWindowLongPtr(child, GWL_ID) == static_cast<LONG_PTR>(id)) {
      return child;
    }
  }
  return nullptr;
}

Bitmap LoadSystemBitmap(int id) {
  if (id != OBM_COMBO) {
    return Bitmap();
  }
  // A downward triangle of 7, 5, 3 and 1 pixels; the bottom-left pixel is background, so that the
  // bitmap's automatic transparent colour is the button face.
  constexpr int kWidth = 7;
  constexpr int kHeight = 4;
  Bitmap arrow(kWidth, kHeight);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool ink = x >= y && x < kWidth - y;
      arrow.SetPixel(x, y, ink ? RGB(0, 0, 0) : face);
    }
  }
  return arrow;
}

}  // namespace plat
