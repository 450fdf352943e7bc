// The transfers that decide per file whether and under which name to transfer: HOSTTZDIFF with the
// date-conditional GETIFNEWER, GETIFOLDER, SENDIFNEWER and SENDIFOLDER, GETIFNEW, the numbered names of
// INCREMENTAL-GET, INCREMENTAL-SEND, GENERATELOCALNAME and GENERATEREMOTENAME, and the tree walks of
// SENDTREE and GETTREE.
#include <algorithm>
#include <set>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFileOp.h"
#include "runner/ScriptArguments.h"
#include "runner/ScriptVantorelF.h"
#include "runner/TransferNames.h"

namespace {

const std::string kProcessing(23, ' ');
constexpr std::int64_t kMaxNumber = 99999999;
// Folders nested deeper than this on a server are not entered: a server that shows a link to a folder
// above it as a folder would otherwise be walked without end.
constexpr int kMaxTreeDepth = 32;

bool HasRemoteMask(const std::string& name, char wildcard) {
  return name.find(wildcard) != std::string::npos || name.find('?') != std::string::npos;
}

std::string WithoutTrailingSlash(const std::string& folder) {
  return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string JoinRemote(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

std::vector<std::string> Copy(const TStringList& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) {
    items.push_back(list[i]);
  }
  return items;
}

// The first free number n for name.n, given the names that exist.
std::int64_t FreeNumber(const std::vector<std::string>& names) {
  std::set<std::string> extensions;
  for (const std::string& name : names) {
    extensions.insert(ExtractFileExt(RemoteNameToFileName(name)));
  }
  std::int64_t n = 1;
  while (extensions.count("." + IntToStr(n)) > 0) {
    ++n;
  }
  if (n > kMaxNumber) {
    throw Exception("No numbered name is left below " + IntToStr(kMaxNumber + 1));
  }
  return n;
}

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

}  // namespace

TDateTime TScriptVantorel::AdjustHostTime(std::int32_t hours, TDateTime value) const {
  return value + hours * 60.0 / 1440.0;
}

void TScriptVantorel::CommandHostTzDiff(const ScriptCommand& command) {
  std::string value;
  std::string unused;
  GetTwoArguments(command.argument, value, unused);
  int hours = 0;
  if (TryStrToInt(value, hours)) {
    fHostTzDiff = hours;
    AddLogLine("   ---> Host timezone difference: " + value + " hrs");
    return;
  }
  fHostTzDiff = 0;
  AddLogLine("   ---> ERROR: Host timezone difference froced to: 0 hrs");
}

// ---- Date-conditional downloads -------------------------------------------------------------------------

// The last-write time of the first local entry that matches the name; false when none matches.
static bool LocalFileDate(const std::string& name, TDateTime& date) {
  TSearchRec rec;
  const bool found = FindFirst(name, faAnyFile, rec) == 0;
  if (found) {
    date = rec.TimeStamp;
  }
  FindClose(rec);
  return found;
}

void TScriptVantorel::GetIfDated(const ScriptCommand& command, bool newer) {
  std::string remote;
  std::string local;
  GetTwoArguments(command.argument, remote, local);
  if (!local.empty()) {
    local = MakeLocalPath(local);
  }
  AddLogLine("   ---> " + DateTimeText() + (newer ? ": Retrieving NEWER " : ": Retrieving OLDER ") + remote +
             " to " + local);
  int count = 0;
  if (!TryFtp([&] { count = ListedFileCount(remote); })) {
    fSuccess = false;
    return;
  }
  if (count == 0) {
    return;
  }
  const std::vector<std::string> names = Copy(FTP->FileNames());
  const std::vector<std::string> dates = Copy(FTP->FileDates());
  for (std::size_t k = 0; k < names.size() && !fAborted; ++k) {
    const std::string target = LocalTargetFor(local, names[k]);
    if (target.empty()) {
      continue;
    }
    TDateTime localDate = 0;
    if (!LocalFileDate(target, localDate)) {
      localDate = newer ? Now() - 365 : Now();
    }
    TDateTime remoteDate = 0;
    remoteDate = TryStrToDateTime(dates[k], remoteDate) ? AdjustHostTime(fHostTzDiff, remoteDate) : Now();
    const bool fetch = newer ? remoteDate > localDate : remoteDate < localDate;
    TransferStep([&] {
      if (fetch) {
        FTP->Download(names[k], target);
      } else {
        AddLogLine("   ---> Skipped: " + names[k]);
      }
    });
  }
}

void TScriptVantorel::GetIfNew(const ScriptCommand& command) {
  std::string remote;
  std::string local;
  GetTwoArguments(command.argument, remote, local);
  if (!local.empty()) {
    local = MakeLocalPath(local);
  }
  AddLogLine("   ---> " + DateTimeText() + ": Retrieving NEW " + remote + " to " + local);
  int count = 0;
  if (!TryFtp([&] { count = ListedFileCount(remote); })) {
    fSuccess = false;
    return;
  }
  if (count == 0) {
    return;
  }
  for (const std::string& name : Copy(FTP->FileNames())) {
    if (fAborted) {
      break;
    }
    const std::string target = LocalTargetFor(local, name);
    if (target.empty()) {
      continue;
    }
    if (LocalEntryExists(target)) {
      AddLogLine("   ---> Skipped: " + name);
      continue;
    }
    AddLogLine(std::string(12, ' ') + "> " + DateTimeText() + ": Retrieving NEW " + target);
    TransferStep([&] { FTP->Download(name, target); });
  }
}

// ---- Date-conditional uploads ---------------------------------------------------------------------------

// Each local file is compared with the listing entry of the same name; the folder is listed once.
void TScriptVantorel::SendIfDated(const ScriptCommand& command, bool newer) {
  std::string mask;
  std::string second;
  GetTwoArguments(command.argument, mask, second);
  AddLogLine("   ---> " + DateTimeText() + (newer ? ": Sending NEWER " : ": Sending OLDER ") + mask + " to " +
             second);
  const std::string folder = WithoutTrailingSlash(second);
  std::vector<std::string> listedNames;
  std::vector<std::string> listedDates;
  if (!TryFtp([&] {
        if (ListedFileCount(folder) > 0) {
          listedNames = Copy(FTP->FileNames());
          listedDates = Copy(FTP->FileDates());
        }
      })) {
    fSuccess = false;
    return;
  }
  for (const std::string& path : plat::MatchingFiles(MakeLocalPath(mask))) {
    if (fAborted) {
      break;
    }
    const std::string fileName = ExtractFileName(path);
    const std::string name = ForcedCase(fileName);
    TDateTime localDate = FileDateToDateTime(FileAge(path));
    TDateTime remoteDate = localDate - 1;
    for (std::size_t k = 0; k < listedNames.size(); ++k) {
      if (RemoteNameToFileName(listedNames[k]) == name) {
        TDateTime listed = 0;
        remoteDate = TryStrToDateTime(listedDates[k], listed) ? AdjustHostTime(fHostTzDiff, listed)
                                                              : (newer ? Now() - 365 : Now());
        break;
      }
    }
    const bool send = newer ? localDate > remoteDate : localDate < remoteDate;
    if (!send) {
      AddLogLine(kProcessing + "Skipped:  " + fileName);
      continue;
    }
    AddLogLine(kProcessing + (newer ? "Processing NEWER:  " : "Processing OLDER:  ") + fileName + " to " +
               folder + "/" + fileName);
    TransferStep([&] { FTP->Upload(path, JoinRemote(folder, name)); });
  }
}

// ---- Numbered names -------------------------------------------------------------------------------------

std::string TScriptVantorel::GenerateRemoteName(const std::string& name) {
  std::vector<std::string> names;
  if (ListedFileCount(name + fWildcardChar) > 0) {
    names = Copy(FTP->FileNames());
  }
  const std::int64_t n = FreeNumber(names);
  const std::string result = name + "." + IntToStr(n);
  SetCharVariable("LastFileNumber", IntToStr(n));
  AddLogLine("   ---> Generated Remote name \"" + result + "\"");
  return result;
}

std::string TScriptVantorel::GenerateLocalName(const std::string& name) {
  std::vector<std::string> names;
  TSearchRec rec;
  for (int result = FindFirst(name + ".*", faAnyFile, rec); result == 0; result = FindNext(rec)) {
    names.push_back(rec.Name);
  }
  FindClose(rec);
  const std::int64_t n = FreeNumber(names);
  const std::string result = name + "." + IntToStr(n);
  SetCharVariable("LastFileNumber", IntToStr(n));
  AddLogLine("   ---> Generated Local name \"" + result + "\"");
  return result;
}

// GENERATELOCALNAME and GENERATEREMOTENAME.
void TScriptVantorel::CommandGenerateName(const ScriptCommand& command) {
  std::string variable;
  std::string base;
  GetTwoArguments(command.argument, variable, base);
  if (command.code == kCmdGenerateLocalName) {
    SetCharVariable(variable, GenerateLocalName(MakeLocalPath(base)));
    return;
  }
  std::string value = base;
  fSuccess = TryFtp([&] { value = GenerateRemoteName(base); });
  if (!fSuccess) {
    value = base;
  }
  SetCharVariable(variable, value);
}

void TScriptVantorel::IncrementalGet(const ScriptCommand& command) {
  std::string remote;
  std::string local;
  GetTwoArguments(command.argument, remote, local);
  remote = Trim(remote);
  local = Trim(local);
  if (!local.empty()) {
    local = MakeLocalPath(local);
  }
  AddLogLine("   ---> " + DateTimeText() + ": Retrieving " + remote + " to " + local);
  if (!HasRemoteMask(remote, fWildcardChar)) {
    // Without a local name the file is numbered after the remote one in the current local directory.
    const std::string base = local.empty() ? LocalTargetFor("", remote) : local;
    if (base.empty()) {
      return;
    }
    const std::string target = GenerateLocalName(base);
    SetCharVariable("LastFileName", target);
    TransferStep([&] { FTP->Download(remote, target); });
    return;
  }
  int count = 0;
  if (!TryFtp([&] { count = ListedFileCount(remote); })) {
    fSuccess = false;
    return;
  }
  if (count == 0) {
    return;
  }
  const std::vector<std::string> names = Copy(FTP->FileNames());
  if (!TryFtp([this] { FTP->SetTransferType(fTransferMode); })) {
    fSuccess = false;
    return;
  }
  LogTransferMode();
  fSuccess = true;
  for (const std::string& name : names) {
    const std::string base = LocalTargetFor(local, name);
    if (base.empty()) {
      continue;
    }
    StartTransferTimer(fTransferTimeout);
    const bool ok = TryFtp([&] {
      const std::string target = GenerateLocalName(base);
      FTP->Download(name, target);
      SetCharVariable("LastFileName", target);
    });
    StopTransferTimer();
    if (!ok || fAborted) {
      fSuccess = false;
      break;
    }
  }
}

void TScriptVantorel::IncrementalSend(const ScriptCommand& command) {
  std::string first;
  std::string second;
  GetTwoArguments(command.argument, first, second);
  const std::string local = MakeLocalPath(first);
  if (local.find_first_of("*?") != std::string::npos) {
    IncrementalSendWildcard(local, second);
    return;
  }
  AddLogLine("   ---> " + DateTimeText() + ": Sending " + local + " to " + second);
  const bool ok = TryFtp([&] {
    FTP->SetTransferType(fTransferMode);
    LogTransferMode();
    fSuccess = true;
    const std::string remote = GenerateRemoteName(second);
    StartTransferTimer(fTransferTimeout);
    FTP->Upload(local, ForcedCase(remote));
  });
  if (!ok) {
    fSuccess = false;
  }
  StopTransferTimer();
}

void TScriptVantorel::IncrementalSendWildcard(const std::string& mask, const std::string& remoteFolder) {
  AddLogLine("   ---> " + DateTimeText() + ": Sending " + mask + " to " + remoteFolder);
  const std::string folder = WithoutTrailingSlash(remoteFolder);
  for (const std::string& path : plat::MatchingFiles(mask)) {
    if (fAborted) {
      break;
    }
    const std::string fileName = ExtractFileName(path);
    AddLogLine(kProcessing + "Processing:  " + fileName + " to " + folder + "/" + fileName);
    const bool ok = TryFtp([&] {
      const std::string target = GenerateRemoteName(JoinRemote(folder, ForcedCase(fileName)));
      FTP->SetTransferType(fTransferMode);
      LogTransferMode();
      fSuccess = true;
      StartTransferTimer(fTransferTimeout);
      FTP->Upload(path, target);
    });
    if (!ok) {
      fSuccess = false;
    }
    StopTransferTimer();
  }
}

// ---- Tree transfers -------------------------------------------------------------------------------------

void TScriptVantorel::SendTreeCommand(const ScriptCommand& command) {
  std::string source;
  std::string destination;
  GetTwoArguments(command.argument, source, destination);
  const std::string folder = LocalFolderOrCurrent(ExcludeTrailingPathDelimiter(ExtractFilePath(source)));
  SendTree(ExtractFileName(source), folder, destination, 0);
}

bool TScriptVantorel::SendTree(const std::string& mask, const std::string& localFolder,
                               const std::string& remoteFolder, int depth) {
  const std::string r0 = FTP->CurrentDir();
  AddLogLine("   ---> Remote Directory " + remoteFolder);
  TryFtp([&] { FTP->MakeDirectory(remoteFolder); });  // the folder may exist
  bool ok = TryFtp([&] { FTP->ChangeDir(remoteFolder); });
  if (ok) {
    ok = TryFtp([&] { SendTreeFiles(mask, localFolder, remoteFolder, r0); }) &&
         SendTreeFolders(mask, localFolder, depth);
  }
  if (!TryFtp([&] { FTP->ChangeDir(r0); })) {
    ok = false;
  }
  return ok;
}

void TScriptVantorel::SendTreeFiles(const std::string& mask, const std::string& localFolder,
                                    const std::string& remoteFolder, const std::string& r0) {
  TSearchRec rec;
  std::vector<std::string> entries;
  for (int result = FindFirst(IncludeTrailingPathDelimiter(localFolder) + mask, faAnyFile, rec); result == 0;
       result = FindNext(rec)) {
    if ((rec.Attr & (faDirectory | faSymLink)) == 0) {
      entries.push_back(rec.Name);
    }
  }
  FindClose(rec);
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    ProcessMessages();
    if (fAborted) {
      throw EAbort("Cancelled");
    }
    FTP->SetTransferType(fTransferMode);
    const std::string name = ForcedCase(entry);
    const std::string shown = r0 + "/" + remoteFolder + "/" + name;
    AddLogLine("   ---> " + DateTimeText() + ": Uploading " + shown);
    LogTransferMode();
    fSuccess = true;
    StartTransferTimer(fTransferTimeout);
    if (!TryFtp([&] { FTP->Upload(IncludeTrailingPathDelimiter(localFolder) + entry, name); })) {
      fSuccess = false;
      AddLogLine("   ---> " + DateTimeText() + ": *** ERROR Uploading " + shown);
    }
    StopTransferTimer();
  }
}

