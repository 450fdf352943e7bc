/*
 * Emulates a Win32-style message loop on one thread. Windows are numeric handles that map to
 * procedures. Posted messages wait in a queue under fMutex, which is the one place other threads
 * reach through PostMessage. Timers and descriptor watchers are kept without the lock. RunReady
 * does one pass: it drains posted messages, polls the watched descriptors without blocking, fires
 * due timers, then drains again. PumpUntil repeats that pass and, whenever nothing ran, sleeps in
 * ppoll until the next timer, the deadline, a descriptor or the waker. Exceptions from any handler
 * go to HandleException instead of unwinding through the loop.
 */
#include "platform/core/EventLoop.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/core/Ascii.h"
#include "platform/core/Check.h"

namespace plat {

// The procedure is held by its own shared_ptr, so a call already running keeps its procedure when
// SetWindowProcedure replaces it. destroying makes a second DeallocateHWnd, including one made
// from inside WM_DESTROY, return false.
struct EventLoop::Window {
  std::shared_ptr<WndProc> proc;
  bool destroying = false;
};

// Timers are shared so the snapshot in FireDueTimers still holds one after KillTimer or
// DropWindowWork erases it from fTimers. alive false tells that snapshot to skip it.
struct EventLoop::Timer {
  HWND hwnd = nullptr;
  std::uintptr_t id = 0;
  Duration interval{};
  TimePoint due{};
  bool alive = true;
  bool running = false;  // its handler is on the stack: it does not fire again until that returns
};

struct EventLoop::Watcher {
  int fd = -1;
  unsigned interest = 0;
  std::shared_ptr<FdCallback> callback;
  std::shared_ptr<std::function<bool()>> queued;  // input its reader buffered already; may be null
  bool running = false;                           // its callback is on the stack
  std::uint64_t dispatches = 0;                   // readiness seen before a later dispatch is stale
};

namespace {

// Handles come from a counter that only grows, so a handle is never null and is never reused: the
// first two are 0x10000 and 0x10004.
constexpr std::uintptr_t kFirstHandle = 0x10000;
constexpr std::uintptr_t kHandleStep = 4;
constexpr UINT kMaxTimerInterval = 0x7FFFFFFF;

std::uintptr_t HandleValue(HWND hwnd) {
  return reinterpret_cast<std::uintptr_t>(hwnd);
}

// A filter of 0 to 0 means no filter, as PeekMessage expects.
bool InRange(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0) {
    return true;
  }
  return message >= min && message <= max;
}

// A null filter matches every message. The value -1 matches only messages with no window.
bool MatchesWindow(HWND filter, HWND hwnd) {
  if (filter == nullptr) {
    return true;
  }
  if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
    return hwnd == nullptr;  // thread messages only
  }
  return filter == hwnd;
}

void ReportToStderr(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Unhandled exception in an event handler: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unhandled exception in an event handler\n");
  }
}

short PollBits(unsigned interest) {
  short bits = 0;
  if (interest & kFdRead) {
    bits |= POLLIN;
  }
  if (interest & kFdWrite) {
    bits |= POLLOUT;
  }
  return bits;
}

// Read and write are reported only if they were asked for. Error, hangup and invalid are always
// passed on.
unsigned EventBits(short revents, unsigned interest) {
  unsigned events = 0;
  if ((revents & POLLIN) && (interest & kFdRead)) {
    events |= kFdRead;
  }
  if ((revents & POLLOUT) && (interest & kFdWrite)) {
    events |= kFdWrite;
  }
  if (revents & POLLERR) {
    events |= kFdError;
  }
  if (revents & POLLHUP) {
    events |= kFdHangup;
  }
  if (revents & POLLNVAL) {
    events |= kFdInvalid;
  }
  return events;
}

}  // namespace

// A null clock means the system clock. The waker is attached so that moving a manual clock wakes
// this loop out of its wait.
EventLoop::EventLoop(Clock* clock)
    : fClock(clock ? clock : &SystemClock::Instance()),
      fWaker(std::make_shared<Waker>()),
      fNextHandle(kFirstHandle) {
  fClock->AttachWaker(fWaker);
}

