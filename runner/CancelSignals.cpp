/*
 * The constructor blocks SIGINT and SIGTERM in the calling thread and watches a non-blocking
 * signalfd on the loop. The destructor unwatches and closes it before unblocking the signals.
 */
#include "runner/CancelSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t CancelSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

CancelSignals::CancelSignals(plat::EventLoop& loop) : fLoop(loop) {
  const sigset_t set = CancelSet();
  // Blocking keeps the signals pending for the signalfd instead of letting their default action
  // end the process.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  fFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fFd >= 0) {
    fLoop.WatchFd(fFd, plat::kFdRead, [this](int, unsigned) { ReadSignals(); });
  }
}

CancelSignals::~CancelSignals() {
  if (fFd >= 0) {
    fLoop.UnwatchFd(fFd);
    close(fFd);
  }
  const sigset_t set = CancelSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void CancelSignals::ReadSignals() {
  signalfd_siginfo info{};
  // Reading repeats until no whole record is left, so every signal pending at that point is
  // reported in one wake-up.
  while (read(fFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (OnSignal) {
      OnSignal(static_cast<int>(info.ssi_signo));
    }
  }
}
