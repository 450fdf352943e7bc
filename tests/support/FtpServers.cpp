#include "tests/support/FtpServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
constexpr int kStartMs = 20000;

// Reads one line from fd, waiting at most kStartMs in poll().
std::string ReadLineFrom(int fd) {
  std::string line;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
  while (line.find('\n') == std::string::npos) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    char buffer[256];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    line.append(buffer, static_cast<std::size_t>(n));
  }
  return line;
}

// True when a server listens on the port and its greeting holds `banner` (so that it is ours, not another
// test's server that took the port in between).
bool GreetsWith(int port, const std::string& banner) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval wait{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  std::string greeting;
  char buffer[256];
  while (ok && greeting.find('\n') == std::string::npos && greeting.size() < 4096) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      break;
    }
    greeting.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok && greeting.find(banner) != std::string::npos;
}

bool ChildAlive(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

}  // namespace

pid_t SpawnProgram(const std::vector<std::string>& argv, int* stdoutFd) {
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd != nullptr) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      return -1;
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  }
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (stdoutFd != nullptr) {
    ::close(pipeFds[1]);
    *stdoutFd = pipeFds[0];
  }
  return rc == 0 ? pid : -1;
}

void StopProgram(pid_t pid) {
  if (pid <= 0) {
    return;
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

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
  int out = -1;
  fPid = SpawnProgram(argv, &out);
  if (fPid <= 0) {
    fError = "cannot start the test server";
    return;
  }
  std::string line = ReadLineFrom(out);
  ::close(out);
  fStarted = line.rfind("READY ", 0) == 0;
  if (fStarted) {
    fPort = std::atoi(line.c_str() + 6);
    fStarted = fPort > 0;
  }
  if (!fStarted) {
    fError = "the test server did not come up: " + line;
  }
}

FtpTestServer::~FtpTestServer() {
  StopProgram(fPid);
}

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
  fPid = SpawnProgram({kVsftpd, config}, nullptr);
  if (fPid <= 0) {
    fError = "cannot start vsftpd";
    return;
  }
  // vsftpd says nothing when it listens: try to connect, a little longer each time.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
  for (int pause = 5; std::chrono::steady_clock::now() < until; pause = std::min(pause * 2, 200)) {
    if (GreetsWith(fPort, "vsftpd test server")) {
      fStarted = true;
      return;
    }
    if (!ChildAlive(fPid)) {
      fPid = -1;
      fError = "vsftpd ended at start";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  StopProgram(fPid);
  fPid = -1;
  fError = "vsftpd did not come up";
}

VsftpdServer::~VsftpdServer() {
  StopProgram(fPid);
}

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
