// The tool library's shared routines: integers and rectangles, words of a text, drawing for transparent
// and disabled controls and gradients, window helpers, command-line tokens and file names. They keep no
// state between calls; all run on the user-interface thread.
//
// Paths use "/": a backslash of the system's routines reads as "/" here, there are no drive roots, and
// there are no short (8.3) names, so the long and short name routines give names back unchanged.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/controls/Controls.h"

class TCustomImageList;

namespace uxutils {

// A set of byte characters (the delimiters of the word routines).
using TCharSet = std::bitset<256>;
// The set of the characters of chars.
TCharSet CharSet(std::string_view chars);

// ---- Integers and rectangles ----------------------------------------------------------------------------

int Max(int a, int b);
int Min(int a, int b);
int RectWidthOf(const RECT& r);
int RectHeightOf(const RECT& r);

// ---- Words ----------------------------------------------------------------------------------------------

// Every occurrence of pattern replaced, searched from left to right; a replacement is never searched
// again. An empty pattern changes nothing.
std::string SubstituteText(const std::string& text, const std::string& pattern,
                           const std::string& replacement);
// The number of maximal runs of characters that are not delimiters.
int CountWords(const std::string& text, const TCharSet& delimiters);
// The 1-based position of the first character of word n (from 1); 0 when there are fewer words.
int FindWordStart(int n, const std::string& text, const TCharSet& delimiters);
// Word n (from 1); empty when there are fewer words.
std::string GetWord(int n, const std::string& text, const TCharSet& delimiters);
// The characters from position (1-based) up to the next delimiter or the end; position moves past them and
// past that one delimiter.
std::string TakeUntilDelimiter(const std::string& text, int& position, const TCharSet& delimiters);

// ---- Drawing --------------------------------------------------------------------------------------------

// Paints what lies under control onto canvas, whose origin is the control's top left: the parent's own
// background, then each visible windowless sibling below the control that overlaps it. Nothing without a
// parent.
void PaintParentBackground(TControl* control, TCanvas* canvas);
// A new bitmap of the source's size in the background colour, with the source's pixels of the outline
// colour drawn in the highlight colour one pixel right and down (with drawHighlight) and then in the
// shadow colour in place: the engraved look of a disabled glyph. The caller frees it.
TBitmap* MakeDisabledBitmap(TBitmap* source, TColor outlineColor, TColor backColor, TColor highlightColor,
                            TColor shadowColor, bool drawHighlight);
// The same with the button colours and the highlight.
TBitmap* MakeDefaultDisabledBitmap(TBitmap* source, TColor outlineColor);
// Draws the opaque pixels of an image list's image at (x, y) in grayColor, after the same at (x + 1, y + 1)
// in highlightColor with drawHighlight. The canvas's brush is left as it was.
void DrawDisabledImage(TCustomImageList* images, TCanvas* canvas, int x, int y, int index,
                       TColor highlightColor, TColor grayColor, bool drawHighlight);
// A new 8 x 8 bitmap of color1 whose pixels with x and y of equal parity have color2.
TBitmap* MakeCheckerPattern(TColor color1, TColor color2);
// Fills rect with bands from startColor to endColor: direction 0 top to bottom, 1 bottom to top, 2 left to
// right, 3 right to left; colors bands at most, one per pixel at most.
void FillGradientRect(TCanvas* canvas, const RECT& rect, TColor startColor, TColor endColor, int direction,
                      unsigned char colors);
// text, or its longest beginning followed by "..." that fits maxWidth on canvas; "..." alone at least.
std::string ShortenWithEllipsis(const std::string& text, TCanvas* canvas, int maxWidth);

// ---- Windows --------------------------------------------------------------------------------------------

// Removes one pending message of that number for the window; a quit taken out on the way is posted again.
void DiscardMessage(HWND window, UINT message);
// Moves rect, keeping its size, so that it lies on the screen as far as it can (right and bottom edges
// first, then left and top).
void FitRectToScreen(RECT& rect);
// Moves the window to the centre of the screen without sizing, activating or raising it; a window larger
// than the screen in a direction is placed at 0 in that direction.
void CenterWindowOnScreen(HWND window);
// True when the active window is one of the program's (the program is the active application).
bool ThreadOwnsActiveWindow();

// ---- Command lines --------------------------------------------------------------------------------------

// The next token of a command line from position (0-based; a NUL byte ends the text) and the position
// behind it: blanks, control characters and empty "" pairs are skipped; a double quote starts a stretch
// taken with its blanks up to the next double quote, without the quotes. Empty at the end. Tokens have no
// length limit.
std::string NextCommandLineToken(std::string_view text, std::size_t& position);
int CountCommandLineTokens(std::string_view text);
// Token index (from 0); empty when there are fewer.
std::string CommandLineToken(std::string_view text, int index);
// The first token as the program, the others joined by single blanks (quoted when they hold a blank).
void SplitProgramAndParams(const std::string& commandLine, std::string& program, std::string& params);
// A new zero-terminated copy (free it with delete[]); and the reverse.
char* AllocCString(const std::string& text);
std::string TextOfCString(const char* text);

// ---- Files and folders ----------------------------------------------------------------------------------

// The path without one trailing "/", except for a path of a single character ("/" stays).
std::string StripTrailingBackslash(const std::string& path);
bool FolderExists(const std::string& path);
// Not empty, and none of the characters "<", ">", double quote, "|" or NUL.
bool IsValidFileName(const std::string& name);
// The name of the last component of an existing path; empty when the path does not exist.
std::string LongFileName(const std::string& path);
std::string ShortFileName(const std::string& path);
// The path with its components after the first in their long (short) form: unchanged here.
std::string LongPathName(const std::string& path);
std::string ShortPathName(const std::string& path);

// ---- Cursors --------------------------------------------------------------------------------------------

constexpr TCursor crUxHand = 14000;
constexpr TCursor crUxDrag = 14001;
// Registers the library's two screen cursors from the program's resources: "UX_HANDCUR" (the hand) as
// 14000 and "UX_DRAGCUR" (the size-all shape) as 14001. Programs call it at start.
void RegisterToolCursors();

}  // namespace uxutils
