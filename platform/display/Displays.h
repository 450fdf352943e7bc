// Choosing and installing the display backend. VANTOREL_DISPLAY=headless selects the headless backend;
// otherwise real windows through SDL2 when a display can be opened, and the headless backend when not.
#pragma once

#include <string>

#include "platform/window/Display.h"

namespace plat {

class HeadlessDisplay;

// Installs the backend for the window layer (once; later calls return the same one).
Display& InitDisplay();
// Installs the headless backend whatever the environment says (tests).
HeadlessDisplay& InitHeadlessDisplay();
// The headless backend when it is the one in use, else null.
HeadlessDisplay* CurrentHeadless();
// Uninstalls and frees the backend (top-level windows should be gone first).
void ShutdownDisplay();

// The picture a window manager shows for the program's windows (in its task list, Alt+Tab and captions):
// a PNG file of at most 256 x 256 pixels, read when the next window is made. A file that is missing or
// cannot be read leaves the manager's own picture.
void SetProgramIcon(const std::string& pngFile);
const std::string& ProgramIcon();

}  // namespace plat
