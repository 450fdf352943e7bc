#include "platform/sys/SignalWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace plat {

namespace {

using Steady = std::chrono::steady_clock;

std::int64_t Ticks(Steady::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Milliseconds from now until `until` (steady-clock nanoseconds), rounded up; -1 for none.
int MillisecondsUntil(std::int64_t until) {
  if (until == 0) {
    return -1;
  }
  const std::int64_t left = until - Ticks(Steady::now());
  return left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>((left + 999999) / 1000000, 1 << 30));
}

}  // namespace

SignalWatch::SignalWatch(EventLoop& loop, std::initializer_list<int> signals) : fLoop(loop) {
  sigemptyset(&fSet);
  for (int signal : signals) {
    sigaddset(&fSet, signal);
  }
  pthread_sigmask(SIG_BLOCK, &fSet, nullptr);
  fFd = signalfd(-1, &fSet, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fFd < 0) {
    return;
  }
  fLoop.WatchFd(fFd, kFdRead, [this](int, unsigned) { ReadSignals(); });
  fWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fWake >= 0) {
    // Started with the signals blocked, as every thread must be.
    fThread = std::thread([this] { Watch(); });
  }
}

SignalWatch::~SignalWatch() {
  if (fThread.joinable()) {
    fStopping = true;
    const std::uint64_t one = 1;
    (void)!::write(fWake, &one, sizeof one);
    fThread.join();
  }
  if (fWake >= 0) {
    close(fWake);
  }
  if (fFd >= 0) {
    fLoop.UnwatchFd(fFd);
    close(fFd);
  }
  pthread_sigmask(SIG_UNBLOCK, &fSet, nullptr);
}

void SignalWatch::EndBy(std::chrono::milliseconds within, int signal) {
  std::int64_t none = 0;
  fEndSignal = signal;
  if (fWake >= 0 && fEndBy.compare_exchange_strong(none, Ticks(Steady::now() + within))) {
    const std::uint64_t one = 1;
    (void)!::write(fWake, &one, sizeof one);
  }
}

void SignalWatch::ReadSignals() {
  signalfd_siginfo info{};
  while (read(fFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (OnSignal) {
      OnSignal(static_cast<int>(info.ssi_signo));
    }
  }
}

void SignalWatch::EndNow(int signal, const char* why) {
  // Straight to the descriptor: the loop's thread may hold the lock of standard error for ever.
  const char* name = sigabbrev_np(signal);
  const std::string line = std::string(program_invocation_short_name) + ": SIG" + (name ? name : "?") +
                           " ends the program at once: " + why + "\n";
  (void)!::write(STDERR_FILENO, line.data(), line.size());
  _exit(128 + signal);
}

void SignalWatch::Watch() {
  std::int64_t takeBy = 0;  // a signal waits for the loop until then; 0 while none does
  for (;;) {
    // A process-directed signal that every thread blocks stays pending for the process: the descriptor
    // shows it to this thread too, until someone reads it. While the loop has time to take one, only the
    // time is watched.
    pollfd fds[2] = {{fWake, POLLIN, 0}, {fFd, POLLIN, 0}};
    const int endBy = MillisecondsUntil(fEndBy);
    const int take = MillisecondsUntil(takeBy);
    const int timeout = endBy < 0 ? take : take < 0 ? endBy : std::min(endBy, take);
    if (::poll(fds, takeBy == 0 ? 2 : 1, timeout) < 0 && errno != EINTR) {
      return;
    }
    if (fds[0].revents != 0) {
      std::uint64_t count = 0;
      (void)!::read(fWake, &count, sizeof count);
    }
    if (fStopping) {
      return;
    }
    if (fEndBy != 0 && MillisecondsUntil(fEndBy) == 0) {
      EndNow(fEndSignal, "it did not end in time");
    }
    if (takeBy == 0 && fds[1].revents != 0) {
      takeBy = Ticks(Steady::now() + kTakeWithin);
    } else if (takeBy != 0 && MillisecondsUntil(takeBy) == 0) {
      takeBy = 0;
      signalfd_siginfo info{};
      if (read(fFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        EndNow(static_cast<int>(info.ssi_signo), "it did not take it in time");
      }
    }
  }
}

}  // namespace plat
