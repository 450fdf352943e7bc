#include "runner/FtpCommands.h"

#include <optional>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"
#include "platform/sys/ShellFileOp.h"
#include "runner/RemoteListing.h"
#include "runner/TransferNames.h"
#include "script/ScriptArguments.h"

namespace {

const std::string kProcessing(23, ' ');
const std::string kFailIndent(17, ' ');
// A resume in ASCII mode: the two copies of a text differ in size (CR LF on the wire, LF here), so no
// offset could be trusted; the whole file goes instead, which leaves both sides right.
const std::string kAsciiNoResume = "   ---> ASCII mode does not resume: the whole file is ";

bool HasRemoteMask(const std::string& name, char wildcard) {
  return name.find(wildcard) != std::string::npos || name.find('?') != std::string::npos;
}

bool IsVmsListing(std::uint8_t listingType) {
  return listingType == kListingVmsMultinet || listingType == kListingVmsUcx;
}

}  // namespace

FtpCommands::FtpCommands(Services services)
    : fServices(std::move(services)),
      fFtp(fServices.ftp),
      fState(fServices.state),
      fLog(fServices.log),
      fSteps(fServices.steps) {
  OSTWICK_CHECK(fServices.clock, "a room that logs the time is wired with the clock of the log lines");
}

void FtpCommands::Register(CommandTable& table) {
  table.Add(kCmdConnect, [this](const ScriptCommand&) { Connect(); });
  table.Add(kCmdDisconnect, [this](const ScriptCommand&) { Disconnect(); });
  table.Add(kCmdAscii, [this](const ScriptCommand&) { TransferMode(true); });
  table.Add(kCmdBinary, [this](const ScriptCommand&) { TransferMode(false); });
  for (CommandCode code : {kCmdForceLowerOn, kCmdForceLowerOff, kCmdForceUpperOn, kCmdForceUpperOff}) {
    table.Add(code, [this, code](const ScriptCommand&) { ForceCase(code); });
  }
  table.Add(kCmdGet, [this](const ScriptCommand& c) { Get(c, false); });
  table.Add(kCmdAppendGet, [this](const ScriptCommand& c) { Get(c, true); });
  table.Add(kCmdSend, [this](const ScriptCommand& c) { Send(c, false); });
  table.Add(kCmdAppendSend, [this](const ScriptCommand& c) { Send(c, true); });
  table.Add(kCmdResumeGet, [this](const ScriptCommand& c) { ResumeGet(c); });
  table.Add(kCmdResumeSend, [this](const ScriptCommand& c) { ResumeSend(c); });
}

void FtpCommands::WalkStarting() {
  fState.transferMode = kTypeBinary;
  fState.forceLower = false;
  fState.forceUpper = false;
}

// The transfer then fails, which its command reports. A file the cancel leaves with only the part that
// had moved lies under its final name: the log says which, so that nobody takes it for a complete one.
void FtpCommands::Cancel() {
  const TNetFTP::RunningTransfer running = fFtp.Running();
  IgnoreFailures([this] { fFtp.Abort(); });
  if (!running.running || !running.dataPhase) {
    return;
  }
  fLog.AddLogLine(running.download ? "   ---> Cancelled by the user: " + running.local + " is left partial"
                                   : "   ---> Cancelled by the user: the remote file " + running.remote +
                                         " is left partial");
}

// ---- Connection -----------------------------------------------------------------------------------------

// A server that refuses the connection (421 at the greeting) or the login (a refused USER or PASS) is
// named with its reply, so that a wrong password does not read like a server that is down.
void FtpCommands::Connect() {
  std::string refusal;
  const bool ok = TransferSteps::Try([&] {
    try {
      fFtp.Connect();
    } catch (const FTPException& failure) {
      const bool login = failure.Command() == "USER" || failure.Command() == "PASS";
      refusal =
          (login ? "   ---> The server refused the login: " : "   ---> The server refused the connection: ") +
          LogMessage(failure.Message());
      throw;
    }
    fServices.variables.SetCharVariable("CurrentRemoteDir", fFtp.CurrentDir());
  });
  fState.success = ok;
  if (!ok) {
    if (!refusal.empty()) {
      fLog.AddLogLine(refusal);
    }
    fLog.AddLogLine("   ---> Unable to Connect. Quitting...");
  }
}

