/*
 * Carries out the script's commands on the local file system and the local tests behind IF. Each
 * handler registered in the command table reads its arguments and resolves names against the run
 * state's current local folder. It acts through platform calls, logs what happened and, for most
 * commands, sets the shared success flag. Copy and rename of masks return their failure text, or
 * raise it when error dialogs are on. Program starts and the waits pump the event loop until their
 * condition holds, the run is aborted or the loop terminates.
 */
#include "runner/LocalFileCommands.h"

#include <cstring>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"
#include "platform/sys/Process.h"
#include "platform/sys/ShellFileOp.h"
#include "runner/TransferNames.h"
#include "script/ScriptArguments.h"

namespace {

// How often WAITFORFILE looks for its file.
constexpr std::int64_t kWaitForFileInterval = 200;

// The flags of LOCAL-COPY and LOCAL-RENAME alike; the shell's undo flag is left out, as without a recycle
// bin it would do nothing.
constexpr unsigned kFileOpFlags =
    plat::FOF_SILENT | plat::FOF_NOCONFIRMATION | plat::FOF_FILESONLY | plat::FOF_NOCONFIRMMKDIR;

// Only the first of two arguments is used; the second is discarded.
std::string FirstValue(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  return first;
}

}  // namespace

LocalFileCommands::LocalFileCommands(Services services)
    : fServices(std::move(services)), fState(fServices.state), fLog(fServices.log) {
  OSTWICK_CHECK(fServices.clock, "a room that logs the time is wired with the clock of the log lines");
}

void LocalFileCommands::Register(CommandTable& table) {
  table.Add(kCmdLocalCd, [this](const ScriptCommand& c) { ChangeDir(c.argument); });
  table.Add(kCmdLocalMd, [this](const ScriptCommand& c) { MakeDir(c.argument); });
  table.Add(kCmdLocalDelete, [this](const ScriptCommand& c) { Delete(c.argument); });
  table.Add(kCmdLocalRename, [this](const ScriptCommand& c) { Rename(c.argument); });
  table.Add(kCmdLocalCopy, [this](const ScriptCommand& c) { Copy(c.argument); });
  table.Add(kCmdLocalExec, [this](const ScriptCommand& c) { Execute(c.argument, false); });
  table.Add(kCmdLocalExecAndWait, [this](const ScriptCommand& c) { Execute(c.argument, true); });
  table.Add(kCmdLocalExists, [this](const ScriptCommand& c) { Exists(c); });
  table.Add(kCmdWaitForFile, [this](const ScriptCommand& c) { Wait(c); });
  // WAITFORFILE and WAITSECONDS share one handler, which tells them apart by the command code.
  table.Add(kCmdWaitSeconds, [this](const ScriptCommand& c) { Wait(c); });
}

std::string LocalFileCommands::Local(const std::string& name) const {
  return MakeLocalPath(fState.currentLocalDir, name);
}

// ---- Tests of the IF operands -----------------------------------------------------------------------------

bool LocalFileCommands::LocalEntryExists(const std::string& name) {
  // The search stops at the first match that is not "." or "..", so a mask matching only those two
  // counts as missing. FindClose runs even when FindFirst found nothing.
  TSearchRec rec;
  bool found = false;
  for (int result = FindFirst(name, faAnyFile, rec); result == 0 && !found; result = FindNext(rec)) {
    found = rec.Name != "." && rec.Name != "..";
  }
  FindClose(rec);
  return found;
}

bool LocalFileCommands::LocalFileExists(const std::string& name) {
  const bool exists = LocalEntryExists(name);
  fLog.AddLogLine(exists ? "   ---> Remote file " + Quoted(name) + " exists!"
                         : "   ---> No Remote file " + Quoted(name) + "!");
  return exists;
}

std::int64_t LocalFileCommands::LocalFileSize(const std::string& name) {
  if (!FileExists(name)) {
    return -1;
  }
  // A file that exists but whose size reads as negative raises instead of returning -1.
  const std::int64_t size = FileSizeByName(name);
  if (size < 0) {
    throw EInOutError("Unable to read the size of " + name);
  }
  return size;
}

// ---- Commands
// -----------------------------------------------------------------------------------------------

