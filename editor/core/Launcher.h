// Starting other programs from the editor: the runner on a script, and a viewer for a text file (the run
// log, the command help). Neither is waited for and nothing is read back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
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
};

// Starts programs with plat::ChildProcess, never through a shell: the runner as given; a text file with
// "xdg-open FILE" when xdg-open is on PATH, else with $VISUAL (split into words by the command-line
// rules) and the file when VISUAL is set.
class ProcessLauncher : public Launcher {
 public:
  // `waker` (may be null) is woken when a started program ends.
  explicit ProcessLauncher(std::shared_ptr<plat::Waker> waker = nullptr);

  bool StartRunner(const std::string& runner, const std::string& script) override;
  bool OpenTextFile(const std::string& path) override;

  // The programs started so far that are still running or were not looked at since they ended.
  const std::vector<std::unique_ptr<plat::ChildProcess>>& Started() const { return fStarted; }

 private:
  bool Start(const std::vector<std::string>& argv);

  std::shared_ptr<plat::Waker> fWaker;
  std::vector<std::unique_ptr<plat::ChildProcess>> fStarted;
};
