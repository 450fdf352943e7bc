/*
 * Keeps the one installed display backend in a function-local static and hands its raw pointer to
 * the window layer through SetDisplay. InitDisplay picks SDL only when VANTOREL_DISPLAY is not
 * "headless", DISPLAY is set and SdlDisplay::Open succeeds; otherwise it falls back to the
 * headless backend. gHeadless remembers which installed object is the headless one. The icon path
 * and the lost-display handler sit in their own statics for the backends to read.
 */
#include "platform/display/Displays.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/display/sdl/SdlDisplay.h"

namespace plat {

namespace {

std::unique_ptr<Display>& Installed() {
  static std::unique_ptr<Display> display;
  return display;
}

// Not owning; it is trusted only while Installed() holds the same object, which is why every
// reader compares the two.
HeadlessDisplay* gHeadless = nullptr;

std::string& IconFile() {
  static std::string file;
  return file;
}

std::function<void()>& LostHandler() {
  static std::function<void()> handler;
  return handler;
}

// The SDL backend talks to an X server (XWayland included).
bool DisplayReachable() {
  const char* x = std::getenv("DISPLAY");
  // An empty DISPLAY counts the same as an unset one.
  return x && *x;
}

}  // namespace

Display& InitDisplay() {
  auto& installed = Installed();
  if (installed) {
    return *installed;
  }
  const char* choice = std::getenv("VANTOREL_DISPLAY");
  bool headless = choice && std::strcmp(choice, "headless") == 0;
  if (!headless && DisplayReachable()) {
    if (auto sdl = SdlDisplay::Open()) {
      installed = std::move(sdl);
      SetDisplay(installed.get());
      return *installed;
    }
  }
  return InitHeadlessDisplay();
}

HeadlessDisplay& InitHeadlessDisplay() {
  auto& installed = Installed();
  if (gHeadless && installed.get() == gHeadless) {
    return *gHeadless;
  }
  // The window layer lets go of the old backend before the assignment below destroys it, so it
  // never holds a freed pointer.
  SetDisplay(nullptr);
  auto headless = std::make_unique<HeadlessDisplay>();
  gHeadless = headless.get();
  installed = std::move(headless);
  SetDisplay(installed.get());
  return *gHeadless;
}

HeadlessDisplay* CurrentHeadless() {
  return (gHeadless && Installed().get() == gHeadless) ? gHeadless : nullptr;
}

void ShutdownDisplay() {
  // Detach, then free, then forget gHeadless, in the same order as the install.
  SetDisplay(nullptr);
  Installed().reset();
  gHeadless = nullptr;
}

void SetProgramIcon(const std::string& pngFile) {
  IconFile() = pngFile;
}

const std::string& ProgramIcon() {
  return IconFile();
}

void SetDisplayLostHandler(std::function<void()> handler) {
  LostHandler() = std::move(handler);
}

void EndForLostDisplay(const std::string& name) {
  // A shell reports a process killed by signal n as 128 + n, so the exit looks like a hang-up.
  constexpr int kHangUpStatus = 128 + SIGHUP;
  // The backend stays allocated but is never called again: its destructor would talk to the connection.
  SetDisplay(nullptr);
  // Function-local and set before the handler runs: a second call made from inside the handler
  // exits at once instead of running it again.
  static bool ending = false;
  if (ending) {
    _exit(kHangUpStatus);  // the handler itself reached the lost display
  }
  ending = true;
  std::fprintf(stderr, "%s: the display %s was lost\n", program_invocation_short_name, name.c_str());
  std::fflush(stderr);
  if (const auto& handler = LostHandler()) {
    // Exceptions are caught so the handler cannot skip the _exit below, which this no-return
    // function must reach.
    try {
      handler();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, e.what());
    } catch (...) {
    }
  }
  // _exit skips the stdio flushing that exit would do, so the buffers are flushed by hand first.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(kHangUpStatus);
}

}  // namespace plat
