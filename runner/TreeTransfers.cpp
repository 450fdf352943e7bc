#include "runner/TreeTransfers.h"

#include <algorithm>

#include "framework/rtl/SysUtils.h"
#include "runner/RemoteListing.h"
#include "runner/ScriptArguments.h"
#include "runner/TransferNames.h"

namespace {

// Folders nested deeper than this on a server are not entered: a server that shows a link to a folder
// above it as a folder would otherwise be walked without end.
constexpr int kMaxTreeDepth = 32;

// Restores the process's current folder when a tree level is left by an exception.
class CurrentDirGuard {
 public:
  explicit CurrentDirGuard(std::string dir) : fDir(std::move(dir)) {}
  ~CurrentDirGuard() {
    if (fArmed) {
      SetCurrentDir(fDir);
    }
  }
  CurrentDirGuard(const CurrentDirGuard&) = delete;
  CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;
  void Release() { fArmed = false; }

 private:
  std::string fDir;
  bool fArmed = true;
};

// The names of the entries of a local folder that `keep` accepts, sorted.
template <class Keep>
std::vector<std::string> LocalEntries(const std::string& pattern, Keep keep) {
  std::vector<std::string> names;
  TSearchRec rec;
  for (int result = FindFirst(pattern, faAnyFile, rec); result == 0; result = FindNext(rec)) {
    if (keep(rec)) {
      names.push_back(rec.Name);
    }
  }
  FindClose(rec);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TreeTransfers::TreeTransfers(Services services)
    : fServices(std::move(services)),
      fFtp(fServices.ftp),
      fState(fServices.state),
      fLog(fServices.log),
      fSteps(fServices.steps) {}

void TreeTransfers::Register(CommandTable& table) {
  table.Add(kCmdSendTree, [this](const ScriptCommand& c) { SendTreeCommand(c); });
  table.Add(kCmdGetTree, [this](const ScriptCommand& c) { GetTreeCommand(c); });
}

void TreeTransfers::CheckCancel() {
  fServices.loop.ProcessMessages();
  if (fState.aborted) {
    throw EAbort("Cancelled");
  }
}

// ---- SENDTREE -------------------------------------------------------------------------------------------

// SENDTREE C:/Out/*.txt /remote: the mask and the local folder from the first value, the remote folder
// from the second; the success flag tells the last file.
void TreeTransfers::SendTreeCommand(const ScriptCommand& command) {
  std::string source;
  std::string destination;
  GetTwoArguments(command.argument, source, destination);
  const std::string folder =
      LocalFolderOrCurrent(fState.currentLocalDir, ExcludeTrailingPathDelimiter(ExtractFilePath(source)));
  SendTree(ExtractFileName(source), folder, destination, 0);
}

bool TreeTransfers::SendTree(const std::string& mask, const std::string& localFolder,
                             const std::string& remoteFolder, int depth) {
  const std::string r0 = fFtp.CurrentDir();
  fLog.AddLogLine("   ---> Remote Directory " + remoteFolder);
  TransferSteps::Try([&] { fFtp.MakeDirectory(remoteFolder); });  // the folder may exist
  bool ok = TransferSteps::Try([&] { fFtp.ChangeDir(remoteFolder); });
  if (ok) {
    ok = TransferSteps::Try([&] { SendTreeFiles(mask, localFolder, remoteFolder, r0); }) &&
         SendTreeFolders(mask, localFolder, depth);
  }
  if (!TransferSteps::Try([&] { fFtp.ChangeDir(r0); })) {
    ok = false;
  }
  return ok;
}

void TreeTransfers::SendTreeFiles(const std::string& mask, const std::string& localFolder,
                                  const std::string& remoteFolder, const std::string& r0) {
  const std::string folder = IncludeTrailingPathDelimiter(localFolder);
  const std::vector<std::string> files = LocalEntries(
      folder + mask, [](const TSearchRec& rec) { return (rec.Attr & (faDirectory | faSymLink)) == 0; });
  for (const std::string& entry : files) {
    CheckCancel();
    fSteps.SetTransferType();
    const std::string name = fSteps.ForcedCase(entry);
    const std::string shown = r0 + "/" + remoteFolder + "/" + name;
    fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Uploading " + shown);
    fSteps.LogTransferMode();
    fState.success = true;
    TransferTimerScope timer(fSteps.Timer(), fSteps.TimeoutMs());
    if (!TransferSteps::Try([&] { fFtp.Upload(folder + entry, name); })) {
      fState.success = false;
      fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": *** ERROR Uploading " + shown);
    }
  }
}

// Sub-folders are entries whose only attribute is the folder's (hidden folders and links are left out).
bool TreeTransfers::SendTreeFolders(const std::string& mask, const std::string& localFolder, int depth) {
  const std::string folder = IncludeTrailingPathDelimiter(localFolder);
  const std::vector<std::string> folders = LocalEntries(folder + "*.*", [](const TSearchRec& rec) {
    return rec.Attr == faDirectory && rec.Name != "." && rec.Name != "..";
  });
  for (const std::string& name : folders) {
    const std::string r1 = fFtp.CurrentDir();
    const bool result = SendTree(mask, folder + name, name, depth + 1);
    if (!TransferSteps::Try([&] { fFtp.ChangeDir(r1); }) || !result) {
      return false;
    }
  }
  return true;
}

// ---- GETTREE --------------------------------------------------------------------------------------------

// GETTREE /pub/data/*.* C:/In: the remote value split at its last "/" into folder and mask ("*.*" means
// every file and is passed as empty text).
void TreeTransfers::GetTreeCommand(const ScriptCommand& command) {
  std::string source;
  std::string destination;
  GetTwoArguments(command.argument, source, destination);
  const std::size_t slash = source.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : source.substr(0, slash);
  std::string mask = slash == std::string::npos ? source : source.substr(slash + 1);
  if (slash == 0) {
    folder = "/";
  }
  if (folder.empty()) {
    folder = ".";  // a mask without a folder: the current remote folder
  }
  if (mask == "*.*") {
    mask.clear();
  }
  GetTree(mask, folder, LocalFolderOrCurrent(fState.currentLocalDir, destination), 0);
}

// A local folder that cannot be made current ends the whole walk with an error.
bool TreeTransfers::GetTree(const std::string& mask, const std::string& remoteFolder,
                            const std::string& localFolder, int depth) {
  const std::string l0 = GetCurrentDir();
  const std::string r0 = fFtp.CurrentDir();
  CurrentDirGuard restore(l0);
  fLog.AddLogLine("   ---> Local Directory " + localFolder);
  if (!DirectoryExists(localFolder)) {
    CreateDir(localFolder);
  }
  if (!SetCurrentDir(localFolder)) {
    throw EInOutError("Unable to make \"" + localFolder + "\" the current folder");
  }
  bool ok = TransferSteps::Try([&] { fFtp.ChangeDir(remoteFolder); });
  if (ok) {
    ok = TransferSteps::Try([&] { GetTreeFiles(mask, remoteFolder, localFolder, r0, l0); }) &&
         GetTreeFolders(mask, depth);
  }
  restore.Release();
  if (!SetCurrentDir(l0) || !TransferSteps::Try([&] { fFtp.ChangeDir(r0); })) {
    ok = false;
  }
  return ok;
}

void TreeTransfers::GetTreeFiles(const std::string& mask, const std::string& remoteFolder,
                                 const std::string& localFolder, const std::string& r0,
                                 const std::string& l0) {
  RemoteListing listing;
  try {
    listing = ListRemote(fFtp, mask);
  } catch (const Exception&) {
    fState.success = false;  // a level whose files cannot be listed fails, and so does the transfer
    throw;
  }
  for (const std::string& name : listing.fileNames) {
    CheckCancel();
    if (!IsSafeLocalName(name)) {
      fLog.AddLogLine("   ---> Skipped: " + name + " (not a safe local name)");
      continue;
    }
    fSteps.SetTransferType();
    const std::string shown = r0 + "/" + remoteFolder + "/" + name;
    fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Downloading " + shown + "  " + l0 + "/" +
                    localFolder + "/" + name);
    fSteps.LogTransferMode();
    fState.success = true;
    TransferTimerScope timer(fSteps.Timer(), fSteps.TimeoutMs());
    if (!TransferSteps::Try([&] { fFtp.Download(name, name); })) {
      fState.success = false;
      fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": *** ERROR Downloading " + shown);
    }
  }
}

bool TreeTransfers::GetTreeFolders(const std::string& mask, int depth) {
  RemoteListing listing;
  if (!TransferSteps::Try([&] { listing = ListRemote(fFtp, ""); })) {
    fState.success = false;
    return false;
  }
  for (const std::string& name : listing.dirNames) {
    if (name == "." || name == "..") {
      continue;
    }
    if (!IsSafeLocalName(name)) {
      fLog.AddLogLine("   ---> Skipped: " + name + " (not a safe local name)");
      continue;
    }
    if (depth + 1 >= kMaxTreeDepth) {
      fLog.AddLogLine("   ---> Skipped: " + name + " (folders nested too deeply)");
      continue;
    }
    const std::string r1 = fFtp.CurrentDir();
    const std::string l1 = GetCurrentDir();
    const bool result = GetTree(mask, name, name, depth + 1);
    SetCurrentDir(l1);
    if (!TransferSteps::Try([&] { fFtp.ChangeDir(r1); }) || !result) {
      return false;
    }
  }
  return true;
}