void LocalFileCommands::ChangeDir(const std::string& argument) {
  // The folder is read back from the process even when the change failed, so currentLocalDir and
  // the CurrentLocalDir variable hold the folder actually in use.
  fState.success = SetCurrentDir(FirstValue(argument));
  fState.currentLocalDir = GetCurrentDir();
  fServices.variables.SetCharVariable("CurrentLocalDir", fState.currentLocalDir);
}

void LocalFileCommands::MakeDir(const std::string& argument) {
  const std::string name = Local(FirstValue(argument));
  fLog.AddLogLine("   ---> Local Make Directory: " + Quoted(name));
  // The returned code is given to strerror, and the success flag is left untouched.
  const int error = plat::MakeDirectory(name);
  if (error != 0) {
    fLog.AddLogLine("   ---> Error: Local Make Directory: " + std::string(std::strerror(error)));
  }
}

void LocalFileCommands::Delete(const std::string& argument) {
  const std::string mask = FirstValue(argument);
  // The log shows the mask as written, but matching is done on its completed local path.
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Deleting " + mask);
  // Each match is deleted and logged on its own; one failure does not stop the rest, and the
  // success flag is not changed.
  for (const std::string& path : plat::MatchingFiles(Local(mask))) {
    fLog.AddLogLine(DeleteFile(path) ? "   ---> Local deleted: " + path
                                     : "   ---> Local unable to delete: " + path);
  }
}

void LocalFileCommands::Rename(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  const std::string oldName = Local(first);
  const std::string newName = Local(second);
  // A name holding '*' goes through the shell's rename of matching files; any other name goes
  // through a single entry rename whose result 0 means success.
  if (oldName.find('*') != std::string::npos) {
    // The flag tells a failure whether or not the failure is raised.
    try {
      fState.success = LocalRenameFiles(oldName, newName).empty();
    } catch (const Exception&) {
      fState.success = false;
    }
    return;
  }
  fState.success = plat::RenameEntry(oldName, newName) == 0;
  fLog.AddLogLine(fState.success ? "   ---> Local renamed: " + oldName + " to " + newName
                                 : "   ---> Local unable to rename: " + oldName + " to " + newName);
}

// The walk goes on and the flag is not touched, but a failed copy is logged.
void LocalFileCommands::Copy(const std::string& argument) {
  std::string first;
  std::string second;
  GetTwoArguments(argument, first, second);
  const std::string source = Local(first);
  const std::string target = Local(second);
  fLog.AddLogLine("   ---> Local Copy: " + Quoted(source) + " to " + Quoted(target));
  std::string failure;
  try {
    // With error dialogs on, LocalCopy raises instead of returning its message, so both paths end
    // in the same log line.
    failure = LocalCopy(source, target);
  } catch (const Exception& error) {
    failure = error.Message();
  }
  if (!failure.empty()) {
    fLog.AddLogLine("   ---> " + failure);
  }
}

std::string LocalFileCommands::LocalCopy(const std::string& source, const std::string& target) {
  // Renaming on collision is added only while error dialogs are on.
  const unsigned flags = kFileOpFlags | (fState.errorDialogs ? plat::FOF_RENAMEONCOLLISION : 0u);
  if (plat::ShellFileOperation(plat::FO_COPY, source, target, flags).Ok()) {
    return "";
  }
  const std::string message = "Unable to do a Local Copy " + Quoted(source) + " to " + Quoted(target) + "...";
  if (fState.errorDialogs) {
    throw Exception(message);
  }
  return message;
}

std::string LocalFileCommands::LocalRenameFiles(const std::string& source, const std::string& target) {
  const unsigned flags = kFileOpFlags | (fState.errorDialogs ? plat::FOF_RENAMEONCOLLISION : 0u);
  if (plat::ShellFileOperation(plat::FO_RENAME, source, target, flags).Ok()) {
    return "";
  }
  const std::string message =
      "Unable to do a Local Rename " + Quoted(source) + " to " + Quoted(target) + "...";
  if (fState.errorDialogs) {
    throw Exception(message);
  }
  return message;
}

