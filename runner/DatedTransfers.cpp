#include "runner/DatedTransfers.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "framework/rtl/Masks.h"
#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"
#include "platform/sys/ShellFileOp.h"
#include "runner/RemoteListing.h"
#include "runner/TransferNames.h"
#include "script/ScriptArguments.h"

namespace {

const std::string kProcessing(23, ' ');
constexpr std::int64_t kMaxNumber = 99999999;

bool HasRemoteMask(const std::string& name, char wildcard) {
  return name.find(wildcard) != std::string::npos || name.find('?') != std::string::npos;
}

std::string WithoutTrailingSlash(const std::string& folder) {
  return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string JoinRemote(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// The last-write time of the local entry of exactly that name (any kind of entry; a link counts as what it
// points to); false when there is none. A look-up by name, so that a folder of many files costs nothing
// per file.
bool LocalEntryDate(const std::string& path, TDateTime& date) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return false;
  }
  date = FileDateToDateTime(static_cast<TFileDate>(info.st_mtime));
  return true;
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

// The entries of one local folder as a folder search lists them, read once and kept up to date as files
// arrive, so that numbering each of many files does not read the folder again.
class LocalFolderNames {
 public:
  explicit LocalFolderNames(const std::string& folder) {
    TSearchRec rec;
    for (int result = FindFirst(folder + "*", faAnyFile, rec); result == 0; result = FindNext(rec)) {
      fNames.insert(rec.Name);
    }
    FindClose(rec);
  }

  void Add(const std::string& name) { fNames.insert(name); }

  // The names that match mask; a mask whose only wildcard is a final "*" is looked up by its prefix.
  std::vector<std::string> Matching(const std::string& mask) const {
    std::vector<std::string> names;
    const std::string prefix = mask.substr(0, mask.size() - 1);
    if (mask == "*.*" || mask.empty() || mask.back() != '*' ||
        prefix.find_first_of("*?") != std::string::npos) {
      std::copy_if(fNames.begin(), fNames.end(), std::back_inserter(names),
                   [&](const std::string& name) { return MatchesMask(name, mask); });
      return names;
    }
    for (auto it = fNames.lower_bound(prefix); it != fNames.end() && it->starts_with(prefix); ++it) {
      names.push_back(*it);
    }
    return names;
  }

 private:
  std::set<std::string> fNames;
};

}  // namespace

DatedTransfers::DatedTransfers(Services services)
    : fServices(std::move(services)),
      fFtp(fServices.ftp),
      fState(fServices.state),
      fLog(fServices.log),
      fSteps(fServices.steps) {
  OSTWICK_CHECK(fServices.clock, "a room that logs the time is wired with the clock of the log lines");
}

void DatedTransfers::Register(CommandTable& table) {
  table.Add(kCmdHostTzDiff, [this](const ScriptCommand& c) { HostTzDiff(c); });
  table.Add(kCmdGetIfNewer, [this](const ScriptCommand& c) { GetIfDated(c, true); });
  table.Add(kCmdGetIfOlder, [this](const ScriptCommand& c) { GetIfDated(c, false); });
  table.Add(kCmdGetIfNew, [this](const ScriptCommand& c) { GetIfNew(c); });
  table.Add(kCmdSendIfNewer, [this](const ScriptCommand& c) { SendIfDated(c, true); });
  table.Add(kCmdSendIfOlder, [this](const ScriptCommand& c) { SendIfDated(c, false); });
  table.Add(kCmdGenerateLocalName, [this](const ScriptCommand& c) { GenerateName(c); });
  table.Add(kCmdGenerateRemoteName, [this](const ScriptCommand& c) { GenerateName(c); });
  table.Add(kCmdIncrementalGet, [this](const ScriptCommand& c) { IncrementalGet(c); });
  table.Add(kCmdIncrementalSend, [this](const ScriptCommand& c) { IncrementalSend(c); });
}

void DatedTransfers::WalkStarting() {
  fState.hostTzDiff = 0;
}

std::string DatedTransfers::Stamp() const {
  return DateTimeText(fServices.clock);
}

TDateTime DatedTransfers::AdjustHostTime(std::int32_t hours, TDateTime value) {
  return value + hours * 60.0 / 1440.0;
}

// A listed date shifted by the host time-zone difference; `unreadable` when the text is no date.
TDateTime DatedTransfers::ListedDate(const std::string& text, TDateTime unreadable) const {
  TDateTime listed = 0;
  return TryStrToDateTime(text, listed) ? AdjustHostTime(fState.hostTzDiff, listed) : unreadable;
}

void DatedTransfers::HostTzDiff(const ScriptCommand& command) {
  std::string value;
  std::string unused;
  GetTwoArguments(command.argument, value, unused);
  int hours = 0;
  if (TryStrToInt(value, hours)) {
    fState.hostTzDiff = hours;
    fLog.AddLogLine("   ---> Host timezone difference: " + value + " hrs");
    return;
  }
  fState.hostTzDiff = 0;
  fLog.AddLogLine("   ---> ERROR: Host timezone difference froced to: 0 hrs");
}

// ---- Date-conditional downloads -------------------------------------------------------------------------

// GETIFNEWER and GETIFOLDER: a file without a local copy is fetched (NEWER) or counts as new (OLDER). Each
// file fetched is named, and so is each that fails; one failure leaves the flag False.
void DatedTransfers::GetIfDated(const ScriptCommand& command, bool newer) {
  std::string remote;
  std::string local;
  GetTwoFileNames(command.argument, remote, local);
  if (!local.empty()) {
    local = MakeLocalPath(fState.currentLocalDir, local);
  }
  fLog.AddLogLine("   ---> " + Stamp() + (newer ? ": Retrieving NEWER " : ": Retrieving OLDER ") + remote +
                  " to " + local);
  RemoteListing listing;
  if (!TransferSteps::Try([&] { listing = ListRemoteFiles(fFtp, fLog, remote); })) {
    fState.success = false;
    return;
  }
  FailureTally failures(fState);
  for (std::size_t k = 0; k < listing.fileNames.size() && !fState.aborted; ++k) {
    const std::string& name = listing.fileNames[k];
    const std::string target = LocalTargetFor(fLog, fState.currentLocalDir, local, name);
    if (target.empty()) {
      continue;
    }
    const TDateTime now = Now();
    TDateTime localDate = 0;
    const bool here = LocalEntryDate(target, localDate);
    if (!here) {
      localDate = now;
    }
    const TDateTime remoteDate = ListedDate(listing.fileDates[k], now);
    // A file that is not here is always fetched by NEWER, however old the remote one is.
    const bool fetch = newer ? !here || remoteDate > localDate : remoteDate < localDate;
    if (fetch) {
      fLog.AddLogLine(kProcessing + (newer ? "Processing NEWER:  " : "Processing OLDER:  ") + name + " to " +
                      target);
    }
    const bool ok = fSteps.Step([&] {
      if (fetch) {
        fFtp.Download(name, target);
      } else {
        fLog.AddLogLine("   ---> Skipped: " + name);
      }
    });
    if (!ok) {
      fLog.AddLogLine(kProcessing + "Failed:  " + name + " to " + target);
    }
    failures.Count(ok);
  }
}

void DatedTransfers::GetIfNew(const ScriptCommand& command) {
  std::string remote;
  std::string local;
  GetTwoFileNames(command.argument, remote, local);
  if (!local.empty()) {
    local = MakeLocalPath(fState.currentLocalDir, local);
  }
  fLog.AddLogLine("   ---> " + Stamp() + ": Retrieving NEW " + remote + " to " + local);
  RemoteListing listing;
  if (!TransferSteps::Try([&] { listing = ListRemoteFiles(fFtp, fLog, remote); })) {
    fState.success = false;
    return;
  }
  FailureTally failures(fState);
  for (const std::string& name : listing.fileNames) {
    if (fState.aborted) {
      break;
    }
    const std::string target = LocalTargetFor(fLog, fState.currentLocalDir, local, name);
    if (target.empty()) {
      continue;
    }
    TDateTime unused = 0;
    if (LocalEntryDate(target, unused)) {
      fLog.AddLogLine("   ---> Skipped: " + name);
      continue;
    }
    fLog.AddLogLine(std::string(12, ' ') + "> " + Stamp() + ": Retrieving NEW " + target);
    failures.Count(fSteps.Step([&] { fFtp.Download(name, target); }));
  }
}

// ---- Date-conditional uploads ---------------------------------------------------------------------------

// Each local file is compared with the listed file of the same name; the folder is listed once. A file the
// listing does not hold counts as a day older than the local one (NEWER sends it, OLDER skips it). A
// listing that fails, or a local folder that cannot be read, sends and skips nothing; one file that fails
// leaves the flag False.
void DatedTransfers::SendIfDated(const ScriptCommand& command, bool newer) {
  std::string mask;
  std::string second;
  GetTwoFileNames(command.argument, mask, second);
  fLog.AddLogLine("   ---> " + Stamp() + (newer ? ": Sending NEWER " : ": Sending OLDER ") + mask + " to " +
                  second);
  std::vector<std::string> files;
  if (!fSteps.LocalFilesToSend(MakeLocalPath(fState.currentLocalDir, mask), files)) {
    return;
  }
  const std::string folder = WithoutTrailingSlash(second);
  RemoteListing listing;
  if (!TransferSteps::Try([&] { listing = ListRemote(fFtp, fLog, folder); })) {
    fState.success = false;
    return;
  }
  const ListedFiles listed(listing);
  FailureTally failures(fState);
  for (const std::string& path : files) {
    if (fState.aborted) {
      break;
    }
    const std::string fileName = ExtractFileName(path);
    const std::string name = fSteps.ForcedCase(fileName);
    const TDateTime localDate = FileDateToDateTime(FileAge(path));
    const int k = listed.Find(name);
    const TDateTime remoteDate =
        k < 0 ? localDate - 1
              : ListedDate(listing.fileDates[static_cast<std::size_t>(k)], newer ? Now() - 365 : Now());
    const bool send = newer ? localDate > remoteDate : localDate < remoteDate;
    if (!send) {
      fLog.AddLogLine(kProcessing + "Skipped:  " + fileName);
      continue;
    }
    fLog.AddLogLine(kProcessing + (newer ? "Processing NEWER:  " : "Processing OLDER:  ") + fileName +
                    " to " + folder + "/" + fileName);
    failures.Count(fSteps.Step([&] { fFtp.Upload(path, JoinRemote(folder, name)); }));
  }
}

// ---- Numbered names -------------------------------------------------------------------------------------

std::string DatedTransfers::GenerateRemoteName(const std::string& name) {
  const std::int64_t n = FreeNumber(ListRemote(fFtp, fLog, name + fState.wildcardChar).fileNames);
  const std::string result = name + "." + IntToStr(n);
  fServices.variables.SetCharVariable("LastFileNumber", IntToStr(n));
  fLog.AddLogLine("   ---> Generated Remote name \"" + result + "\"");
  return result;
}

std::string DatedTransfers::GenerateLocalName(const std::string& name) {
  std::vector<std::string> names;
  TSearchRec rec;
  for (int result = FindFirst(name + ".*", faAnyFile, rec); result == 0; result = FindNext(rec)) {
    names.push_back(rec.Name);
  }
  FindClose(rec);
  return GenerateLocalName(name, names);
}

std::string DatedTransfers::GenerateLocalName(const std::string& name,
                                              const std::vector<std::string>& existing) {
  const std::int64_t n = FreeNumber(existing);
  const std::string result = name + "." + IntToStr(n);
  fServices.variables.SetCharVariable("LastFileNumber", IntToStr(n));
  fLog.AddLogLine("   ---> Generated Local name \"" + result + "\"");
  return result;
}

// GENERATELOCALNAME and GENERATEREMOTENAME; a remote name that cannot be listed keeps the base name and
// clears the success flag.
void DatedTransfers::GenerateName(const ScriptCommand& command) {
  std::string variable;
  std::string base;
  GetTwoArguments(command.argument, variable, base);
  VariableStore& variables = fServices.variables;
  if (command.code == kCmdGenerateLocalName) {
    variables.SetCharVariable(variable, GenerateLocalName(MakeLocalPath(fState.currentLocalDir, base)));
    return;
  }
  std::string value = base;
  fState.success = TransferSteps::Try([&] { value = GenerateRemoteName(base); });
  variables.SetCharVariable(variable, fState.success ? value : base);
}

void DatedTransfers::IncrementalGet(const ScriptCommand& command) {
  std::string remote;
  std::string local;
  GetTwoArguments(command.argument, remote, local);
  remote = Trim(remote);
  local = Trim(local);
  if (!local.empty()) {
    local = MakeLocalPath(fState.currentLocalDir, local);
  }
  fLog.AddLogLine("   ---> " + Stamp() + ": Retrieving " + remote + " to " + local);
  if (HasRemoteMask(remote, fState.wildcardChar)) {
    IncrementalGetWildcard(remote, local);
    return;
  }
  // Without a local name the file is numbered after the remote one in the current local directory.
  const std::string base = local.empty() ? LocalTargetFor(fLog, fState.currentLocalDir, "", remote) : local;
  if (base.empty()) {
    return;
  }
  const std::string target = GenerateLocalName(base);
  fServices.variables.SetCharVariable("LastFileName", target);
  fSteps.Step([&] { fFtp.Download(remote, target); });
}

// Each listed file is numbered by the files already in the folder; the first failure ends the loop. The
// target folder is read once, and each file fetched joins what it holds.
void DatedTransfers::IncrementalGetWildcard(const std::string& remote, const std::string& local) {
  RemoteListing listing;
  if (!fSteps.ListForTransfers(remote, listing)) {
    return;
  }
  std::map<std::string, LocalFolderNames> folders;
  for (const std::string& name : listing.fileNames) {
    const std::string base = LocalTargetFor(fLog, fState.currentLocalDir, local, name);
    if (base.empty()) {
      continue;
    }
    TransferTimerScope timer(fSteps.Timer(), fSteps.TimeoutMs());
    const bool ok = fSteps.Transfer([&] {
      const std::string folder = ExtractFilePath(base);
      LocalFolderNames& names = folders.try_emplace(folder, folder).first->second;
      const std::string target = GenerateLocalName(base, names.Matching(ExtractFileName(base) + ".*"));
      fFtp.Download(name, target);
      names.Add(ExtractFileName(target));
      fServices.variables.SetCharVariable("LastFileName", target);
    });
    if (!ok || fState.aborted) {
      fState.success = false;
      break;
    }
  }
}

void DatedTransfers::IncrementalSend(const ScriptCommand& command) {
  std::string first;
  std::string second;
  GetTwoArguments(command.argument, first, second);
  const std::string local = MakeLocalPath(fState.currentLocalDir, first);
  if (local.find_first_of("*?") != std::string::npos) {
    IncrementalSendWildcard(local, second);
    return;
  }
  fLog.AddLogLine("   ---> " + Stamp() + ": Sending " + local + " to " + second);
  std::optional<TransferTimerScope> timer;
  const bool ok = fSteps.Transfer([&] {
    fSteps.SetTransferType();
    fSteps.LogTransferMode();
    fState.success = true;
    const std::string remote = GenerateRemoteName(second);
    timer.emplace(fSteps.Timer(), fSteps.TimeoutMs());
    fFtp.Upload(local, fSteps.ForcedCase(remote));
  });
  if (!ok) {
    fState.success = false;
  }
}

// Every matching file is sent; one that fails leaves the flag False, and so does a local folder that
// cannot be read.
void DatedTransfers::IncrementalSendWildcard(const std::string& mask, const std::string& remoteFolder) {
  fLog.AddLogLine("   ---> " + Stamp() + ": Sending " + mask + " to " + remoteFolder);
  const std::string folder = WithoutTrailingSlash(remoteFolder);
  std::vector<std::string> files;
  if (!fSteps.LocalFilesToSend(mask, files)) {
    return;
  }
  FailureTally failures(fState);
  for (const std::string& path : files) {
    if (fState.aborted) {
      break;
    }
    const std::string fileName = ExtractFileName(path);
    fLog.AddLogLine(kProcessing + "Processing:  " + fileName + " to " + folder + "/" + fileName);
    std::optional<TransferTimerScope> timer;
    const bool ok = fSteps.Transfer([&] {
      const std::string target = GenerateRemoteName(JoinRemote(folder, fSteps.ForcedCase(fileName)));
      fSteps.SetTransferType();
      fSteps.LogTransferMode();
      fState.success = true;
      timer.emplace(fSteps.Timer(), fSteps.TimeoutMs());
      fFtp.Upload(path, target);
    });
    if (!ok) {
      fState.success = false;
    }
    failures.Count(ok);
  }
}
