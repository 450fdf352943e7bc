// The FTP servers the runner's program tests run scripts against, each reached the same way: the login
// lines of a script, and a folder "pub" below the folder the login starts in, which the server's user may
// read and write and the test fills.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/FtpServers.h"

namespace runnertest {

class ScriptServer {
 public:
  enum Kind {
    kVsftpd,      // anonymous
    kListsPaths,  // the scriptable server listing a mask's files with its folder ("pub/a.txt"), anonymous
    kScriptable,  // the scriptable server with the faults asked for, "user" / "secret"
    kProftpd,     // "user" / "secret"
    kPureFtpd,    // "user" / "secret"
  };
  struct Options {
    std::vector<std::string> faults{};  // of the scriptable server
    int quotaMegabytes = 0;             // of pure-ftpd
  };

  explicit ScriptServer(Kind kind) : ScriptServer(kind, Options()) {}
  ScriptServer(Kind kind, const Options& options);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  // Why a server of this kind cannot run here (empty when it can); *toolMissing tells whether what lacks
  // is a program tools/setup installs, rather than root.
  static std::string Unavailable(Kind kind, bool* toolMissing);

  bool Started() const;
  std::string Error() const;
  int Port() const;
  Kind GetKind() const { return fKind; }
  const char* Name() const;
  // The served folder that scripts name "pub".
  std::string Pub() const;
  // Writes a file below "pub", readable and writable by the server's user.
  std::string Put(const std::string& name, const std::string& bytes) const;
  // The lines of a script that log in (HOST= to CONNECT), with the login the server takes, or another.
  std::string Login() const;
  std::string LoginAs(const std::string& user, const std::string& password) const;
  // Every command line the server received so far, in order, where it records them (all but pure-ftpd).
  std::vector<std::string> Commands() const;

 private:
  Kind fKind;
  std::unique_ptr<testsupport::VsftpdServer> fVsftpd;
  std::unique_ptr<testsupport::FtpTestServer> fScriptable;
  std::unique_ptr<testsupport::LoginFtpDaemon> fDaemon;
};

}  // namespace runnertest
