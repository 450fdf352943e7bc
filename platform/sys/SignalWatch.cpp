#include "platform/sys/SignalWatch.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace plat {

SignalWatch::SignalWatch(EventLoop& loop, std::initializer_list<int> signals) : fLoop(loop) {
  sigemptyset(&fSet);
  for (int signal : signals) {
    sigaddset(&fSet, signal);
  }
  pthread_sigmask(SIG_BLOCK, &fSet, nullptr);
  fFd = signalfd(-1, &fSet, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fFd >= 0) {
    fLoop.WatchFd(fFd, kFdRead, [this](int, unsigned) { ReadSignals(); });
  }
}

SignalWatch::~SignalWatch() {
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

}  // namespace plat
