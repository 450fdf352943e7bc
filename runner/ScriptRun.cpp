#include "runner/ScriptRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"
#include "runner/CommandTable.h"
#include "runner/Conditions.h"
#include "runner/DatedTransfers.h"
#include "runner/DialUpCommands.h"
#include "runner/FileProbes.h"
#include "runner/FtpCommands.h"
#include "runner/FtpEvents.h"
#include "runner/HistoryFile.h"
#include "runner/InterpreterCommands.h"
#include "runner/LineRewriter.h"
#include "runner/LocalFileCommands.h"
#include "runner/MailCommands.h"
#include "runner/RemoteFileCommands.h"
#include "runner/ScriptWalk.h"
#include "runner/TransferNames.h"
#include "runner/TransferStep.h"
#include "runner/TreeTransfers.h"
#include "runner/VariableStore.h"
#include "script/ProtectedFields.h"
#include "script/ScriptFile.h"

namespace {

constexpr unsigned kHoldupInterval = 30000;
// After Cancel, a reply of the server (the end of an aborted transfer, QUIT's reply) is waited for at most
// this long, so that a cancelled run ends promptly whatever the server does.
constexpr int kCancelledReplyWait = 2000;

// The line that tells a cancelled run from one that ran to its end; a signal is named.
std::string CancelledLine(int status) {
  const char* signal = status > 128 ? ::sigabbrev_np(status - 128) : nullptr;
  return "   ---> The run was cancelled by the user" +
         (signal != nullptr ? " (SIG" + std::string(signal) + ")" : "");
}

}  // namespace

// The rooms of a run, each with the services it uses. The families register their handlers in the one
// command table the walk dispatches through.
struct ScriptRun::Rooms {
  Rooms(ScriptRun& r, const Surroundings& s, const Parts& p)
      : variables(p.numbers),
        rewriter(variables, p.log, s.now),
        walk(rewriter, commands, r.fState, p.log, s.commandLine, p.loop),
        probes(r.fState, p.log, local, p.ftp),
        conditions(r.fState, probes),
        transferTimer(p.transferTimeout, r.fState),
        steps(p.ftp, r.fState, p.log, transferTimer),
        ftpEvents({p.ftp, r.fState, p.log, s.now, transferTimer, p.showStatus, p.closing}),
        settings(p.ftp, r.fState, p.log, p.desktop, p.loop),
        control(walk, conditions, variables, p.desktop),
        ftp({p.ftp, r.fState, p.log, s.now, variables, steps, p.holdup, p.loop}),
        remote({p.ftp, r.fState, p.log, s.now, variables, walk}),
        local({r.fState, p.log, s.now, variables, walk, p.program, p.loop}),
        dated({p.ftp, r.fState, p.log, s.now, variables, steps}),
        trees({p.ftp, r.fState, p.log, s.now, steps, p.loop}),
        dialUp({r.fState, p.log, p.dialUp, p.dialer, s.programFolder, p.loop}),
        mail({r.fState, p.log, variables, p.message, p.smtp, ExtractFileName(s.commandLine.Argument(1))}),
        families{&settings, &control, &ftp, &remote, &local, &dated, &trees, &dialUp, &mail} {
    for (CommandFamily* family : families) {
      family->Register(commands);
    }
  }

  VariableStore variables;
  LineRewriter rewriter;
  CommandTable commands;
  ScriptWalk walk;
  FileProbes probes;
  Conditions conditions;
  TransferTimer transferTimer;
  TransferSteps steps;
  ::FtpEvents ftpEvents;
  SettingsCommands settings;
  ControlCommands control;
  FtpCommands ftp;
  RemoteFileCommands remote;
  LocalFileCommands local;
  DatedTransfers dated;
  TreeTransfers trees;
  DialUpCommands dialUp;
  MailCommands mail;
  std::vector<CommandFamily*> families;
};

ScriptRun::ScriptRun(Surroundings surroundings, Parts parts)
    : fSurroundings(std::move(surroundings)), fParts(std::move(parts)) {
  OSTWICK_CHECK(fSurroundings.now, "a run is wired with the clock of its log lines");
  // The script path is made absolute now, so that the history file lands beside the script whatever
  // folder the script changes to.
  const std::string script = fSurroundings.commandLine.Argument(1);
  fScriptPath = script.empty() ? script : ExpandFileName(script);
  fHistoryFile = HistoryFileName(fScriptPath);
  fRooms = std::make_unique<Rooms>(*this, fSurroundings, fParts);
}

ScriptRun::~ScriptRun() = default;

VariableStore& ScriptRun::Variables() {
  return fRooms->variables;
}
LineRewriter& ScriptRun::Rewriter() {
  return fRooms->rewriter;
}
Conditions& ScriptRun::IfConditions() {
  return fRooms->conditions;
}
ScriptWalk& ScriptRun::Walk() {
  return fRooms->walk;
}
CommandTable& ScriptRun::Commands() {
  return fRooms->commands;
}
::FtpEvents& ScriptRun::FtpEvents() {
  return fRooms->ftpEvents;
}
DialUpCommands& ScriptRun::DialUp() {
  return fRooms->dialUp;
}

