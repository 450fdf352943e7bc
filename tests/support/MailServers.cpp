#include "tests/support/MailServers.h"

#include <arpa/inet.h>
#include <dirent.h>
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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/FtpServers.h"

extern char** environ;

namespace testsupport {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kPostfix = "/usr/sbin/postfix";
constexpr int kStartMs = 20000;
constexpr const char* kPostfixBanner = "ostwick-postfix-test";

using Clock = std::chrono::steady_clock;

// Reads from fd until a line feed, the end or the deadline; what was read.
std::string ReadUntilLineFeed(int fd, int timeoutMs) {
  std::string text;
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    char buffer[256];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// True when a server on the port greets with a line holding `banner`.
bool Greets(int port, const std::string& banner) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval wait{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  std::string greeting = ok ? ReadUntilLineFeed(fd, 2000) : std::string();
  if (ok) {
    ::send(fd, "QUIT\r\n", 6, MSG_NOSIGNAL);
  }
  ::close(fd);
  return greeting.find(banner) != std::string::npos;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      if (e->d_name[0] != '.') {
        names.push_back(folder + "/" + e->d_name);
      }
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Starts a program with its standard output and error going to a file; -1 on failure.
pid_t SpawnWithOutput(const std::vector<std::string>& argv, const std::string& logFile) {
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

bool HavePythonModule(const std::string& module) {
  int status = -1;
  RunProgramOutput({kPython, "-c", "import " + module}, &status);
  return status == 0;
}

std::string RunProgramOutput(const std::vector<std::string>& argv, int* status, int timeoutMs) {
  *status = -1;
  int out = -1;
  pid_t pid = SpawnProgram(argv, &out);
  if (pid <= 0) {
    return {};
  }
  std::string text;
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd p{out, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char buffer[65536];
    ssize_t n = ::read(out, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out);
  int wstatus = 0;
  if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus) && Clock::now() < until) {
    *status = WEXITSTATUS(wstatus);
  }
  return text;
}

// ---- The SMTP sink -------------------------------------------------------------------------------------

SmtpSink::SmtpSink(const Options& options) {
  std::vector<std::string> argv{
      kPython, SourceDir() + "/tools/smtpsink/smtpsink.py", "--port", "0", "--dir", fDir.File("mail")};
  for (const auto& fault : options.faults) {
    argv.push_back("--fault");
    argv.push_back(fault);
  }
  int out = -1;
  fPid = SpawnProgram(argv, &out);
  if (fPid <= 0) {
    fError = "cannot start the SMTP sink";
    return;
  }
  std::string line = ReadUntilLineFeed(out, kStartMs);
  ::close(out);
  fStarted = line.rfind("READY ", 0) == 0;
  if (fStarted) {
    fPort = std::atoi(line.c_str() + 6);
    fStarted = fPort > 0;
  }
  if (!fStarted) {
    fError = "the SMTP sink did not come up: " + line;
  }
}

SmtpSink::~SmtpSink() {
  StopProgram(fPid);
}

std::string SmtpSink::CommandLog() const {
  return ReadFile(fDir.File("mail/commands.log"));
}

std::vector<std::string> SmtpSink::Commands() const {
  std::vector<std::string> lines;
  std::istringstream in(CommandLog());
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

int SmtpSink::MessageCount() const {
  int n = 0;
  while (::access(fDir.File("mail/msg-" + std::to_string(n + 1) + ".json").c_str(), F_OK) == 0) {
    ++n;
  }
  return n;
}

std::string SmtpSink::Message(int n) const {
  return ReadFile(fDir.File("mail/msg-" + std::to_string(n) + ".eml"));
}

std::string SmtpSink::Envelope(int n) const {
  return ReadFile(fDir.File("mail/msg-" + std::to_string(n) + ".json"));
}

// ---- Postfix -------------------------------------------------------------------------------------------

bool PostfixServer::Available(std::string* reason, bool* toolMissing) {
  bool ignored = false;
  bool& missing = toolMissing != nullptr ? *toolMissing : ignored;
  missing = true;
  if (::access(kPostfix, X_OK) != 0) {
    *reason = "postfix is not installed";
    return false;
  }
  if (::geteuid() != 0) {
    missing = false;
    *reason = "postfix runs its daemons as their own user and needs root to start";
    return false;
  }
  if (::getpwnam("postfix") == nullptr) {
    *reason = "the postfix user does not exist";
    return false;
  }
  missing = false;
  return true;
}

PostfixServer::PostfixServer() {
  // The daemons run as the postfix user and must reach their folders below this one.
  ::chmod(fDir.Path().c_str(), 0755);
  passwd* user = ::getpwnam("postfix");
  for (const char* folder : {"etc", "spool", "data", "mail"}) {
    ::mkdir(fDir.File(folder).c_str(), 0755);
  }
  if (user != nullptr) {
    for (const char* folder : {"data", "mail"}) {
      if (::chown(fDir.File(folder).c_str(), user->pw_uid, user->pw_gid) != 0) {
        fError = "cannot hand the folders to the postfix user";
        return;
      }
    }
  }
  for (int attempt = 0; attempt < 3 && !fStarted; ++attempt) {
    Start();
  }
}

PostfixServer::~PostfixServer() {
  Stop();
}

void PostfixServer::WriteConfig() {
  passwd* user = ::getpwnam("postfix");
  std::ofstream main(fDir.File("etc/main.cf"));
  main << "compatibility_level = 3.6\n"
       << "queue_directory = " << fDir.File("spool") << "\n"
       << "data_directory = " << fDir.File("data") << "\n"
       << "mail_owner = postfix\nsetgid_group = postdrop\n"
       << "myhostname = mail.test\nmydestination =\n"
       << "inet_interfaces = loopback-only\ninet_protocols = ipv4\nmynetworks = 127.0.0.0/8\n"
       << "alias_maps =\nalias_database =\nlocal_recipient_maps =\n"
       << "virtual_mailbox_domains = example.test\nvirtual_transport = virtual\n"
       << "virtual_mailbox_base = " << fDir.File("mail") << "\n"
       << "virtual_mailbox_maps = static:Maildir/\n"
       << "virtual_uid_maps = static:" << (user != nullptr ? user->pw_uid : 0) << "\n"
       << "virtual_gid_maps = static:" << (user != nullptr ? user->pw_gid : 0) << "\n"
       << "maillog_file = " << fDir.File("maillog") << "\n"
       << "maillog_file_prefixes = " << fDir.Path() << "\n"
       << "smtpd_banner = $myhostname ESMTP " << kPostfixBanner << "\n"
       << "message_size_limit = 0\nvirtual_mailbox_limit = 0\n";
  std::ofstream master(fDir.File("etc/master.cf"));
  master << "127.0.0.1:" << fPort << " inet n - n - - smtpd\n"
         << "pickup unix n - n 60 1 pickup\ncleanup unix n - n - 0 cleanup\n"
         << "qmgr unix n - n 300 1 qmgr\nrewrite unix - - n - - trivial-rewrite\n"
         << "bounce unix - - n - 0 bounce\ndefer unix - - n - 0 bounce\ntrace unix - - n - 0 bounce\n"
         << "verify unix - - n - 1 verify\nproxymap unix - - n - - proxymap\n"
         << "error unix - - n - - error\nretry unix - - n - - error\ndiscard unix - - n - - discard\n"
         << "virtual unix - n n - - virtual\nanvil unix - - n - 1 anvil\nscache unix - - n - 1 scache\n"
         << "postlog unix-dgram n - n - 1 postlogd\n";
}

void PostfixServer::Start() {
  fPort = FreeLoopbackPort();
  fError.clear();
  WriteConfig();
  fPid = SpawnWithOutput({kPostfix, "-c", fDir.File("etc"), "start-fg"}, fDir.File("start.log"));
  if (fPid <= 0) {
    fError = "cannot start postfix";
    return;
  }
  // Postfix says nothing on its standard output: try to connect, a little longer each time.
  auto until = Clock::now() + std::chrono::milliseconds(kStartMs);
  for (int pause = 10; Clock::now() < until; pause = std::min(pause * 2, 200)) {
    if (Greets(fPort, kPostfixBanner)) {
      fStarted = true;
      return;
    }
    int status = 0;
    if (::waitpid(fPid, &status, WNOHANG) == fPid) {
      fPid = -1;
      fError = "postfix ended at start: " + Log();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  Stop();
  fError = "postfix did not come up: " + Log();
}

// The master runs as a child of the start-up script, which ends when the master has ended its daemons.
void PostfixServer::Stop() {
  std::string pid = ReadFile(fDir.File("spool/pid/master.pid"));
  int master = std::atoi(pid.c_str());
  if (master > 0) {
    ::kill(master, SIGTERM);
  }
  if (fPid <= 0) {
    return;
  }
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (::waitpid(fPid, &status, WNOHANG) == fPid) {
      fPid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  StopProgram(fPid);
  fPid = -1;
}

std::vector<std::string> PostfixServer::WaitForMessages(std::size_t count, int timeoutMs) const {
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<std::string> files;
  for (int pause = 10;; pause = std::min(pause * 2, 200)) {
    files = FilesIn(fDir.File("mail/Maildir/new"));
    if (files.size() >= count || Clock::now() >= until) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  std::vector<std::string> messages;
  for (const std::string& f : files) {
    messages.push_back(ReadFile(f));
  }
  return messages;
}

std::string PostfixServer::Log() const {
  return ReadFile(fDir.File("maillog"));
}

}  // namespace testsupport
