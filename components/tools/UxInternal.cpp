// Helpers shared by the library's controls.
#include "components/tools/UxInternal.h"

#include "platform/core/Ascii.h"

namespace uxinternal {

TControl* ControlAtCursor() {
  POINT screen;
  if (!plat::GetCursorPos(screen)) {
    return nullptr;
  }
  TWinControl* windowed = nullptr;
  // Climbs from the window under the pointer through its parents until one belongs to a control of
  // the program.
  for (HWND h = plat::WindowFromPoint(screen); h != nullptr && windowed == nullptr; h = plat::GetParent(h)) {
    windowed = TWinControl::FindControl(h);
  }
  if (windowed == nullptr) {
    return nullptr;
  }
  // A windowless child at that point wins over the windowed control that holds it.
  TControl* child = windowed->ControlAtPos(windowed->ScreenToClient(screen), true, false);
  return child != nullptr ? child : windowed;
}

bool IsAccelerator(unsigned key, const std::string& caption) {
  // Stops one short of the end, so a trailing "&" marks nothing. Only the first single "&" counts.
  // Example: "R&&D &Go" skips "&&" and compares 'G' with the key, so 'g' matches.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') {
      continue;
    }
    if (caption[i + 1] == '&') {
      ++i;  // "&&" is an ampersand
      continue;
    }
    return plat::AsciiUpper(caption[i + 1]) == plat::AsciiUpper(static_cast<char>(key & 0xFF));
  }
  return false;
}

}  // namespace uxinternal