EventLoop::~EventLoop() = default;

TimePoint EventLoop::Deadline(std::int64_t ms) const {
  // A negative count means waiting without end. Deadline(0) is the current time.
  if (ms < 0) {
    return kNoDeadline;
  }
  return fClock->Now() + std::chrono::milliseconds(ms);
}

// ---------------------------------------------------------------------------------------------------
// Windows

HWND EventLoop::NewHandle(WndProc proc) {
  // The window is built before the lock is taken. Only the handle counter and the map need the
  // lock.
  auto window = std::make_shared<Window>();
  window->proc = std::make_shared<WndProc>(std::move(proc));
  std::lock_guard lock(fMutex);
  std::uintptr_t value = fNextHandle;
  fNextHandle += kHandleStep;
  fWindows.emplace(value, std::move(window));
  return reinterpret_cast<HWND>(value);
}

HWND EventLoop::AllocateHWnd(WndProc proc) {
  return NewHandle(std::move(proc));
}

HWND EventLoop::RegisterWindow(WndProc proc) {
  return NewHandle(std::move(proc));
}

// The caller must hold fMutex. This is a one-entry cache of the last lookup; it points at the
// map's element, and UnregisterWindow resets it before that element is erased.
const std::shared_ptr<EventLoop::Window>* EventLoop::WindowEntry(HWND hwnd) const {
  const std::uintptr_t value = HandleValue(hwnd);
  if (value == fLastFound) {
    return fLastFoundEntry;
  }
  auto it = fWindows.find(value);
  if (it == fWindows.end()) {
    return nullptr;
  }
  fLastFound = value;
  fLastFoundEntry = &it->second;
  return &it->second;
}

std::shared_ptr<EventLoop::Window> EventLoop::FindWindow(HWND hwnd) const {
  if (hwnd == nullptr) {
    return nullptr;
  }
  std::lock_guard lock(fMutex);
  const std::shared_ptr<Window>* entry = WindowEntry(hwnd);
  return entry != nullptr ? *entry : nullptr;
}

bool EventLoop::IsWindow(HWND hwnd) const {
  return FindWindow(hwnd) != nullptr;
}

// Only calls that start later see the new procedure; a call already running keeps the old one
// through its own copy.
bool EventLoop::SetWindowProcedure(HWND hwnd, WndProc proc) {
  auto window = FindWindow(hwnd);
  if (!window) {
    return false;
  }
  window->proc = std::make_shared<WndProc>(std::move(proc));
  return true;
}

bool EventLoop::DeallocateHWnd(HWND hwnd) {
  auto window = FindWindow(hwnd);
  if (!window || window->destroying) {
    return false;
  }
  // destroying is set before the messages are sent. The window still receives WM_DESTROY and then
  // WM_NCDESTROY before its handle is removed.
  window->destroying = true;
  CallProc(window, hwnd, WM_DESTROY, 0, 0);
  CallProc(window, hwnd, WM_NCDESTROY, 0, 0);
  return UnregisterWindow(hwnd);
}

// Removes the handle without sending any destroy messages, then drops its queued messages and
// timers.
bool EventLoop::UnregisterWindow(HWND hwnd) {
  {
    std::lock_guard lock(fMutex);
    if (fLastFound == HandleValue(hwnd)) {
      fLastFound = 0;
    }
    if (fWindows.erase(HandleValue(hwnd)) == 0) {
      return false;
    }
  }
  DropWindowWork(hwnd);
  return true;
}

void EventLoop::DropWindowWork(HWND hwnd) {
  {
    std::lock_guard lock(fMutex);
    std::erase_if(fQueue, [hwnd](const Posted& p) { return p.msg.hwnd == hwnd; });
    fQueueNonEmpty.store(!fQueue.empty(), std::memory_order_release);
  }
  // Timers are marked dead before they are erased, so copies held by a FireDueTimers pass in
  // progress skip them.
  for (auto& timer : fTimers) {
    if (timer->hwnd == hwnd) {
      timer->alive = false;
    }
  }
  std::erase_if(fTimers, [](const std::shared_ptr<Timer>& t) { return !t->alive; });
  RecomputeNextDue();
}

