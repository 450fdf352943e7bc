/*
 * Gates the edit's input: DefaultHandler asks Modifies whether a message would change the text
 * and, when EditCanModify answers false, drops it with result 0 instead of passing it on to
 * TCustomEdit.
 */
#include "framework/stdctrls/Mask.h"

bool TCustomMaskEdit::Modifies(const TMessage& m) {
  const bool shift = KeyboardShiftState().Contains(ssShift);
  const bool ctrl = KeyboardShiftState().Contains(ssCtrl);
  switch (m.msg) {
    case WM_CHAR:
      // Printable characters, Backspace, Ctrl+V and Ctrl+X.
      return m.wParam >= 0x20 || m.wParam == 0x08 || m.wParam == 0x16 || m.wParam == 0x18;
    case WM_KEYDOWN:
      // Shift+Insert without Ctrl pastes.
      return m.wParam == VK_DELETE || (m.wParam == VK_INSERT && shift && !ctrl);
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      return true;
    default:
      return false;
  }
}

void TCustomMaskEdit::DefaultHandler(TMessage& m) {
  if (Modifies(m) && !EditCanModify()) {
    m.result = 0;
    return;
  }
  TCustomEdit::DefaultHandler(m);
}
