// TThread: Execute runs on a thread of its own; Synchronize runs a method on the user-interface thread
// (through the event loop) while the thread waits; OnTerminate runs on the user-interface thread after
// Execute has returned.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "framework/controls/Graphics.h"

class TThread : public TObject {
  OSTWICK_CLASS(TThread, TObject)

 public:
  // A suspended thread starts with Resume (or Start).
  explicit TThread(bool createSuspended);
  // Terminates and waits for Execute to return.
  ~TThread() override;

  void Resume();
  void Start() { Resume(); }
  bool Suspended() const { return !fStarted; }
  // Asks Execute to stop: Terminated() becomes true.
  void Terminate() { fTerminated = true; }
  bool Terminated() const { return fTerminated; }
  // Waits for Execute to return (pumping the event loop when called on its thread, so that Synchronize
  // calls are served); returns ReturnValue.
  int WaitFor();
  bool Finished() const { return fFinished; }
  int ReturnValue() const { return fReturnValue; }
  void SetReturnValue(int value) { fReturnValue = value; }
  // Frees the object on the user-interface thread after OnTerminate.
  bool FreeOnTerminate() const { return fFreeOnTerminate; }
  void SetFreeOnTerminate(bool free) { fFreeOnTerminate = free; }
  // The exception that left Execute, if any.
  std::exception_ptr FatalException() const { return fFatal; }

  TNotifyEvent OnTerminate;

 protected:
  virtual void Execute() = 0;
  // Runs method on the user-interface thread and waits for it; exceptions come back to the caller.
  void Synchronize(const std::function<void()>& method);

 private:
  void Run();
  void DoTerminate();

  std::thread fThread;
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fFinished{false};
  bool fStarted = false;
  bool fFreeOnTerminate = false;
  int fReturnValue = 0;
  std::exception_ptr fFatal;
  HWND fWindow = nullptr;
};