LRESULT EventLoop::CallProc(const std::shared_ptr<Window>& window, HWND hwnd, UINT msg, WPARAM wParam,
                            LPARAM lParam) {
  // Copying the shared_ptr keeps the procedure alive for this call even if it is replaced while it
  // runs.
  return CallProc(std::shared_ptr<WndProc>(window->proc), hwnd, msg, wParam, lParam);
}

LRESULT EventLoop::CallProc(const std::shared_ptr<WndProc>& proc, HWND hwnd, UINT msg, WPARAM wParam,
                            LPARAM lParam) {
  // The caller holds its own copy of the procedure: a replacement during the call waits for the next one.
  if (!proc || !*proc) {
    return 0;
  }
  try {
    return (*proc)(hwnd, msg, wParam, lParam);
  } catch (...) {
    // A throwing procedure is reported and its result counts as 0.
    HandleException(std::current_exception());
    return 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// Messages

DWORD EventLoop::MessageTime() const {
  // Milliseconds since the clock's epoch, truncated to 32 bits.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(fClock->Now().time_since_epoch());
  return static_cast<DWORD>(ms.count());
}

// A null hwnd posts a thread message. A handle that is not registered returns 0 and nothing is
// queued.
BOOL EventLoop::PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Posted posted;
  posted.msg.hwnd = hwnd;
  posted.msg.message = msg;
  posted.msg.wParam = wParam;
  posted.msg.lParam = lParam;
  posted.msg.time = MessageTime();
  {
    std::lock_guard lock(fMutex);
    // The window check happens under the same lock as the push, so a window unregistered before
    // this point gets no stray message.
    if (hwnd != nullptr && fWindows.find(HandleValue(hwnd)) == fWindows.end()) {
      return 0;
    }
    fQueue.push_back(posted);
    fQueueNonEmpty.store(true);  // sequentially consistent: pairs with fWaiting below
  }
  // Dekker-style hand-shake with Poll: either the loop sees the queue filled before it blocks, or we
  // see that it blocks and wake it. Posts from the loop's own thread never find it waiting.
  if (fWaiting.load()) {
    fWaker->Wake();
  }
  return 1;
}

// Runs the procedure at once, on the caller's thread. A null or unknown handle returns 0 without
// any call.
LRESULT EventLoop::SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) {
    return 0;
  }
  // Only the procedure is taken from the window: it is what the call needs held.
  std::shared_ptr<WndProc> proc;
  {
    std::lock_guard lock(fMutex);
    const std::shared_ptr<Window>* entry = WindowEntry(hwnd);
    if (entry == nullptr) {
      return 0;
    }
    proc = (*entry)->proc;
  }
  return CallProc(proc, hwnd, msg, wParam, lParam);
}

BOOL EventLoop::PeekMessage(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg) {
  {
    std::lock_guard lock(fMutex);
    // Takes the first matching message in queue order. Without PM_REMOVE the message stays queued.
    for (auto it = fQueue.begin(); it != fQueue.end(); ++it) {
      if (MatchesWindow(hwnd, it->msg.hwnd) && InRange(it->msg.message, msgFilterMin, msgFilterMax)) {
        if (msg) {
          *msg = it->msg;
        }
        if (removeMsg & PM_REMOVE) {
          fQueue.erase(it);
          fQueueNonEmpty.store(!fQueue.empty(), std::memory_order_release);
        }
        return 1;
      }
    }
  }
  // WM_QUIT ignores the message range, as on Windows, so that filtered loops still see it.
  if (fQuitMessagePending && MatchesWindow(hwnd, nullptr)) {
    if (msg) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(fExitCode);
      msg->time = MessageTime();
    }
    if (removeMsg & PM_REMOVE) {
      fQuitMessagePending = false;
    }
    return 1;
  }
  return 0;
}

