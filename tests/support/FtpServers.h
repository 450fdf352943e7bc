// FTP servers for the network tests, on free loopback ports in temporary folders: the scriptable test
// server (tools/ftpserver on pyftpdlib) and, as real daemons, vsftpd, proftpd and pure-ftpd. Each server
// runs as a child process until the object is destroyed. A server that cannot start (its package missing
// included) reports why in Error(); tests assert Started(), so a missing server fails them instead of
// skipping them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// True when Debian's interpreter has pyftpdlib, and when vsftpd is installed.
bool HavePyftpdlib();
bool HaveVsftpd();

// The folder tools/setup unpacks proftpd's and pure-ftpd's Debian packages into (their packages conflict
// with vsftpd's): OSTWICK_TEST_SERVERS, else /opt/ostwick-test-servers.
std::string UnpackedServers();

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

// Writes a file below a served folder (making the folders on the way) that any server's user may read,
// write and replace; returns its path.
std::string PutServerFile(const std::string& folder, const std::string& name, const std::string& bytes);

// What the real daemons share: a temporary folder that holds their configuration and the served folder,
// and a start on a free loopback port, taken again on another port when the daemon ended at start (another
// program took the port in between), that waits until the daemon greets.
class FtpDaemon {
 public:
  FtpDaemon(const FtpDaemon&) = delete;
  FtpDaemon& operator=(const FtpDaemon&) = delete;

  bool Started() const { return fStarted; }
  const std::string& Error() const { return fError; }
  int Port() const { return fPort; }
  virtual ~FtpDaemon();
  // The folder the login starts in.
  virtual std::string Root() const = 0;

 protected:
  FtpDaemon() = default;
  // Starts the daemon `name`: `commandFor` writes its configuration for a port and gives its command line;
  // `banner` is a text of its greeting.
  void Start(const std::string& name, const std::string& banner,
             const std::function<std::vector<std::string>(int port)>& commandFor);

  TempDir fDir;
  ServerProcess fServer;
  int fPort = 0;
  bool fStarted = false;
  std::string fError;
};

// vsftpd with anonymous access: Root() is the (read-only) chroot, Pub() its writable sub-folder "pub". Run
// by a user other than root, vsftpd cannot keep the login inside Root(): it starts there all the same.
class VsftpdServer : public FtpDaemon {
 public:
  VsftpdServer();
  ~VsftpdServer() override;

  std::string Root() const override;
  std::string Pub() const;
  // Makes a file in the writable folder readable by the server; returns its path.
  std::string PutFile(const std::string& name, const std::string& bytes) const;
  // Every command the server received so far, in order, from its protocol log ("TYPE I", "RETR a.txt").
  std::vector<std::string> Commands() const;
};

// The daemons with one login, "user" with the password "secret", whose home is the writable Root(). Run as
// root, the daemon gives the login the identity of "nobody" and keeps it inside Root() (so that PWD says
// "/"); run by another user, the login has that user's identity and PWD names Root() as it is.
class LoginFtpDaemon : public FtpDaemon {
 public:
  std::string Root() const override;
  // Writes a file below Root() that the login may read, write and replace; returns its path.
  std::string PutFile(const std::string& name, const std::string& bytes) const;
  ~LoginFtpDaemon() override;

 protected:
  LoginFtpDaemon();
  // The identity the login has.
  unsigned LoginUid() const { return fUid; }
  unsigned LoginGid() const { return fGid; }
  static const char* LoginHash();  // "secret" as crypt(3) stores it

 private:
  unsigned fUid = 0;
  unsigned fGid = 0;
};

// Debian's proftpd (proftpd-core 1.3.8, what proftpd-basic installs), from the unpacked package.
class ProftpdServer : public LoginFtpDaemon {
 public:
  ProftpdServer();
  ~ProftpdServer() override;
  // Every command line the server received so far, in order ("SIZE a.txt"); the password is hidden.
  std::vector<std::string> Commands() const;
};

// Debian's pure-ftpd 1.0.50, from the unpacked package. It needs root: it takes the login's identity.
class PureFtpdServer : public LoginFtpDaemon {
 public:
  struct Options {
    int quotaMegabytes = 0;  // the most the login may store; 0: no quota
  };
  PureFtpdServer() : PureFtpdServer(Options()) {}
  explicit PureFtpdServer(const Options& options);
  ~PureFtpdServer() override;
  // False, with the reason, when pure-ftpd cannot run here; *toolMissing tells whether what lacks is the
  // program (tools/setup installs it) rather than root.
  static bool Available(std::string* reason, bool* toolMissing);
};

}  // namespace testsupport
