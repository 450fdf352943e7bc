// Mail servers for the mail tests, on free loopback ports in temporary folders: the recording SMTP sink
// (tools/smtpsink on aiosmtpd) and Postfix as the real-server cross-check, delivering into a Maildir of
// its folder. Each server runs as a child process until the object is destroyed.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// True when Debian's interpreter has the module.
bool HavePythonModule(const std::string& module);
// Runs a program (no shell) and returns its standard output; *status gets its exit status (-1 when it
// could not be started or did not end within timeoutMs).
std::string RunProgramOutput(const std::vector<std::string>& argv, int* status, int timeoutMs = 60000);

class SmtpSink {
 public:
  struct Options {
    std::vector<std::string> faults;  // see tools/smtpsink/smtpsink.py
  };

  SmtpSink() : SmtpSink(Options()) {}
  explicit SmtpSink(const Options& options);
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  bool Started() const { return fStarted; }
  const std::string& Error() const { return fError; }
  int Port() const { return fPort; }
  std::string Server() const { return "127.0.0.1:" + std::to_string(fPort); }
  // Every command line received so far, one per line.
  std::string CommandLog() const;
  // The command lines as a list.
  std::vector<std::string> Commands() const;
  // How many messages were recorded; the n-th message (from 1) and its envelope as JSON text.
  int MessageCount() const;
  std::string Message(int n) const;
  std::string Envelope(int n) const;
  const TempDir& Dir() const { return fDir; }

 private:
  TempDir fDir;
  ServerProcess fServer;
  int fPort = 0;
  bool fStarted = false;
  std::string fError;
};

// Postfix on a loopback port, configured in its own folder, delivering every message for the domain
// "example.test" into Maildir/ of that folder. It needs to run as root (its daemons change user);
// Available() says whether it can run here.
class PostfixServer {
 public:
  // `toolMissing` (when given) says whether the reason is a missing package rather than the machine's set-up.
  static bool Available(std::string* reason, bool* toolMissing = nullptr);

  PostfixServer();
  ~PostfixServer();
  PostfixServer(const PostfixServer&) = delete;
  PostfixServer& operator=(const PostfixServer&) = delete;

  bool Started() const { return fStarted; }
  const std::string& Error() const { return fError; }
  int Port() const { return fPort; }
  // The delivered messages, once at least `count` are there (waiting at most timeoutMs).
  std::vector<std::string> WaitForMessages(std::size_t count, int timeoutMs) const;
  std::string Log() const;

 private:
  void WriteConfig();
  void Start();
  void Stop();

  TempDir fDir;
  ServerProcess fServer;
  int fPort = 0;
  bool fStarted = false;
  std::string fError;
};

}  // namespace testsupport
