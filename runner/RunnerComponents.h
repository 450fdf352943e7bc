// The runner window's program launcher (Process1) and exception logger (AppException1). They are kept
// behind this unit of their own, so that the component headers and those of the expression evaluator,
// which share some of the system's names, never meet in one translation unit.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/EventLoop.h"

class TProcess;
class TAppException;
class RunnerDesktop;

class RunnerComponents {
 public:
  // Process1: ShowWindow swShow, Wait True; AppException1: ShowExcep False, no ErrorLog.
  RunnerComponents(plat::EventLoop& loop, RunnerDesktop& desktop);
  ~RunnerComponents();
  RunnerComponents(const RunnerComponents&) = delete;
  RunnerComponents& operator=(const RunnerComponents&) = delete;

  TProcess& Process1() { return *fProcess1; }
  TAppException& AppException1() { return *fAppException1; }

  // Process1 with this command and wait setting, started; false when the program could not be started.
  bool ExecuteProgram(const std::string& command, bool wait);
  // Process1.OnFinished: a waited-for program ended with this exit code (on the loop's thread).
  std::function<void(int exitCode)> OnProgramFinished;
  // AppException1's handler for an exception that left an event handler.
  void HandleException(const std::exception& error);

 private:
  std::unique_ptr<TProcess> fProcess1;
  std::unique_ptr<TAppException> fAppException1;
};
