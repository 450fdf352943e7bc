// The commands that open and close the FTP connection and move files (CONNECT, DISCONNECT, ASCII,
// BINARY, the case switches, GET, SEND and their append and resume forms), the transfer step with its
// inactivity timer, and the handlers of the FTP client's events, which write most of a transfer's log.
#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFileOp.h"
#include "runner/ScriptArguments.h"
#include "runner/ScriptVantorelF.h"
#include "runner/TransferNames.h"

namespace {

const std::string kProcessing(23, ' ');
const std::string kFailIndent(17, ' ');

const char* FailureText(TCmdType kind) {
  switch (kind) {
    case cmdChangeDir:
      return "change remote directory";
    case cmdMakeDir:
      return "make remote directory";
    case cmdDelete:
      return "relete remote item";
    case cmdRemoveDir:
      return "remove remote directory";
    case cmdList:
      return "retrieve remote file list";
    case cmdRename:
      return "rename remote file";
    case cmdUploadRestart:
      return "finish resumed upload";
    case cmdDownloadRestart:
      return "finish resumed download";
    case cmdDownload:
      return "download item";
    case cmdUpload:
      return "upload item";
    case cmdAllocate:
      return "allocation space for remote file";
    case cmdOther:
      return "finish requested command";
    default:
      return "";
  }
}

bool HasRemoteMask(const std::string& name, char wildcard) {
  return name.find(wildcard) != std::string::npos || name.find('?') != std::string::npos;
}

bool IsVmsListing(std::uint8_t listingType) {
  return listingType == 6 || listingType == 7;
}

}  // namespace

// ---- Event handlers of the FTP client -------------------------------------------------------------------

void TScriptVantorel::FTPHostResolved(TNetSock*) {
  AddLogLine("   ---> Resolving host " + FTP->Host());
}

void TScriptVantorel::FTPInvalidHost(TNetSock*, bool& handled) {
  AddLogLine("   ---> Host " + FTP->Host() + " invalid!");
  handled = false;
}

void TScriptVantorel::FTPConnectionFailed(TNetSock*) {
  AddLogLine("   ---> Connection to " + FTP->Host() + " Failed!");
  throw Exception("Connection failed!");
}

void TScriptVantorel::FTPAuthenticationNeeded(TNetSock*, bool& handled) {
  AddLogLine("   ---> No authentication!");
  handled = false;
}

void TScriptVantorel::FTPAuthenticationFailed(TNetSock*, bool& handled) {
  AddLogLine("   ---> Authentication to " + FTP->Host() + " Failed!");
  handled = false;
}

void TScriptVantorel::FTPConnect(TNetSock*) {
  AddLogLine("   ---> " + DateTimeText() + ": Connected to " + FTP->Host());
}

void TScriptVantorel::FTPTransactionStart(TNetSock*) {
  AddLogLine("   ---> Starting transaction...");
}

void TScriptVantorel::FTPTransactionStop(TNetSock*) {
  AddLogLine("   ---> Transaction finished...");
}

void TScriptVantorel::FTPPacketRecvd(TNetSock*) {
  Panel2->SetCaption(IntToStr(FTP->DataBytesReceived()) + " bytes received...");
  RestartTransferTimer();
}

void TScriptVantorel::FTPPacketSent(TNetSock*) {
  Panel2->SetCaption(IntToStr(FTP->DataBytesSent()) + " bytes sent...");
  RestartTransferTimer();
}

void TScriptVantorel::FTPFailure(TNetSock*, bool& handled, TCmdType transType) {
  AddLogLine(std::string("   ---> Failed to ") + FailureText(transType) + ".");
  handled = false;
}

void TScriptVantorel::FTPError(TNetSock*, std::uint16_t errorNumber, const std::string& errorMessage) {
  if (errorNumber == 10038) {
    return;
  }
  AddLogLine("   ---> Error " + IntToStr(errorNumber) + " - Message: " + LogMessage(errorMessage));
  if (errorNumber == 530) {
    fSuccess = false;
  }
}