// Holdup ends the program if the disconnect hangs; DISCONNECT also gives back automatic listing detection
// and the "*" wildcard.
void FtpCommands::Disconnect() {
  fServices.holdup.SetEnabled(true);
  fState.disconnecting = true;
  fState.success = TransferSteps::Try([this] { fFtp.Disconnect(); });
  fState.disconnecting = false;
  fFtp.SetListingType(kListingAutomatic);
  fState.wildcardChar = '*';
  fServices.holdup.SetEnabled(false);
}

// ASCII and BINARY: their failure (no connection) ends the walk.
void FtpCommands::TransferMode(bool ascii) {
  fState.transferMode = ascii ? kTypeAscii : kTypeBinary;
  fLog.AddLogLine(ascii ? "   ---> ASCII transfer on!" : "   ---> BINARY transfer on!");
  fSteps.SetTransferType();
  fServices.loop.ProcessMessages();
}

void FtpCommands::ForceCase(CommandCode code) {
  switch (code) {
    case kCmdForceLowerOn:
      fState.forceLower = true;
      fState.forceUpper = false;
      break;
    case kCmdForceLowerOff:
      fState.forceLower = false;
      break;
    case kCmdForceUpperOn:
      fState.forceUpper = true;
      fState.forceLower = false;
      break;
    default:
      fState.forceUpper = false;
      break;
  }
}

// ---- Downloads ------------------------------------------------------------------------------------------

// A local name given is completed; without one the client names the file after the remote file.
std::string FtpCommands::LocalArgument(const std::string& value) const {
  const std::string local = Trim(value);
  return local.empty() ? local : MakeLocalPath(fState.currentLocalDir, local);
}

void FtpCommands::Get(const ScriptCommand& command, bool append) {
  std::string remote;
  std::string local;
  GetTwoFileNames(command.argument, remote, local);
  remote = Trim(remote);
  local = LocalArgument(local);
  if (HasRemoteMask(remote, fState.wildcardChar)) {
    GetWildcardFiles(remote, local, append);
    return;
  }
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Retrieving " + remote + " to " + local);
  fSteps.Step([&] { append ? fFtp.DownloadAppend(remote, local) : fFtp.Download(remote, local); });
}

// The local argument is the target folder. The first failure ends the loop. GET runs the timer around each
// file, APPEND-GET once around them all.
void FtpCommands::GetWildcardFiles(const std::string& mask, const std::string& folder, bool append) {
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Retrieving " + mask + " to " + folder);
  RemoteListing listing;
  if (!fSteps.ListForTransfers(mask, listing)) {
    return;
  }
  std::optional<TransferTimerScope> whole;
  if (append) {
    whole.emplace(fSteps.Timer(), fSteps.TimeoutMs());
  }
  WildcardTargets targets(fLog, fState.currentLocalDir, folder);
  for (const std::string& name : listing.fileNames) {
    if (fState.aborted) {
      fState.success = false;
      break;
    }
    const std::string target = targets.For(name);
    if (target.empty()) {
      continue;
    }
    std::optional<TransferTimerScope> each;
    if (!append) {
      each.emplace(fSteps.Timer(), fSteps.TimeoutMs());
    }
    if (!fSteps.Transfer([&] { append ? fFtp.DownloadAppend(name, target) : fFtp.Download(name, target); })) {
      fState.success = false;
      break;
    }
  }
}

void FtpCommands::ResumeGet(const ScriptCommand& command) {
  std::string remote;
  std::string local;
  GetTwoFileNames(command.argument, remote, local);
  remote = Trim(remote);
  local = LocalArgument(local);
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Retrieving " + remote + " to " + local);
  fSteps.Step([&] {
    if (fState.transferMode == kTypeAscii) {
      fLog.AddLogLine(kAsciiNoResume + "retrieved");
      fFtp.Download(remote, local);
    } else {
      fFtp.DownloadRestart(remote, local);
    }
  });
}

