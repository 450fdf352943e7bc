// Starting programs: command lines split with the Windows quoting rules, started with posix_spawn
// (never through a shell), waited for on a worker thread that reports only through atomics and a
// wake-up of the event loop. Every child is reaped, also one that outlives its ChildProcess object.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"

namespace plat {

// Splits a command line into arguments: blanks and tabs separate; double quotes group (a quote inside a
// quoted part written as "" gives one quote); 2n backslashes before a quote give n backslashes and the
// quote acts; 2n+1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Finds a program: names containing "/" are taken as they are (relative ones against the current
// folder); other names are searched on PATH. Empty when nothing executable is found.
std::string FindProgram(const std::string& name);

class ChildProcess {
 public:
  struct State;  // shared with the waiting thread

  // Starts argv[0] with the arguments in `directory` (the current folder when empty), with the caller's
  // environment and standard descriptors and no other inherited descriptors. When the program could
  // not be started returns null and sets *error (when given) to the reason. `waker` (may be null) is
  // woken when the child ends.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::string& directory, std::shared_ptr<Waker> waker,
                                             std::string* error = nullptr);
  // SplitCommandLine, then Start; an empty command line is a start failure.
  static std::unique_ptr<ChildProcess> StartCommandLine(const std::string& commandLine,
                                                        const std::string& directory,
                                                        std::shared_ptr<Waker> waker,
                                                        std::string* error = nullptr);

  // Leaves the child running; the waiting thread still reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const;
  bool Finished() const;
  // The exit status once Finished(); a child ended by a signal gives 128 + the signal number.
  int ExitCode() const;

 private:
  explicit ChildProcess(std::shared_ptr<State> state);
  std::shared_ptr<State> fState;
};

}  // namespace plat
