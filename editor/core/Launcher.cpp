/*
 * ProcessLauncher starts children with plat::ChildProcess and keeps them in two lists. Runner
 * children wake the caller's waker; viewers wake the launcher's own waker, which the event loop
 * watches. When that waker fires, CheckViewers drops finished viewers and passes each failed
 * viewer's path to the open-failed handler.
 */
#include "editor/core/Launcher.h"

#include <algorithm>
#include <cstdlib>

ProcessLauncher::ProcessLauncher(std::shared_ptr<plat::Waker> waker, plat::EventLoop* loop)
    : fWaker(std::move(waker)), fLoop(loop), fViewerWaker(std::make_shared<plat::Waker>()) {
  if (fLoop != nullptr) {
    // The callback captures this, which is why the destructor removes the watch before the
    // launcher goes away.
    fLoop->WatchFd(fViewerWaker->Fd(), plat::kFdRead, [this](int, unsigned) { CheckViewers(); });
  }
}

ProcessLauncher::~ProcessLauncher() {
  if (fLoop != nullptr) {
    fLoop->UnwatchFd(fViewerWaker->Fd());
  }
}

void ProcessLauncher::SetOpenFailedHandler(std::function<void(const std::string&)> handler) {
  fOpenFailed = std::move(handler);
}

void ProcessLauncher::CheckViewers() {
  // Cleared before the scan, so a viewer that ends during the scan wakes the loop again rather
  // than being missed.
  fViewerWaker->Clear();
  std::vector<std::string> failed;
  std::erase_if(fViewers, [&](const Viewer& viewer) {
    if (!viewer.child->Finished()) {
      return false;
    }
    // Only a non-zero exit counts as a failure; a viewer ending with 0 is simply dropped.
    if (viewer.child->ExitCode() != 0) {
      failed.push_back(viewer.path);
    }
    return true;
  });
  // Reported after the list is settled: the handler may open another file.
  for (const std::string& path : failed) {
    if (fOpenFailed) {
      fOpenFailed(path);
    }
  }
}

bool ProcessLauncher::StartViewer(const std::vector<std::string>& argv, const std::string& path) {
  auto child = plat::ChildProcess::Start(argv, "", fViewerWaker);
  if (!child) {
    return false;
  }
  fViewers.push_back(Viewer{std::move(child), path});
  return true;
}

bool ProcessLauncher::Start(const std::vector<std::string>& argv) {
  // Finished children were reaped by their waiting threads; only their records go here.
  std::erase_if(fStarted, [](const std::unique_ptr<plat::ChildProcess>& child) { return child->Finished(); });
  // A runner child is kept until a later Start finds it finished; nothing here reads its exit
  // status.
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
  // xdg-open is used whenever it is found; VISUAL is only looked at without it.
  if (!opener.empty()) {
    return StartViewer({opener, path}, path);
  }
  const char* visual = std::getenv("VISUAL");
  if (visual == nullptr || *visual == '\0') {
    return false;
  }
  // VISUAL may carry options: "gvim -f" gives {"gvim", "-f"}, and the path is added last.
  std::vector<std::string> argv = plat::SplitCommandLine(visual);
  if (argv.empty()) {
    return false;
  }
  argv.push_back(path);
  return StartViewer(argv, path);
}
