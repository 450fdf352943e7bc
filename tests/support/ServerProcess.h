// A server program run as a child process by the tests and the benchmarks (the scriptable FTP server, the
// SMTP sink, vsftpd, Postfix): started from its arguments without a shell, waited for until it says or shows
// that it is ready, ended with SIGTERM and reaped when the object goes. Nothing here needs the test
// framework, so the benchmarks link it too.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Starts a program with arguments (no shell) and returns its process id; its standard output goes to
// *stdoutFd when given (the read end of a pipe). -1 on failure.
pid_t SpawnProgram(const std::vector<std::string>& argv, int* stdoutFd);
// Ends a child started by SpawnProgram and reaps it.
void StopProgram(pid_t pid);

class ServerProcess {
 public:
  // Where the program's standard output goes: the caller's, a pipe this object reads (ReadyPort) and keeps
  // open while the server runs, or a file that takes its standard error too.
  enum class Output { Inherit, Pipe, File };
  // What waiting for a greeting found.
  enum class Wait { Up, Ended, TimedOut };

  ServerProcess() = default;
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the program (a first argument without "/" is looked for on PATH); false when it cannot start.
  // `file` is the output file for Output::File.
  bool Start(const std::vector<std::string>& argv, Output output = Output::Inherit,
             const std::string& file = {});
  // The port a server names on its first line ("READY <port>"), read from the pipe within timeoutMs; 0 when
  // no such line came (the text that came instead is in FirstLine()).
  int ReadyPort(int timeoutMs);
  const std::string& FirstLine() const { return fFirstLine; }
  // Waits until a server accepts a connection on `port` and (unless `banner` is empty) greets with a line
  // holding `banner`, so that it is this one and not another that took the port in between; trying a
  // little longer each time, for at most timeoutMs. Ended when the program ended first.
  Wait WaitForGreeting(int port, const std::string& banner, int timeoutMs);
  // Reaps the program once it has ended by itself, waiting at most timeoutMs; false when it still runs.
  bool WaitForEnd(int timeoutMs);
  // Ends the program with SIGTERM and reaps it; nothing when it is not running.
  void Stop();
  bool Running() const { return fPid > 0; }

 private:
  pid_t fPid = -1;
  int fOutput = -1;
  std::string fFirstLine;
};

}  // namespace testsupport
