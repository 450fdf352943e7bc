#include "runner/TreeTransfers.h"

#include <algorithm>
#include <unordered_map>

#include "framework/rtl/Masks.h"
#include "framework/rtl/SysUtils.h"
#include "network/ftp/NetFtpListing.h"
#include "platform/core/Check.h"
#include "runner/RemoteListing.h"
#include "runner/TransferNames.h"
#include "script/ScriptArguments.h"

namespace {

// Folders nested deeper than this on a server are not entered: a server that shows a link to a folder
// above it as a folder would otherwise be walked without end.
constexpr int kMaxTreeDepth = 32;

// Whether `ancestor` is `path` or a folder above it (both absolute remote paths as PWD gives them).
bool IsSameOrAbove(const std::string& ancestor, const std::string& path) {
  if (ancestor.empty() || path.empty()) {
    return false;
  }
  if (ancestor == path || ancestor == "/") {
    return true;
  }
  return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
         path[ancestor.size()] == '/';
}

// The absolute remote path a link target names, seen from the folder `from`; empty when `from` is not
// absolute. "." and ".." are resolved, repeated and trailing slashes dropped.
std::string ResolveRemotePath(const std::string& from, const std::string& target) {
  if (target.empty() || (target[0] != '/' && (from.empty() || from[0] != '/'))) {
    return {};
  }
  std::vector<std::string> parts;
  const std::string joined = target[0] == '/' ? target : from + "/" + target;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t slash = joined.find('/', start);
    if (slash == std::string::npos) {
      slash = joined.size();
    }
    const std::string part = joined.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string path;
  for (const std::string& part : parts) {
    path += "/" + part;
  }
  return path.empty() ? "/" : path;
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
      fSteps(fServices.steps) {
  OSTWICK_CHECK(fServices.clock, "a room that logs the time is wired with the clock of the log lines");
}

void TreeTransfers::Register(CommandTable& table) {
  table.Add(kCmdSendTree, [this](const ScriptCommand& c) { SendTreeCommand(c); });
  table.Add(kCmdGetTree, [this](const ScriptCommand& c) { GetTreeCommand(c); });
}

void TreeTransfers::StartWalk() {
  fWalkFolders = 0;
  fWalkOverflow = false;
  fWalkFileFailed = false;
}

void TreeTransfers::CheckCancel() {
  fServices.loop.ProcessMessages();
  if (fState.aborted) {
    throw EAbort("Cancelled");
  }
}

// ---- SENDTREE -------------------------------------------------------------------------------------------

// SENDTREE C:/Out/*.txt /remote: the mask and the local folder from the first value, the remote folder
// from the second; the success flag is False when a file or a folder of the walk failed.
void TreeTransfers::SendTreeCommand(const ScriptCommand& command) {
  std::string source;
  std::string destination;
  GetTwoFileNames(command.argument, source, destination);
  const std::string folder =
      LocalFolderOrCurrent(fState.currentLocalDir, ExcludeTrailingPathDelimiter(ExtractFilePath(source)));
  StartWalk();
  if (!SendTree(ExtractFileName(source), folder, destination, 0) || fWalkFileFailed) {
    fState.success = false;  // a folder or a file of the walk failed
  }
}

bool TreeTransfers::SendTree(const std::string& mask, const std::string& localFolder,
                             const std::string& remoteFolder, int depth) {
  if (!CountFolder()) {
    return false;
  }
  const std::string r0 = fFtp.CurrentDir();
  fLog.AddLogLine("   ---> Remote Directory " + remoteFolder);
  TransferSteps::Try([&] { fFtp.MakeDirectory(remoteFolder); });  // the folder may exist
  bool ok = TransferSteps::Try([&] { fFtp.ChangeDir(remoteFolder); });
  if (ok) {
    ok = TransferSteps::Try([&] { SendTreeFiles(mask, localFolder, remoteFolder, r0); }) &&
         SendTreeFolders(mask, localFolder, depth);
  } else {
    fLog.AddLogLine(FolderFailedLine(remoteFolder));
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
    if (!fSteps.Transfer([&] { fFtp.Upload(folder + entry, name); })) {
      fState.success = false;
      fWalkFileFailed = true;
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
  bool ok = true;
  for (const std::string& name : folders) {
    if (fWalkOverflow) {
      return false;
    }
    const std::string r1 = fFtp.CurrentDir();
    const bool result = SendTree(mask, folder + name, name, depth + 1);
    if (!TransferSteps::Try([&] { fFtp.ReturnToDir(r1); })) {
      fLog.AddLogLine(FolderFailedLine(r1));
      return false;  // the walk lost its place: this level ends
    }
    ok = result && ok;
  }
  return ok;
}

// ---- GETTREE --------------------------------------------------------------------------------------------

// GETTREE /pub/data/*.* C:/In: the remote value split at its last "/" into folder and mask ("*.*" means
// every file and is passed as empty text).
void TreeTransfers::GetTreeCommand(const ScriptCommand& command) {
  std::string source;
  std::string destination;
  GetTwoFileNames(command.argument, source, destination);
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
  StartWalk();
  if (!GetTree(mask, folder, LocalFolderOrCurrent(fState.currentLocalDir, destination), 0) ||
      fWalkFileFailed) {
    fState.success = false;  // a folder or a file of the walk failed
  }
}

// A local folder that cannot be made current ends the whole walk with an error.
bool TreeTransfers::GetTree(const std::string& mask, const std::string& remoteFolder,
                            const std::string& localFolder, int depth) {
  if (!CountFolder()) {
    return false;
  }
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
    // The local folder as the files land in it: a folder given whole stands as it is.
    const bool absolute = !localFolder.empty() && localFolder.front() == '/';
    const TreePlace place{r0 + "/" + remoteFolder, absolute ? localFolder : l0 + "/" + localFolder};
    ok = TransferSteps::Try([&] { GetTreeFiles(mask, place); }) && GetTreeFolders(mask, depth, place);
  } else {
    fLog.AddLogLine(FolderFailedLine(remoteFolder));
  }
  restore.Release();
  if (!SetCurrentDir(l0) || !TransferSteps::Try([&] { fFtp.ChangeDir(r0); })) {
    ok = false;
  }
  return ok;
}

void TreeTransfers::GetTreeFiles(const std::string& mask, const TreePlace& place) {
  RemoteListing listing;
  try {
    listing = ListRemote(fFtp, fLog, mask);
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
    DownloadTreeFile(name, place);
  }
}

void TreeTransfers::DownloadTreeFile(const std::string& name, const TreePlace& place) {
  fSteps.SetTransferType();
  const std::string shown = place.remote + "/" + name;
  fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": Downloading " + shown + "  " + place.local +
                  "/" + name);
  fSteps.LogTransferMode();
  fState.success = true;
  TransferTimerScope timer(fSteps.Timer(), fSteps.TimeoutMs());
  if (!fSteps.Transfer([&] { fFtp.Download(name, name); })) {
    fState.success = false;
    fWalkFileFailed = true;
    fLog.AddLogLine("   ---> " + DateTimeText(fServices.clock) + ": *** ERROR Downloading " + shown);
  }
}

// Each sub-folder is walked whatever became of its siblings; the level fails when one of them failed, or
// when the walk cannot get back to this folder (it then stops here).
bool TreeTransfers::GetTreeFolders(const std::string& mask, int depth, const TreePlace& place) {
  RemoteListing listing;
  // Without a mask the files were listed from the same listing a moment ago: it is not asked again.
  const auto list = [&] {
    listing = mask.empty() && fFtp.RepeatListing("") ? ListedNow(fFtp, fLog, "") : ListRemote(fFtp, fLog, "");
  };
  if (!TransferSteps::Try(list)) {
    fState.success = false;
    return false;
  }
  const std::unordered_map<std::string, std::string> links = ListedLinks();
  bool ok = true;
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
    if (fWalkOverflow) {
      return false;
    }
    const std::string r1 = fFtp.CurrentDir();
    const auto link = links.find(name);
    if (link != links.end()) {
      const LinkKind kind = ProbeLink(name, link->second, r1);
      if (kind == LinkKind::kLost) {
        return false;
      }
      if (kind == LinkKind::kFile && (mask.empty() || MatchesMask(name, mask))) {
        CheckCancel();
        DownloadTreeFile(name, place);
        ok = fState.success && ok;
      }
      if (kind != LinkKind::kFolder) {
        continue;
      }
    }
    const std::string l1 = GetCurrentDir();
    const bool result = GetTree(mask, name, name, depth + 1);
    SetCurrentDir(l1);
    if (!TransferSteps::Try([&] { fFtp.ReturnToDir(r1); })) {
      fLog.AddLogLine(FolderFailedLine(r1));
      return false;
    }
    ok = result && ok;
  }
  return ok;
}

// What a listed link is: a folder to walk, a file (it cannot be entered), one to leave out because it
// leads back to this folder or one above it, or lost (the walk could not come back from it).
TreeTransfers::LinkKind TreeTransfers::ProbeLink(const std::string& name, const std::string& target,
                                                 const std::string& here) {
  const std::string resolved = ResolveRemotePath(here, target);
  if (IsSameOrAbove(resolved, here)) {
    fLog.AddLogLine("   ---> Skipped: " + name + " (a link to this folder or one above it)");
    return LinkKind::kLoop;
  }
  if (!TransferSteps::Try([&] { fFtp.ChangeDir(name); })) {
    return LinkKind::kFile;
  }
  std::string there;
  TransferSteps::Try([&] { there = fFtp.CurrentDir(); });
  if (!TransferSteps::Try([&] { fFtp.ChangeDir(here); })) {
    fLog.AddLogLine(FolderFailedLine(here));
    return LinkKind::kLost;
  }
  if (IsSameOrAbove(there, here)) {
    fLog.AddLogLine("   ---> Skipped: " + name + " (a link to this folder or one above it)");
    return LinkKind::kLoop;
  }
  return LinkKind::kFolder;
}

// The listed folders of the last listing that are symbolic links, with the targets the listing shows
// (empty when it shows none).
std::unordered_map<std::string, std::string> TreeTransfers::ListedLinks() {
  std::unordered_map<std::string, std::string> links;
  const TStringList& lines = fFtp.ListingLines();
  const TDateTime now = fServices.clock();
  for (int i = 0; i < lines.Count(); ++i) {
    std::string line = lines[i];
    if (fFtp.ListingType() == kListingUnix && line.size() >= 15 && line.compare(10, 5, "     ") == 0) {
      line[13] = '1';  // read like the listing itself: a line without link counts
    }
    TListingEntry entry;
    if (Trim(line).empty() || !ParseListingLine(fFtp.ListingType(), line, entry, now) || !entry.IsDirectory) {
      continue;
    }
    const std::size_t arrow = entry.Name.find("->");
    const bool isLink = arrow != std::string::npos || entry.Attributes.starts_with("l");
    const std::string name = ListLinkCut(entry.Name);
    if (isLink && !name.empty()) {
      links[name] = arrow == std::string::npos ? std::string() : Trim(entry.Name.substr(arrow + 2));
    }
  }
  return links;
}

// Counts one more folder of the walk; false (logged once) beyond the bound.
bool TreeTransfers::CountFolder() {
  if (++fWalkFolders <= kMaxTreeFolders) {
    return true;
  }
  if (!fWalkOverflow) {
    fWalkOverflow = true;
    fLog.AddLogLine("   ---> Failed: more than " + IntToStr(kMaxTreeFolders) + " folders in one walk");
  }
  return false;
}
