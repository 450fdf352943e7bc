// Helpers shared by the library's controls, not part of its interface.
#pragma once

#include <string>

#include "framework/controls/Controls.h"

namespace uxinternal {

// The control under the mouse pointer, disabled controls included; null over no control of the program.
TControl* ControlAtCursor();
// Whether key is the accelerator of caption (the character after a single "&"), ASCII case ignored.
bool IsAccelerator(unsigned key, const std::string& caption);

}  // namespace uxinternal
