// The rich edit's keyboard and mouse: caret moves and selection, editing keys, clipboard and undo
// shortcuts, typed characters, clicks, drags (scrolling past the edges on a timer), double clicks on words
// and the wheel. A selection made with the mouse or with Shift and the keys becomes X's PRIMARY selection,
// and a middle click pastes that selection where it points.
#pragma once

#include <cstddef>

#include "platform/controls/RichEditState.h"
#include "platform/window/Window.h"

namespace plat::rich {

// The timer that keeps a drag outside the text scrolling.
constexpr std::uintptr_t kAutoScrollTimer = 0x5245;

void KeyDown(HWND hwnd, RichEditState& s, UINT vk);
void Char(HWND hwnd, RichEditState& s, char32_t ch);
// Mouse messages (and the drag's timer); false for messages that go on to default processing.
bool Mouse(HWND hwnd, Message& m, RichEditState& s);

// Word moves and the word under a position (for Ctrl+Left/Right and double clicks).
std::size_t WordLeft(const TextStore& text, std::size_t pos);
std::size_t WordRight(const TextStore& text, std::size_t pos);
Selection WordAt(const TextStore& text, std::size_t pos);

}  // namespace plat::rich
