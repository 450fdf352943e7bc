// The commands that open and close the FTP connection and move files: CONNECT, DISCONNECT, ASCII, BINARY,
// the case switches FORCELOWERON to FORCEUPPEROFF, GET, SEND and their append, resume and wildcard forms.
// Every transfer catches its own failure (success flag False, the walk goes on); ASCII and BINARY are the
// only commands here whose failure ends the walk.
#pragma once

#include <string>

#include "framework/controls/Timer.h"
#include "network/ftp/NetFTP.h"
#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/TransferStep.h"
#include "runner/VariableStore.h"

class FtpCommands : public CommandFamily {
 public:
  struct Services {
    TNetFTP& ftp;
    RunState& state;
    RunLog& log;
    RunClock clock;
    VariableStore& variables;
    TransferSteps& steps;
    TTimer& holdup;  // guards DISCONNECT
    plat::EventLoop& loop;
  };

  explicit FtpCommands(Services services);
  void Register(CommandTable& table) override;
  // BINARY mode and no forced case for each walk.
  void WalkStarting() override;
  // Cancel aborts the running transfer.
  void Cancel() override;

 private:
  void Connect();
  void Disconnect();
  void TransferMode(bool ascii);
  void ForceCase(CommandCode code);
  void Get(const ScriptCommand& command, bool append);
  void GetWildcardFiles(const std::string& mask, const std::string& folder, bool append);
  void Send(const ScriptCommand& command, bool append);
  void SendWildcardFiles(const std::string& mask, const std::string& remoteFolder, bool append);
  std::string WildcardTarget(const std::string& folder, const std::string& name) const;
  void ResumeGet(const ScriptCommand& command);
  void ResumeSend(const ScriptCommand& command);
  std::string LocalArgument(const std::string& value) const;

  Services fServices;
  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
  TransferSteps& fSteps;
};
