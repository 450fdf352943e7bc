#include "editor/core/Launcher.h"

#include <algorithm>
#include <cstdlib>

ProcessLauncher::ProcessLauncher(std::shared_ptr<plat::Waker> waker) : fWaker(std::move(waker)) {}

bool ProcessLauncher::Start(const std::vector<std::string>& argv) {
  // Finished children were reaped by their waiting threads; only their records go here.
  std::erase_if(fStarted, [](const std::unique_ptr<plat::ChildProcess>& child) { return child->Finished(); });
  auto child = plat::ChildProcess::Start(argv, "", fWaker);
  if (!child) {
    return false;
  }
  fStarted.push_back(std::move(child));
  return true;
}

bool ProcessLauncher::StartRunner(const std::string& runner, const std::string& script) {
  return Start({runner, script});
}

bool ProcessLauncher::OpenTextFile(const std::string& path) {
  const std::string opener = plat::FindProgram("xdg-open");
  if (!opener.empty()) {
    return Start({opener, path});
  }
  const char* visual = std::getenv("VISUAL");
  if (visual == nullptr || *visual == '\0') {
    return false;
  }
  std::vector<std::string> argv = plat::SplitCommandLine(visual);
  if (argv.empty()) {
    return false;
  }
  argv.push_back(path);
  return Start(argv);
}
