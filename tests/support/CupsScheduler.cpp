/*
 * Starts a private cupsd for tests and drives CUPS's command-line programs against it. The
 * constructor makes a folder under /tmp, then retries StartOnFreePort, which writes both
 * configuration files for a newly picked loopback port, spawns cupsd and polls until the port
 * accepts a connection or the process ends. Once cupsd listens, CUPS_SERVER is set for the
 * object's life, so every program RunProgram spawns with the current environment talks to this
 * scheduler. AddFileQueue, PendingJobs and WaitForJobs all go through Run, which wraps RunProgram,
 * and the destructor clears CUPS_SERVER before it ends cupsd.
 */
#include "tests/support/CupsScheduler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// Each child gets this environment as it is, so a spawned program sees the CUPS_SERVER value the
// constructor set.
extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
// Bound in milliseconds on how long each start attempt waits for cupsd to accept connections.
constexpr int kStartMs = 15000;
// Bound in milliseconds for WaitForJobs; since the pause doubles from 5 ms up to 200 ms, most of
// this time passes in 200 ms steps.
constexpr int kJobsMs = 20000;

// A name holding '/' comes back unchanged, else the first executable of that name in four fixed
// folders, else the bare name; posix_spawn does not search PATH, so a bare name is taken relative
// to the working folder. Example: "lpadmin" becomes "/usr/sbin/lpadmin" when that file is
// executable.
std::string ProgramPath(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return name;
  }
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    std::string path = std::string(dir) + name;
    if (::access(path.c_str(), X_OK) == 0) {
      return path;
    }
  }
  return name;
}

bool Listening(int port);

}  // namespace

int RunProgram(const std::vector<std::string>& argv, std::string& output) {
  std::vector<std::string> args = argv;
  args[0] = ProgramPath(args[0]);
  // posix_spawn takes a null-terminated array of mutable char pointers; they point into args,
  // which must outlive the spawn.
  std::vector<char*> raw;
  for (auto& a : args) {
    raw.push_back(a.data());
  }
  raw.push_back(nullptr);
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of the child; the dup2 actions below give the child its own
  // copies on 1 and 2, which do not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input reads /dev/null, so a program that asks for input sees end of file instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    output = args[0] + " could not be started";
    return -1;
  }
  char buffer[4096];
  ssize_t n;
  // Reads until end of file, which comes once every holder of the write end has closed it; a read
  // error also ends the loop.
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, the same value as a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

bool Listening(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

CupsScheduler::CupsScheduler() {
  // The scheduler runs its filters as the user lp: its folder lies where lp can reach it, whatever
  // temporary folder the test gave itself.
  {
    // TMPDIR is /tmp only inside this block, so the TempDir is made there and the test's own
    // setting returns when the ScopedEnv ends.
    ScopedEnv tmp("TMPDIR", "/tmp");
    fDir = std::make_unique<TempDir>();
  }
  ::chmod(fDir->Path().c_str(), 0755);
  // cups-files.conf, written in StartOnFreePort, points cupsd at these sub-folders.
  for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "run", "out"}) {
    ::mkdir(fDir->File(sub).c_str(), 0755);
  }
  // The queues' files are written by the scheduler (as root, or as the user running the tests).
  ::chmod(fDir->File("out").c_str(), 0777);
  if (::access(kCupsd, X_OK) != 0) {
    fError = "cupsd is not installed (tools/setup installs cups-daemon)";
    return;
  }
  // cupsd ends at start when its port was taken after we picked it: then it gets another one.
  for (int attempt = 0; attempt < 5 && !fStarted; ++attempt) {
    fStarted = StartOnFreePort();
  }
  if (fStarted) {
    // Set only once cupsd listens, and held in a member so the variable stays set until the
    // destructor resets it.
    fServerEnv = std::make_unique<ScopedEnv>("CUPS_SERVER", Server());
  }
}

