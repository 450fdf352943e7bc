// The rich edit's view: measuring lines, mapping positions to points and back, scrolling, the scroll bars,
// the caret and painting. Only lines that are shown or changed are measured; painting draws the lines
// that show.
#pragma once

#include <cstddef>

#include "platform/controls/RichEditState.h"
#include "platform/window/Window.h"

namespace plat::rich {

// The area the text is laid out in (client coordinates).
RECT TextArea(HWND hwnd);
// Measures a line anew (Measure does when the line changed or the layout did).
const LineMetrics& MeasureLine(RichEditState& s, int line);
// The line's width, ascent and height, measured when it changed.
inline const LineMetrics& Measure(RichEditState& s, int line) {
  const Line& l = s.text.GetLine(line);
  return l.metrics.stamp == s.layoutStamp ? l.metrics : MeasureLine(s, line);
}
// The x of a position within its line (from the line's start, unscrolled).
int XOfPos(RichEditState& s, std::size_t pos);
// The character boundary on a line nearest to x (line coordinates, unscrolled).
std::size_t PosAtX(RichEditState& s, int line, int x);
// The position nearest to a client point.
std::size_t PosAtPoint(HWND hwnd, RichEditState& s, POINT p);
// The top of a line relative to the first line shown (client coordinates).
int LineTop(HWND hwnd, RichEditState& s, int line);
// Lines that fit from the first line shown (at least 1).
int PageLines(HWND hwnd, RichEditState& s);
// The first line shown when the last line sits at the bottom.
int MaxTopLine(HWND hwnd, RichEditState& s);
int Widest(RichEditState& s);

// Bookkeeping after the text or formats changed.
void LinesReplaced(RichEditState& s, const TextStore::Change& change);
void LinesReformatted(RichEditState& s, int first, int last);
// Every line is measured again (the default format changed).
void RemeasureAll(RichEditState& s);

// Scrolls so that the caret shows (nothing while redrawing is off).
void ScrollToCaret(HWND hwnd, RichEditState& s);
// Brings the first line shown and the horizontal offset back into their ranges (no repainting).
void ClampView(HWND hwnd, RichEditState& s);
// Shows the given first line and horizontal offset (clamped).
void ScrollView(HWND hwnd, RichEditState& s, int topLine, int scrollX);
// Invalidates the window, places the caret and updates the bars (nothing while redrawing is off).
void Refresh(HWND hwnd, RichEditState& s);
void UpdateScrollBars(HWND hwnd, RichEditState& s);
void PlaceCaret(HWND hwnd, RichEditState& s);
void Paint(HWND hwnd, HDC dc, RichEditState& s);

}  // namespace plat::rich
