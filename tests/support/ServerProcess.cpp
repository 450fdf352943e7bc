/*
 * Starts server children with posix_spawnp instead of a shell, either inheriting the test's
 * output, piping standard output back, or sending standard output and standard error to one file.
 * ServerProcess keeps the child's pid and, for Output::Pipe, the pipe's read end. ReadyPort reads
 * the first line from that pipe, WaitForGreeting connects to the port repeatedly until the server
 * greets, ends or time runs out, and WaitForEnd reaps a child that ends by itself. Every path that
 * finds the child gone sets the pid to -1, so Stop and the destructor do not signal it again.
 */
#include "tests/support/ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Each connection attempt in Greets may wait this long for the banner, so WaitForGreeting can run
// up to 2 s past its own deadline.
constexpr int kGreetingMs = 2000;

// posix_spawnp needs a null-terminated array; the pointers point into the caller's strings, so
// argv must outlive the spawn call.
std::vector<char*> ArgumentsOf(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  return args;
}

// Reads from fd until a line feed, the end or the deadline; what was read.
std::string ReadUntilLineFeed(int fd, int timeoutMs) {
  std::string text;
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Stops at a line feed or at 4096 bytes; bytes after the line feed from the same read stay in
  // the result, e.g. "READY 2525\nmore".
  while (text.find('\n') == std::string::npos && text.size() < 4096) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// True when a server on the loopback port accepts a connection and, unless `banner` is empty, greets with
// a line holding it.
bool Greets(int port, const std::string& banner) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  bool greeted = connected && banner.empty();
  if (connected && !banner.empty()) {
    greeted = ReadUntilLineFeed(fd, kGreetingMs).find(banner) != std::string::npos;
    ::send(fd, "QUIT\r\n", 6, MSG_NOSIGNAL);
  }
  ::close(fd);
  return greeted;
}

}  // namespace

pid_t SpawnProgram(const std::vector<std::string>& argv, int* stdoutFd) {
  std::vector<char*> args = ArgumentsOf(argv);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe is close-on-exec, and dup2 onto descriptor 1 clears that flag only for the child's
  // copy, so the child keeps just its standard output.
  if (stdoutFd != nullptr) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return -1;
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the write end so the read end sees end of file once the child exits; after a
  // failed spawn the read end is still returned, and Start closes it.
  if (stdoutFd != nullptr) {
    ::close(pipeFds[1]);
    *stdoutFd = pipeFds[0];
  }
  return rc == 0 ? pid : -1;
}

// A pid of 0 or -1 would make kill signal a process group or every process, so only a real child
// pid is signalled; waitpid then blocks until it has ended.
void StopProgram(pid_t pid) {
  if (pid <= 0) {
    return;
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

ServerProcess::~ServerProcess() {
  Stop();
}

bool ServerProcess::Start(const std::vector<std::string>& argv, Output output, const std::string& file) {
  Stop();
  fFirstLine.clear();
  if (output == Output::File) {
    std::vector<char*> args = ArgumentsOf(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child in append mode on descriptor 1, then copied onto 2, so both streams go
    // to one file and earlier output is kept.
    posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&fPid, args[0], &actions, nullptr, args.data(), environ) != 0) {
      fPid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  } else {
    fPid = SpawnProgram(argv, output == Output::Pipe ? &fOutput : nullptr);
  }
  // A failed start leaves no pid and no open pipe, so Running() is false and no descriptor is
  // leaked.
  if (fPid <= 0) {
    fPid = -1;
    if (fOutput >= 0) {
      ::close(fOutput);
      fOutput = -1;
    }
  }
  return fPid > 0;
}

int ServerProcess::ReadyPort(int timeoutMs) {
  if (fOutput < 0) {
    return 0;
  }
  fFirstLine = ReadUntilLineFeed(fOutput, timeoutMs);
  // Only a line beginning with "READY " counts; atoi stops at the line feed, so "READY 40123\n"
  // gives 40123, while "READY x" or a negative number gives 0.
  const int port = fFirstLine.rfind("READY ", 0) == 0 ? std::atoi(fFirstLine.c_str() + 6) : 0;
  return port > 0 ? port : 0;
}

ServerProcess::Wait ServerProcess::WaitForGreeting(int port, const std::string& banner, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The pause doubles from 5 ms to a cap of 200 ms: 5, 10, 20, 40, 80, 160, 200, 200, ...
  for (int pause = 5; Clock::now() < until; pause = std::min(pause * 2, 200)) {
    if (Greets(port, banner)) {
      return Wait::Up;
    }
    int status = 0;
    // Checked after each failed attempt, so a child that exited, or never started, returns Ended
    // at once instead of waiting out the timeout.
    if (fPid <= 0 || ::waitpid(fPid, &status, WNOHANG) == fPid) {
      fPid = -1;
      return Wait::Ended;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  return Wait::TimedOut;
}

bool ServerProcess::WaitForEnd(int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (fPid > 0) {
    int status = 0;
    if (::waitpid(fPid, &status, WNOHANG) == fPid) {
      fPid = -1;
      break;
    }
    if (Clock::now() >= until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void ServerProcess::Stop() {
  StopProgram(fPid);
  fPid = -1;
  if (fOutput >= 0) {
    ::close(fOutput);
    fOutput = -1;
  }
}

}  // namespace testsupport
