/*
 * Starts programs as child processes and tracks when they end. A command line is split into
 * arguments by SplitCommandLine, and argv[0] is then resolved against the current folder or PATH
 * through the same helpers FindProgram uses. Spawn starts it with posix_spawn. Each started child
 * gets a detached thread running WaitForChild, which shares a reference-counted State with the
 * ChildProcess handle. That thread publishes the exit code and the finished flag and then wakes
 * the event loop, so the child is reaped even after its handle is destroyed.
 */
#include "platform/sys/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

// The process environment, passed unchanged to each spawned child.
extern char** environ;

namespace plat {

// ---------------------------------------------------------------------------------------------------
// Command lines

namespace {

// Only space and tab separate arguments here; other whitespace stays inside an argument.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// Example: `x\\"y z" a\"b` gives two arguments. The first is `x\y z`: an even run of two
// backslashes gives one backslash and the quote opens a quoted part. The second is `a"b`: an odd
// run of one gives a literal quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false;
  bool inQuotes = false;
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  while (i < n) {
    char c = commandLine[i];
    if (c == '\\') {
      std::size_t run = 0;
      while (i < n && commandLine[i] == '\\') {
        ++run;
        ++i;
      }
      // Set even for backslashes alone, so a command line of just `\` yields the argument `\`.
      inArg = true;
      if (i < n && commandLine[i] == '"') {
        current.append(run / 2, '\\');
        if (run % 2 == 1) {
          current += '"';  // escaped quote
          ++i;
        }
        // With an even run the quote is handled as a quote below.
      } else {
        // Backslashes not followed by a quote are kept in full, so `a\\b` stays `a\\b`.
        current.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      // Marking the argument started here is what makes `""` produce an empty argument instead of
      // nothing.
      inArg = true;
      if (inQuotes && i + 1 < n && commandLine[i + 1] == '"') {
        current += '"';  // "" inside quotes: a literal quote, still quoted
        i += 2;
        continue;
      }
      inQuotes = !inQuotes;
      ++i;
      continue;
    }
    // Blanks inside a quoted part are kept as part of the argument.
    if (IsBlank(c) && !inQuotes) {
      if (inArg) {
        args.push_back(std::move(current));
        current.clear();
        inArg = false;
      }
      ++i;
      continue;
    }
    current += c;
    inArg = true;
    ++i;
  }
  // An unclosed quote is not an error; the rest of the text becomes the last argument.
  if (inArg) {
    args.push_back(std::move(current));
  }
  return args;
}

// ---------------------------------------------------------------------------------------------------
// Finding programs

namespace {

// Requires a regular file, so directories that happen to have the execute bit are never chosen.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  // An empty result makes Absolute leave a relative path as it is.
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') {
    return path;
  }
  std::string cwd = CurrentFolder();
  if (cwd.empty()) {
    return path;
  }
  return cwd.back() == '/' ? cwd + path : cwd + "/" + path;
}

std::string SearchPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  // The fallback list is only used when PATH is unset; an empty PATH is searched as one empty
  // entry.
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty PATH entry (as in "a::b") stands for the current folder, and Absolute turns the
    // name into a full path.
    std::string candidate = Absolute(dir.empty() ? name : dir + "/" + name);
    if (IsExecutableFile(candidate)) {
      return candidate;
    }
    if (colon == std::string::npos) {
      return {};
    }
    start = colon + 1;
  }
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty()) {
    return {};
  }
  if (name.find('/') != std::string::npos) {
    std::string path = Absolute(name);
    return IsExecutableFile(path) ? path : std::string();
  }
  return SearchPath(name);
}

// ---------------------------------------------------------------------------------------------------
// Children

struct ChildProcess::State {
  // Stays -1 until Spawn fills it in.
  pid_t pid = -1;
  std::atomic<bool> finished{false};
  std::atomic<int> exitCode{0};
  std::shared_ptr<Waker> waker;
};

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) {
    *error = text;
  }
}

// A child killed by signal 15 reports 143; stopped or other statuses give -1.
int ExitStatusOf(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return -1;
}

// Waits for the child and reports only through the state's atomics and the waker.
void WaitForChild(std::shared_ptr<ChildProcess::State> state) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(state->pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  // The code is stored before the release store of `finished`, so a reader that sees Finished()
  // true through its acquire load also sees this code. A failed waitpid records -1.
  state->exitCode.store(r == state->pid ? ExitStatusOf(status) : -1, std::memory_order_relaxed);
  state->finished.store(true, std::memory_order_release);
  // Woken only after both stores, so the loop that wakes can read the result at once.
  if (state->waker) {
    state->waker->Wake();
  }
}

// Spawns with default signal handling and an empty signal mask in the child, in `directory`, with no
// descriptor beyond the standard three. Returns 0 or an errno value.
int Spawn(const std::string& path, const std::vector<std::string>& argv, const std::string& directory,
          pid_t& pid) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) {
    // The pointers refer into `argv`, which outlives the posix_spawn call below.
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) {
    // The folder change happens only in the child; the parent's current folder is untouched.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  // Closes every inherited descriptor from 3 upward in the child, leaving stdin, stdout and
  // stderr.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signal dispositions survive exec, so these are reset explicitly, and the mask is
  // emptied below for the same reason.
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM}) {
    sigaddset(&defaults, sig);
  }
  sigset_t mask;
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // posix_spawn returns an error number instead of setting errno; that number is passed on as it
  // is.
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

ChildProcess::ChildProcess(std::shared_ptr<State> state) : fState(std::move(state)) {}

ChildProcess::~ChildProcess() = default;

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::string& directory, std::shared_ptr<Waker> waker,
                                                  std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    SetError(error, "no program given");
    return nullptr;
  }
  // A name with a slash is not checked here; if it is missing or not executable, posix_spawn's
  // error is reported.
  std::string path = argv[0].find('/') != std::string::npos ? Absolute(argv[0]) : SearchPath(argv[0]);
  if (path.empty()) {
    // A name not found on PATH is reported with the text for ENOENT, the same way a missing file
    // would be.
    SetError(error, argv[0] + ": " + std::strerror(ENOENT));
    return nullptr;
  }
  auto state = std::make_shared<State>();
  state->waker = std::move(waker);
  int rc = Spawn(path, argv, directory, state->pid);
  if (rc != 0) {
    SetError(error, argv[0] + ": " + std::strerror(rc));
    return nullptr;
  }
  try {
    // The thread holds its own reference to the state, so the state lives until the child is
    // reaped even if the handle goes first.
    std::thread(WaitForChild, state).detach();
  } catch (const std::system_error& e) {
    // Nobody could reap it later: end it now rather than leave it behind.
    kill(state->pid, SIGKILL);
    // Retried on EINTR so the killed child is reaped before returning.
    while (waitpid(state->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    SetError(error, std::string("could not start the waiting thread: ") + e.what());
    return nullptr;
  }
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(state)));
}

std::unique_ptr<ChildProcess> ChildProcess::StartCommandLine(const std::string& commandLine,
                                                             const std::string& directory,
                                                             std::shared_ptr<Waker> waker,
                                                             std::string* error) {
  return Start(SplitCommandLine(commandLine), directory, std::move(waker), error);
}

pid_t ChildProcess::Pid() const {
  return fState->pid;
}

bool ChildProcess::Finished() const {
  return fState->finished.load(std::memory_order_acquire);
}

int ChildProcess::ExitCode() const {
  return fState->exitCode.load(std::memory_order_relaxed);
}

}  // namespace plat
