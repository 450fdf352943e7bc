// The commands on single remote items (REMOTE-CD, REMOTE-MD, REMOTE-DELETE, REMOTE-RENAME, REMOTE-EXEC,
// CHMOD, DOCOMMAND), on the local file system (LOCAL-CD, LOCAL-MD, LOCAL-DELETE, LOCAL-RENAME, LOCAL-COPY,
// LOCAL-EXEC, LOCAL-EXECANDWAIT), the existence guards, the two waits, and the routines behind the IF
// operands local-exists(, remote-exists(, local-filesize( and remote-filesize(.
#include <cstring>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFileOp.h"
#include "runner/ScriptArguments.h"
#include "runner/ScriptVantorelF.h"
#include "runner/TransferNames.h"

namespace {

// How often WAITFORFILE looks for its file.
constexpr UINT kWaitForFileInterval = 200;

constexpr unsigned kCopyFlags = plat::FOF_SILENT | plat::FOF_NOCONFIRMATION | plat::FOF_ALLOWUNDO |
                                plat::FOF_FILESONLY | plat::FOF_NOCONFIRMMKDIR;
constexpr unsigned kRenameFlags =
    plat::FOF_SILENT | plat::FOF_NOCONFIRMATION | plat::FOF_FILESONLY | plat::FOF_NOCONFIRMMKDIR;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string FirstValue(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  return first;
}

}  // namespace

// ---- Routines of the IF operands ------------------------------------------------------------------------

bool TScriptVantorel::LocalEntryExists(const std::string& name) const {
  TSearchRec rec;
  bool found = false;
  for (int result = FindFirst(name, faAnyFile, rec); result == 0 && !found; result = FindNext(rec)) {
    found = rec.Name != "." && rec.Name != "..";
  }
  FindClose(rec);
  return found;
}

bool TScriptVantorel::LocalFileExists(const std::string& name) {
  const bool exists = LocalEntryExists(name);
  // The wording says Remote also for this local test.
  AddLogLine(exists ? "   ---> Remote file " + Quoted(name) + " exists!"
                    : "   ---> No Remote file " + Quoted(name) + "!");
  return exists;
}

// The number of files the listing of a name holds. A listing refused because nothing matches the name
// holds none; every other failure of the listing is raised, so that it stays a failure.
int TScriptVantorel::ListedFileCount(const std::string& name) {
  try {
    FTP->List(name);
  } catch (const FTPException& failure) {
    if (ListingMatchedNothing(failure)) {
      return 0;
    }
    throw;
  }
  return FTP->FileNames().Count();
}

bool TScriptVantorel::RemoteFileExists(const std::string& name) {
  const bool exists = ListedFileCount(name) > 0;
  AddLogLine(exists ? "   ---> Remote file " + Quoted(name) + " exists!"
                    : "   ---> No Remote file " + Quoted(name) + "!");
  return exists;
}

std::int64_t TScriptVantorel::LocalFileSize(const std::string& name) {
  if (!FileExists(name)) {
    return -1;
  }
  const std::int64_t size = FileSizeByName(name);
  if (size < 0) {
    throw EInOutError("Unable to read the size of " + name);
  }
  return size;
}

std::int64_t TScriptVantorel::QueryRemoteFileSize(const std::string& name) {
  AddLogLine("   ---> Check " + Quoted(name) + " existence and size...");
  std::string message;
  try {
    // Servers refuse SIZE, or count differently, in ASCII mode: the size is asked in the mode in force.
    FTP->SetTransferType(fTransferMode);
    return FTP->RemoteFileSize(name);
  } catch (...) {
    message = LogMessage(CurrentExceptionMessage());
  }
  AddLogLine(message);
  const std::string code = message.substr(0, 3);
  if (code < "500" || code > "502") {
    return -1;
  }
  AddLogLine("   ---> FTP Server responded with No-can-do so try another method...");
  if (ListedFileCount(name) == 0) {
    return 0;
  }
  if (!SameText(RemoteNameToFileName(FTP->FileNames()[0]), RemoteNameToFileName(name))) {
    return -1;
  }
  std::int64_t size = 0;
  return TryStrToInt64(FTP->FileSizes()[0], size) ? size : -1;
}

// ---- Remote commands ------------------------------------------------------------------------------------

// REMOTE-CD, REMOTE-MD, REMOTE-DELETE, REMOTE-RENAME, REMOTE-EXEC, CHMOD and DOCOMMAND.
void TScriptVantorel::CommandRemoteFile(const ScriptCommand& command) {
  switch (command.code) {
    case kCmdRemoteCd:
      return RemoteChangeDir(FirstValue(command.argument));
    case kCmdRemoteMd:
      return RemoteMakeDir(FirstValue(command.argument));
    case kCmdRemoteDelete:
      return RemoteDelete(FirstValue(command.argument));
    case kCmdRemoteRename:
      return RemoteRename(command.argument);
    case kCmdRemoteExec:
      return RemoteSiteCommand("SITE REXEC " + FirstValue(command.argument));
    case kCmdChmod:
      return RemoteChmod(command.argument);
    case kCmdDoCommand:
      // Not protected: a failing reply ends the walk.
      return FTP->SendCommand(GetOneArgument(command.argument));
    default:
      return;
  }
}

