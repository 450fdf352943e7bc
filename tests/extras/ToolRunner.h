// Runs a program of the system (no shell) and collects what it writes.
#pragma once

#include <string>
#include <vector>

namespace extrastest {

struct ToolResult {
  int exitCode = -1;   // -1 when the program could not be started or did not exit normally
  std::string output;  // standard output and standard error together
};

ToolResult RunTool(const std::vector<std::string>& argv);

// Whether a program is installed (an absolute path that can be executed).
bool HaveTool(const std::string& path);

}  // namespace extrastest
