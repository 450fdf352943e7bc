// Listings of the remote side as the runner's commands read them, and the two questions they answer: does
// a remote file exist, and how large is it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/ftp/NetFTP.h"
#include "runner/RunServices.h"

// A listing of the FTP client, copied, so that the transfers it drives may list again.
struct RemoteListing {
  std::vector<std::string> fileNames{};
  std::vector<std::string> fileSizes{};
  std::vector<std::string> fileDates{};
  std::vector<std::string> dirNames{};
};

// Lists a name or mask. A listing refused because nothing matches the name (ListingMatchedNothing) is an
// empty listing; every other failure of the listing is raised, so that it stays a failure. Each line of
// the listing that could not be read is logged (the first kMaxUnreadLogLines of them, then their count):
// a file behind such a line is never transferred, and the log says why. Files listed without a folder for
// a mask with one ("pub/*.txt") are named with it ("pub/r1.txt"), as servers that list paths name them.
RemoteListing ListRemote(TNetFTP& ftp, RunLog& log, const std::string& mask);
// The results of the client's last listing, made for mask, as ListRemote gives them (its unread lines
// logged again).
RemoteListing ListedNow(TNetFTP& ftp, RunLog& log, const std::string& mask);
inline constexpr int kMaxUnreadLogLines = 20;

// The listed files by their names without folder, so that each local file finds its counterpart at once.
// A name listed twice keeps its first entry.
class ListedFiles {
 public:
  explicit ListedFiles(const RemoteListing& listing);
  // The index of the listed file of that name, or -1.
  int Find(const std::string& fileName) const;

 private:
  std::unordered_map<std::string, int> fByName;
};

// The files a transfer or delete of a name or mask acts on: ListRemote, except that a listing that comes
// back empty or refused for a name in a folder that cannot be entered (a CWD into it and back fails) is a
// failure, logged with the folder, not a mask that matches nothing: a missing folder is raised.
RemoteListing ListRemoteFiles(TNetFTP& ftp, RunLog& log, const std::string& mask);

// Whether a remote file exists; logs "Remote file ... exists!" or "No Remote file ...!". A mask (a name
// with the wildcard character or "?") is listed, and exists when the listing holds a file. A plain name is
// asked for with SIZE (in the transfer mode given), then MDTM, then looked for in its folder's listing, so
// that a server whose LIST reads its argument as options or a pattern ("-x.txt", "[x].txt", "a b.txt") does
// not decide; the listing of the name itself is asked when none of them can tell. A listing that fails
// otherwise than "no such file" is raised.
bool RemoteFileExists(TNetFTP& ftp, RunLog& log, const std::string& name, char wildcard, int transferMode);

// The size of a remote file: SIZE (in the transfer type in force); -1 when the reply names none. A server
// that does not know SIZE (500 to 502) is asked for a listing instead: 0 when it lists nothing, the listed
// size when the first listed file is the one asked for, else -1.
std::int64_t QueryRemoteFileSize(TNetFTP& ftp, RunLog& log, int transferMode, const std::string& name);