void TScriptVantorel::RemoteChangeDir(const std::string& directory) {
  fSuccess = TryFtp([&] { FTP->ChangeDir(directory); });
  SetCharVariable("CurrentRemoteDir", FTP->CurrentDir());
}

void TScriptVantorel::RemoteMakeDir(const std::string& directory) {
  AddLogLine("   ---> Remote Make Directory: " + Quoted(directory));
  try {
    FTP->MakeDirectory(directory);
    fSuccess = true;
  } catch (...) {
    fSuccess = false;
    AddLogLine("   ---> Error: Remote Make Directory: " + LogMessage(CurrentExceptionMessage()));
  }
}

void TScriptVantorel::RemoteDelete(const std::string& mask) {
  AddLogLine("   ---> " + DateTimeText() + ": Deleting " + mask);
  int count = 0;
  if (!TryFtp([&] { count = ListedFileCount(mask); })) {
    fSuccess = false;
    return;
  }
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back(FTP->FileNames()[i]);
  }
  for (const std::string& name : names) {
    fSuccess = TryFtp([&] { FTP->Delete(name); });
  }
}

void TScriptVantorel::RemoteRename(const std::string& argument) {
  std::string oldName;
  std::string newName;
  GetTwoArguments(argument, oldName, newName);
  fSuccess = TryFtp([&] { FTP->Rename(oldName, newName); });
}

void TScriptVantorel::RemoteSiteCommand(const std::string& line) {
  fSuccess = TryFtp([&] { FTP->SendCommand(line); });
}

void TScriptVantorel::RemoteChmod(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  RemoteSiteCommand("SITE CHMOD " + first + " " + second);
}

// ---- The existence guards -------------------------------------------------------------------------------

void TScriptVantorel::EndWalk() {
  fLineIndex = static_cast<int>(fLines.size());
}

// REMOTE-EXISTS( and LOCAL-EXISTS(: a missing file ends the walk, a normal end of the run.
void TScriptVantorel::CommandExists(const ScriptCommand& command) {
  const std::size_t close = command.argument.find(')');
  if (close == std::string::npos) {
    EndWalk();
    return;
  }
  std::string name = FirstValue(command.argument.substr(0, close));
  if (command.code == kCmdRemoteExists) {
    const bool exists = ListedFileCount(name) > 0;
    AddLogLine(exists ? "   ---> Remote file " + Quoted(name) + " exists!"
                      : "   ---> No Remote file " + Quoted(name) + "!");
    if (!exists) {
      EndWalk();
    }
    return;
  }
  name = MakeLocalPath(name);
  const bool exists = LocalEntryExists(name);
  AddLogLine(exists ? "   ---> Local file " + Quoted(name) + " exists!"
                    : "   ---> No Local file " + Quoted(name) + "!");
  if (!exists) {
    EndWalk();
  }
}

// ---- Local commands -------------------------------------------------------------------------------------

// LOCAL-COPY, LOCAL-MD, LOCAL-CD, LOCAL-DELETE, LOCAL-RENAME, LOCAL-EXEC and LOCAL-EXECANDWAIT.
void TScriptVantorel::CommandLocalFile(const ScriptCommand& command) {
  switch (command.code) {
    case kCmdLocalCd:
      return LocalChangeDir(command.argument);
    case kCmdLocalMd:
      return LocalMakeDir(command.argument);
    case kCmdLocalDelete:
      return LocalDelete(command.argument);
    case kCmdLocalRename:
      return LocalRename(command.argument);
    case kCmdLocalCopy:
      return LocalCopyCommand(command.argument);
    case kCmdLocalExec:
      return LocalExecute(command.argument, false);
    case kCmdLocalExecAndWait:
      return LocalExecute(command.argument, true);
    default:
      return;
  }
}

void TScriptVantorel::LocalChangeDir(const std::string& argument) {
  fSuccess = SetCurrentDir(FirstValue(argument));
  fCurrentLocalDir = GetCurrentDir();
  SetCharVariable("CurrentLocalDir", fCurrentLocalDir);
}

void TScriptVantorel::LocalMakeDir(const std::string& argument) {
  const std::string name = MakeLocalPath(FirstValue(argument));
  AddLogLine("   ---> Local Make Directory: " + Quoted(name));
  const int error = plat::MakeDirectory(name);
  if (error != 0) {
    AddLogLine("   ---> Error: Local Make Directory: " + std::string(std::strerror(error)));
  }
}

