/*
 * Starts a program as a child process and collects what it leaves behind: its exit status, all of
 * its standard output and its standard error. The child runs in a chosen folder with exactly the
 * given environment. Its standard output comes back through a pipe, its standard error goes to a
 * temporary file and its standard input is /dev/null. HeadlessEnvironment builds the environment
 * that RunProgramAt and RunProgram pass down to RunProgramWith. Output is handed to the line
 * handler line by line as it is read, before the child is waited for.
 */
#include "tests/runner/ProgramProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

extern char** environ;

namespace runnertest {

namespace {

// An entry without '=' yields the whole entry, since find returns npos and substr then runs to the
// end.
std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

}  // namespace

std::vector<std::string> HeadlessEnvironment(const std::vector<std::string>& extra) {
  // These two names are always dropped from the inherited environment, so a snapshot folder
  // reaches the child only when it is passed in extra.
  std::vector<std::string> replaced = {"VANTOREL_DISPLAY", "VANTOREL_SNAPSHOT_DIR"};
  for (const std::string& entry : extra) {
    replaced.push_back(NameOf(entry));
  }
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (std::find(replaced.begin(), replaced.end(), NameOf(entry)) == replaced.end()) {
      entries.push_back(entry);
    }
  }
  entries.push_back("VANTOREL_DISPLAY=headless");
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

ProgramRun RunProgramWith(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder, std::vector<std::string> environment,
                          const OutputLineHandler& onLine, const std::function<void(pid_t pid)>& onStart) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The pointers point into argv's and environment's own strings, so both vectors must stay alive
  // and unchanged until posix_spawn returns; that is why environment is taken by value.
  std::vector<char*> cargv;
  for (std::string& a : argv) {
    cargv.push_back(a.data());
  }
  cargv.push_back(nullptr);
  std::vector<char*> cenv;
  for (std::string& e : environment) {
    cenv.push_back(e.data());
  }
  cenv.push_back(nullptr);

  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  testsupport::TempDir errorFolder;
  const std::string errorFile = errorFolder.File("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  // With the POSIX_SPAWN_SETSIGMASK flag, the child starts with no blocked signals even if this
  // process blocks some, so a test's SIGTERM or SIGINT reaches it.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, &attributes, cargv.data(), cenv.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its copy of the write end, or read below would never see end-of-file.
  close(pipeFds[1]);
  if (onStart && pid > 0) {
    onStart(pid);
  }

  ProgramRun run;
  std::string pending;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<std::size_t>(got));
    pending.append(buffer, static_cast<std::size_t>(got));
    // A trailing piece without a newline stays in pending and never reaches onLine, though it is
    // still in run.output.
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      if (onLine) {
        onLine(pending.substr(0, end), pid);
      }
      pending.erase(0, end + 1);
    }
  }
  close(pipeFds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  // A child ended by SIGTERM (15) gives 128 + 15 = 143.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The file is read while errorFolder still exists; the folder goes when this function returns.
  run.errors = testsupport::ReadFile(errorFile);
  return run;
}

ProgramRun RunProgramAt(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder, const OutputLineHandler& onLine,
                        const std::vector<std::string>& extraEnvironment) {
  return RunProgramWith(program, arguments, folder, HeadlessEnvironment(extraEnvironment), onLine);
}

ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const OutputLineHandler& onLine, const std::vector<std::string>& extraEnvironment) {
  return RunProgramAt(testsupport::BinaryDir() + "/bin/ostwick", arguments, folder, onLine, extraEnvironment);
}

}  // namespace runnertest
