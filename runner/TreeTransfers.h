// The tree walks of SENDTREE and GETTREE: a folder and its sub-folders, level by level, with the remote and
// local current folders given back at the end of each level. A level fails when its folder cannot be
// entered or left; its caller then stops its own loop over sibling folders. A level whose files cannot be
// listed clears the success flag.
#pragma once

#include <string>

#include "network/NetFTP.h"
#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/TransferStep.h"

class TreeTransfers : public CommandFamily {
 public:
  struct Services {
    TNetFTP& ftp;
    RunState& state;
    RunLog& log;
    RunClock clock;
    TransferSteps& steps;
    plat::EventLoop& loop;
  };

  explicit TreeTransfers(Services services);
  void Register(CommandTable& table) override;

  // One level each; true when the level and every level below it could be entered and left.
  bool SendTree(const std::string& mask, const std::string& localFolder, const std::string& remoteFolder,
                int depth);
  bool GetTree(const std::string& mask, const std::string& remoteFolder, const std::string& localFolder,
               int depth);

 private:
  void SendTreeCommand(const ScriptCommand& command);
  void GetTreeCommand(const ScriptCommand& command);
  void SendTreeFiles(const std::string& mask, const std::string& localFolder, const std::string& remoteFolder,
                     const std::string& r0);
  bool SendTreeFolders(const std::string& mask, const std::string& localFolder, int depth);
  void GetTreeFiles(const std::string& mask, const std::string& remoteFolder, const std::string& localFolder,
                    const std::string& r0, const std::string& l0);
  bool GetTreeFolders(const std::string& mask, int depth);
  // Processes messages and raises EAbort when Cancel was pressed.
  void CheckCancel();

  Services fServices;
  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
  TransferSteps& fSteps;
};
