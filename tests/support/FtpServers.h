// FTP servers for the network tests, on free loopback ports in temporary folders: the scriptable test
// server (tools/ftpserver on pyftpdlib) and vsftpd as the real-daemon cross-check. Each server runs as a
// child process until the object is destroyed. A server that cannot start (its package missing included)
// reports why in Error(); tests assert Started(), so a missing server fails them instead of skipping them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// True when Debian's interpreter has pyftpdlib, and when vsftpd is installed.
bool HavePyftpdlib();
bool HaveVsftpd();

class FtpTestServer {
 public:
  struct Options {
    std::vector<std::string> faults;                // see tools/ftpserver/ftpserver.py
    std::vector<std::string> users{"user:secret"};  // name:password, all sharing the root
    bool anonymous = false;
  };

  FtpTestServer() : FtpTestServer(Options()) {}
  explicit FtpTestServer(const Options& options);
  ~FtpTestServer();
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  // False (with the reason in Error()) when the server did not come up.
  bool Started() const { return fStarted; }
  const std::string& Error() const { return fError; }
  int Port() const { return fPort; }
  // The served folder.
  std::string Root() const { return fDir.File("root"); }
  // Every command line the server received so far, one per line.
  std::string CommandLog() const;
  const TempDir& Dir() const { return fDir; }

 private:
  TempDir fDir;
  ServerProcess fServer;
  int fPort = 0;
  bool fStarted = false;
  std::string fError;
};

// vsftpd with anonymous access: Root() is the (read-only) chroot, Pub() its writable sub-folder "pub".
class VsftpdServer {
 public:
  VsftpdServer();
  ~VsftpdServer();
  VsftpdServer(const VsftpdServer&) = delete;
  VsftpdServer& operator=(const VsftpdServer&) = delete;

  bool Started() const { return fStarted; }
  const std::string& Error() const { return fError; }
  int Port() const { return fPort; }
  std::string Root() const;
  std::string Pub() const;
  // Makes a file in the writable folder readable by the server; returns its path.
  std::string PutFile(const std::string& name, const std::string& bytes) const;
  // Every command the server received so far, in order, from its protocol log ("TYPE I", "RETR a.txt").
  std::vector<std::string> Commands() const;

 private:
  void StartOnFreePort();
  TempDir fDir;
  ServerProcess fServer;
  int fPort = 0;
  bool fStarted = false;
  std::string fError;
};

}  // namespace testsupport