void TScriptVantorel::LocalDelete(const std::string& argument) {
  const std::string mask = FirstValue(argument);
  AddLogLine("   ---> " + DateTimeText() + ": Deleting " + mask);
  for (const std::string& path : plat::MatchingFiles(MakeLocalPath(mask))) {
    AddLogLine(DeleteFile(path) ? "   ---> Local deleted: " + path
                                : "   ---> Local unable to delete: " + path);
  }
}

void TScriptVantorel::LocalRename(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  const std::string oldName = MakeLocalPath(first);
  const std::string newName = MakeLocalPath(second);
  if (oldName.find('*') != std::string::npos) {
    // The flag tells a failure whether or not the failure is raised.
    try {
      fSuccess = LocalRenameFiles(oldName, newName).empty();
    } catch (...) {
      fSuccess = false;
    }
    return;
  }
  fSuccess = plat::RenameEntry(oldName, newName) == 0;
  AddLogLine(fSuccess ? "   ---> Local renamed: " + oldName + " to " + newName
                      : "   ---> Local unable to rename: " + oldName + " to " + newName);
}

void TScriptVantorel::LocalCopyCommand(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  const std::string source = MakeLocalPath(first);
  const std::string target = MakeLocalPath(second);
  AddLogLine("   ---> Local Copy: " + Quoted(source) + " to " + Quoted(target));
  // The walk goes on and the flag is not touched, but a failed copy is logged.
  std::string failure;
  try {
    failure = LocalCopy(source, target);
  } catch (...) {
    failure = CurrentExceptionMessage();
  }
  if (!failure.empty()) {
    AddLogLine("   ---> " + failure);
  }
}

// The failure message of a copy ("" when it worked); raised instead when error dialogs are on.
std::string TScriptVantorel::LocalCopy(const std::string& source, const std::string& target) {
  const unsigned flags = kCopyFlags | (fErrorDialogs ? plat::FOF_RENAMEONCOLLISION : 0u);
  if (plat::ShellFileOperation(plat::FO_COPY, source, target, flags).Ok()) {
    return "";
  }
  const std::string message = "Unable to do a Local Copy " + Quoted(source) + " to " + Quoted(target) + "...";
  if (fErrorDialogs) {
    throw Exception(message);
  }
  return message;
}

std::string TScriptVantorel::LocalRenameFiles(const std::string& source, const std::string& target) {
  const unsigned flags = kRenameFlags | (fErrorDialogs ? plat::FOF_RENAMEONCOLLISION : 0u);
  if (plat::ShellFileOperation(plat::FO_RENAME, source, target, flags).Ok()) {
    return "";
  }
  const std::string message =
      "Unable to do a Local Rename " + Quoted(source) + " to " + Quoted(target) + "...";
  if (fErrorDialogs) {
    throw Exception(message);
  }
  return message;
}

void TScriptVantorel::Process1Finished(TObject*, int) {
  fProgramFinished = true;
}

void TScriptVantorel::LocalExecute(const std::string& argument, bool wait) {
  const std::string command = MakeLocalPath(FirstValue(argument));
  fProgramFinished = false;
  const bool started = ExecuteProgram(command, wait);
  ProcessMessages();
  if (!started) {
    // A program that cannot be started is a failure, not a success.
    fSuccess = false;
    AddLogLine("   ---> Local could not Execute: " + command);
    return;
  }
  if (wait) {
    fLoop.PumpUntil([this] { return fProgramFinished || fAborted || fLoop.Terminated(); }, plat::kNoDeadline);
  }
  AddLogLine("   ---> Local Executed: " + command);
  fSuccess = true;
}

// ---- Waits ----------------------------------------------------------------------------------------------

// WAITFORFILE and WAITSECONDS.
void TScriptVantorel::CommandWait(const ScriptCommand& command) {
  const std::string value = FirstValue(command.argument);
  if (command.code == kCmdWaitForFile) {
    const std::string name = MakeLocalPath(value);
    AddLogLine("   ---> Waiting for the file " + Quoted(name) + "...");
    WaitForFile(name);
    return;
  }
  AddLogLine("   ---> Waiting " + value + " seconds...");
  int seconds = 0;
  if (TryStrToInt(value, seconds)) {
    WaitSeconds(seconds);
  }
}

// Looks about five times per second, pumping the loop in between; ends at Cancel or termination.
void TScriptVantorel::WaitForFile(const std::string& name) {
  TTimer look(nullptr);
  look.SetInterval(kWaitForFileInterval);
  look.OnTimer = [](TObject*) {};
  fLoop.PumpUntil([&] { return fAborted || fLoop.Terminated() || LocalEntryExists(name); },
                  plat::kNoDeadline);
}

// Pumps the loop until the time is over, Cancel or termination.
void TScriptVantorel::WaitSeconds(std::int64_t seconds) {
  if (seconds <= 0) {
    return;
  }
  fLoop.PumpUntil([this] { return fAborted || fLoop.Terminated(); }, fLoop.Deadline(seconds * 1000));
}
