// A hostile FTP server on loopback for the transfer harness: its folders are what the fuzz input lists,
// and it answers every command as a server with those folders would, whatever names and dates the
// listings hold. CWD enters a listed folder (and refuses any other), PWD names the current one, LIST sends
// the listing of the folder named or of the folder of a mask (unfiltered: a hostile server lists what it
// likes), RETR sends a short file whatever its name, STOR takes the upload. Data connections go to the
// address of the last PORT, which must be loopback.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "fuzz/support/LoopbackPeer.h"

namespace fuzzrunner {

class ListingServer : public fuzzsupport::LoopbackPeer {
 public:
  // `folders`: each folder's path ("/", "/pub", ...) and the bytes of its LIST output.
  explicit ListingServer(std::map<std::string, std::string> folders);
  ~ListingServer() override;

  // The command lines received so far.
  std::size_t Commands() const { return fCommands; }

 private:
  void Greet() override;
  void Answer(const std::string& line) override;
  void Transfer(const std::string& data, bool upload);
  std::string Resolve(const std::string& name) const;

  std::map<std::string, std::string> fFolders;
  std::string fCurrent = "/";
  std::size_t fCommands = 0;
  std::size_t fFiles = 0;
  int fData = -1;
  int fDataPort = 0;
};

// The folders a fuzz input lists: the lines before the first "@@ PATH" line are the listing of "/"; each
// "@@ PATH" line starts the listing of PATH (made absolute and normal).
std::map<std::string, std::string> FoldersOf(const std::string& input);

// A remote path made absolute from `current` and normal: "." and empty parts dropped, ".." taking the
// part before it away (never above "/").
std::string NormalPath(const std::string& current, const std::string& name);

}  // namespace fuzzrunner
