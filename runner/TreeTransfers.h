// The tree walks of SENDTREE and GETTREE: a folder and its sub-folders, level by level, with the remote and
// local current folders given back at the end of each level. A level fails when its folder cannot be
// entered, listed or left; the failed folder is logged and the walk goes on with its siblings, and the
// command ends with the success flag False, as it does when any of its files failed. A listed link that
// cannot be entered is fetched as the file it names; one that leads to the folder being walked or one above
// it is left out. One walk takes at most kMaxTreeFolders folders and fails beyond them.
#pragma once

#include <string>
#include <unordered_map>

#include "network/ftp/NetFTP.h"
#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/TransferStep.h"

inline constexpr int kMaxTreeFolders = 100'000;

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
  // Where a GETTREE level is, as its log lines show it: the remote and the local folder.
  struct TreePlace {
    std::string remote;
    std::string local;
  };
  enum class LinkKind { kFolder, kFile, kLoop, kLost };
  void GetTreeFiles(const std::string& mask, const TreePlace& place);
  void DownloadTreeFile(const std::string& name, const TreePlace& place);
  bool GetTreeFolders(const std::string& mask, int depth, const TreePlace& place);
  LinkKind ProbeLink(const std::string& name, const std::string& target, const std::string& here);
  std::unordered_map<std::string, std::string> ListedLinks();
  void StartWalk();
  bool CountFolder();
  // Processes messages and raises EAbort when Cancel was pressed.
  void CheckCancel();

  Services fServices;
  TNetFTP& fFtp;
  RunState& fState;
  RunLog& fLog;
  TransferSteps& fSteps;
  int fWalkFolders = 0;
  bool fWalkOverflow = false;
  bool fWalkFileFailed = false;  // a file of the walk failed: the command's flag ends False
};
