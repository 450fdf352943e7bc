// What long log lines cost the runner program, run as users run it (the real program on the headless
// display, its window shown): the time to log one line of N bytes (N = 500,000 and 1,000,000), and a
// GETTREE whose listing names five files of N characters each (N = 100,000 and 200,000; they are logged as
// they are skipped). Each time is given above the run of the same script with a one-character text; a
// layout linear in the text shows as a ratio of about 2 between the two. Times are medians of five runs.
//
//   bench_runner_log            (needs the built ostwick beside the benchmarks and the test FTP server)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the program headless on the script; the wall time in seconds, negative when it failed.
double RunProgram(const std::string& program, const std::string& script) {
  std::vector<std::string> argv = {program, script};
  std::vector<char*> cargv;
  for (std::string& a : argv) {
    cargv.push_back(a.data());
  }
  cargv.push_back(nullptr);
  setenv("VANTOREL_DISPLAY", "headless", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, cargv.data(), environ) != 0) {
    return -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The median of five runs.
template <class Run>
double Median(Run run) {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    times.push_back(run());
  }
  std::sort(times.begin(), times.end());
  return times[2];
}

double LongLine(const std::string& program, const testsupport::TempDir& dir, std::size_t bytes) {
  const std::string script = dir.Write("line.ftp", "CHARVARIABLE " + std::string(bytes, 'x') + "\r\n");
  return RunProgram(program, script);
}

double LongNames(const std::string& program, const testsupport::TempDir& dir, std::size_t length) {
  std::string listing;
  for (char c : std::string("abcde")) {
    listing += "-rw-r--r--   1 user group     4096 Jun 01 12:00 " + std::string(length, c) + "\r\n";
  }
  const std::string listingFile = dir.Write("long.lst", listing);
  testsupport::FtpTestServer server({{"listing=" + listingFile}});
  if (!server.Started()) {
    std::fprintf(stderr, "no test server: %s\n", server.Error().c_str());
    return -1;
  }
  const std::string script = dir.Write("tree.ftp", "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                                                       "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\n"
                                                       "GETTREE /*.* Back\r\nDISCONNECT\r\n");
  return RunProgram(program, script);
}

// The times less the run of the same script with a one-character text (start, connect, history).
void Print(const char* what, std::size_t n, double base, double first, double second) {
  std::printf("%-32s base %.3f s   N=%zu: +%.3f s   2N=%zu: +%.3f s   ratio %.2f\n", what, base, n,
              first - base, 2 * n, second - base, (second - base) / (first - base));
}

}  // namespace

int main() {
  const std::string program = std::string(OSTWICK_BINARY_DIR) + "/bin/ostwick";
  testsupport::TempHome home;
  testsupport::TempDir dir;
  const std::size_t line = 500'000;
  const auto lineRun = [&](std::size_t n) { return Median([&] { return LongLine(program, dir, n); }); };
  Print("one logged line of N bytes", line, lineRun(1), lineRun(line), lineRun(2 * line));
  const std::size_t name = 100'000;
  const auto treeRun = [&](std::size_t n) { return Median([&] { return LongNames(program, dir, n); }); };
  Print("GETTREE, five names of N chars", name, treeRun(1), treeRun(name), treeRun(2 * name));
  return 0;
}
