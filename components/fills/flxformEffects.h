// The show effects of the form decorator: sequences of rectangles from the mouse position to the window,
// drawn as focus rectangles over the screen, each after a pause, once to draw and once more to erase
// (a focus rectangle inverts what it covers, so the screen ends as it was).
#pragma once

#include <vector>

#include "platform/gfx/GdiTypes.h"

// The number of steps of each movement.
inline constexpr int kFlxEffectSteps = 40;

// One pass of deExplode: for i = 1..n the rectangle grown from the mouse point towards the window, the
// last one the window itself.
std::vector<RECT> ExplodeRects(POINT mouse, const RECT& window, int steps = kFlxEffectSteps);
// One pass of deExplodeExt: a 20 x 10 box moved from the mouse point to the middle of the window's bottom
// edge, then grown from there to the window.
std::vector<RECT> ExplodeExtRects(POINT mouse, const RECT& window, int steps = kFlxEffectSteps);

// Draws the rectangles twice over the screen (draw, then erase), pausing delayMs milliseconds (at least 1)
// before each. False, with nothing drawn, when the screen cannot be drawn on.
bool PlayScreenEffect(const std::vector<RECT>& pass, int delayMs);
