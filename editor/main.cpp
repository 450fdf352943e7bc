// The editor: `vantorel` lists the scripts of the "Scripts" folder beside the program (or, where the user
// cannot write the program folder, of "$XDG_DATA_HOME/vantorel/Scripts"), edits, checks, prints and saves
// them and starts `ostwick` (in the program folder) on them. It takes no arguments.
//
// Start-up: the splash shows (painted at once) while the main window, the About box, the Send-To
// description dialog and the progress window are made; the main window frees the splash when it shows.
// The program ends when its main window closes, or on SIGINT, SIGTERM or SIGHUP (status 128 + the signal;
// what was not saved is not saved), or when its start fails (status 1, the reason on standard error); each
// way out frees the application and shuts the display down once. Losing the display is a hang-up that ends
// the process at once (status 128 + SIGHUP), without touching the lost connection on the way out.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>

#include "components/fills/flxclass.h"
#include "editor/EditorProgram.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/System.h"
#include "platform/core/EventLoop.h"
#include "platform/display/Displays.h"
#include "platform/sys/SignalWatch.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: fontconfig's caches live as long as the process and are not leaks of the program.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\n";
}
// Their use is not news either: standard error carries only what the program says.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  // Before any thread starts, so that every thread keeps the signals blocked.
  plat::SignalWatch signals(plat::MainLoop(), {SIGINT, SIGTERM, SIGHUP});
  int status = 0;
  signals.OnSignal = [&status, &signals](int signal) {
    status = 128 + signal;
    Application->Terminate();
    // The way out must not stop for ever (a window manager that no longer answers would keep a window
    // that is being shown from ever showing).
    signals.EndBy(std::chrono::seconds(2), signal);
  };
  try {
    // The system's picture, installed beside the programs, for the window manager to show.
    plat::SetProgramIcon(ExtractFilePath(ParamStr(0)) + "ostwick.png");
    Application->Initialize();
    CreateFlxApplication();  // the fill library's application object, before the first form
    CreateEditorWindows();
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantorel: %s\n", e.what());
    status = 1;
  }

  FreeApplication();
  FreeFlxApplication();
  plat::ShutdownDisplay();
  return status;
}