bool TScriptVantorel::SendTreeFolders(const std::string& mask, const std::string& localFolder, int depth) {
  TSearchRec rec;
  std::vector<std::string> folders;
  for (int result = FindFirst(IncludeTrailingPathDelimiter(localFolder) + "*.*", faAnyFile, rec); result == 0;
       result = FindNext(rec)) {
    if (rec.Attr == faDirectory && rec.Name != "." && rec.Name != "..") {
      folders.push_back(rec.Name);
    }
  }
  FindClose(rec);
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    const std::string r1 = FTP->CurrentDir();
    const bool result = SendTree(mask, IncludeTrailingPathDelimiter(localFolder) + folder, folder, depth + 1);
    if (!TryFtp([&] { FTP->ChangeDir(r1); }) || !result) {
      return false;
    }
  }
  return true;
}

void TScriptVantorel::GetTreeCommand(const ScriptCommand& command) {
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
  GetTree(mask, folder, LocalFolderOrCurrent(destination), 0);
}

bool TScriptVantorel::GetTree(const std::string& mask, const std::string& remoteFolder,
                              const std::string& localFolder, int depth) {
  const std::string l0 = GetCurrentDir();
  const std::string r0 = FTP->CurrentDir();
  CurrentDirGuard restore(l0);
  AddLogLine("   ---> Local Directory " + localFolder);
  if (!DirectoryExists(localFolder)) {
    CreateDir(localFolder);
  }
  if (!SetCurrentDir(localFolder)) {
    throw EInOutError("Unable to make \"" + localFolder + "\" the current folder");
  }
  bool ok = TryFtp([&] { FTP->ChangeDir(remoteFolder); });
  if (ok) {
    ok =
        TryFtp([&] { GetTreeFiles(mask, remoteFolder, localFolder, r0, l0); }) && GetTreeFolders(mask, depth);
  }
  restore.Release();
  if (!SetCurrentDir(l0) || !TryFtp([&] { FTP->ChangeDir(r0); })) {
    ok = false;
  }
  return ok;
}

