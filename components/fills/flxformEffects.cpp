/*
 * Computes the rectangle sequences of two show effects and plays one by drawing its rectangles as
 * focus rectangles on the screen. ExplodeRects and ExplodeExtRects only compute their rectangles.
 * PlayScreenEffect draws a sequence twice, so the second round undoes the first.
 */
#include "components/fills/flxformEffects.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/window/Window.h"

namespace {

// start + i × (target - start) / n, truncated toward zero.
int Step(int start, int target, int i, int n) {
  // For example, Step(100, 0, 10, 40) gives 100 + 10 × (-100) / 40 = 75.
  return static_cast<int>(start + static_cast<double>(i) * (target - start) / n);
}

// i × length / n, truncated toward zero.
int Part(int length, int i, int n) {
  return static_cast<int>(static_cast<double>(i) * length / n);
}

int StepsOf(int steps) {
  // Any count of 3 or less, including zero or a negative one, becomes kFlxEffectSteps, so Step and
  // Part never divide by zero.
  return steps <= 3 ? kFlxEffectSteps : steps;
}

}  // namespace

std::vector<RECT> ExplodeRects(POINT mouse, const RECT& window, int steps) {
  int n = StepsOf(steps);
  int w = window.right - window.left;
  int h = window.bottom - window.top;
  std::vector<RECT> rects;
  for (int i = 1; i <= n; ++i) {
    int left = Step(mouse.x, window.left, i, n);
    int top = Step(mouse.y, window.top, i, n);
    rects.push_back(RECT{left, top, left + Part(w, i, n), top + Part(h, i, n)});
  }
  return rects;
}

std::vector<RECT> ExplodeExtRects(POINT mouse, const RECT& window, int steps) {
  constexpr int kBoxWidth = 20;
  constexpr int kBoxHeight = 10;
  int n = StepsOf(steps);
  int w = window.right - window.left;
  int h = window.bottom - window.top;
  // m is halfway between the mouse x and the window's left edge, truncated. For example, mouse.x
  // 300 and left 100 give 300 + (-200) / 2 = 200.
  int m = mouse.x + (window.left - mouse.x) / 2;
  std::vector<RECT> rects;
  for (int i = 1; i <= n; ++i) {
    int left = Step(mouse.x, m, i, n);
    int top = Step(mouse.y, window.bottom, i, n);
    rects.push_back(RECT{left, top, left + kBoxWidth, top + kBoxHeight});
  }
  for (int i = 1; i <= n; ++i) {
    int left = Step(m, window.left, i, n);
    int top = Step(window.bottom, window.top, i, n);
    // The box grows from 20 x 10 to the window's size. At i = n, Part(w - 20, n, n) is w - 20, so
    // the last rectangle is exactly w by h.
    rects.push_back(RECT{left, top, left + Part(w - kBoxWidth, i, n) + kBoxWidth,
                         top + Part(h - kBoxHeight, i, n) + kBoxHeight});
  }
  return rects;
}

bool PlayScreenEffect(const std::vector<RECT>& pass, int delayMs) {
  if (!plat::CanDrawOnScreen()) {
    return false;
  }
  auto pause = std::chrono::milliseconds(std::max(delayMs, 1));
  // The second round repeats the same rectangles in the same order, and each inversion is undone.
  for (int round = 0; round < 2; ++round) {
    for (const RECT& r : pass) {
      std::this_thread::sleep_for(pause);
      plat::DrawScreenFocusRect(r);
    }
  }
  return true;
}
