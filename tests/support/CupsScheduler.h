// A CUPS scheduler of the test's own: cupsd with its configuration, spool and state in a temporary folder,
// listening on a free loopback port (and a socket in that folder), with CUPS_SERVER pointing at it for
// the object's life. Queues print into files of that folder (FileDevice); jobs go through the real lp.
// A scheduler that cannot start reports why in Error(): tests assert Started() and fail, never skip.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

// Runs a program (found in the system's folders when named without "/") to its end with standard output
// and error collected into `output`; its exit status, -1 when it did not start or ended by a signal.
int RunProgram(const std::vector<std::string>& argv, std::string& output);

class CupsScheduler {
 public:
  CupsScheduler();
  ~CupsScheduler();
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;

  bool Started() const { return fStarted; }
  const std::string& Error() const { return fError; }
  // "127.0.0.1:port".
  std::string Server() const;

  // Adds an accepting queue for PDF (tests/data/printing/pdf-file.ppd: A4, margins 18 and 36 points)
  // whose device is the returned file; the default destination when asked. Empty on failure (Error()).
  std::string AddFileQueue(const std::string& name, bool makeDefault);
  // Runs one of CUPS's administration programs (cupsreject, cupsdisable, ...) against this scheduler;
  // its exit status, its output in *output when given.
  int Run(const std::vector<std::string>& argv, std::string* output = nullptr) const;
  // Waits, a bounded time, until the scheduler holds no job that is not completed; false if one remains
  // (Error() then holds the scheduler's log).
  bool WaitForJobs();
  // The names of the jobs not completed yet ("queue-id").
  std::vector<std::string> PendingJobs() const;

 private:
  bool StartOnFreePort();

  std::unique_ptr<TempDir> fDir;
  pid_t fPid = -1;
  int fPort = 0;
  bool fStarted = false;
  std::string fError;
  std::unique_ptr<ScopedEnv> fServerEnv;
};

}  // namespace testsupport
