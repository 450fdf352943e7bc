/*
 * Starts a program without a shell, by path or by a PATH search, with its standard output and
 * standard error sharing one pipe. The pipe is read to its end before the child is waited for, and
 * the exit code is set only on a normal exit.
 */
#include "tests/extras/ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace extrastest {

ToolResult RunTool(const std::vector<std::string>& argv) {
  ToolResult result;
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  int fds[2];
  // O_CLOEXEC keeps the pipe out of the child except as descriptors 1 and 2, which dup2 creates
  // without the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read would never see the end of the pipe after the
  // child exits.
  close(fds[1]);
  char buffer[4096];
  while (rc == 0) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  if (rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

bool HaveTool(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

}  // namespace extrastest
