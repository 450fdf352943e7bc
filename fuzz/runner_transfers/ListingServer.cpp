/*
 * Runs a loopback FTP server whose folders come from the fuzz input. FoldersOf splits the input
 * into listings keyed by normalised path, and Answer handles each command line against the current
 * folder fCurrent. CWD and CDUP move fCurrent only into a listed folder, and LIST falls back from
 * a mask to its parent folder. Transfer serves LIST, RETR, STOR and APPE over a data connection to
 * the port of the last PORT. Each transfer uses up that port, so every transfer needs a PORT
 * before it.
 */
#include "fuzz/runner_transfers/ListingServer.h"

#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/LoopbackPeer.h"
#include "platform/core/EventLoop.h"

namespace fuzzrunner {
namespace {

// Each quote inside the path is doubled, as a 257 reply needs; /a"b becomes "/a""b".
std::string Quoted(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// A slash at index 0 or no slash gives "/", so "/pub" gives "/" and "/pub/x" gives "/pub".
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// Parts are collected on a stack; for example, current "/pub" and name "../a/./b" give "/a/b". A
// ".." at the root is dropped, and an empty result is "/".
std::string NormalPath(const std::string& current, const std::string& name) {
  std::vector<std::string> parts;
  const std::string joined = !name.empty() && name[0] == '/' ? name : current + "/" + name;
  std::size_t start = 0;
  // The condition uses <= so the part after the last slash is taken too; a trailing slash yields
  // an empty part, which is skipped.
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

// Each line keeps its "\n", so listings hold the exact bytes sent. "/" is created before the loop,
// so it exists even for empty input. A repeated "@@ PATH" appends to the same listing.
std::map<std::string, std::string> FoldersOf(const std::string& input) {
  std::map<std::string, std::string> folders;
  std::string* listing = &folders["/"];
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    end = end == std::string::npos ? input.size() : end + 1;
    const std::string line = input.substr(start, end - start);
    start = end;
    if (line.rfind("@@ ", 0) == 0) {
      std::string path = line.substr(3);
      // Trailing CR and LF are stripped so that "@@ /pub\r\n" names "/pub".
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) {
        path.pop_back();
      }
      listing = &folders[NormalPath("/", path)];
      continue;
    }
    *listing += line;
  }
  return folders;
}

ListingServer::ListingServer(std::map<std::string, std::string> folders) : fFolders(std::move(folders)) {}

ListingServer::~ListingServer() {
  fuzzsupport::CloseWatched(fData);
}

void ListingServer::Greet() {
  Send("220 Listing server ready\r\n");
}

std::string ListingServer::Resolve(const std::string& name) const {
  return NormalPath(fCurrent, name);
}

// The verb is matched case-insensitively, and the argument is everything after the first space,
// inner spaces included.
void ListingServer::Answer(const std::string& received) {
  std::string line = received.substr(0, received.size() - 1);
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  ++fCommands;
  const std::size_t blank = line.find(' ');
  std::string verb = line.substr(0, blank);
  for (char& c : verb) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  if (verb == "USER") {
    Send("331 Password required\r\n");
  } else if (verb == "PASS") {
    Send("230 Logged in\r\n");
  } else if (verb == "PORT") {
    // When LoopbackPort gives 0, the reply is 501 and no data port is kept, so the next transfer
    // answers 425.
    fDataPort = fuzzsupport::LoopbackPort(argument);
    Send(fDataPort != 0 ? "200 PORT command successful\r\n" : "501 Loopback only\r\n");
  } else if (verb == "PWD" || verb == "XPWD") {
    Send("257 " + Quoted(fCurrent) + " is the current folder\r\n");
  } else if (verb == "CWD" || verb == "CDUP") {
    const std::string target = verb == "CDUP" ? Parent(fCurrent) : Resolve(argument);
    if (fFolders.count(target) == 0) {
      Send("550 No such folder\r\n");
      return;
    }
    fCurrent = target;
    Send("250 Folder changed\r\n");
  } else if (verb == "LIST" || verb == "NLST") {
    std::string mask = argument;
    // Leading options are dropped word by word: "-la /pub" lists "/pub", and a lone "-l" leaves an
    // empty mask, which resolves to the current folder.
    while (!mask.empty() && mask[0] == '-') {
      const std::size_t next = mask.find(' ');
      mask = next == std::string::npos ? std::string() : mask.substr(next + 1);
    }
    const std::string target = Resolve(mask);
    auto folder = fFolders.find(target);
    if (folder == fFolders.end()) {
      folder = fFolders.find(Parent(target));
    }
    if (folder == fFolders.end()) {
      Send("550 No such file or folder\r\n");
      return;
    }
    Transfer(folder->second, false);
  } else if (verb == "RETR") {
    // The counter makes each RETR send different bytes: "retr-1", then "retr-2".
    Transfer("retr-" + std::to_string(++fFiles), false);
  } else if (verb == "STOR" || verb == "APPE") {
    Transfer({}, true);
  } else if (verb == "TYPE" || verb == "NOOP" || verb == "MODE" || verb == "STRU") {
    Send("200 OK\r\n");
  } else if (verb == "SIZE") {
    Send("213 6\r\n");
  } else if (verb == "MDTM") {
    Send("213 20260101120000\r\n");
  } else if (verb == "MKD") {
    Send("257 " + Quoted(Resolve(argument)) + " created\r\n");
  } else if (verb == "DELE" || verb == "RMD" || verb == "RNTO") {
    Send("250 Done\r\n");
  } else if (verb == "RNFR" || verb == "REST") {
    Send("350 Go on\r\n");
  } else if (verb == "SYST") {
    Send("215 UNIX Type: L8\r\n");
  } else if (verb == "QUIT") {
    Send("221 Goodbye\r\n");
    HangUp();
  } else {
    Send("502 Not implemented\r\n");
  }
}

// The data connection of a transfer command: the bytes go out (or an upload comes in) between the 150 and
// the 226, which is sent once the data connection is closed.
void ListingServer::Transfer(const std::string& data, bool upload) {
  // The port is read and cleared before any check, so a failed transfer also needs a new PORT.
  const int port = fDataPort;
  fDataPort = 0;
  fuzzsupport::CloseWatched(fData);
  if (port == 0) {
    Send("425 No data connection\r\n");
    return;
  }
  fData = fuzzsupport::ConnectToLoopback(port);
  if (fData < 0) {
    Send("425 Cannot open the data connection\r\n");
    return;
  }
  Send("150 Opening data connection\r\n");
  if (upload) {
    // The upload is read and discarded until recv gives 0 or an error; then the socket is closed
    // and 226 sent.
    plat::MainLoop().WatchFd(fData, plat::kFdRead, [this](int, unsigned) {
      char buffer[65536];
      if (::recv(fData, buffer, sizeof buffer, 0) <= 0) {
        fuzzsupport::CloseWatched(fData);
        Send("226 Transfer complete\r\n");
      }
    });
    return;
  }
  // The bytes go out as the client takes them: it reads them on this thread, between these calls.
  auto pending = std::make_shared<std::string>(data);
  // Each write event sends what the socket takes. EAGAIN or EINPROGRESS waits for the next event.
  // An error, a hangup, another send failure or all bytes sent closes the socket and sends 226;
  // empty data closes at the first event.
  plat::MainLoop().WatchFd(fData, plat::kFdWrite, [this, pending](int, unsigned events) {
    if ((events & (plat::kFdError | plat::kFdHangup)) == 0 && !pending->empty()) {
      const ssize_t sent = ::send(fData, pending->data(), pending->size(), MSG_NOSIGNAL);
      if (sent > 0) {
        pending->erase(0, static_cast<std::size_t>(sent));
      }
      if (sent > 0 || (sent < 0 && (errno == EAGAIN || errno == EINPROGRESS))) {
        if (!pending->empty()) {
          return;
        }
      }
    }
    fuzzsupport::CloseWatched(fData);
    Send("226 Transfer complete\r\n");
  });
}

}  // namespace fuzzrunner
