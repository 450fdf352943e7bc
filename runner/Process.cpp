#include "runner/Process.h"

#include <algorithm>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/Process.h"

// ---------------------------------------------------------------------------------------------------
// One launch

struct TProcessThread::Child {
  plat::EventLoop* loop = nullptr;
  // Woken by the waiting thread when the program has ended; the loop watches its descriptor.
  std::shared_ptr<plat::Waker> waker;
  std::unique_ptr<plat::ChildProcess> process;
  bool watching = false;
};

TProcessThread::TProcessThread(TProcess& process, StartValues values)
    : fProcess(process), fValues(std::move(values)), fChild(std::make_unique<Child>()) {
  fChild->loop = &process.fLoop;
  if (fValues.wait) {
    fChild->waker = std::make_shared<plat::Waker>();
  }
  fChild->process =
      plat::ChildProcess::StartCommandLine(fValues.command, fValues.directory, fChild->waker, &fError);
  fStarted = fChild->process != nullptr;
}

TProcessThread::~TProcessThread() {
  // The program may still run: its waiting thread reaps it and keeps the waker alive while it needs it.
  if (fChild->watching) {
    fChild->loop->UnwatchFd(fChild->waker->Fd());
  }
}

void TProcessThread::WatchForEnd() {
  // A program that has already ended left the waker signalled, so the first pump reports it.
  fChild->watching =
      fChild->loop->WatchFd(fChild->waker->Fd(), plat::kFdRead, [this](int, unsigned) { ChildWoke(); });
}

void TProcessThread::ChildWoke() {
  fChild->waker->Clear();
  if (!fChild->process->Finished()) {
    return;
  }
  fChild->loop->UnwatchFd(fChild->waker->Fd());
  fChild->watching = false;
  // Frees this object: nothing of it is touched after the call.
  fProcess.Finished(this, fChild->process->ExitCode());
}

// ---------------------------------------------------------------------------------------------------
// The component

std::string CleanProcessDirectory(const std::string& directory) {
  std::string clean = Trim(directory);
  for (int i = 0; i < 2 && clean.size() > 1 && clean.back() == '/'; ++i) {
    clean.pop_back();
  }
  return clean;
}

TProcess::TProcess(TComponent* owner, plat::EventLoop& loop) : TComponent(owner), fLoop(loop) {}

TProcess::~TProcess() = default;

void TProcess::Publish(Publisher<TProcess>& p) {
  p.Property("Command", &TProcess::Command, &TProcess::SetCommand);
  p.Property("Directory", &TProcess::Directory, &TProcess::SetDirectory);
  p.Property("ShowWindow", &TProcess::ShowWindow, &TProcess::SetShowWindow).Default(swHide);
  p.Property("Wait", &TProcess::Wait, &TProcess::SetWait).Default(false);
  p.Event("OnFinished", &TProcess::OnFinished);
}

void TProcess::Execute() {
  fDirectory = CleanProcessDirectory(fDirectory);
  auto launch = std::make_unique<TProcessThread>(
      *this, TProcessThread::StartValues{fCommand, fDirectory, fShowWindow, fWait});
  fCouldNotStart = !launch->Started();
  fStartError = launch->Error();
  if (launch->Started() && fWait) {
    launch->WatchForEnd();
    fLaunches.push_back(std::move(launch));
  }
  // A launch that does not wait goes now; its program runs on and is reaped by its waiting thread.
}

void TProcess::Finished(TProcessThread* launch, int exitCode) {
  auto it =
      std::find_if(fLaunches.begin(), fLaunches.end(), [&](const auto& l) { return l.get() == launch; });
  if (it == fLaunches.end()) {
    return;
  }
  fLaunches.erase(it);
  // The handler may start another launch or free this component: nothing of either is used after it.
  if (TProcessEvent handler = OnFinished) {
    handler(this, exitCode);
  }
}
