#include "platform/sys/SignalWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace plat {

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
  fStop = eventfd(0, EFD_CLOEXEC);
  if (fStop >= 0) {
    // Started with the signals blocked, as every thread must be.
    fThread = std::thread([this] { EndSignalsNotTaken(); });
  }
}

SignalWatch::~SignalWatch() {
  if (fThread.joinable()) {
    const std::uint64_t one = 1;
    (void)!::write(fStop, &one, sizeof one);
    fThread.join();
  }
  if (fStop >= 0) {
    close(fStop);
  }
  if (fFd >= 0) {
    fLoop.UnwatchFd(fFd);
    close(fFd);
  }
  pthread_sigmask(SIG_UNBLOCK, &fSet, nullptr);
}

void SignalWatch::ReadSignals() {
  signalfd_siginfo info{};
  while (read(fFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (OnSignal) {
      OnSignal(static_cast<int>(info.ssi_signo));
    }
  }
}

void SignalWatch::EndSignalsNotTaken() {
  for (;;) {
    // A process-directed signal that every thread blocks stays pending for the process: the descriptor
    // shows it to this thread too, until someone reads it.
    pollfd both[2] = {{fFd, POLLIN, 0}, {fStop, POLLIN, 0}};
    if (::poll(both, 2, -1) < 0 && errno != EINTR) {
      return;
    }
    if (both[1].revents != 0) {
      return;
    }
    if (both[0].revents == 0) {
      continue;
    }
    pollfd stop{fStop, POLLIN, 0};
    const int stopped = ::poll(&stop, 1, static_cast<int>(kTakeWithin.count()));
    if (stopped > 0) {
      return;
    }
    if (stopped < 0) {
      continue;
    }
    signalfd_siginfo info{};
    if (read(fFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      // Straight to the descriptor: the loop's thread may hold the lock of standard error for ever.
      const char* name = sigabbrev_np(static_cast<int>(info.ssi_signo));
      const std::string line = std::string(program_invocation_short_name) + ": SIG" + (name ? name : "?") +
                               " ends the program at once: it did not take it in time\n";
      (void)!::write(STDERR_FILENO, line.data(), line.size());
      _exit(128 + static_cast<int>(info.ssi_signo));
    }
  }
}

}  // namespace plat
