/*
 * Runs Execute on a std::thread of its own and hands work to the user-interface thread through a
 * hidden window served by the main event loop. Synchronize posts a message that carries a pointer
 * to a SyncCall on the worker's stack, then blocks until the window procedure has run the method.
 * When Execute returns, Run posts a finished message; its handler joins the thread, calls
 * OnTerminate and frees the object when FreeOnTerminate is set. WaitFor pumps the main loop until
 * fFinished, so posted calls are still served.
 */
#include "framework/controls/Thread.h"

#include "framework/controls/Forms.h"
#include "platform/core/EventLoop.h"

namespace {

// Two private message numbers for this class's hidden window: one for Synchronize requests and one
// for the end of Execute.
constexpr UINT kSyncMessage = WM_USER + 1;
constexpr UINT kFinishedMessage = WM_USER + 2;

// Lives on the worker's stack inside Synchronize. It stays valid because the worker does not
// return until finished is set under the mutex.
struct SyncCall {
  const std::function<void()>* method;
  std::exception_ptr error;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
};

}  // namespace

TThread::TThread(bool createSuspended) {
  // Runs on the thread that pumps the main loop. An exception from the method is stored and
  // rethrown on the worker. Setting finished under the lock keeps the waiting worker from missing
  // the notification.
  fWindow = plat::AllocateHWnd([this](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == kSyncMessage) {
      auto* call = reinterpret_cast<SyncCall*>(lParam);
      try {
        (*call->method)();
      } catch (...) {
        call->error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(call->mutex);
      call->finished = true;
      call->done.notify_all();
    } else if (msg == kFinishedMessage) {
      DoTerminate();
    }
    return 0;
  });
  if (!createSuspended) {
    Resume();
  }
}

// Asks Execute to stop, then waits through WaitFor, which pumps the loop so that a Synchronize the
// worker is blocked in can still complete.
TThread::~TThread() {
  fTerminated = true;
  if (fThread.joinable()) {
    WaitFor();
  }
  plat::DeallocateHWnd(fWindow);
}

void TThread::Resume() {
  if (!fStarted) {
    fStarted = true;
    fThread = std::thread([this] { Run(); });
  }
}

// Catches anything that leaves Execute and stores it in fFatal, because an exception escaping a
// std::thread function calls std::terminate. fFinished is set before the post so that WaitFor's
// pump can stop.
void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    fFatal = std::current_exception();
  }
  fFinished = true;
  plat::MainLoop().PostMessage(fWindow, kFinishedMessage, 0, 0);
}

int TThread::WaitFor() {
  if (fThread.joinable()) {
    plat::MainLoop().PumpUntil([this] { return fFinished.load(); }, plat::kNoDeadline);
    // The pump may already have delivered the end of the thread, which joins it.
    if (fThread.joinable()) {
      fThread.join();
    }
  }
  return fReturnValue;
}

void TThread::Synchronize(const std::function<void()>& method) {
  SyncCall call;
  call.method = &method;
  plat::MainLoop().PostMessage(fWindow, kSyncMessage, 0, reinterpret_cast<LPARAM>(&call));
  std::unique_lock<std::mutex> lock(call.mutex);
  call.done.wait(lock, [&call] { return call.finished; });
  if (call.error) {
    std::rethrow_exception(call.error);
  }
}

void TThread::DoTerminate() {
  if (fThread.joinable()) {
    fThread.join();
  }
  if (OnTerminate) {
    try {
      OnTerminate(this);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  if (fFreeOnTerminate) {
    Free();
  }
}
