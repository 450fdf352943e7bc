// The runner: `ostwick SCRIPT [PARAMS...]` runs the script once, logs every step, saves the log beside the
// script as NAME.History.txt and ends with status 0, or 1 when the run ended with "Error: ".
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "framework/rtl/System.h"
#include "platform/core/EventLoop.h"
#include "runner/CancelSignals.h"
#include "runner/RunnerDesktop.h"
#include "runner/ScriptVantorelF.h"

namespace {

void WriteLogLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  // A reader of standard output that went away must not end the run before its log is saved.
  std::signal(SIGPIPE, SIG_IGN);
  plat::EventLoop& loop = plat::MainLoop();
  CancelSignals signals(loop);

  std::vector<std::string> arguments;
  for (int i = 0; i <= ParamCount(); ++i) {
    arguments.push_back(ParamStr(i));
  }
  HeadlessDesktop desktop;
  TScriptVantorel window(loop, desktop, {arguments, {}, {}});
  // The window is not drawn yet: its log lines go to standard output.
  window.OnLogLine = WriteLogLine;
  window.OnClose = [&loop](int exitStatus) { loop.PostQuitMessage(exitStatus); };
  window.OnEndProcess = [](int exitStatus) {
    // At once, from inside a timer: no destructors run under the live window.
    std::fflush(stdout);
    std::_Exit(exitStatus);
  };
  signals.OnSignal = [&window](int) { window.Button1Click(nullptr); };

  window.FormCreate(nullptr);
  window.FormShow(nullptr);
  const int exitStatus = loop.Run();
  window.FormDestroy(nullptr);
  return exitStatus;
}
