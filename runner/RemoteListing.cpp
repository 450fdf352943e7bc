#include "runner/RemoteListing.h"

#include <functional>
#include <optional>
#include <utility>

#include "framework/rtl/Masks.h"
#include "framework/rtl/SysUtils.h"
#include "runner/TransferNames.h"

namespace {

std::vector<std::string> Copy(const TStringList& list) {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    items.push_back(list[i]);
  }
  return items;
}

constexpr std::size_t kMaxUnreadLineLength = 300;

// Servers differ in how they name the files of a mask with a folder: some list "pub/r1.txt", others the
// bare "r1.txt", which a transfer would look for in the current remote folder. A bare name that the mask's
// last part matches is joined to the mask's folder; the names of a folder's own listing ("LIST pub/in")
// do not match it and stay as they are.
void JoinMaskFolder(const std::string& mask, std::vector<std::string>& names) {
  const std::size_t split = mask.find_last_of("/\\");
  if (split == std::string::npos) {
    return;
  }
  const std::string folder = mask.substr(0, split + 1);
  const std::string last = mask.substr(split + 1);
  for (std::string& name : names) {
    if (name.find_first_of("/\\") == std::string::npos && MatchesMask(name, last)) {
      name.insert(0, folder);
    }
  }
}

// While it lives, refusals of the server fire no failure event: a probe whose refusal is an answer ("no
// such file") leaves no failure line in the log.
class QuietRefusals {
 public:
  explicit QuietRefusals(TNetFTP& ftp)
      : fFtp(ftp), fFailure(std::move(ftp.OnFailure)), fUnsupported(std::move(ftp.OnUnSupportedFunction)) {
    fFtp.OnFailure = nullptr;
    fFtp.OnUnSupportedFunction = nullptr;
  }
  ~QuietRefusals() {
    fFtp.OnFailure = std::move(fFailure);
    fFtp.OnUnSupportedFunction = std::move(fUnsupported);
  }
  QuietRefusals(const QuietRefusals&) = delete;
  QuietRefusals& operator=(const QuietRefusals&) = delete;

 private:
  TNetFTP& fFtp;
  TFailureEvent fFailure;
  TUnsupportedEvent fUnsupported;
};

// Whether the server answers a question about a file with success: false when it refuses it. A failure
// of the connection (or a cancel) is raised.
bool Answers(TNetFTP& ftp, const std::function<void()>& question) {
  QuietRefusals quiet(ftp);
  try {
    question();
    return true;
  } catch (const FTPException&) {
    return false;
  }
}

// A CWD into the folder and back to where the walk is. When the current folder is not known there is no
// way back: the folder counts as one that can be entered. A failure to come back is raised.
bool RemoteFolderCanBeEntered(TNetFTP& ftp, const std::string& folder) {
  const std::string here = ftp.CurrentDir();
  if (here.empty() || here.front() != '/') {
    return true;
  }
  if (!Answers(ftp, [&] { ftp.ChangeDir(folder); })) {
    return false;
  }
  ftp.ReturnToDir(here);
  return true;
}

// SIZE, then MDTM, then the folder's listing; the listing of the name itself when none of them tells.
bool PlainRemoteFileExists(TNetFTP& ftp, RunLog& log, const std::string& name, int transferMode) {
  // Servers refuse SIZE in ASCII mode: it is asked in the mode the next transfer uses anyway.
  ftp.SetTransferType(transferMode);
  if (Answers(ftp, [&] { ftp.RemoteFileSize(name); }) || Answers(ftp, [&] { ftp.RemoteFileTime(name); })) {
    return true;
  }
  const std::string file = RemoteNameToFileName(name);
  if (!file.empty()) {
    std::optional<RemoteListing> folder;
    try {
      folder = ListRemote(ftp, log, RemoteNameToFolder(name));
    } catch (const FTPException&) {
      // The folder's listing cannot tell: the name's own listing may.
    }
    if (folder) {
      for (const std::string& listed : folder->fileNames) {
        if (RemoteNameToFileName(listed) == file) {
          return true;
        }
      }
      if (ftp.UnreadLines().Count() == 0) {
        return false;
      }
    }
  }
  return !ListRemote(ftp, log, name).fileNames.empty();
}

}  // namespace

