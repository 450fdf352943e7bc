// The event loop of the user-interface thread, built on poll(): posted messages, timers per window,
// descriptor watchers and wake-ups from other threads. Message-only windows live here; the window layer
// registers its windows in the same handle space, so SetTimer, PostMessage and SendMessage serve both.
//
// Re-entrancy: handlers may pump again (ProcessMessages, PumpUntil) from inside a timer, descriptor or
// window procedure. A timer never re-enters its own handler and a watcher never re-enters its own
// callback, but other timers, watchers and messages are delivered inside nested pumps. An exception that
// leaves any handler is caught at the dispatch boundary and handed to the exception handler.
//
// Threads: everything runs on the loop's thread except PostMessage, Wake and the Waker, which any thread
// may call.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/WinTypes.h"

struct pollfd;

namespace plat {

using WndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using ExceptionHandler = std::function<void(std::exception_ptr)>;

// Descriptor interest and readiness bits.
enum FdEvent : unsigned {
  kFdRead = 1u << 0,
  kFdWrite = 1u << 1,
  kFdError = 1u << 2,    // reported, never asked for
  kFdHangup = 1u << 3,   // reported, never asked for
  kFdInvalid = 1u << 4,  // the descriptor was closed while watched; its interest is cleared
};
using FdCallback = std::function<void(int fd, unsigned events)>;

enum class PumpResult { Condition, Deadline, Cancelled };

// No deadline for PumpUntil.
inline constexpr TimePoint kNoDeadline = TimePoint::max();
// Timer intervals below this are raised to it, so that a zero interval cannot spin the loop.
inline constexpr UINT kMinTimerInterval = 10;

class EventLoop {
 public:
  // The clock is not owned; null uses the system clock.
  explicit EventLoop(Clock* clock = nullptr);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  Clock& GetClock() const { return *fClock; }
  // A deadline `ms` milliseconds from now on this loop's clock; a negative `ms` means no deadline.
  TimePoint Deadline(std::int64_t ms) const;

  // --- Windows (handle space shared with the window layer) ---
  // A message-only window with the given procedure.
  HWND AllocateHWnd(WndProc proc);
  // Sends WM_DESTROY and WM_NCDESTROY, then drops the window's timers and pending messages. Safe from
  // inside the window's own procedure. False when the handle is not a window.
  bool DeallocateHWnd(HWND hwnd);
  // For the window layer: a handle with a procedure, and its removal without any message. Unregistering
  // drops the window's timers and pending messages like DeallocateHWnd.
  HWND RegisterWindow(WndProc proc);
  bool UnregisterWindow(HWND hwnd);
  // Replaces the procedure (the running one finishes first). False when the handle is not a window.
  bool SetWindowProcedure(HWND hwnd, WndProc proc);
  bool IsWindow(HWND hwnd) const;

  // --- Messages ---
  // Queues a message for the window (or a thread message when hwnd is null). Any thread. False when the
  // handle is not a window.
  BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Calls the window procedure at once; 0 when the handle is not a window or the procedure threw.
  LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Looks at queued messages: hwnd null matches every message, (HWND)-1 only thread messages, otherwise
  // that window's; a range of 0..0 matches every number. Timers and descriptors are not looked at.
  // WM_QUIT is reported once the queue holds nothing else that matches, whatever the range.
  BOOL PeekMessage(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg);
  // Calls the procedure of msg.hwnd (nothing for thread messages); exceptions go to the handler.
  LRESULT DispatchMessage(const MSG& msg);
  // Asks the loop to end: Run returns the code and Terminated() is true from now on. PeekMessage reports
  // WM_QUIT (wParam = the code) until it is removed; nested pumps go on pumping.
  void PostQuitMessage(int exitCode);
  bool Terminated() const { return fQuit; }
  int ExitCode() const { return fExitCode; }
  // The same number for the same name (compared case-insensitively) for the life of the loop, from
  // 0xC000 up;
  // 0 when the name is empty or the numbers are used up.
  UINT RegisterWindowMessage(const std::string& name);

  // --- Timers ---
  // Starts or restarts timer `id` of the window: WM_TIMER with wParam = id every `ms` milliseconds.
  // The interval is kept between kMinTimerInterval and 0x7FFFFFFF ms. Returns id (1 for id 0), or 0
  // when the handle is not a window.
  std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT ms);
  BOOL KillTimer(HWND hwnd, std::uintptr_t id);

  // --- Descriptors ---
  // Watches fd (adds it or replaces its interest and callback). Interest 0 keeps it registered but idle.
  // Readiness is level-triggered: a callback that leaves data unread is called again on the next pump,
  // so a watcher that cannot consume now clears its interest with ModifyFd.
  bool WatchFd(int fd, unsigned interest, FdCallback callback);
  bool ModifyFd(int fd, unsigned interest);
  bool UnwatchFd(int fd);
  // For a descriptor whose reader buffers what it reads (a display connection whose library queues the
  // events it read while waiting for a reply): `queued` says whether such input waits. Every pump asks it,
  // and while it answers true the watcher's callback is called as if the descriptor were readable and the
  // loop does not sleep. False when fd is not watched.
  bool SetFdQueued(int fd, std::function<bool()> queued);

