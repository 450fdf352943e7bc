// The runner: `ostwick SCRIPT [PARAMS...]` runs the script once in its window, logs every step, saves the
// log beside the script as NAME.History.txt and ends with status 0, or 1 when the run ended with "Error: ",
// its history could not be saved or Cancel ended it; a run ended by SIGINT, SIGTERM or SIGHUP ends with
// 128 + the signal and "cancelled" on standard error. Losing the display is a hang-up that ends the process
// at once: a run under way saves its history with a line saying so and ends with 128 + SIGHUP. Without a
// script it prints its usage and ends with status 1.
// Without a display (the headless backend) the window is not seen: its log lines also go to standard
// output, and the program ends as soon as the history is saved.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "components/fills/flxclass.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/System.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/core/EventLoop.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/sys/SignalWatch.h"
#include "runner/ScriptVantorelF.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: fontconfig's caches and the D-Bus connection the display opens live as long as the
// process and are not leaks of the program (as in the editor).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\n";
}
// Their use is not news either: standard error carries only what the program says.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

namespace {

void WriteLogLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void EndAtOnce(int signal) {
  std::fflush(stdout);
  std::_Exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv) {
  // Without a script there is nothing to run and no place for a history beside it.
  if (argc < 2 || argv[1][0] == '\0') {
    std::fputs("Usage: ostwick SCRIPT [PARAMETERS...]\n", stderr);
    return 1;
  }
  SetCommandLine(argc, argv);
  // A reader of standard output that went away must not end the run before its log is saved.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes the write that passes it fail with its error, reported like any other.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGINT, SIGTERM and SIGHUP as the Cancel button. Before any thread starts, so that every thread keeps
  // the signals blocked.
  plat::SignalWatch signals(plat::MainLoop(), {SIGINT, SIGTERM, SIGHUP});

  // The system's picture, installed beside the programs, for the window manager to show.
  plat::SetProgramIcon(ExtractFilePath(ParamStr(0)) + "ostwick.png");
  RegisterStdControls();
  Application->Initialize();
  Application->SetTitle("FTP Scripts vantorel...");
  CreateFlxApplication();  // the fill library's application object, before the first form
  TScriptVantorel* form = nullptr;
  Application->CreateForm(form);
  if (plat::CurrentHeadless() != nullptr) {
    form->OnLogLine = WriteLogLine;
    form->CloseWhenRunEnds = true;
    if (plat::CurrentHeadless()->TakesSnapshots()) {
      form->StartWhenShown = true;
    } else {
      // Nobody can see the window: it is not made, and the run starts at once.
      Application->SetShowMainForm(false);
      form->StartSoon();
    }
  }
  form->OnEndProcess = [](int exitStatus) {
    // At once, from inside a timer: no destructors run under the live window.
    std::fflush(stdout);
    std::_Exit(exitStatus);
  };
  plat::SetDisplayLostHandler([form] { form->DisplayLost(); });
  // A signal while the script runs cancels it; one more, or one after the history is saved, ends the
  // process at once: nothing is left that a wait could save.
  bool cancelled = false;
  signals.OnSignal = [form, &cancelled](int signal) {
    if (cancelled || !form->Running()) {
      EndAtOnce(signal);
    }
    cancelled = true;
    form->CancelBySignal(signal);
  };
  Application->Run();

  const int exitStatus = form->ExitStatus();
  // The window goes with its FTP client, which says QUIT and waits for the reply (at most about two
  // seconds after a cancel).
  signals.OnSignal = EndAtOnce;
  plat::SetDisplayLostHandler(nullptr);  // the window goes
  FreeApplication();
  FreeFlxApplication();
  plat::ShutdownDisplay();
  return exitStatus;
}
