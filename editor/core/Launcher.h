// Starting other programs from the editor: the runner on a script, and a viewer for a text file (the run
// log, the command help). Neither is waited for and nothing is read back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EventLoop.h"
#include "platform/sys/Process.h"

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts `runner` with the arguments {runner, script} (script may be empty). False when it could not
  // be started; the editor shows nothing either way.
  virtual bool StartRunner(const std::string& runner, const std::string& script) = 0;
  // Opens the file in the desktop's viewer; false when there is none, so that the editor shows the file
  // in its own viewer.
  virtual bool OpenTextFile(const std::string& path) = 0;
  // Called on the loop's thread with the file's path when a viewer OpenTextFile started ends with a
  // failure (a non-zero exit status: the desktop's handler for the file could not show it), so that the
  // editor shows the file in its own viewer after all.
  virtual void SetOpenFailedHandler(std::function<void(const std::string&)> handler) { (void)handler; }
};

// Starts programs with plat::ChildProcess, never through a shell: the runner as given; a text file with
// "xdg-open FILE" when xdg-open is on PATH, else with $VISUAL (split into words by the command-line
// rules) and the file when VISUAL is set.
//
// A viewer is not waited for: the loop watches the viewers' wake-up, and when one has ended with a non-zero
// status the open-failed handler gets its file (xdg-open exits non-zero when the desktop's handler
// fails, for example a terminal editor without a terminal).
class ProcessLauncher : public Launcher {
 public:
  // `waker` (may be null) is woken when a started program ends. `loop` (may be null: failures of viewers
  // are then not reported) watches the viewers.
  explicit ProcessLauncher(std::shared_ptr<plat::Waker> waker = nullptr, plat::EventLoop* loop = nullptr);
  ~ProcessLauncher() override;
  ProcessLauncher(const ProcessLauncher&) = delete;
  ProcessLauncher& operator=(const ProcessLauncher&) = delete;

  bool StartRunner(const std::string& runner, const std::string& script) override;
  bool OpenTextFile(const std::string& path) override;
  void SetOpenFailedHandler(std::function<void(const std::string&)> handler) override;
  // Reports the viewers that have ended with a failure; the loop calls this when one ends.
  void CheckViewers();

  // The programs started so far that are still running or were not looked at since they ended.
  const std::vector<std::unique_ptr<plat::ChildProcess>>& Started() const { return fStarted; }
  // Whether a viewer started by OpenTextFile has not been seen ending yet, and the waker its end wakes.
  bool ViewersPending() const { return !fViewers.empty(); }
  const std::shared_ptr<plat::Waker>& ViewerWaker() const { return fViewerWaker; }

 private:
  bool Start(const std::vector<std::string>& argv);
  bool StartViewer(const std::vector<std::string>& argv, const std::string& path);

  struct Viewer {
    std::unique_ptr<plat::ChildProcess> child;
    std::string path;
  };

  std::shared_ptr<plat::Waker> fWaker;
  std::vector<std::unique_ptr<plat::ChildProcess>> fStarted;
  plat::EventLoop* fLoop = nullptr;
  std::shared_ptr<plat::Waker> fViewerWaker;
  std::vector<Viewer> fViewers;
  std::function<void(const std::string&)> fOpenFailed;
};
