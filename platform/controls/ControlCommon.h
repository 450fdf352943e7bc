// Helpers shared by the standard window classes.
#pragma once

#include "platform/window/Window.h"

namespace plat::ctl {

// WM_SETFONT / WM_GETFONT; forgets the font on WM_NCDESTROY (and then returns false so the class goes on).
bool HandleFontMessage(HWND hwnd, Message& m);
// Asks the parent for the colours of a control (see StdControls.h); returns the background colour.
COLORREF AskColors(HWND hwnd, UINT msg, HDC dc, COLORREF background);
// WM_COMMAND to the parent with the control's identifier and the notification code.
void NotifyParent(HWND hwnd, WORD code);

void RegisterButtonClass();
void RegisterEditClass();
void RegisterRichEditClass();

}  // namespace plat::ctl
