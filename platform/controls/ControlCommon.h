// Helpers shared by the standard window classes.
#pragma once

#include <functional>

#include "platform/window/Window.h"

namespace plat::ctl {

// What a combo box's dropped list tells its box: an item was chosen (wParam: its index), a press fell
// outside the list, the list lost the mouse to another window (posted).
constexpr UINT kComboListChosen = WM_USER + 0x7E10;
constexpr UINT kComboListCancelled = WM_USER + 0x7E11;
constexpr UINT kComboListCaptureLost = WM_USER + 0x7E12;

// WM_SETFONT / WM_GETFONT (the font goes with the window); false for other messages.
bool HandleFontMessage(HWND hwnd, Message& m);
// Asks the parent for the colours of a control (see StdControls.h); returns the background colour.
COLORREF AskColors(HWND hwnd, UINT msg, HDC dc, COLORREF background);
// WM_COMMAND to the parent with the control's identifier and the notification code.
void NotifyParent(HWND hwnd, WORD code);
// Answers WM_PAINT through `paint`: into the device context in wParam when there is one (a parent
// painting the control into its own context, to draw over it afterwards), else between BeginPaint and
// EndPaint.
void PaintMessage(HWND hwnd, Message& m, const std::function<void(HDC dc)>& paint);

void RegisterButtonClass();
void RegisterEditClass();
void RegisterRichEditClass();
void RegisterListBoxClasses();
void RegisterComboBoxClass();
void RegisterStatusBarClass();
void RegisterUpDownClass();
void RegisterTabControlClass();

}  // namespace plat::ctl
