// The interpreter's own commands, in two families: the settings (HOST= ... SERVERTYPE=, NODIALOGS,
// SHOWDIALOGS, SILENT, RESTORE), which set the FTP client's properties and the run state, and the control
// commands (IF, GOTO, LET, NUMVARIABLE, MESSAGE, INPUT), which move through the script and set variables.
// PROXYUSER=, PROXYPASSWORD=, CHARVARIABLE and REALVARIABLE only echo.
#pragma once

#include <cstdint>
#include <string>

#include "network/ftp/NetFTP.h"
#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/Conditions.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/RunnerDesktop.h"
#include "runner/VariableStore.h"

// The FTP client's own time-out of a walk until TIMEOUT= sets another.
inline constexpr std::int32_t kDefaultFtpTimeout = 60000;

class SettingsCommands : public CommandFamily {
 public:
  SettingsCommands(TNetFTP& ftp, RunState& state, RunLog& log, RunnerDesktop& desktop, plat::EventLoop& loop);
  void Register(CommandTable& table) override;
  // The transfer and FTP time-outs, automatic listing detection and "*" as wildcard character.
  void WalkStarting() override;

  // The listing type of a SERVERTYPE= name (exact, case-sensitive); automatic detection for any other.
  static int ServerTypeToListingType(const std::string& value);

 private:
  void ServerType(const ScriptCommand& command);
  void Dialogs(bool shown);
  void Minimize(bool minimize);

  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
  RunnerDesktop& fDesktop;
  plat::EventLoop& fLoop;
};

class ControlCommands : public CommandFamily {
 public:
  ControlCommands(WalkControl& walk, Conditions& conditions, VariableStore& variables,
                  RunnerDesktop& desktop);
  void Register(CommandTable& table) override;

 private:
  void Let(const ScriptCommand& command);
  void Input(const ScriptCommand& command);
  void If(const ScriptCommand& command);
  void Goto(const ScriptCommand& command);

  WalkControl& fWalk;
  Conditions& fConditions;
  VariableStore& fVariables;
  RunnerDesktop& fDesktop;
};
