// The dropped list of a combo box as the user sees it: its window while shown, and the screen point of a
// row, for clicking an item.
#pragma once

#include "platform/controls/Lists.h"
#include "platform/window/Window.h"

namespace testsupport {

// The dropped list's window, when one is shown.
inline HWND DroppedComboList() {
  for (HWND h : plat::GetTopLevelWindows()) {
    if (plat::GetClassName(h) == "ComboLBox" && plat::IsWindowVisible(h)) {
      return h;
    }
  }
  return nullptr;
}

// The screen point of row `row` of the dropped list.
inline POINT DroppedListRow(HWND list, int row) {
  const auto height = static_cast<int>(plat::SendMessage(list, plat::LB_GETITEMHEIGHT, 0, 0));
  POINT p{10, row * height + height / 2};
  plat::ClientToScreen(list, p);
  return p;
}

}  // namespace testsupport
