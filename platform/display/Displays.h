// Choosing and installing the display backend. VANTOREL_DISPLAY=headless selects the headless backend;
// otherwise real windows through SDL2 when a display can be opened, and the headless backend when not.
#pragma once

#include <functional>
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

// Losing the display (its X server ended, the connection broke) is a hang-up: the program ends at once.
// The backend that notices it says so on standard error in one line, takes itself out (the window layer
// goes on in memory and nothing touches the lost connection again) and calls the handler, from wherever
// the program was; the process then ends with status 128 + SIGHUP, unless the handler ended it itself.
// The handler does only what must not be lost (the runner saves its history): it neither pumps the loop
// nor waits. Null: nothing but the end.
void SetDisplayLostHandler(std::function<void()> handler);
// For backends: the display `name` is lost. Never returns.
[[noreturn]] void EndForLostDisplay(const std::string& name);

}  // namespace plat