void TScriptVantorel::FTPDisconnect(TNetSock*) {
  if (fTerminating || fLoop.Terminated()) {
    return;
  }
  if (fDisconnecting) {
    AddLogLine("   ---> FTP connection closed!");
    return;
  }
  throw Exception("Disconnected by peer!");
}

void TScriptVantorel::FTPStatus(TNetSock*, const std::string& status) {
  AddLogLine("   ---> " + status);
  if (status.compare(0, 4, "530-") == 0) {
    fSuccess = false;
  }
  if (status.compare(0, 4, "421 ") == 0) {
    AddLogLine("   ---> FTP-connection was terminated (Code: 421)!");
  }
  if (Trim(UpperCase(status)) == "220 VOSTRELIN'S HALLGATE READY") {
    AddLogLine("   ---> Vostrelin's \"Hallgate\" is the remote FTP Server!");
  }
}

// ---- The transfer step and its inactivity timer ---------------------------------------------------------

std::string TScriptVantorel::DateTimeText() const {
  return DateTimeToStr(fNow());
}

void TScriptVantorel::LogTransferMode() {
  AddLogLine(fTransferMode == 2 ? "  ---> BINARY mode transfer: " : "  ---> ASCII mode transfer: ");
}

std::string TScriptVantorel::ForcedCase(const std::string& name) const {
  if (fForceLower) {
    return AnsiLowerCase(name);
  }
  if (fForceUpper) {
    return AnsiUpperCase(name);
  }
  return name;
}

void TScriptVantorel::StartTransferTimer(std::int32_t milliseconds) {
  TTimeOut->SetInterval(static_cast<UINT>(milliseconds));
  fSuccess = true;
  TTimeOut->SetEnabled(true);
}

void TScriptVantorel::StopTransferTimer() {
  TTimeOut->SetEnabled(false);
}

// Data moved: the limit counts time without data, not the whole transfer.
void TScriptVantorel::RestartTransferTimer() {
  if (!TTimeOut->Enabled()) {
    return;
  }
  TTimeOut->SetEnabled(false);
  TTimeOut->SetInterval(static_cast<UINT>(fTransferTimeout));
  TTimeOut->SetEnabled(true);
}

void TScriptVantorel::TTimeOutTimer(TObject*) {
  TTimeOut->SetEnabled(false);
  fSuccess = false;
  const std::string message = "Transfer timed out! (" +
                              IntToStr(static_cast<std::int64_t>(TTimeOut->Interval() / 1000)) + " seconds)";
  // A transfer that neither moves data nor ends would hold an unattended run for ever: its data
  // connection is aborted, so that it fails and the script goes on.
  AddLogLine("   ---> " + message);
  try {
    FTP->Abort();
  } catch (...) {
  }
  throw Exception(message);
}

// Runs one FTP operation; false when it raised.
bool TScriptVantorel::TryFtp(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (...) {
    return false;
  }
}

// Steps 2 to 7 of every single transfer; false when the operation failed. A time-out during the transfer
// leaves the success flag False even when the transfer completes.
bool TScriptVantorel::TransferStep(const std::function<void()>& operation) {
  const bool ok = TryFtp([&] {
    FTP->SetTransferType(fTransferMode);
    LogTransferMode();
    fSuccess = true;
    StartTransferTimer(fTransferTimeout);
    operation();
  });
  if (!ok) {
    fSuccess = false;
  }
  StopTransferTimer();
  return ok;
}

// ---- Commands -------------------------------------------------------------------------------------------

void TScriptVantorel::CommandConnect(const ScriptCommand&) {
  try {
    FTP->Connect();
    SetCharVariable("CurrentRemoteDir", FTP->CurrentDir());
    fSuccess = true;
  } catch (...) {
    fSuccess = false;
    AddLogLine("   ---> Unable to Connect. Quitting...");
  }
}

void TScriptVantorel::CommandDisconnect(const ScriptCommand&) {
  Holdup->SetEnabled(true);
  fDisconnecting = true;
  fSuccess = TryFtp([this] { FTP->Disconnect(); });
  fDisconnecting = false;
  FTP->SetListingType(kListingAutomatic);
  fWildcardChar = '*';
  Holdup->SetEnabled(false);
}

