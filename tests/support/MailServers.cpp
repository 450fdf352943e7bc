/*
 * Runs mail servers for tests and reads what they received. RunProgramOutput spawns a program and
 * collects its output under a deadline, reporting an exit status only for a normal end within the
 * time; HavePythonModule builds on it. SmtpSink starts a Python script on port 0 and reads its
 * numbered message files from a mail folder. PostfixServer writes a complete configuration into a
 * temporary folder, starts postfix in the foreground through ServerProcess and waits for its
 * greeting on a newly picked port, trying up to three times. Delivered mail lands in one Maildir,
 * which WaitForMessages polls.
 */
#include "tests/support/MailServers.h"

#include <dirent.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/FtpServers.h"

namespace testsupport {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kPostfix = "/usr/sbin/postfix";
constexpr int kStartMs = 20000;
// The text Postfix's greeting must contain: WriteConfig puts it into smtpd_banner and Start waits
// for it.
constexpr const char* kPostfixBanner = "ostwick-postfix-test";

using Clock = std::chrono::steady_clock;

// Lists the full paths of entries whose names do not start with '.', which drops "." and "..";
// sorting makes the order independent of readdir. A folder that cannot be opened gives an empty
// list.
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

}  // namespace

// status stays -1 unless the interpreter exits normally in time, so only a successful import gives
// true.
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
    // The poll waits only for what remains of the whole deadline, so a program that keeps writing
    // cannot extend it.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd p{out, POLLIN, 0};
    // A spent deadline, a poll that returns 0 and a failed poll all kill the child; the wait below
    // then sees an end by signal, so status stays -1.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char buffer[65536];
    ssize_t n = ::read(out, buffer, sizeof buffer);
    // End of file or a read error ends the loop; the child is then waited for with no bound.
    if (n <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out);
  int wstatus = 0;
  // Even a normal exit counts only if it is seen before the deadline.
  if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus) && Clock::now() < until) {
    *status = WEXITSTATUS(wstatus);
  }
  return text;
}

// ---- The SMTP sink -------------------------------------------------------------------------------------

SmtpSink::SmtpSink(const Options& options) {
  // With port 0 the script picks the port itself; ReadyPort reads it back below.
  std::vector<std::string> argv{
      kPython, SourceDir() + "/tools/smtpsink/smtpsink.py", "--port", "0", "--dir", fDir.File("mail")};
  for (const auto& fault : options.faults) {
    argv.push_back("--fault");
    argv.push_back(fault);
  }
  if (!fServer.Start(argv, ServerProcess::Output::Pipe)) {
    fError = "cannot start the SMTP sink";
    return;
  }
  fPort = fServer.ReadyPort(kStartMs);
  fStarted = fPort > 0;
  if (!fStarted) {
    fError = "the SMTP sink did not come up: " + fServer.FirstLine();
  }
}

SmtpSink::~SmtpSink() = default;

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
  // Counts msg-1.json, msg-2.json and so on up to the first one missing, so with files 1, 2 and 4
  // present it returns 2.
  while (::access(fDir.File("mail/msg-" + std::to_string(n + 1) + ".json").c_str(), F_OK) == 0) {
    ++n;
  }
  return n;
}

// n counts from 1, as in MessageCount.
std::string SmtpSink::Message(int n) const {
  return ReadFile(fDir.File("mail/msg-" + std::to_string(n) + ".eml"));
}

std::string SmtpSink::Envelope(int n) const {
  return ReadFile(fDir.File("mail/msg-" + std::to_string(n) + ".json"));
}

// ---- Postfix -------------------------------------------------------------------------------------------

bool PostfixServer::Available(std::string* reason, bool* toolMissing) {
  bool ignored = false;
  // toolMissing may be null; the answer then goes into a local.
  bool& missing = toolMissing != nullptr ? *toolMissing : ignored;
  // Starts as true and is cleared only for the root check and on success, so a missing postfix
  // user also counts as a missing tool.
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
  // etc and spool stay with the user who made them; only data and mail are handed to postfix
  // below.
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
  // Each Start picks a new port and sets fStarted only when postfix greets; three attempts at
  // most.
  for (int attempt = 0; attempt < 3 && !fStarted; ++attempt) {
    Start();
  }
}

PostfixServer::~PostfixServer() {
  // Runs even when no start succeeded; without a positive pid in master.pid, Stop only waits for
  // the start-up process.
  Stop();
}

void PostfixServer::WriteConfig() {
  // The postfix user's ids own every virtual mailbox; 0 is written when that user does not exist.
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
  // Only this smtpd line depends on the attempt's port, which is why the configuration is written
  // again for each attempt.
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
  // Each attempt gets a new port and rewritten files, and fError from an earlier attempt is
  // cleared.
  fPort = FreeLoopbackPort();
  fError.clear();
  WriteConfig();
  if (!fServer.Start({kPostfix, "-c", fDir.File("etc"), "start-fg"}, ServerProcess::Output::File,
                     fDir.File("start.log"))) {
    fError = "cannot start postfix";
    return;
  }
  // Postfix says nothing on its standard output: its greeting shows that it listens.
  switch (fServer.WaitForGreeting(fPort, kPostfixBanner, kStartMs)) {
    case ServerProcess::Wait::Up:
      fStarted = true;
      return;
    // postfix has already ended, so nothing is stopped; its maillog holds the reason.
    case ServerProcess::Wait::Ended:
      fError = "postfix ended at start: " + Log();
      return;
    case ServerProcess::Wait::TimedOut:
      break;
  }
  Stop();
  fError = "postfix did not come up: " + Log();
}

// The master runs as a child of the start-up script, which ends when the master has ended its daemons.
void PostfixServer::Stop() {
  // The master's pid comes from its pid file below the queue folder; a missing or empty file gives
  // 0 through atoi, and nothing is signalled.
  std::string pid = ReadFile(fDir.File("spool/pid/master.pid"));
  int master = std::atoi(pid.c_str());
  if (master > 0) {
    ::kill(master, SIGTERM);
  }
  // Waits up to 5000 ms for the start-up script to end after the master; if it does not,
  // ServerProcess stops it.
  if (!fServer.WaitForEnd(5000)) {
    fServer.Stop();
  }
}

std::vector<std::string> PostfixServer::WaitForMessages(std::size_t count, int timeoutMs) const {
  auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<std::string> files;
  // The pauses grow 10, 20, 40, 80, 160 ms, then 200 ms each; the folder is read at least once,
  // even with a timeout of 0.
  for (int pause = 10;; pause = std::min(pause * 2, 200)) {
    // The static mailbox map "Maildir/" under the mail base sends every recipient to this one
    // Maildir, where new deliveries appear in new.
    files = FilesIn(fDir.File("mail/Maildir/new"));
    // Once the time is up, fewer than count messages may come back; callers check the size.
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

// The file main.cf names as maillog_file.
std::string PostfixServer::Log() const {
  return ReadFile(fDir.File("maillog"));
}

}  // namespace testsupport
