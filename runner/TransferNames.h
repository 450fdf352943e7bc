// Small routines the transfer and file commands share: completing local names, taking a remote name
// apart, telling whether a name taken from a server listing may become a local file name, and the message
// of the exception being handled.
#pragma once

#include <string>
#include <unordered_set>

#include "runner/RunServices.h"

// A trimmed local name completed with the current local directory when it names no folder (holds no "/").
std::string MakeLocalPath(const std::string& currentDir, const std::string& name);

// An empty local folder means the current local directory, never the root.
std::string LocalFolderOrCurrent(const std::string& currentDir, const std::string& folder);

// The local file a listed remote name is written to in `folder`; empty (and logged as skipped) when the
// name cannot safely be a local name.
std::string LocalTargetFor(RunLog& log, const std::string& currentDir, const std::string& folder,
                           const std::string& remoteName);

// The local files of one wildcard download into a folder, name by name in listing order: For gives what
// LocalTargetFor gives, except that a local file an earlier name of the same download already took (a
// name listed twice, or "a/x" after "x") is refused (empty, and logged), so that no file of the download
// overwrites another.
class WildcardTargets {
 public:
  WildcardTargets(RunLog& log, std::string currentDir, std::string folder);
  std::string For(const std::string& remoteName);

 private:
  RunLog& fLog;
  std::string fCurrentDir;
  std::string fFolder;
  std::unordered_set<std::string> fTaken;
};

// The part of a remote name after its last "/" or "\".
std::string RemoteNameToFileName(const std::string& remoteName);
// The part of a remote name before its last "/" or "\" ("/" for a name right below the root); empty when it
// names no folder.
std::string RemoteNameToFolder(const std::string& remoteName);

// The log line of a remote folder that cannot be entered.
std::string FolderFailedLine(const std::string& folder);

// Whether the folder of a local mask can be read. A mask that matches no file in a folder that exists
// matches nothing; in a folder that cannot be read (missing, or not ours to read) the command fails, and
// this logs the folder and the reason.
bool LocalMaskFolderReadable(RunLog& log, const std::string& mask);

// A listing name may name a local file only when it is not empty, ".", ".." and holds no "/" and no NUL
// byte: anything else could reach outside the folder it is written into.
bool IsSafeLocalName(const std::string& name);

// The message of the exception being handled (call only inside a catch block).
std::string CurrentExceptionMessage();

// A message as one log line: the line end a server reply carries is dropped.
std::string LogMessage(const std::string& message);
