/*
 * Sets up and drives the installed programs for application tests. ProgramFolder copies the built
 * programs and their data files from the build's bin folder into a folder under the temporary home
 * whose name holds a blank. It also writes scripts into that folder's Scripts subfolder.
 * StartProgram spawns a child with a filtered environment and its output sent to a file;
 * WaitProgram reaps the child, and Capture chains the two after looking up bare program names.
 * WaitInFolder re-checks a condition each time inotify reports a change, and FolderNames lists a
 * folder in sorted order.
 */
#include "tests/editor_app/ProgramFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/sys/Process.h"

// POSIX headers do not declare environ. StartProgram copies the inherited environment from it.
extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

ProgramFolder::ProgramFolder(const testsupport::TempHome& home, bool withEditor)
    : fPath(home.Path() + "/program folder/") {
  fs::create_directories(fPath);
  const std::string built = testsupport::BinaryDir() + "/bin/";
  std::vector<std::string> names = {"ostwick",    "Tavenko.bin", "Scripts.txt", "ostwick.png",
                                    "fonts.conf", "working.avi", "lightng2.Avi"};
  if (withEditor) {
    names.push_back("vantorel");
  }
  for (const std::string& name : names) {
    std::error_code error;
    // With an error_code, copy_file does not throw. A missing built file or an existing target is
    // reported under its own name, and the loop goes on with the rest.
    fs::copy_file(built + name, fPath + name, error);
    EXPECT_FALSE(error) << name << ": " << error.message();
  }
}

std::string ProgramFolder::WriteScript(const std::string& name, const std::string& bytes) const {
  fs::create_directories(Scripts());
  const std::string path = Scripts() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  // The path is returned even when the file could not be opened.
  EXPECT_NE(f, nullptr) << path;
  if (f != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

void WriteExecutable(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT in a void function returns early, so fwrite is never given a null file.
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  chmod(path.c_str(), 0755);
}

pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                   const std::string& output) {
  std::vector<std::string> environment;
  // An extra entry replaces the inherited one of its name.
  const auto overridden = [&](const std::string& entry) {
    // The name keeps its '=', so "PATHX=" does not count as "PATH". For an entry with no '=', npos
    // + 1 wraps to 0, which leaves the name empty; every extra entry then matches it, and the
    // entry is dropped whenever extras are given.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                       [&](const std::string& extra) { return extra.starts_with(name); });
  };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The test process's own display and snapshot settings are never passed on; the headless
    // display and the extras are appended after the inherited entries.
    if (!entry.starts_with("VANTOREL_DISPLAY=") && !entry.starts_with("VANTOREL_SNAPSHOT_DIR=") &&
        !overridden(entry)) {
      environment.push_back(entry);
    }
  }
  environment.push_back("VANTOREL_DISPLAY=headless");
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  // The copies supply the non-const char* that posix_spawn takes, and they stay alive until the
  // spawn call has returned.
  std::vector<std::string> arguments = argv;
  std::vector<char*> cargv;
  for (std::string& a : arguments) {
    cargv.push_back(a.data());
  }
  cargv.push_back(nullptr);
  std::vector<char*> cenv;
  for (std::string& e : environment) {
    cenv.push_back(e.data());
  }
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads /dev/null, so it cannot wait on the test's input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // File actions run in order: stdout is opened first, then stderr becomes a copy of it, so both
  // go to the same truncated file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // posix_spawn does no PATH search, so cargv[0] must be a path. Capture resolves bare names
  // before calling it.
  const int failed = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(failed, 0) << argv[0];
  return failed == 0 ? pid : -1;
}

int WaitProgram(pid_t pid) {
  int status = 0;
  // The guard keeps 0 or -1 from reaching waitpid, where they would wait for any child.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
    return -1;
  }
  // For example, a child ended by SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Capture(const std::vector<std::string>& argv) {
  testsupport::TempDir dir;
  const std::string output = dir.File("out");
  std::vector<std::string> resolved = argv;
  if (!resolved.empty() && resolved[0].find('/') == std::string::npos) {
    resolved[0] = plat::FindProgram(resolved[0]);
    if (resolved[0].empty()) {
      return "(failed)";
    }
  }
  const pid_t pid = StartProgram(resolved, {}, output);
  if (WaitProgram(pid) != 0) {
    return "(failed)";
  }
  std::string out = testsupport::ReadFile(output);
  // Only trailing newlines and spaces are removed; a carriage return or a tab stays.
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
    out.pop_back();
  }
  return out;
}

bool WaitInFolder(const std::string& folder, const std::function<bool()>& ready,
                  std::chrono::milliseconds limit) {
  // The descriptor is non-blocking so that the drain loop below stops once the queue is empty.
  // Without inotify, the condition is checked once and there is no wait.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) {
    return ready();
  }
  // The folder must exist before inotify_add_watch can watch it.
  fs::create_directories(folder);
  inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_DELETE);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The first check comes after the watch is set, so a change made between the check and the watch
  // still wakes the loop.
  bool done = ready();
  while (!done) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd p{watch, POLLIN, 0};
    // The timeout is the time left until the deadline. Events are drained and thrown away, because
    // only the wake-up matters and ready() decides.
    if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
      char events[4096];
      while (read(watch, events, sizeof events) > 0) {
      }
    }
    done = ready();
  }
  close(watch);
  return done;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code form turns a missing folder into an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting by name puts zero-padded prefixes such as "001-" in the order the files were written.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace apptest