void ScriptRun::Prepare() {
  fState.currentLocalDir = GetCurrentDir();
  fState.errorDialogs = true;
  fState.aborted = false;
  fState.forceLower = false;
  fState.forceUpper = false;
  fState.success = true;
  fRooms->variables.Clear();
}

void ScriptRun::RunScript() {
  MemoRunLog& log = fParts.log;
  const std::string scriptName = ExtractFileName(fSurroundings.commandLine.Argument(1));
  fState.aborted = false;
  fState.disconnecting = false;
  fRunFailed = false;
  fHistoryFailed = false;
  fCancelStatus = 0;
  fEnding = false;
  fRunning = true;
  log.Clear();
  log.AddLogLine("**** " + DateTimeToStr(fSurroundings.now()) + ": Start script " + scriptName + " ****");
  log.AddLogLine("");
  {
    TStringList script;
    try {
      LoadAndRun(script);
    } catch (const Exception& error) {
      HandleRunError(error.Message());
    } catch (const std::exception& error) {
      HandleRunError(error.what());
    }
  }
  if (fCancelStatus != 0) {
    log.AddLogLine(CancelledLine(fCancelStatus));
  }
  EndLog();
  fRunning = false;
}

void ScriptRun::LoadAndRun(TStringList& script) {
  LoadScriptFile(fScriptPath.empty() ? fSurroundings.commandLine.Argument(1) : fScriptPath, script);
  SkipByteOrderMark(script);
  ExpandIncludes(script, fScriptPath, fSurroundings.programFolder);
  UnscrambleScriptFields(script);
  ExecuteScriptLines(script);
}

// The walk ended with an error: an open FTP connection is closed (a disconnect that hangs ends the
// program through the holdup timer) and each family closes what it opened.
void ScriptRun::HandleRunError(const std::string& message) {
  TNetFTP& ftp = fParts.ftp;
  fRunFailed = true;
  fParts.holdup.SetEnabled(true);
  // A reply's own line end would leave an empty line after it.
  fParts.log.AddLogLine("Error: " + LogMessage(message));
  fState.disconnecting = true;
  if (ftp.IsConnected()) {
    try {
      ftp.Disconnect();
    } catch (const Exception&) {
      fParts.holdup.SetEnabled(false);  // the disconnect ended, though not well: the run ends as planned
    }
  }
  fState.disconnecting = false;
  for (CommandFamily* family : fRooms->families) {
    family->CloseAfterFailure();
  }
}

void ScriptRun::EndLog() {
  MemoRunLog& log = fParts.log;
  fEnding = true;
  log.AddLogLine("");
  log.AddLogLine("**** " + DateTimeToStr(fSurroundings.now()) + ": End script " +
                 ExtractFileName(fSurroundings.commandLine.Argument(1)) + " ****");
  log.AddLogLine("");
  KeepHistory();
}

void ScriptRun::KeepHistory() {
  try {
    SaveHistory();
  } catch (const Exception& error) {
    // A history that cannot be written does not keep the window open, but the run is not a success.
    fHistoryFailed = true;
    std::fprintf(stderr, "%s\n", error.Message().c_str());
    std::fflush(stderr);
  }
}

// The history file: the log's lines, each followed by CR LF, put in place whole.
void ScriptRun::SaveHistory() {
  WriteHistoryFile(fHistoryFile, fParts.log.Text());
}

void ScriptRun::ExecuteScriptLines(const TStrings& script) {
  fRooms->variables.DefineRunnerVariables(fSurroundings.commandLine, fSurroundings.programFolder,
                                          fSurroundings.now());
  for (CommandFamily* family : fRooms->families) {
    family->WalkStarting();
  }
  fRooms->walk.Run(script);
}

void ScriptRun::NoteCancel(int status) {
  if (fRunning && fCancelStatus == 0) {
    fCancelStatus = status;
    std::fputs("cancelled\n", stderr);
    std::fflush(stderr);
  }
}

void ScriptRun::Cancel(int status) {
  NoteCancel(status);
  TNetFTP& ftp = fParts.ftp;
  const int timeout = ftp.Timeout();
  ftp.SetTimeout(timeout > 0 ? std::min(timeout, kCancelledReplyWait) : kCancelledReplyWait);
  fState.aborted = true;
  for (CommandFamily* family : fRooms->families) {
    family->Cancel();
  }
}

void ScriptRun::DisconnectHung() {
  for (CommandFamily* family : fRooms->families) {
    family->CloseAfterFailure();
  }
  fRunFailed = true;
  fParts.log.AddLogLine("Error: The disconnect did not finish within " + IntToStr(kHoldupInterval / 1000) +
                        " seconds");
  EndLog();
}

void ScriptRun::EndAtOnce(int status, const std::string& reason) {
  if (!fRunning) {
    return;
  }
  NoteCancel(status);
  fRunning = false;
  if (fEnding) {
    KeepHistory();  // the end line is in the log already; its saving was cut short
    return;
  }
  fParts.log.AddLogLine(reason);
  EndLog();
}
