// Every input of a fuzz program leaves the process as the input found it: its working folder, its
// environment, its signal handlers and blocked signals, and its open descriptors. libFuzzer reads the
// corpus files by their names one input at a time, so a working folder left changed makes every relative
// corpus path fail, and a descriptor or handler left behind by each input wears the process down.
//
// Each fuzz program is linked with "--wrap=LLVMFuzzerTestOneInput", so that libFuzzer's driver and the
// replay driver call the guard below, which calls the target. The working folder is compared on every
// input. The rest is compared on the first inputs and then on a sample of them, as taking it costs more
// than many targets take per input; a leak that every input makes is caught all the same. The first input
// may make the target's process-wide set-up (a display, an event loop, the environment the libraries it
// loads read), which stays for the life of the program: it is compared for its working folder only.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" char** environ;

extern "C" int __real_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Inputs compared whole from the start, then one in every kSampleEvery.
constexpr std::uint64_t kAlwaysCompared = 64;
constexpr std::uint64_t kSampleEvery = 16;

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      return std::string("(unknown: ") + std::strerror(errno) + ")";
    }
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

struct SignalState {
  int number = 0;
  std::uintptr_t handler = 0;
  int flags = 0;
  bool operator==(const SignalState&) const = default;
};

struct ProcessState {
  std::vector<std::string> environment;
  std::vector<SignalState> handlers;
  std::vector<int> blocked;
  std::vector<int> descriptors;
};

ProcessState Take() {
  ProcessState state;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    state.environment.emplace_back(*entry);
  }
  std::sort(state.environment.begin(), state.environment.end());
  sigset_t blocked;
  sigemptyset(&blocked);
  ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction action {};
    if (number != SIGKILL && number != SIGSTOP && ::sigaction(number, nullptr, &action) == 0) {
      const auto handler = (action.sa_flags & SA_SIGINFO) != 0
                               ? reinterpret_cast<std::uintptr_t>(action.sa_sigaction)
                               : reinterpret_cast<std::uintptr_t>(action.sa_handler);
      state.handlers.push_back({number, handler, action.sa_flags});
    }
    if (sigismember(&blocked, number) == 1) {
      state.blocked.push_back(number);
    }
  }
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && fd != own) {
        state.descriptors.push_back(static_cast<int>(fd));
      }
    }
    ::closedir(folder);
  }
  std::sort(state.descriptors.begin(), state.descriptors.end());
  return state;
}

std::string DescriptorTarget(int fd) {
  char target[512];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("?");
}

// What the input changed, one line each, added to the report.
template <class T, class Show>
void Differences(const std::vector<T>& before, const std::vector<T>& after, const char* what, Show show,
                 std::string& report) {
  for (const T& item : before) {
    if (std::find(after.begin(), after.end(), item) == after.end()) {
      report += std::string("  ") + what + " gone: " + show(item) + "\n";
    }
  }
  for (const T& item : after) {
    if (std::find(before.begin(), before.end(), item) == before.end()) {
      report += std::string("  ") + what + " left: " + show(item) + "\n";
    }
  }
}

std::string Compare(const ProcessState& before, const ProcessState& after) {
  std::string report;
  Differences(
      before.environment, after.environment, "environment entry",
      [](const std::string& entry) { return entry; }, report);
  Differences(
      before.handlers, after.handlers, "signal handler",
      [](const SignalState& s) { return std::string(strsignal(s.number)); }, report);
  Differences(
      before.blocked, after.blocked, "blocked signal",
      [](int number) { return std::string(strsignal(number)); }, report);
  Differences(
      before.descriptors, after.descriptors, "descriptor",
      [](int fd) { return std::to_string(fd) + " (" + DescriptorTarget(fd) + ")"; }, report);
  return report;
}

[[noreturn]] void Fail(std::uint64_t input, const std::string& report) {
  std::fprintf(stderr, "fuzz: input %llu did not leave the process as it found it:\n%s",
               static_cast<unsigned long long>(input), report.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace

extern "C" int __wrap_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::uint64_t inputs = 0;
  const std::uint64_t input = ++inputs;
  const bool whole = input > 1 && (input <= kAlwaysCompared || input % kSampleEvery == 0);
  const std::string folder = WorkingFolder();
  ProcessState before;
  if (whole) {
    before = Take();
  }
  const int result = __real_LLVMFuzzerTestOneInput(data, size);
  std::string report;
  if (const std::string now = WorkingFolder(); now != folder) {
    report += "  working folder: " + folder + " became " + now + "\n";
  }
  if (whole) {
    report += Compare(before, Take());
  }
  if (!report.empty()) {
    Fail(input, report);
  }
  return result;
}