// The command line of LOCAL-EXEC: completed like a local name, except that a program named without a
// folder ("sh -c ...", "gzip x") that is not in the current local folder is left to the search on PATH.
std::string LocalFileCommands::ProgramCommand(const std::string& value) const {
  const std::string completed = Local(value);
  const std::string bare = Trim(value);
  // When completing the value leaves it unchanged apart from the trim, it is used as it stands.
  if (completed == bare) {
    return completed;  // it names a folder already
  }
  const std::vector<std::string> words = plat::SplitCommandLine(bare);
  // An empty command, or one whose first word is a file in the current local folder, takes the
  // completed form; otherwise the bare text is run.
  if (words.empty() || FileExists(Local(words.front()))) {
    return completed;
  }
  return bare;
}

// LOCAL-EXEC and LOCAL-EXECANDWAIT; a program that cannot be started is a failure, not a success.
void LocalFileCommands::Execute(const std::string& argument, bool wait) {
  const std::string command = ProgramCommand(FirstValue(argument));
  // Cleared before the start, so the wait below ends only on a finish flagged after this launch.
  fState.programFinished = false;
  TProcess& launcher = fServices.launcher;
  launcher.SetCommand(command);
  launcher.SetWait(wait);
  launcher.Execute();
  // One round of messages is processed before CouldNotStart is read.
  fServices.loop.ProcessMessages();
  if (launcher.CouldNotStart()) {
    fState.success = false;
    fLog.AddLogLine("   ---> Local could not Execute: " + command);
    return;
  }
  if (wait) {
    plat::EventLoop& loop = fServices.loop;
    // No deadline: only the program's end, Cancel or loop termination stops this wait.
    loop.PumpUntil([&] { return fState.programFinished || fState.aborted || loop.Terminated(); },
                   plat::kNoDeadline);
  }
  fLog.AddLogLine("   ---> Local Executed: " + command);
  fState.success = true;
}

// LOCAL-EXISTS(name): a missing file ends the walk, a normal end of the run. The name is read as the
// transfers read it (an apostrophe stays).
void LocalFileCommands::Exists(const ScriptCommand& command) {
  // The name is the text before the first ')'. Without one, the walk ends as it does for a missing
  // file.
  const std::size_t close = command.argument.find(')');
  if (close == std::string::npos) {
    fServices.walk.EndWalk();
    return;
  }
  std::string written;
  std::string unused;
  // The second name of the pair is read and ignored.
  GetTwoFileNames(command.argument.substr(0, close), written, unused);
  const std::string name = Local(written);
  const bool exists = LocalEntryExists(name);
  fLog.AddLogLine(exists ? "   ---> Local file " + Quoted(name) + " exists!"
                         : "   ---> No Local file " + Quoted(name) + "!");
  if (!exists) {
    fServices.walk.EndWalk();
  }
}

// ---- Waits ----------------------------------------------------------------------------------------------

void LocalFileCommands::Wait(const ScriptCommand& command) {
  const std::string value = FirstValue(command.argument);
  if (command.code == kCmdWaitForFile) {
    const std::string name = Local(value);
    fLog.AddLogLine("   ---> Waiting for the file " + Quoted(name) + "...");
    WaitForFile(name);
    return;
  }
  fLog.AddLogLine("   ---> Waiting " + value + " seconds...");
  int seconds = 0;
  // A value that is not an integer is logged as a wait but waits for nothing.
  if (TryStrToInt(value, seconds)) {
    WaitSeconds(seconds);
  }
}

// Each timed wait of the loop ends at the next look unless an event came first; the file is looked for
// after every event as well.
void LocalFileCommands::WaitForFile(const std::string& name) {
  plat::EventLoop& loop = fServices.loop;
  const auto found = [&] { return fState.aborted || loop.Terminated() || LocalEntryExists(name); };
  // Looping only on Deadline means any other result, reached when found() holds, ends the wait.
  // That is 200 ms between looks.
  while (loop.PumpUntil(found, loop.Deadline(kWaitForFileInterval)) == plat::PumpResult::Deadline) {
  }
}

void LocalFileCommands::WaitSeconds(std::int64_t seconds) {
  if (seconds <= 0) {
    return;
  }
  plat::EventLoop& loop = fServices.loop;
  // Seconds are turned into milliseconds in 64 bits, so a large count does not overflow.
  loop.PumpUntil([&] { return fState.aborted || loop.Terminated(); }, loop.Deadline(seconds * 1000));
}
