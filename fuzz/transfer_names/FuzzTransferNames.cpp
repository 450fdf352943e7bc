// The local names a hostile listing makes for wildcard GET and for GETTREE: the listing is read as the
// FTP client reads one (its style detected, then split line by line), and each listed file goes through
// the names a wildcard download writes to, each listed file and folder through the test GETTREE puts
// names to. No local file may leave the target folder (no "/", no "." or "..", no NUL in the name part),
// and no two files of one download may share a local file, so that none overwrites what another listed
// name brought.
//
// Input: the listing's bytes, as a server sends them.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/rtl/DateTime.h"
#include "network/ftp/NetFtpListing.h"
#include "runner/TransferNames.h"

namespace {

constexpr const char* kFolder = "/target/folder";

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

class NoLog : public RunLog {
 public:
  void AddLogLine(const std::string&) override {}
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A name that stays in the folder it is put in.
bool StaysInFolder(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Lines(std::string(reinterpret_cast<const char*>(data), size));
  const TDateTime now = EncodeDateTime(2026, 6, 1, 12, 0, 0, 0);
  const std::uint8_t style = DetectListingStyle(lines, kListingAutomatic);
  std::vector<std::string> files;
  std::vector<std::string> folders;
  SplitListingLines(style, lines, now, [&](const TListingEntry& entry) {
    (entry.IsDirectory ? folders : files).push_back(entry.Name);
  });

  NoLog log;
  const std::string prefix = std::string(kFolder) + "/";
  for (const std::string& folder : {std::string(kFolder), std::string()}) {
    WildcardTargets targets(log, kFolder, folder);
    std::set<std::string> written;
    for (const std::string& name : files) {
      const std::string target = targets.For(name);
      if (target.empty()) {
        continue;
      }
      Check(target.compare(0, prefix.size(), prefix) == 0);
      Check(StaysInFolder(target.substr(prefix.size())));
      Check(written.insert(target).second);  // no file of the download overwrites another
    }
  }
  // GETTREE writes and makes listed names as they are, in the folder it walks.
  for (const std::vector<std::string>* names : {&files, &folders}) {
    for (const std::string& name : *names) {
      Check(!IsSafeLocalName(name) || StaysInFolder(name));
    }
  }
  return 0;
}
