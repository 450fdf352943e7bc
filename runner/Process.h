// The process launcher: starts an external program with a command line and a working folder, and, when
// asked to wait, reports the program's exit code through OnFinished.
//
// Each Execute is one launch with a copy of the properties taken at that moment, so changing them
// afterwards does not touch a program already started. The program is started at once; whether that
// worked is kept per launch (CouldNotStart, StartError) and never raised. The program is waited for on a
// worker thread that only records the exit code and wakes the event loop; OnFinished is then called on
// the loop's thread, from whatever pump is running (a caller that waits pumps the loop until its flag is
// set). Every program is reaped, also one still running when its TProcess goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/classes/Component.h"
#include "framework/classes/Properties.h"
#include "platform/core/EventLoop.h"

// The window state asked for the program's main window; programs here have no window state to take, so
// the value is kept and not used.
OSTWICK_ENUM(TShowWindow, swHide, swMaximize, swMinimize, swRestore, swShow, swShowDefault, swShowMaximized,
             swShowMinimized, swShowMinNoActive, swShowNA, swShowNoActivate, swShowNormal)

using TProcessEvent = std::function<void(TObject* sender, int exitCode)>;

class TProcessThread;

class TProcess : public TComponent {
  OSTWICK_CLASS(TProcess, TComponent)

 public:
  // OnFinished is delivered by `loop`.
  explicit TProcess(TComponent* owner, plat::EventLoop& loop = plat::MainLoop());
  // Programs still running go on and are reaped; OnFinished is no longer called for them.
  ~TProcess() override;
  static void Publish(Publisher<TProcess>& p);

  const std::string& Command() const { return fCommand; }
  void SetCommand(const std::string& command) { fCommand = command; }
  const std::string& Directory() const { return fDirectory; }
  void SetDirectory(const std::string& directory) { fDirectory = directory; }
  TShowWindow ShowWindow() const { return fShowWindow; }
  void SetShowWindow(TShowWindow showWindow) { fShowWindow = showWindow; }
  bool Wait() const { return fWait; }
  void SetWait(bool wait) { fWait = wait; }

  // Called with this component and the exit code when a launch with Wait set has ended (a program ended
  // by a signal gives 128 + the signal number).
  TProcessEvent OnFinished;

  // Cleans Directory (trimmed, one trailing "/" and then another removed, the root kept) and writes it
  // back, then starts Command in it (the caller's current folder when empty). Returns at once.
  void Execute();

  // The outcome of the latest Execute: true when its program could not be started (a missing or
  // non-executable program, an empty command, a missing working folder), with the reason.
  bool CouldNotStart() const { return fCouldNotStart; }
  const std::string& StartError() const { return fStartError; }
  // Launches with Wait set whose end has not been reported yet.
  int Running() const { return static_cast<int>(fLaunches.size()); }

 private:
  friend class TProcessThread;
  void Finished(TProcessThread* launch, int exitCode);

  plat::EventLoop& fLoop;
  std::string fCommand;
  std::string fDirectory;
  TShowWindow fShowWindow = swHide;
  bool fWait = false;
  bool fCouldNotStart = false;
  std::string fStartError;
  std::vector<std::unique_ptr<TProcessThread>> fLaunches;
};

// One launch of a TProcess: the values it was started with and the started program, whose end it
// reports to the component on the loop's thread. It goes when that report is made.
class TProcessThread {
 public:
  struct StartValues {
    std::string command;
    std::string directory;
    TShowWindow showWindow = swHide;
    bool wait = false;
  };

  // Starts the program; Started() tells whether that worked and Error() why not.
  TProcessThread(TProcess& process, StartValues values);
  ~TProcessThread();
  TProcessThread(const TProcessThread&) = delete;
  TProcessThread& operator=(const TProcessThread&) = delete;

  bool Started() const { return fStarted; }
  const std::string& Error() const { return fError; }
  const StartValues& Values() const { return fValues; }
  // Watches for the program's end (only for launches that wait).
  void WatchForEnd();

 private:
  struct Child;
  void ChildWoke();

  TProcess& fProcess;
  StartValues fValues;
  bool fStarted = false;
  std::string fError;
  std::unique_ptr<Child> fChild;
};

// The working folder as the launcher passes it: trimmed, a trailing "/" removed and then another one,
// but never the root's own "/".
std::string CleanProcessDirectory(const std::string& directory);