// ASCII and BINARY: their failure (no connection) ends the walk.
void TScriptVantorel::CommandTransferMode(const ScriptCommand& command) {
  const bool ascii = command.code == kCmdAscii;
  fTransferMode = ascii ? 1 : 2;
  AddLogLine(ascii ? "   ---> ASCII transfer on!" : "   ---> BINARY transfer on!");
  FTP->SetTransferType(fTransferMode);
  ProcessMessages();
}

void TScriptVantorel::CommandForceCase(const ScriptCommand& command) {
  switch (command.code) {
    case kCmdForceLowerOn:
      fForceLower = true;
      fForceUpper = false;
      break;
    case kCmdForceLowerOff:
      fForceLower = false;
      break;
    case kCmdForceUpperOn:
      fForceUpper = true;
      fForceLower = false;
      break;
    default:
      fForceUpper = false;
      break;
  }
}

// GET, SEND and their conditional, incremental, tree, resume and append forms.
void TScriptVantorel::CommandTransfer(const ScriptCommand& command) {
  switch (command.code) {
    case kCmdGet:
    case kCmdAppendGet:
      return CommandGet(command);
    case kCmdSend:
    case kCmdAppendSend:
      return CommandSend(command);
    case kCmdResumeGet:
      return CommandResumeGet(command);
    case kCmdResumeSend:
      return CommandResumeSend(command);
    case kCmdGetIfNewer:
      return GetIfDated(command, true);
    case kCmdGetIfOlder:
      return GetIfDated(command, false);
    case kCmdGetIfNew:
      return GetIfNew(command);
    case kCmdSendIfNewer:
      return SendIfDated(command, true);
    case kCmdSendIfOlder:
      return SendIfDated(command, false);
    case kCmdIncrementalGet:
      return IncrementalGet(command);
    case kCmdIncrementalSend:
      return IncrementalSend(command);
    case kCmdSendTree:
      return SendTreeCommand(command);
    case kCmdGetTree:
      return GetTreeCommand(command);
    default:
      return;
  }
}

void TScriptVantorel::CommandGet(const ScriptCommand& command) {
  std::string remote;
  std::string local;
  GetTwoArguments(command.argument, remote, local);
  remote = Trim(remote);
  local = Trim(local);
  if (!local.empty()) {
    local = MakeLocalPath(local);
  }
  const bool append = command.code == kCmdAppendGet;
  if (HasRemoteMask(remote, fWildcardChar)) {
    GetWildcardFiles(remote, local, append);
    return;
  }
  AddLogLine("   ---> " + DateTimeText() + ": Retrieving " + remote + " to " + local);
  TransferStep([&] { append ? FTP->DownloadAppend(remote, local) : FTP->Download(remote, local); });
}

std::string TScriptVantorel::LocalFolderOrCurrent(const std::string& folder) const {
  // An empty local folder means the current local directory, never the root.
  return folder.empty() ? fCurrentLocalDir : folder;
}

// The local file a listed remote name is written to in `folder`; empty (and logged as skipped) when the
// name cannot safely be a local name.
std::string TScriptVantorel::LocalTargetFor(const std::string& folder, const std::string& remoteName) {
  const std::string name = RemoteNameToFileName(remoteName);
  if (!IsSafeLocalName(name)) {
    AddLogLine("   ---> Skipped: " + remoteName + " (not a safe local name)");
    return "";
  }
  return IncludeTrailingPathDelimiter(LocalFolderOrCurrent(folder)) + name;
}

void TScriptVantorel::GetWildcardFiles(const std::string& mask, const std::string& folder, bool append) {
  AddLogLine("   ---> " + DateTimeText() + ": Retrieving " + mask + " to " + folder);
  int count = 0;
  if (!TryFtp([&] { count = ListedFileCount(mask); })) {
    fSuccess = false;
    return;
  }
  if (count == 0) {
    return;
  }
  std::vector<std::string> names;
  for (int i = 0; i < FTP->FileNames().Count(); ++i) {
    names.push_back(FTP->FileNames()[i]);
  }
  if (!TryFtp([this] { FTP->SetTransferType(fTransferMode); })) {
    fSuccess = false;
    return;
  }
  LogTransferMode();
  fSuccess = true;
  if (append) {
    StartTransferTimer(fTransferTimeout);
  }
  for (const std::string& name : names) {
    if (fAborted) {
      fSuccess = false;
      break;
    }
    const std::string target = LocalTargetFor(folder, name);
    if (target.empty()) {
      continue;
    }
    if (!append) {
      StartTransferTimer(fTransferTimeout);
    }
    const bool ok = TryFtp([&] { append ? FTP->DownloadAppend(name, target) : FTP->Download(name, target); });
    if (!append) {
      StopTransferTimer();
    }
    if (!ok) {
      fSuccess = false;
      break;
    }
  }
  StopTransferTimer();
}

