// The rich edit window class "RichEdit20A": multi-line text with character formats (face, size, colour,
// bold, italic, underline, strike-out), kept per run of characters.
//
// Text and positions. The text is bytes (UTF-8; a byte that is not UTF-8 is one character and shows as
// Windows-1252) with line breaks stored as CR LF. Every position in a message is a byte offset, so a line
// break counts as two positions. The caret and both ends of the selection sit on character boundaries
// only: a position inside a UTF-8 sequence or between CR and LF moves to the start of that character.
// Text coming in (WM_SETTEXT, EM_REPLACESEL, pasting) may break lines with CR LF, LF or a lone CR; each
// becomes CR LF.
//
// Formats. New text takes the format of the character before it (the default format at the start);
// EM_SETCHARFORMAT with SCF_SELECTION on an empty selection sets the format of the next text typed or
// pasted there, until the selection moves. The default format (SCF_DEFAULT, also set by WM_SETFONT) is the
// format of all text never formatted otherwise. A line of mixed sizes has one baseline and the height of
// its tallest run.
//
// Notifications. With ENM_CHANGE in the event mask (EM_SETEVENTMASK; the mask starts empty) the parent
// gets EN_CHANGE through WM_COMMAND once after every change of the text (typed, pasted, cut, cleared,
// undone, redone, replaced, set), never for formatting, selection or scrolling. EN_MAXTEXT tells that text
// was cut to the limit (EM_EXLIMITTEXT; there is no limit until one is set, and a limit of 0 removes it).
//
// Undo. Every change of the text by the user, by EM_REPLACESEL with wParam TRUE and by WM_CUT, WM_PASTE
// and WM_CLEAR is one undo step (typed characters, and deletions by Backspace or Delete, group while they
// follow each other); an undo step restores the text with its formats. Formatting is no undo step.
// WM_SETTEXT and EM_REPLACESEL with wParam FALSE cannot be undone and empty both stacks. At most
// kRichEditUndoLimit steps are kept.
//
// View. WS_VSCROLL and WS_HSCROLL give bars that stay shown (without a thumb while everything fits): the
// vertical one counts lines, the horizontal one pixels of the widest line. Moving the caret scrolls it into
// view. WM_SETREDRAW FALSE stops painting, scroll-bar updates and scrolling to the caret; WM_SETREDRAW TRUE
// after it invalidates the window once and brings the bars up to date. The selection shows in the highlight
// colours while the window has the focus, and without the focus too when the style has ES_NOHIDESEL (set
// and cleared by EM_HIDESELECTION). The background is the window colour unless EM_SETBKGNDCOLOR sets one.
//
// Keys: arrows, Home/End, Ctrl+Home/End, Page Up/Down, Ctrl+Left/Right (words), all also with Shift to
// select; Backspace, Delete, Enter, Tab (a tab character; containers that move the focus with Tab keep it
// away from the control); Ctrl+A; Ctrl+C or Ctrl+Insert; Ctrl+X or Shift+Delete; Ctrl+V or Shift+Insert;
// Ctrl+Z; Ctrl+Y. Other control characters are not inserted. Mouse: a click places the caret, a drag
// selects (scrolling when it passes an edge), Shift+click extends, a double click selects a word, the wheel
// scrolls three lines per notch; right-button messages go on to default processing (WM_CONTEXTMENU).
#pragma once

#include <cstddef>

#include "platform/controls/StdControls.h"

namespace plat {

inline constexpr const char* kRichEditClass = "RichEdit20A";
inline constexpr std::size_t kRichEditUndoLimit = 100;

// Messages of the edit family the rich edit also answers (besides those in StdControls.h).
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;

// Rich edit messages.
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_HIDESELECTION = WM_USER + 63;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_REDO = WM_USER + 84;
constexpr UINT EM_CANREDO = WM_USER + 85;
// The whole text as WM_SETTEXT sets it, given as bytes with their count (wParam: the count, lParam: the
// first byte), so that a NUL byte in a file's text does not end it. A message of this platform only.
constexpr UINT EM_SETTEXTBYTES = WM_USER + 200;
// EM_GETTEXTRANGE (StdControls.h) takes a TEXTRANGEA here.

// Event mask bits.
constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;

// A range of positions; cpMax -1 stands for the end of the text.
struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};

// EM_GETTEXTRANGE: copies the range into lpstrText (room for the range and a terminating NUL) and answers
// the number of bytes copied.
struct TEXTRANGEA {
  CHARRANGE chrg;
  char* lpstrText = nullptr;
};

// Character formats. yHeight counts twentieths of a point (twips); 96 pixels make an inch.
constexpr int LF_FACESIZE = 32;
struct CHARFORMATA {
  UINT cbSize = sizeof(CHARFORMATA);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  char szFaceName[LF_FACESIZE] = {};
};

// dwMask: which members count. EM_GETCHARFORMAT clears the bit of every attribute that varies across the
// selection.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_ALL =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
// dwEffects. CFE_AUTOCOLOR (with CFM_COLOR) is the window-text colour, following the system's.
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// EM_SETCHARFORMAT / EM_GETCHARFORMAT wParam: the default format or the selection's.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;

}  // namespace plat
