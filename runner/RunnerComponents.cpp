/*
 * Builds the launcher and the exception logger, forwards a program's exit code from the launcher
 * to OnProgramFinished, and reports a started command as successful only when the program could be
 * started.
 */
#include "runner/RunnerComponents.h"

#include "runner/Appex.h"
#include "runner/Process.h"

RunnerComponents::RunnerComponents(plat::EventLoop& loop, RunnerDesktop& desktop)
    : fProcess1(std::make_unique<TProcess>(nullptr, loop)),
      fAppException1(std::make_unique<TAppException>(nullptr, &desktop)) {
  fProcess1->SetShowWindow(swShow);
  fProcess1->SetWait(true);
  fProcess1->OnFinished = [this](TObject*, int exitCode) {
    if (OnProgramFinished) {
      OnProgramFinished(exitCode);
    }
  };
  fAppException1->SetShowExcep(false);
}

RunnerComponents::~RunnerComponents() {
  // Cleared so that a late finish event cannot call back into this destroyed object.
  fProcess1->OnFinished = nullptr;
}

bool RunnerComponents::ExecuteProgram(const std::string& command, bool wait) {
  fProcess1->SetCommand(command);
  fProcess1->SetWait(wait);
  fProcess1->Execute();
  return !fProcess1->CouldNotStart();
}

void RunnerComponents::HandleException(const std::exception& error) {
  fAppException1->ExceptionHandler(nullptr, error);
}
