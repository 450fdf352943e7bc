// One run of a script as the runner window starts it: the run state, the rooms that do the work (the
// variables, the rewriting of lines, the walk and its dispatch table, the conditions of IF, and one family
// per command group, each given only the services it uses), the run itself from the start line of the log
// to the saved history, and what ends it early (Cancel, an error, a disconnect that hangs).
//
// The window shows the run: it holds the components the run is made of, hands their events to the run's
// rooms and ends the program when the run says so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/controls/Timer.h"
#include "framework/rtl/Classes.h"
#include "network/dialup/AgRasCmp.h"
#include "network/ftp/NetFTP.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsSMTP.h"
#include "platform/core/EventLoop.h"
#include "runner/MemoRunLog.h"
#include "runner/Process.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/RunnerDesktop.h"
#include "runner/expr/Parser10.h"

class CommandTable;
class Conditions;
class DialUpCommands;
class FtpEvents;
class LineRewriter;
class ScriptWalk;
class VariableStore;

class ScriptRun {
 public:
  // Where the run takes place: its command line, the program folder, the clock of its log lines.
  struct Surroundings {
    CommandLine commandLine;
    std::string programFolder;  // with its trailing "/"
    RunClock now;
  };
  // What the run is made of: the window's components, its log and the desktop.
  struct Parts {
    TNetFTP& ftp;
    TParser& numbers;         // the expression evaluator of NUMVARIABLE and LET
    TTimer& transferTimeout;  // ends a transfer that stalls
    TTimer& holdup;           // ends a disconnect that hangs
    TProcess& program;        // LOCAL-EXEC and LOCAL-EXECANDWAIT
    TProcess& dialer;         // the external dialer
    TagRas& dialUp;
    TmsMessage& message;
    TmsSMTP& smtp;
    MemoRunLog& log;
    RunnerDesktop& desktop;
    plat::EventLoop& loop;
    std::function<void(const std::string& text)> showStatus;  // the status line under the log
    std::function<bool()> closing;                            // the window or the loop is going
  };

  ScriptRun(Surroundings surroundings, Parts parts);
  ~ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // The state the window starts from when it is created: the current folder, error dialogs on, success,
  // no variables.
  void Prepare();
  // The run: the start line, the script loaded (byte order mark, includes, protected fields) and walked,
  // an error handled, the end line and the history saved.
  void RunScript();
  // Walks the lines with the runner's variables defined and every family told that a walk starts.
  void ExecuteScriptLines(const TStrings& script);
  // Cancel: the walk ends before its next line, and each family stops what it runs. A run cancelled while
  // it runs ends with `status` (the first cancel counts) and says so on standard error.
  void Cancel(int status);
  // A disconnect hung: each family closes what it opened and the log is still saved, ending the run as
  // failed.
  void DisconnectHung();
  // The program ends at once (its display was lost): a run under way is cancelled with `status` as by
  // Cancel, `reason` follows the lines logged so far, and the end line and the history come at once,
  // without waiting for anything the run waits on. Nothing when no run is under way.
  void EndAtOnce(int status, const std::string& reason);

  // The exit status of the run: the cancel status for a cancelled run; 1 after "Error: " or when the
  // history could not be saved, else 0.
  int ExitStatus() const { return fCancelStatus != 0 ? fCancelStatus : fRunFailed || fHistoryFailed ? 1 : 0; }
  // True from the start of the run until its history is saved.
  bool Running() const { return fRunning; }
  bool RunFailed() const { return fRunFailed; }
  // The history file of this run, beside the script.
  const std::string& HistoryFile() const { return fHistoryFile; }

  // ---- The rooms ----
  RunState& State() { return fState; }
  const RunState& State() const { return fState; }
  VariableStore& Variables();
  LineRewriter& Rewriter();
  Conditions& IfConditions();
  ScriptWalk& Walk();
  // The command table as the families registered it: a caller that must keep a run from reaching the
  // outside world (a fuzzing harness) takes out or wraps handlers there before the run.
  CommandTable& Commands();
  // Named as its room's class, which is therefore written ::FtpEvents inside ScriptRun.
  ::FtpEvents& FtpEvents();
  DialUpCommands& DialUp();

 private:
  struct Rooms;

  void LoadAndRun(TStringList& script);
  void HandleRunError(const std::string& message);
  void NoteCancel(int status);
  void EndLog();
  // Saves the history; a failure is said on standard error and fails the run.
  void KeepHistory();
  void SaveHistory();

  Surroundings fSurroundings;
  Parts fParts;
  std::string fScriptPath;  // argument 1 made absolute
  std::string fHistoryFile;
  RunState fState;
  bool fRunFailed = false;
  bool fHistoryFailed = false;
  bool fRunning = false;
  bool fEnding = false;   // the end line is logged: the history is being saved
  int fCancelStatus = 0;  // the exit status of a cancelled run; 0 while it is not cancelled
  std::unique_ptr<Rooms> fRooms;
};