  // --- Pumping ---
  // Runs everything that is ready (messages, including those posted by the handlers it runs; due timers,
  // each at most once per call; ready descriptors) and returns without blocking. Thread messages (posted
  // without a window) have no procedure to go to and are dropped here; PeekMessage sees them before.
  // With nothing pending and no descriptor watched it makes no system call.
  void ProcessMessages();
  // Pumps, blocking in poll() between events, until condition() holds, the deadline passes or *cancel is
  // set (cancel may be null). Checks the condition before pumping. Whoever sets *cancel from another
  // thread or a signal handler calls Wake() afterwards.
  PumpResult PumpUntil(const std::function<bool()>& condition, TimePoint deadline,
                       const std::atomic<bool>* cancel = nullptr);
  // Pumps until WM_QUIT; returns its exit code.
  int Run();

  // --- Threads and errors ---
  void Wake() { fWaker->Wake(); }
  std::shared_ptr<Waker> GetWaker() const { return fWaker; }
  // Receives exceptions that leave handlers. The default writes the message to standard error.
  void SetExceptionHandler(ExceptionHandler handler);
  void HandleException(std::exception_ptr error);

 private:
  struct Window;
  struct Timer;
  struct Watcher;
  struct PollSet {
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Watcher>> watchers;
    std::vector<std::uint64_t> seen;
    std::vector<bool> queued;  // per watcher: its reader holds input already
  };
  struct Posted {
    MSG msg;
  };

  HWND NewHandle(WndProc proc);
  std::shared_ptr<Window> FindWindow(HWND hwnd) const;
  void DropWindowWork(HWND hwnd);
  LRESULT CallProc(const std::shared_ptr<Window>& window, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT CallProc(const std::shared_ptr<WndProc>& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The window's entry in fWindows, null for none (hwnd not null; the caller holds fMutex).
  const std::shared_ptr<Window>* WindowEntry(HWND hwnd) const;
  bool TakePosted(MSG& out);
  bool DrainPosted();
  bool FireDueTimers();
  void FireTimer(const std::shared_ptr<Timer>& timer);
  void RecomputeNextDue();
  void CountActiveWatchers();
  bool AskQueued(PollSet& set);
  bool PollFds(TimePoint until);
  bool DispatchPolled(PollSet& set);
  bool Poll(std::vector<pollfd>& fds, TimePoint until);
  void DispatchFd(const std::shared_ptr<Watcher>& watcher, unsigned events);
  void WaitForEvents(TimePoint deadline);
  bool MaybePending() const;
  bool RunReady();
  DWORD MessageTime() const;

  Clock* fClock;
  std::shared_ptr<Waker> fWaker;
  ExceptionHandler fExceptionHandler;

  mutable std::mutex fMutex;  // guards fWindows, fQueue and fNextHandle (PostMessage comes from threads)
  std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> fWindows;
  // The window FindWindow answered last and its entry (entries stay put until erased): messages to one
  // window mostly come in runs. Guarded by fMutex as fWindows is.
  mutable std::uintptr_t fLastFound = 0;
  mutable const std::shared_ptr<Window>* fLastFoundEntry = nullptr;
  std::uintptr_t fNextHandle;
  std::deque<Posted> fQueue;
  std::atomic<bool> fQueueNonEmpty{false};
  std::atomic<bool> fWaiting{false};  // the loop is (about to be) blocked in poll()

  std::vector<std::shared_ptr<Timer>> fTimers;
  TimePoint fNextDue = kNoDeadline;  // earliest due timer whose handler is not running

  std::map<int, std::shared_ptr<Watcher>> fWatchers;
  std::size_t fActiveWatchers = 0;
  PollSet fPollSet;
  bool fPollSetBusy = false;

  std::map<std::string, UINT> fRegistered;
  bool fQuit = false;
  bool fQuitMessagePending = false;
  int fExitCode = 0;
};

// The loop of the user-interface thread, made on first use with the clock given to SetMainLoopClock, else
// the system clock.
EventLoop& MainLoop();
// Chooses the main loop's clock (not owned; it must outlive the loop). Only before the loop's first use,
// so that tests can drive timers, the caret blink and time-outs with a manual clock; false afterwards.
bool SetMainLoopClock(Clock* clock);

// The main loop's services under their Windows names.
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MainLoop().PostMessage(hwnd, msg, wParam, lParam);
}
inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MainLoop().SendMessage(hwnd, msg, wParam, lParam);
}
inline BOOL PeekMessage(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg) {
  return MainLoop().PeekMessage(msg, hwnd, msgFilterMin, msgFilterMax, removeMsg);
}
inline LRESULT DispatchMessage(const MSG* msg) {
  return MainLoop().DispatchMessage(*msg);
}
inline void PostQuitMessage(int exitCode) {
  MainLoop().PostQuitMessage(exitCode);
}
inline UINT RegisterWindowMessage(const std::string& name) {
  return MainLoop().RegisterWindowMessage(name);
}
inline std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT ms) {
  return MainLoop().SetTimer(hwnd, id, ms);
}
inline BOOL KillTimer(HWND hwnd, std::uintptr_t id) {
  return MainLoop().KillTimer(hwnd, id);
}
inline HWND AllocateHWnd(WndProc proc) {
  return MainLoop().AllocateHWnd(std::move(proc));
}
inline bool DeallocateHWnd(HWND hwnd) {
  return MainLoop().DeallocateHWnd(hwnd);
}
inline bool IsWindow(HWND hwnd) {
  return MainLoop().IsWindow(hwnd);
}

}  // namespace plat