void TScriptVantorel::CommandSend(const ScriptCommand& command) {
  std::string first;
  std::string remote;
  GetTwoArguments(command.argument, first, remote);
  const std::string local = MakeLocalPath(first);
  const bool append = command.code == kCmdAppendSend;
  if (local.find_first_of("*?") != std::string::npos) {
    SendWildcardFiles(local, remote, append);
    return;
  }
  AddLogLine("   ---> " + DateTimeText() + ": Sending " + local + " to " + remote);
  const std::string target = ForcedCase(remote);
  TransferStep([&] { append ? FTP->UploadAppend(local, target) : FTP->Upload(local, target); });
}

void TScriptVantorel::SendWildcardFiles(const std::string& mask, const std::string& remoteFolder,
                                        bool append) {
  AddLogLine("   ---> " + DateTimeText() + ": Sending " + mask + " to " + remoteFolder);
  std::string folder = remoteFolder;
  if (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  for (const std::string& path : plat::MatchingFiles(mask)) {
    ProcessMessages();
    if (fAborted) {
      break;
    }
    const std::string fileName = ExtractFileName(path);
    const std::string name = ForcedCase(fileName);
    std::string target = name;
    if (!folder.empty()) {
      // A VMS directory such as DISK:[DIR] is joined by writing the name right after it.
      const bool vms = IsVmsListing(FTP->ListingType()) && folder.find('/') == std::string::npos;
      target = vms ? folder + name : folder + "/" + name;
    }
    AddLogLine(kProcessing + "Processing:  " + fileName + " to " + target);
    StartTransferTimer(fTransferTimeout);
    try {
      FTP->SetTransferType(fTransferMode);
      LogTransferMode();
      fSuccess = true;
      append ? FTP->UploadAppend(path, target) : FTP->Upload(path, target);
    } catch (...) {
      const std::string message = LogMessage(CurrentExceptionMessage());
      AddLogLine(kProcessing + "Failed:  " + fileName + " to " + target);
      AddLogLine(kFailIndent + "Fail message:  " + message);
      fSuccess = false;
    }
    StopTransferTimer();
  }
}

void TScriptVantorel::CommandResumeGet(const ScriptCommand& command) {
  std::string remote;
  std::string local;
  GetTwoArguments(command.argument, remote, local);
  remote = Trim(remote);
  local = Trim(local);
  if (!local.empty()) {
    local = MakeLocalPath(local);
  }
  AddLogLine("   ---> " + DateTimeText() + ": Retrieving " + remote + " to " + local);
  TransferStep([&] { FTP->DownloadRestart(remote, local); });
}

void TScriptVantorel::CommandResumeSend(const ScriptCommand& command) {
  std::string first;
  std::string remote;
  GetTwoArguments(command.argument, first, remote);
  const std::string local = MakeLocalPath(first);
  AddLogLine("   ---> " + DateTimeText() + ": Sending " + local + " to " + remote);
  fSuccess = true;
  StartTransferTimer(fTransferTimeout);
  const std::string target = ForcedCase(remote);
  const bool ok = TryFtp([&] {
    const std::int64_t offset = QueryRemoteFileSize(target);
    FTP->SetTransferType(fTransferMode);
    LogTransferMode();
    if (offset < 1) {
      FTP->Upload(local, target);
    } else {
      FTP->UploadRestart(local, target, offset);
    }
  });
  if (!ok) {
    fSuccess = false;
  }
  StopTransferTimer();
}
