#include "platform/display/Displays.h"

#include <cstdlib>
#include <cstring>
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

HeadlessDisplay* gHeadless = nullptr;

std::string& IconFile() {
  static std::string file;
  return file;
}

// The SDL backend talks to an X server (XWayland included).
bool DisplayReachable() {
  const char* x = std::getenv("DISPLAY");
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

}  // namespace plat