RemoteListing ListRemote(TNetFTP& ftp, RunLog& log, const std::string& mask) {
  try {
    ftp.List(mask);
  } catch (const FTPException& failure) {
    if (ListingMatchedNothing(failure)) {
      return {};
    }
    throw;
  }
  return ListedNow(ftp, log, mask);
}

RemoteListing ListedNow(TNetFTP& ftp, RunLog& log, const std::string& mask) {
  const TStringList& unread = ftp.UnreadLines();
  for (int i = 0; i < unread.Count() && i < kMaxUnreadLogLines; ++i) {
    const std::string& line = unread[i];
    log.AddLogLine("   ---> Listing line not read: " + (line.size() > kMaxUnreadLineLength
                                                            ? line.substr(0, kMaxUnreadLineLength) + "..."
                                                            : line));
  }
  if (unread.Count() > kMaxUnreadLogLines) {
    log.AddLogLine("   ---> " + IntToStr(unread.Count() - kMaxUnreadLogLines) +
                   " more listing lines not read");
  }
  RemoteListing listing{Copy(ftp.FileNames()), Copy(ftp.FileSizes()), Copy(ftp.FileDates()),
                        Copy(ftp.DirNames())};
  JoinMaskFolder(mask, listing.fileNames);
  return listing;
}

ListedFiles::ListedFiles(const RemoteListing& listing) {
  fByName.reserve(listing.fileNames.size());
  for (std::size_t k = 0; k < listing.fileNames.size(); ++k) {
    fByName.emplace(RemoteNameToFileName(listing.fileNames[k]), static_cast<int>(k));
  }
}

int ListedFiles::Find(const std::string& fileName) const {
  const auto found = fByName.find(fileName);
  return found == fByName.end() ? -1 : found->second;
}

RemoteListing ListRemoteFiles(TNetFTP& ftp, RunLog& log, const std::string& mask) {
  RemoteListing listing = ListRemote(ftp, log, mask);
  if (!listing.fileNames.empty() || !listing.dirNames.empty() || ftp.UnreadLines().Count() > 0) {
    return listing;
  }
  const std::string folder = RemoteNameToFolder(mask);
  if (folder.empty() || folder == "/" || RemoteFolderCanBeEntered(ftp, folder)) {
    return listing;
  }
  log.AddLogLine(FolderFailedLine(folder));
  throw Exception("The remote folder " + folder + " cannot be entered");
}

bool RemoteFileExists(TNetFTP& ftp, RunLog& log, const std::string& name, char wildcard, int transferMode) {
  const bool mask = name.find(wildcard) != std::string::npos || name.find('?') != std::string::npos;
  const bool exists = mask ? !ListRemote(ftp, log, name).fileNames.empty()
                           : PlainRemoteFileExists(ftp, log, name, transferMode);
  log.AddLogLine(exists ? "   ---> Remote file " + Quoted(name) + " exists!"
                        : "   ---> No Remote file " + Quoted(name) + "!");
  return exists;
}

std::int64_t QueryRemoteFileSize(TNetFTP& ftp, RunLog& log, int transferMode, const std::string& name) {
  log.AddLogLine("   ---> Check " + Quoted(name) + " existence and size...");
  std::string message;
  try {
    // Servers refuse SIZE, or count differently, in ASCII mode: the size is asked in the mode in force.
    ftp.SetTransferType(transferMode);
    return ftp.RemoteFileSize(name);
  } catch (const Exception& failure) {
    message = LogMessage(failure.Message());
  }
  log.AddLogLine(message);
  const std::string code = message.substr(0, 3);
  if (code < "500" || code > "502") {
    return -1;
  }
  log.AddLogLine("   ---> FTP Server responded with No-can-do so try another method...");
  const RemoteListing listing = ListRemote(ftp, log, name);
  if (listing.fileNames.empty()) {
    return 0;
  }
  if (!SameText(RemoteNameToFileName(listing.fileNames[0]), RemoteNameToFileName(name))) {
    return -1;
  }
  std::int64_t size = 0;
  return TryStrToInt64(listing.fileSizes[0], size) ? size : -1;
}