bool CupsScheduler::StartOnFreePort() {
  // The port is picked before cupsd binds it, so another program can take it in between; the
  // constructor then retries with a new one.
  fPort = FreeLoopbackPort();
  {
    // Both streams live only in this block, so they are flushed and closed before cupsd reads the
    // files.
    std::ofstream conf(fDir->File("cupsd.conf"));
    conf << "Listen 127.0.0.1:" << fPort << "\nListen " << fDir->File("run/cups.sock") << "\n"
         << "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\nDefaultShared No\n"
         << "DefaultPaperSize A4\n"
         << "JobRetryLimit 0\nMaxJobs 0\nPreserveJobHistory No\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream files(fDir->File("cups-files.conf"));
    files << "FileDevice Yes\nServerRoot " << fDir->Path() << "\nRequestRoot " << fDir->File("spool") << "\n"
          << "CacheDir " << fDir->File("cache") << "\nStateDir " << fDir->File("state") << "\n"
          << "TempDir " << fDir->File("spool/tmp") << "\nAccessLog " << fDir->File("log/access_log") << "\n"
          << "ErrorLog " << fDir->File("log/error_log") << "\nPageLog " << fDir->File("log/page_log") << "\n"
          << "Printcap " << fDir->File("printcap") << "\n";
    // Only a scheduler started by root is told to run as lp; otherwise it keeps the test user's
    // identity.
    if (::geteuid() == 0) {
      files << "User lp\nGroup lp\n";
    }
  }
  // -f keeps cupsd in the foreground, so fPid stays the daemon itself and waitpid can see it end;
  // -c and -s name the two files just written.
  std::vector<std::string> argv{
      kCupsd, "-f", "-c", fDir->File("cupsd.conf"), "-s", fDir->File("cups-files.conf")};
  std::vector<char*> raw;
  for (auto& a : argv) {
    raw.push_back(a.data());
  }
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, fDir->File("log/cupsd.out").c_str(), O_WRONLY | O_CREAT,
                                   0644);
  // Standard error duplicates the log file opened on 1, so both streams land in log/cupsd.out,
  // which is quoted in fError if cupsd ends.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawn(&fPid, kCupsd, &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    fPid = -1;
    fError = "cupsd could not be started";
    return false;
  }
  // cupsd says nothing when it listens: try to connect, a little longer each time.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
  // The pauses run 5, 10, 20, 40, 80, 160 ms, then 200 ms each, until kStartMs has passed.
  for (int pause = 5; std::chrono::steady_clock::now() < until; pause = std::min(pause * 2, 200)) {
    if (Listening(fPort)) {
      return true;
    }
    int status = 0;
    // WNOHANG checks without blocking; a reaped child means cupsd quit at start, and its two logs
    // hold the reason.
    if (::waitpid(fPid, &status, WNOHANG) == fPid) {
      fPid = -1;
      fError = "cupsd ended at start: " + ReadFile(fDir->File("log/cupsd.out")) +
               ReadFile(fDir->File("log/error_log"));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  ::kill(fPid, SIGTERM);
  ::waitpid(fPid, nullptr, 0);
  fPid = -1;
  fError = "cupsd did not come up";
  return false;
}

CupsScheduler::~CupsScheduler() {
  // CUPS_SERVER is restored before cupsd ends, so no later program is pointed at a port nobody
  // serves.
  fServerEnv.reset();
  // fPid is -1 after every failed start, so only a cupsd that came up is signalled and waited for.
  if (fPid > 0) {
    ::kill(fPid, SIGTERM);
    int status = 0;
    ::waitpid(fPid, &status, 0);
  }
}

std::string CupsScheduler::Server() const {
  return "127.0.0.1:" + std::to_string(fPort);
}

// The output is captured either way; a null output pointer discards it.
int CupsScheduler::Run(const std::vector<std::string>& argv, std::string* output) const {
  std::string text;
  int status = RunProgram(argv, text);
  if (output) {
    *output = text;
  }
  return status;
}

std::string CupsScheduler::AddFileQueue(const std::string& name, bool makeDefault) {
  // The queue's device URI is this file, below the out folder the constructor opened to every
  // user.
  std::string file = fDir->File("out/" + name + ".pdf");
  std::string said;
  if (Run({"lpadmin", "-p", name, "-E", "-v", "file://" + file, "-P",
           SourceDir() + "/tests/data/printing/pdf-file.ppd"},
          &said) != 0) {
    fError = "lpadmin: " + said;
    // An empty string marks failure; on success the path is never empty.
    return {};
  }
  if (makeDefault && Run({"lpadmin", "-d", name}, &said) != 0) {
    fError = "lpadmin -d: " + said;
    return {};
  }
  return file;
}

// Takes the first word of each line of lpstat -o, the job name; a line without a word adds
// nothing.
std::vector<std::string> CupsScheduler::PendingJobs() const {
  std::string text;
  Run({"lpstat", "-o"}, &text);
  std::vector<std::string> jobs;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string job;
    if (words >> job) {
      jobs.push_back(job);
    }
  }
  return jobs;
}

bool CupsScheduler::WaitForJobs() {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kJobsMs);
  for (int pause = 5; std::chrono::steady_clock::now() < until; pause = std::min(pause * 2, 200)) {
    if (PendingJobs().empty()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  fError = "jobs still pending; the scheduler's log:\n" + ReadFile(fDir->File("log/error_log"));
  return false;
}

}  // namespace testsupport
