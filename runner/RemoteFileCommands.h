// The commands on single remote items: REMOTE-CD, REMOTE-MD, REMOTE-DELETE, REMOTE-RENAME, REMOTE-EXEC,
// CHMOD, DOCOMMAND and the REMOTE-EXISTS( guard. Each reports its failure through the success flag, except
// DOCOMMAND and the guard, whose failures end the walk; a guard whose file is missing ends it normally.
#pragma once

#include <string>

#include "network/ftp/NetFTP.h"
#include "runner/CommandTable.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/VariableStore.h"

class RemoteFileCommands : public CommandFamily {
 public:
  struct Services {
    TNetFTP& ftp;
    RunState& state;
    RunLog& log;
    RunClock clock;
    VariableStore& variables;
    WalkControl& walk;
  };

  explicit RemoteFileCommands(Services services);
  void Register(CommandTable& table) override;

 private:
  void ChangeDir(const std::string& directory);
  void MakeDir(const std::string& directory);
  void Delete(const std::string& mask);
  void Rename(const std::string& argument);
  void SiteCommand(const std::string& line);
  void Exists(const ScriptCommand& command);

  Services fServices;
  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
};
