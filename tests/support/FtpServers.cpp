#include "tests/support/FtpServers.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
constexpr int kStartMs = 20000;

}  // namespace

bool HavePyftpdlib() {
  if (::access(kPython, X_OK) != 0) {
    return false;
  }
  pid_t pid = SpawnProgram({kPython, "-c", "import pyftpdlib"}, nullptr);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HaveVsftpd() {
  return ::access(kVsftpd, X_OK) == 0 && ::getpwnam("ftp") != nullptr;
}

// ---- The scriptable test server ------------------------------------------------------------------------

FtpTestServer::FtpTestServer(const Options& options) {
  if (!HavePyftpdlib()) {
    fError = "python3-pyftpdlib is not installed (tools/setup installs it)";
    return;
  }
  ::mkdir(Root().c_str(), 0755);
  // The server takes a free port itself and names it, so that no other test can take it in between.
  std::vector<std::string> argv{kPython,  SourceDir() + "/tools/ftpserver/ftpserver.py",
                                "--port", "0",
                                "--root", Root(),
                                "--log",  fDir.File("commands.log")};
  for (const auto& user : options.users) {
    argv.push_back("--user");
    argv.push_back(user);
  }
  if (options.anonymous) {
    argv.push_back("--anonymous");
  }
  for (const auto& fault : options.faults) {
    argv.push_back("--fault");
    argv.push_back(fault);
  }
  if (!fServer.Start(argv, ServerProcess::Output::Pipe)) {
    fError = "cannot start the test server";
    return;
  }
  fPort = fServer.ReadyPort(kStartMs);
  fStarted = fPort > 0;
  if (!fStarted) {
    fError = "the test server did not come up: " + fServer.FirstLine();
  }
}

FtpTestServer::~FtpTestServer() = default;

std::string FtpTestServer::CommandLog() const {
  return ReadFile(fDir.File("commands.log"));
}

// ---- vsftpd --------------------------------------------------------------------------------------------

std::string VsftpdServer::Root() const {
  return fDir.File("root");
}
std::string VsftpdServer::Pub() const {
  return fDir.File("root/pub");
}

VsftpdServer::VsftpdServer() {
  if (!HaveVsftpd()) {
    fError = "vsftpd is not installed (tools/setup installs it)";
    return;
  }
  passwd* ftp = ::getpwnam("ftp");
  ::mkdir(Root().c_str(), 0755);
  ::mkdir(Pub().c_str(), 0777);
  ::mkdir(fDir.File("empty").c_str(), 0755);
  if (ftp != nullptr && ::chown(Pub().c_str(), ftp->pw_uid, ftp->pw_gid) != 0) {
    ::chmod(Pub().c_str(), 0777);
  }
  // vsftpd ends at start when its port was taken after we picked it: then it gets another one.
  for (int attempt = 0; attempt < 5 && !fStarted; ++attempt) {
    StartOnFreePort();
  }
}

void VsftpdServer::StartOnFreePort() {
  fPort = FreeLoopbackPort();
  fError.clear();
  std::string config = fDir.File("vsftpd.conf");
  {
    std::ofstream out(config);
    out << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << fPort << "\n"
        << "background=NO\nanonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
        << "anon_root=" << Root() << "\nsecure_chroot_dir=" << fDir.File("empty") << "\n"
        << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
        << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
        << "connect_from_port_20=NO\npasv_enable=NO\nport_enable=YES\nseccomp_sandbox=NO\n"
        << "isolate=NO\nisolate_network=NO\nuse_localtime=NO\n"
        << "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\nvsftpd_log_file="
        << fDir.File("protocol.log") << "\n"
        << "max_clients=0\nmax_per_ip=0\nhide_ids=NO\ncheck_shell=NO\nftpd_banner=vsftpd test server\n";
  }
  if (!fServer.Start({kVsftpd, config})) {
    fError = "cannot start vsftpd";
    return;
  }
  // vsftpd says nothing when it listens: its greeting shows that it does.
  switch (fServer.WaitForGreeting(fPort, "vsftpd test server", kStartMs)) {
    case ServerProcess::Wait::Up:
      fStarted = true;
      return;
    case ServerProcess::Wait::Ended:
      fError = "vsftpd ended at start";
      return;
    case ServerProcess::Wait::TimedOut:
      break;
  }
  fServer.Stop();
  fError = "vsftpd did not come up";
}

VsftpdServer::~VsftpdServer() = default;

// Lines of the protocol log: ... FTP command: Client "127.0.0.1", "RETR a.txt"
std::vector<std::string> VsftpdServer::Commands() const {
  std::vector<std::string> commands;
  std::istringstream log(ReadFile(fDir.File("protocol.log")));
  const std::string marker = "FTP command: Client \"";
  for (std::string line; std::getline(log, line);) {
    const std::size_t at = line.find(marker);
    const std::size_t open = at == std::string::npos ? at : line.find("\", \"", at + marker.size());
    if (open != std::string::npos && line.size() >= open + 4 && line.back() == '"') {
      commands.push_back(line.substr(open + 4, line.size() - open - 5));
    }
  }
  return commands;
}

std::string VsftpdServer::PutFile(const std::string& name, const std::string& bytes) const {
  std::string path = Pub() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  ::chmod(path.c_str(), 0666);
  return path;
}

}  // namespace testsupport
