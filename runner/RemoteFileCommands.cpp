#include "runner/RemoteFileCommands.h"

#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"
#include "runner/RemoteListing.h"
#include "runner/TransferNames.h"
#include "runner/TransferStep.h"
#include "script/ScriptArguments.h"

namespace {

std::string FirstValue(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  return first;
}

// A permission mode as SITE CHMOD takes it: three or four octal digits ("644", "0755").
bool IsOctalMode(const std::string& text) {
  if (text.size() < 3 || text.size() > 4) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '7') {
      return false;
    }
  }
  return true;
}

// SITE CHMOD takes the mode first. A CHMOD line that names the file first (as the command list offers
// it, `CHMOD "<remote>" "<attribute>"`) is sent mode first when exactly one of its two arguments is a
// mode; otherwise the arguments go in the order written.
std::string ChmodCommand(const std::string& first, const std::string& second) {
  if (!IsOctalMode(first) && IsOctalMode(second)) {
    return "SITE CHMOD " + second + " " + first;
  }
  return "SITE CHMOD " + first + " " + second;
}

}  // namespace

RemoteFileCommands::RemoteFileCommands(Services services)
    : fServices(std::move(services)), fFtp(fServices.ftp), fState(fServices.state), fLog(fServices.log) {
  OSTWICK_CHECK(fServices.clock, "a room that logs the time is wired with the clock of the log lines");
}

void RemoteFileCommands::Register(CommandTable& table) {
  table.Add(kCmdRemoteCd, [this](const ScriptCommand& c) { ChangeDir(FirstValue(c.argument)); });
  table.Add(kCmdRemoteMd, [this](const ScriptCommand& c) { MakeDir(FirstValue(c.argument)); });
  table.Add(kCmdRemoteDelete, [this](const ScriptCommand& c) { Delete(FirstValue(c.argument)); });
  table.Add(kCmdRemoteRename, [this](const ScriptCommand& c) { Rename(c.argument); });
  table.Add(kCmdRemoteExec,
            [this](const ScriptCommand& c) { SiteCommand("SITE REXEC " + FirstValue(c.argument)); });
  table.Add(kCmdChmod, [this](const ScriptCommand& c) {
    std::string first;
    std::string second;
    GetTwoArguments(c.argument, first, second);
    SiteCommand(ChmodCommand(first, second));
  });
  // Not protected: a failing reply ends the walk.
  table.Add(kCmdDoCommand, [this](const ScriptCommand& c) { fFtp.SendCommand(GetOneArgument(c.argument)); });
  table.Add(kCmdRemoteExists, [this](const ScriptCommand& c) { Exists(c); });
}

void RemoteFileCommands::ChangeDir(const std::string& directory) {
  fState.success = TransferSteps::Try([&] { fFtp.ChangeDir(directory); });
  fServices.variables.SetCharVariable("CurrentRemoteDir", fFtp.CurrentDir());
}

void RemoteFileCommands::MakeDir(const std::string& directory) {
  fLog.AddLogLine("   ---> Remote Make Directory: " + Quoted(directory));
  try {
    fFtp.MakeDirectory(directory);
    fState.success = true;
  } catch (const Exception& failure) {
    fState.success = false;
    fLog.AddLogLine("   ---> Error: Remote Make Directory: " + LogMessage(failure.Message()));
  }
}

// Each listed file is deleted in turn, the loop going on past a failure; the success flag is False when
// any of them could not be deleted. A failed listing, or a folder that cannot be entered, clears it.
void RemoteFileCommands::Delete(const std::string& mask) {
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Deleting " + mask);
  RemoteListing listing;
  if (!TransferSteps::Try([&] { listing = ListRemoteFiles(fFtp, fLog, mask); })) {
    fState.success = false;
    return;
  }
  FailureTally failures(fState);
  for (const std::string& name : listing.fileNames) {
    fState.success = TransferSteps::Try([&] { fFtp.Delete(name); });
    failures.Count(fState.success);
  }
}

void RemoteFileCommands::Rename(const std::string& argument) {
  std::string oldName;
  std::string newName;
  GetTwoArguments(argument, oldName, newName);
  fState.success = TransferSteps::Try([&] { fFtp.Rename(oldName, newName); });
}

void RemoteFileCommands::SiteCommand(const std::string& line) {
  fState.success = TransferSteps::Try([&] { fFtp.SendCommand(line); });
}

// REMOTE-EXISTS(name): a missing file ends the walk normally; a listing that fails ends it with an error.
// The name is read as the transfers read it (an apostrophe stays).
void RemoteFileCommands::Exists(const ScriptCommand& command) {
  const std::size_t close = command.argument.find(')');
  if (close == std::string::npos) {
    fServices.walk.EndWalk();
    return;
  }
  std::string name;
  std::string unused;
  GetTwoFileNames(command.argument.substr(0, close), name, unused);
  if (!RemoteFileExists(fFtp, fLog, name, fState.wildcardChar, fState.transferMode)) {
    fServices.walk.EndWalk();
  }
}
