// Helpers shared by the standard window classes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Text with every CR LF, lone CR and lone LF made a CR LF (the edit controls' line end).
std::string CrLfBreaks(std::string_view text);
// Text handed to other programs: CR LF (and a lone CR) made X's line end, LF.
std::string LineFeedBreaks(std::string_view text);

// X's PRIMARY selection as the edit controls use it: a selection the user makes with the mouse or the keys
// is offered to every program (its text with CR LF line ends), and a middle click pastes what was selected
// last anywhere: empty text counts as none.
void OfferPrimarySelection(std::string_view text);
std::optional<std::string> PrimarySelectionToPaste();

void RegisterButtonClass();
void RegisterEditClass();
void RegisterRichEditClass();
void RegisterListBoxClasses();
void RegisterComboBoxClass();
void RegisterStatusBarClass();
void RegisterUpDownClass();
void RegisterTabControlClass();

}  // namespace plat::ctl