void TScriptVantorel::GetTreeFiles(const std::string& mask, const std::string& remoteFolder,
                                   const std::string& localFolder, const std::string& r0,
                                   const std::string& l0) {
  std::vector<std::string> names;
  try {
    if (ListedFileCount(mask) > 0) {
      names = Copy(FTP->FileNames());
    }
  } catch (...) {
    fSuccess = false;  // a level whose files cannot be listed fails the transfer
    throw;
  }
  for (const std::string& name : names) {
    ProcessMessages();
    if (fAborted) {
      throw EAbort("Cancelled");
    }
    if (!IsSafeLocalName(name)) {
      AddLogLine("   ---> Skipped: " + name + " (not a safe local name)");
      continue;
    }
    FTP->SetTransferType(fTransferMode);
    const std::string shown = r0 + "/" + remoteFolder + "/" + name;
    AddLogLine("   ---> " + DateTimeText() + ": Downloading " + shown + "  " + l0 + "/" + localFolder + "/" +
               name);
    LogTransferMode();
    fSuccess = true;
    StartTransferTimer(fTransferTimeout);
    if (!TryFtp([&] { FTP->Download(name, name); })) {
      fSuccess = false;
      AddLogLine("   ---> " + DateTimeText() + ": *** ERROR Downloading " + shown);
    }
    StopTransferTimer();
  }
}

bool TScriptVantorel::GetTreeFolders(const std::string& mask, int depth) {
  if (!TryFtp([this] { ListedFileCount(""); })) {
    fSuccess = false;
    return false;
  }
  for (const std::string& name : Copy(FTP->DirNames())) {
    if (name == "." || name == "..") {
      continue;
    }
    if (!IsSafeLocalName(name)) {
      AddLogLine("   ---> Skipped: " + name + " (not a safe local name)");
      continue;
    }
    if (depth + 1 >= kMaxTreeDepth) {
      AddLogLine("   ---> Skipped: " + name + " (folders nested too deeply)");
      continue;
    }
    const std::string r1 = FTP->CurrentDir();
    const std::string l1 = GetCurrentDir();
    const bool result = GetTree(mask, name, name, depth + 1);
    SetCurrentDir(l1);
    if (!TryFtp([&] { FTP->ChangeDir(r1); }) || !result) {
      return false;
    }
  }
  return true;
}
