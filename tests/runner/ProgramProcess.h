// The `ostwick` program run as a child process: its exit status, standard output (line by line as it
// arrives, so that a test may signal it at a given line) and standard error.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace runnertest {

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended the process
  std::string output;
  std::string errors;  // standard error
};

using OutputLineHandler = std::function<void(const std::string& line, pid_t pid)>;

// The environment of this process with VANTOREL_DISPLAY=headless and the extra entries ("NAME=value"),
// which replace entries of the same names.
std::vector<std::string> HeadlessEnvironment(const std::vector<std::string>& extra);

// Runs `program` with the arguments in `folder` with exactly the given environment; onStart sees the
// child's pid once it runs, onLine each line of standard output as it arrives; either may signal it.
ProgramRun RunProgramWith(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder, std::vector<std::string> environment,
                          const OutputLineHandler& onLine = {},
                          const std::function<void(pid_t pid)>& onStart = {});

// Runs `program` in `folder` on the headless backend (see HeadlessEnvironment).
ProgramRun RunProgramAt(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder, const OutputLineHandler& onLine = {},
                        const std::vector<std::string>& extraEnvironment = {});

// Runs the built ostwick (see RunProgramAt).
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const OutputLineHandler& onLine = {},
                      const std::vector<std::string>& extraEnvironment = {});

}  // namespace runnertest
