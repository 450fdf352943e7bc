// The services every command family may be given: the run log, the clock of its lines, and the command
// line of the run. Each family takes only those it uses.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "framework/rtl/DateTime.h"

// The run log: every line the runner writes goes through AddLogLine, which never fails.
class RunLog {
 public:
  virtual ~RunLog() = default;
  virtual void AddLogLine(const std::string& text) = 0;
};

// The clock of log lines and date macros.
using RunClock = std::function<TDateTime()>;

// The date-time text of log lines: the clock's time in the short date and long time formats.
std::string DateTimeText(const RunClock& clock);

// The runner's command line: argument 0 is the program, argument 1 the script, then its parameters.
class CommandLine {
 public:
  explicit CommandLine(std::vector<std::string> arguments) : fArguments(std::move(arguments)) {}
  // Argument i, empty beyond the last.
  std::string Argument(std::size_t index) const {
    return index < fArguments.size() ? fArguments[index] : std::string();
  }
  // The arguments after the program (the script and its parameters).
  std::size_t ArgumentCount() const { return fArguments.empty() ? 0 : fArguments.size() - 1; }

 private:
  std::vector<std::string> fArguments;
};