LRESULT EventLoop::DispatchMessage(const MSG& msg) {
  if (msg.hwnd == nullptr) {
    return 0;
  }
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// fQuit stops Run. The quit message is never queued: PeekMessage hands it out only when no queued
// message matches. A second call overwrites the exit code.
void EventLoop::PostQuitMessage(int exitCode) {
  fQuit = true;
  fQuitMessagePending = true;
  fExitCode = exitCode;
}

UINT EventLoop::RegisterWindowMessage(const std::string& name) {
  if (name.empty()) {
    return 0;
  }
  // Names are compared case-insensitively in ASCII, so "Foo" and "FOO" get the same number.
  // Numbers are handed out consecutively from kFirstRegisteredMessage. Once the range is used up,
  // each new name gets 0.
  std::string key = AsciiUpperCase(name);
  std::lock_guard lock(fMutex);
  auto it = fRegistered.find(key);
  if (it != fRegistered.end()) {
    return it->second;
  }
  UINT number = kFirstRegisteredMessage + static_cast<UINT>(fRegistered.size());
  if (number > kLastRegisteredMessage) {
    return 0;
  }
  fRegistered.emplace(std::move(key), number);
  return number;
}

bool EventLoop::TakePosted(MSG& out) {
  std::lock_guard lock(fMutex);
  if (fQueue.empty()) {
    // Resets the flag even when it was already false, so a stale true only costs one lock.
    fQueueNonEmpty.store(false, std::memory_order_release);
    return false;
  }
  out = fQueue.front().msg;
  fQueue.pop_front();
  fQueueNonEmpty.store(!fQueue.empty(), std::memory_order_release);
  return true;
}

bool EventLoop::DrainPosted() {
  bool ran = false;
  MSG msg;
  // The lock-free flag skips the lock while the queue is empty. Messages posted by handlers during
  // the drain are run in the same call.
  while (fQueueNonEmpty.load(std::memory_order_acquire) && TakePosted(msg)) {
    DispatchMessage(msg);  // thread messages (no window) have nobody to go to
    ran = true;
  }
  return ran;
}

// ---------------------------------------------------------------------------------------------------
// Timers

std::uintptr_t EventLoop::SetTimer(HWND hwnd, std::uintptr_t id, UINT ms) {
  // Returns 0 for a handle that is not registered. The interval is clamped, so 0 ms becomes
  // kMinTimerInterval. Setting an existing window and id pair restarts it from now with the new
  // interval, keeping one timer. An id of 0 returns 1.
  if (!IsWindow(hwnd)) {
    return 0;
  }
  ms = std::clamp(ms, kMinTimerInterval, kMaxTimerInterval);
  Duration interval = std::chrono::milliseconds(ms);
  TimePoint due = fClock->Now() + interval;
  auto it = std::find_if(fTimers.begin(), fTimers.end(),
                         [&](const auto& t) { return t->hwnd == hwnd && t->id == id; });
  if (it != fTimers.end()) {
    (*it)->interval = interval;
    (*it)->due = due;
  } else {
    auto timer = std::make_shared<Timer>();
    timer->hwnd = hwnd;
    timer->id = id;
    timer->interval = interval;
    timer->due = due;
    fTimers.push_back(std::move(timer));
  }
  RecomputeNextDue();
  return id != 0 ? id : 1;
}

BOOL EventLoop::KillTimer(HWND hwnd, std::uintptr_t id) {
  auto it = std::find_if(fTimers.begin(), fTimers.end(),
                         [&](const auto& t) { return t->hwnd == hwnd && t->id == id; });
  if (it == fTimers.end()) {
    return 0;
  }
  (*it)->alive = false;
  fTimers.erase(it);
  RecomputeNextDue();
  return 1;
}

void EventLoop::RecomputeNextDue() {
  TimePoint next = kNoDeadline;
  for (const auto& timer : fTimers) {
    // Running timers are left out, so a handler that pumps a nested loop never fires its own timer
    // again.
    if (timer->alive && !timer->running) {
      next = std::min(next, timer->due);
    }
  }
  fNextDue = next;
}

bool EventLoop::FireDueTimers() {
  if (fNextDue == kNoDeadline) {
    return false;
  }
  TimePoint now = fClock->Now();
  if (now < fNextDue) {
    return false;
  }
  // Each timer fires at most once per call, earliest first, and only if it is still due when its turn
  // comes (an earlier handler may have killed or restarted it).
  std::vector<std::shared_ptr<Timer>> due;
  for (const auto& timer : fTimers) {
    if (timer->alive && !timer->running && timer->due <= now) {
      due.push_back(timer);
    }
  }
  // A stable sort keeps list order among timers due at the same moment.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->due < b->due; });
  bool ran = false;
  for (const auto& timer : due) {
    if (timer->alive && !timer->running && timer->due <= now) {
      FireTimer(timer);
      ran = true;
    }
  }
  return ran;
}

void EventLoop::FireTimer(const std::shared_ptr<Timer>& timer) {
  timer->running = true;
  // The next due time is set before the handler runs, so a SetTimer from inside the handler
  // overrides it. Counting from the firing time means a late timer never fires in bursts: with a
  // 100 ms interval fired at 250, the next is due at 350.
  timer->due = fClock->Now() + timer->interval;
  RecomputeNextDue();
  // A window that is gone gets no call, but its timer still advances.
  if (auto window = FindWindow(timer->hwnd)) {
    CallProc(window, timer->hwnd, WM_TIMER, static_cast<WPARAM>(timer->id), 0);
  }
  timer->running = false;
  RecomputeNextDue();
}

// ---------------------------------------------------------------------------------------------------
// Descriptors

bool EventLoop::WatchFd(int fd, unsigned interest, FdCallback callback) {
  if (fd < 0 || !callback) {
    return false;
  }
  // Watching a descriptor already watched replaces its interest and callback but keeps the same
  // Watcher, with its dispatch count. Only read and write can be asked for.
  auto& watcher = fWatchers[fd];
  if (!watcher) {
    watcher = std::make_shared<Watcher>();
    watcher->fd = fd;
  }
  watcher->interest = interest & (kFdRead | kFdWrite);
  watcher->callback = std::make_shared<FdCallback>(std::move(callback));
  CountActiveWatchers();
  return true;
}

bool EventLoop::ModifyFd(int fd, unsigned interest) {
  auto it = fWatchers.find(fd);
  if (it == fWatchers.end()) {
    return false;
  }
  // An interest of 0 keeps the watcher but leaves it out of polls and out of fActiveWatchers.
  it->second->interest = interest & (kFdRead | kFdWrite);
  CountActiveWatchers();
  return true;
}

bool EventLoop::UnwatchFd(int fd) {
  // A PollSet may still hold the erased watcher; DispatchPolled sees it is no longer in fWatchers
  // and skips it.
  if (fWatchers.erase(fd) == 0) {
    return false;
  }
  CountActiveWatchers();
  return true;
}

bool EventLoop::SetFdQueued(int fd, std::function<bool()> queued) {
  auto it = fWatchers.find(fd);
  if (it == fWatchers.end()) {
    return false;
  }
  // An empty function removes the question.
  it->second->queued = queued ? std::make_shared<std::function<bool()>>(std::move(queued)) : nullptr;
  return true;
}

void EventLoop::CountActiveWatchers() {
  // MaybePending and RunReady use this count to decide whether to poll at all.
  fActiveWatchers = static_cast<std::size_t>(std::count_if(
      fWatchers.begin(), fWatchers.end(), [](const auto& w) { return w.second->interest != 0; }));
}

bool EventLoop::PollFds(TimePoint until) {
  // The outermost poll reuses one set of buffers; nested ones (from inside a callback) get their own.
  PollSet local;
  PollSet& set = fPollSetBusy ? local : fPollSet;
  bool outermost = &set == &fPollSet;
  fPollSetBusy = true;
  set.fds.clear();
  set.watchers.clear();
  set.seen.clear();
  set.queued.clear();
  // Slot 0 is always the waker. Slot i holds watchers[i - 1], with its dispatch count in seen[i -
  // 1].
  set.fds.push_back(pollfd{fWaker->Fd(), POLLIN, 0});
  for (const auto& [fd, watcher] : fWatchers) {
    // Watchers whose callback is running are left out, so a nested poll never re-enters that
    // callback.
    if (watcher->interest != 0 && !watcher->running) {
      set.fds.push_back(pollfd{fd, PollBits(watcher->interest), 0});
      set.watchers.push_back(watcher);
      set.seen.push_back(watcher->dispatches);
    }
  }
  // Input a reader holds already is work: the poll only looks, it does not sleep.
  const bool queued = AskQueued(set);
  // With buffered input the poll does not wait, and dispatch runs even if ppoll itself found
  // nothing.
  bool ran = (Poll(set.fds, queued ? TimePoint::min() : until) || queued) && DispatchPolled(set);
  if (outermost) {
    set.watchers.clear();  // let unwatched callbacks go now rather than at the next poll
    fPollSetBusy = false;
  }
  return ran;
}

bool EventLoop::AskQueued(PollSet& set) {
  bool any = false;
  for (const auto& watcher : set.watchers) {
    bool queued = false;
    // Only watchers interested in reading are asked. A question that throws is reported and counts
    // as nothing queued.
    if (std::shared_ptr<std::function<bool()>> ask = watcher->queued; ask && (watcher->interest & kFdRead)) {
      try {
        queued = (*ask)();
      } catch (...) {
        HandleException(std::current_exception());
      }
    }
    set.queued.push_back(queued);
    any = any || queued;
  }
  return any;
}

bool EventLoop::DispatchPolled(PollSet& set) {
  bool ran = false;
  if (set.fds[0].revents != 0) {
    // The waker only ends the wait: it is cleared here and counts as work done.
    fWaker->Clear();
    ran = true;
  }
  for (std::size_t i = 1; i < set.fds.size(); ++i) {
    if (set.queued[i - 1]) {
      // Buffered input is dispatched as if the descriptor were readable.
      set.fds[i].revents |= POLLIN;
    }
    if (set.fds[i].revents == 0) {
      continue;
    }
    const auto& watcher = set.watchers[i - 1];
    auto it = fWatchers.find(watcher->fd);
    // The watcher is skipped if it was unwatched or replaced by a new object, if its callback is
    // running, or if a nested poll already dispatched it since this set was built.
    bool current = it != fWatchers.end() && it->second == watcher && !watcher->running &&
                   watcher->dispatches == set.seen[i - 1];
    unsigned events = EventBits(set.fds[i].revents, watcher->interest);
    if (current && events != 0) {
      DispatchFd(watcher, events);
      ran = true;
    }
  }
  return ran;
}

// Polls until an event or `until` (a time already past makes it a non-blocking poll). False when nothing
// became ready.
bool EventLoop::Poll(std::vector<pollfd>& fds, TimePoint until) {
  timespec timeout{0, 0};
  timespec* timeoutPtr = &timeout;
  TimePoint now = fClock->Now();
  // A past or equal time means no wait at all. kNoDeadline, and any wait on a clock that does not
  // advance, wait without a timeout.
  if (until <= now) {
    // non-blocking
  } else if (until == kNoDeadline || !fClock->Advances()) {
    timeoutPtr = nullptr;  // a clock that stands still only moves through a wake-up, which the poll sees
  } else {
    Duration left = until - now;
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(left);
    timeout.tv_sec = static_cast<time_t>(secs.count());
    timeout.tv_nsec = static_cast<long>((left - secs).count());
  }
  // Only a real wait takes part in the hand-shake. A zero timeout returns at once anyway.
  bool blocking = timeoutPtr == nullptr || timeout.tv_sec != 0 || timeout.tv_nsec != 0;
  if (blocking) {
    // Sequentially consistent store then load, the counterpart of the push and load in
    // PostMessage: if the queue was filled meanwhile, the poll is skipped.
    fWaiting.store(true);
    if (fQueueNonEmpty.load()) {
      fWaiting.store(false);
      return false;  // something was posted meanwhile: the caller runs it before waiting again
    }
  }
  int n = ppoll(fds.data(), static_cast<nfds_t>(fds.size()), timeoutPtr, nullptr);
  fWaiting.store(false);
  // A timeout or a failing ppoll both count as nothing ready.
  return n > 0;
}

void EventLoop::DispatchFd(const std::shared_ptr<Watcher>& watcher, unsigned events) {
  if (events & kFdInvalid) {
    // Interest 0 also removes the descriptor from fActiveWatchers.
    watcher->interest = 0;  // closed behind our back: asking again would spin
    CountActiveWatchers();
  }
  // The local copy keeps the callback alive even if it unwatches or replaces itself while running.
  std::shared_ptr<FdCallback> callback = watcher->callback;
  watcher->running = true;
  // The count is raised before the call, so an outer PollSet built earlier treats this readiness
  // as stale.
  ++watcher->dispatches;
  try {
    (*callback)(watcher->fd, events);
  } catch (...) {
    HandleException(std::current_exception());
  }
  watcher->running = false;
}

// ---------------------------------------------------------------------------------------------------
// Pumping

bool EventLoop::MaybePending() const {
  // Any active watcher counts as possibly ready, so every RunReady with watchers polls them.
  if (fQueueNonEmpty.load(std::memory_order_acquire) || fWaker->Pending() || fActiveWatchers != 0) {
    return true;
  }
  return fNextDue != kNoDeadline && fClock->Now() >= fNextDue;
}

void EventLoop::ProcessMessages() {
  RunReady();
}

bool EventLoop::RunReady() {
  if (!MaybePending()) {
    return false;
  }
  // Posted messages run first. A second drain then runs whatever the descriptor callbacks and
  // timers posted, within the same pass.
  bool ran = DrainPosted();
  if (fActiveWatchers != 0 || fWaker->Pending()) {
    ran = PollFds(TimePoint::min()) || ran;
  }
  ran = FireDueTimers() || ran;
  ran = DrainPosted() || ran;
  return ran;
}

PumpResult EventLoop::PumpUntil(const std::function<bool()>& condition, TimePoint deadline,
                                const std::atomic<bool>* cancel) {
  for (;;) {
    // The condition is tested before the cancel flag and the deadline, so a condition already true
    // wins. Nothing blocks unless a whole pass ran nothing.
    if (condition && condition()) {
      return PumpResult::Condition;
    }
    if (cancel && cancel->load(std::memory_order_acquire)) {
      return PumpResult::Cancelled;
    }
    if (deadline != kNoDeadline && fClock->Now() >= deadline) {
      return PumpResult::Deadline;
    }
    if (!RunReady()) {
      WaitForEvents(deadline);
    }
  }
}

void EventLoop::WaitForEvents(TimePoint deadline) {
  // Wakes for the earlier of the caller's deadline and the next timer.
  PollFds(std::min(deadline, fNextDue));
}

int EventLoop::Run() {
  // Returns only after PostQuitMessage.
  PumpUntil([this] { return fQuit; }, kNoDeadline);
  return fExitCode;
}

// ---------------------------------------------------------------------------------------------------
// Errors

void EventLoop::SetExceptionHandler(ExceptionHandler handler) {
  fExceptionHandler = std::move(handler);
}

void EventLoop::HandleException(std::exception_ptr error) {
  // Without a handler, or when the handler itself throws, the error is printed to stderr instead.
  if (!fExceptionHandler) {
    ReportToStderr(error);
    return;
  }
  try {
    fExceptionHandler(error);
  } catch (...) {
    ReportToStderr(std::current_exception());
  }
}

namespace {
Clock* gMainLoopClock = nullptr;
bool gMainLoopMade = false;
}  // namespace

bool SetMainLoopClock(Clock* clock) {
  // A clock can be chosen only until the main loop is first made.
  if (gMainLoopMade) {
    return false;
  }
  gMainLoopClock = clock;
  return true;
}

EventLoop& MainLoop() {
  // The loop is built on the first call, with whatever clock was set by then.
  static EventLoop loop(gMainLoopClock);
  gMainLoopMade = true;
  return loop;
}

}  // namespace plat
