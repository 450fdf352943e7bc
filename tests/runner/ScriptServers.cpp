/*
 * Gives the runner tests one handle on five kinds of FTP server, each backed by one of three owned
 * objects: vsftpd, the scriptable server (plain or with the list-paths fault and anonymous login),
 * or a login daemon (proftpd or pure-ftpd). The constructor fills only the pointer its kind needs,
 * and each accessor picks the filled one. For all kinds but vsftpd, the constructor then creates
 * "pub" below the root and opens it to everyone.
 */
#include "tests/runner/ScriptServers.h"

#include <sys/stat.h>

#include "tests/support/TestData.h"

namespace runnertest {

ScriptServer::ScriptServer(Kind kind, const Options& options) : fKind(kind) {
  switch (kind) {
    case kVsftpd:
      fVsftpd = std::make_unique<testsupport::VsftpdServer>();
      // Returns rather than breaks, so vsftpd skips the mkdir and chmod of "pub" below and keeps
      // the folder its own Pub() gives.
      return;
    case kListsPaths:
    case kScriptable: {
      testsupport::FtpTestServer::Options scriptable;
      scriptable.faults = options.faults;
      if (kind == kListsPaths) {
        // Lists the files of a mask with the mask's folder, as some servers do.
        scriptable.faults.push_back("list-paths");
        // Matches Login(), which logs this kind in as anonymous.
        scriptable.anonymous = true;
      }
      fScriptable = std::make_unique<testsupport::FtpTestServer>(scriptable);
      break;
    }
    case kProftpd:
      fDaemon = std::make_unique<testsupport::ProftpdServer>();
      break;
    case kPureFtpd:
      fDaemon = std::make_unique<testsupport::PureFtpdServer>(
          testsupport::PureFtpdServer::Options{.quotaMegabytes = options.quotaMegabytes});
      break;
  }
  ::mkdir(Pub().c_str(), 0777);
  ::chmod(Pub().c_str(), 0777);
}

ScriptServer::~ScriptServer() = default;

// Only pure-ftpd is checked, so every other kind gives an empty reason and *toolMissing false.
std::string ScriptServer::Unavailable(Kind kind, bool* toolMissing) {
  std::string reason;
  *toolMissing = false;
  if (kind == kPureFtpd) {
    testsupport::PureFtpdServer::Available(&reason, toolMissing);
  }
  return reason;
}

bool ScriptServer::Started() const {
  // With neither of the first two pointers set, fDaemon is used; the constructor sets it for both
  // daemon kinds.
  return fVsftpd ? fVsftpd->Started() : fScriptable ? fScriptable->Started() : fDaemon->Started();
}

std::string ScriptServer::Error() const {
  return fVsftpd ? fVsftpd->Error() : fScriptable ? fScriptable->Error() : fDaemon->Error();
}

int ScriptServer::Port() const {
  return fVsftpd ? fVsftpd->Port() : fScriptable ? fScriptable->Port() : fDaemon->Port();
}

const char* ScriptServer::Name() const {
  static const char* const kNames[] = {"vsftpd", "paths", "scriptable", "proftpd", "pure-ftpd"};
  // Indexed by fKind, so the order must follow the Kind enum.
  return kNames[fKind];
}

std::string ScriptServer::Pub() const {
  if (fVsftpd) {
    return fVsftpd->Pub();
  }
  return (fScriptable ? fScriptable->Root() : fDaemon->Root()) + "/pub";
}

std::string ScriptServer::Put(const std::string& name, const std::string& bytes) const {
  return testsupport::PutServerFile(Pub(), name, bytes);
}

std::string ScriptServer::Login() const {
  const bool anonymous = fKind == kVsftpd || fKind == kListsPaths;
  return anonymous ? LoginAs("anonymous", "guest") : LoginAs("user", "secret");
}

std::string ScriptServer::LoginAs(const std::string& user, const std::string& password) const {
  return "HOST=127.0.0.1\r\nPORT=" + std::to_string(Port()) + "\r\nUSER=" + user +
         "\r\nPASSWORD=" + password + "\r\nCONNECT\r\n";
}

std::vector<std::string> ScriptServer::Commands() const {
  if (fVsftpd) {
    return fVsftpd->Commands();
  }
  if (fScriptable) {
    return testsupport::SplitLines(fScriptable->CommandLog());
  }
  // Pure-ftpd records no commands and gives an empty list.
  const auto* proftpd = dynamic_cast<const testsupport::ProftpdServer*>(fDaemon.get());
  return proftpd != nullptr ? proftpd->Commands() : std::vector<std::string>{};
}

}  // namespace runnertest