// ---- Uploads --------------------------------------------------------------------------------------------

void FtpCommands::Send(const ScriptCommand& command, bool append) {
  std::string first;
  std::string remote;
  GetTwoFileNames(command.argument, first, remote);
  const std::string local = MakeLocalPath(fState.currentLocalDir, first);
  if (local.find_first_of("*?") != std::string::npos) {
    SendWildcardFiles(local, remote, append);
    return;
  }
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Sending " + local + " to " + remote);
  const std::string target = fSteps.ForcedCase(remote);
  fSteps.Step([&] { append ? fFtp.UploadAppend(local, target) : fFtp.Upload(local, target); });
}

// A VMS directory such as DISK:[DIR] is joined by writing the name right after it.
std::string FtpCommands::WildcardTarget(const std::string& folder, const std::string& name) const {
  if (folder.empty()) {
    return name;
  }
  const bool vms = IsVmsListing(fFtp.ListingType()) && folder.find('/') == std::string::npos;
  return vms ? folder + name : folder + "/" + name;
}

// Every matching local file is sent; a failing one is logged with its reason and the next one follows, and
// the flag ends False. A local folder that cannot be read fails the command.
void FtpCommands::SendWildcardFiles(const std::string& mask, const std::string& remoteFolder, bool append) {
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Sending " + mask + " to " + remoteFolder);
  std::string folder = remoteFolder;
  if (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  std::vector<std::string> files;
  if (!fSteps.LocalFilesToSend(mask, files)) {
    return;
  }
  FailureTally failures(fState);
  for (const std::string& path : files) {
    fServices.loop.ProcessMessages();
    if (fState.aborted) {
      break;
    }
    const std::string fileName = ExtractFileName(path);
    const std::string target = WildcardTarget(folder, fSteps.ForcedCase(fileName));
    fLog.AddLogLine(kProcessing + "Processing:  " + fileName + " to " + target);
    TransferTimerScope timer(fSteps.Timer(), fSteps.TimeoutMs());
    try {
      fSteps.SetTransferType();
      fSteps.LogTransferMode();
      fState.success = true;
      append ? fFtp.UploadAppend(path, target) : fFtp.Upload(path, target);
    } catch (const Exception& failure) {
      fLog.AddLogLine(kProcessing + "Failed:  " + fileName + " to " + target);
      fLog.AddLogLine(kFailIndent + "Fail message:  " + LogMessage(failure.Message()));
      fState.success = false;
    }
    failures.Count(fState.success);
  }
}

// RESUME-SEND continues after the bytes the remote file holds, or sends the whole file when it has none or
// its size is not known. Without a remote name the remote file is named like the local one, as SEND names
// it.
void FtpCommands::ResumeSend(const ScriptCommand& command) {
  std::string first;
  std::string remote;
  GetTwoFileNames(command.argument, first, remote);
  const std::string local = MakeLocalPath(fState.currentLocalDir, first);
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Sending " + local + " to " + remote);
  fState.success = true;
  TransferTimerScope timer(fSteps.Timer(), fSteps.TimeoutMs());
  const std::string target = remote.empty() ? ExtractFileName(local) : fSteps.ForcedCase(remote);
  const bool ascii = fState.transferMode == kTypeAscii;
  const bool ok = fSteps.Transfer([&] {
    const std::int64_t offset = ascii ? 0 : QueryRemoteFileSize(fFtp, fLog, fState.transferMode, target);
    fSteps.SetTransferType();
    fSteps.LogTransferMode();
    if (ascii) {
      fLog.AddLogLine(kAsciiNoResume + "sent");
    }
    if (offset < 1) {
      fFtp.Upload(local, target);
    } else {
      fFtp.UploadRestart(local, target, offset);
    }
  });
  if (!ok) {
    fState.success = false;
  }
}
