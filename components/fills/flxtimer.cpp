/*
 * Runs many timer entries from one platform timer. Activate creates a hidden window once, stops
 * the timer, and restarts it at MinInterval only when switched on with at least one enabled entry.
 * Each WM_TIMER runs Tick, which fires every enabled entry whose Interval divides the pool's tick
 * count. FireEntry advances the entry's counter, disables the entry at its Limit, and calls the
 * entry's own handler or else the pool's OnTimer. fEntries owns the entries, and fInTick keeps
 * ticks from nesting.
 */
#include "components/fills/flxtimer.h"

#include <algorithm>
#include <limits>

#include "components/fills/flxconsts.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/Resources.h"
#include "platform/core/EventLoop.h"

namespace {

constexpr std::uintptr_t kPoolTimer = 1;

constexpr TFlxTimerInterval kLeastInterval = 50;
constexpr TFlxTimerInterval kMostInterval = 10000;

std::int32_t NextCount(std::int32_t count) {
  // After the largest value the count restarts at 0 rather than overflowing.
  return count == std::numeric_limits<std::int32_t>::max() ? 0 : count + 1;
}

// A period outside 50 to 10000 milliseconds, from code or from a stored form, is brought to its nearest
// end.
TFlxTimerInterval InRange(TFlxTimerInterval interval) {
  return std::clamp(interval, kLeastInterval, kMostInterval);
}

// An entry's interval is a public field that anyone may set: one below 1 tick counts as 1, so that a tick
// never divides by it.
int TicksOf(const TFlxTimerEntry& entry) {
  return std::max(entry.Interval, 1);
}

}  // namespace

TFlxTimerPool::TFlxTimerPool(TComponent* owner) : TFlxComponent(owner) {}

TFlxTimerPool::TFlxTimerPool(TComponent* owner, TFlxTimerInterval minInterval)
    : TFlxComponent(owner), fMinInterval(InRange(minInterval)) {}

TFlxTimerPool::~TFlxTimerPool() {
  // The timer is stopped before the window is freed, so no WM_TIMER reaches a pool being
  // destroyed.
  if (fWindow != nullptr) {
    plat::KillTimer(fWindow, kPoolTimer);
    plat::DeallocateHWnd(fWindow);
  }
  while (!fEntries.empty()) {
    fEntries.pop_back();
  }
}

void TFlxTimerPool::Publish(Publisher<TFlxTimerPool>& p) {
  p.Property("About", &TFlxTimerPool::About, &TFlxTimerPool::SetAbout).Stored(false);
  p.Property("MinInterval", &TFlxTimerPool::MinInterval, &TFlxTimerPool::SetMinInterval).Default(1000);
  p.Event("OnTimer", &TFlxTimerPool::OnTimer);
}

void TFlxTimerPool::SetMinInterval(TFlxTimerInterval interval) {
  interval = InRange(interval);
  TComponentState state = ComponentState();
  // Only while loading or designing does the value change; at run time the old period stays.
  // Example: 20 is first brought to 50.
  if (interval != fMinInterval && (state.Contains(csLoading) || state.Contains(csDesigning))) {
    fMinInterval = interval;
  }
}

TFlxTimerEntry* TFlxTimerPool::AddEntry(std::uint16_t ident, int interval, std::int32_t limit,
                                        TNotifyEvent onTimer) {
  auto entry = std::make_unique<TFlxTimerEntry>();
  entry->Ident = ident;
  // Intervals count in ticks of MinInterval: with 1000 ms, Interval 3 fires about every 3 seconds.
  // Below 1 is stored as 1.
  entry->Interval = std::max(interval, 1);
  entry->Limit = limit;
  entry->Owner = this;
  entry->OnTimer = std::move(onTimer);
  fEntries.push_back(std::move(entry));
  return fEntries.back().get();
}

bool TFlxTimerPool::RemoveEntry(TFlxTimerEntry* entry) {
  auto it = std::find_if(fEntries.begin(), fEntries.end(), [&](const auto& e) { return e.get() == entry; });
  if (it == fEntries.end()) {
    return false;
  }
  fEntries.erase(it);
  return true;
}

bool TFlxTimerPool::Holds(const TFlxTimerEntry* entry) const {
  return std::any_of(fEntries.begin(), fEntries.end(), [&](const auto& e) { return e.get() == entry; });
}

int TFlxTimerPool::EnabledCount() const {
  return static_cast<int>(
      std::count_if(fEntries.begin(), fEntries.end(), [](const auto& e) { return e->Enabled; }));
}

void TFlxTimerPool::Activate(bool on) {
  // At design time no window or timer is made.
  if (ComponentState().Contains(csDesigning)) {
    return;
  }
  if (fWindow == nullptr) {
    fWindow = plat::AllocateHWnd([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg == WM_TIMER) {
        TimerMessage();
      }
      return 0;
    });
  }
  // Stopping first keeps two timers from running at once; fActive stays false unless the timer is
  // restarted.
  fActive = false;
  plat::KillTimer(fWindow, kPoolTimer);
  if (!on || EnabledCount() == 0) {
    return;
  }
  if (plat::SetTimer(fWindow, kPoolTimer, fMinInterval) == 0) {
    throw EOutOfResources(LoadStr(kSFlxNoTimers));
  }
  // Starting at 1 means the first tick fires only entries with Interval 1.
  fTickCount = 1;
  fActive = true;
}

void TFlxTimerPool::Clear() {
  Activate(false);
  while (!fEntries.empty()) {
    fEntries.pop_back();
  }
}

void TFlxTimerPool::TimerMessage() {
  if (fInTick) {
    return;
  }
  fInTick = true;
  try {
    Tick();
    fInTick = false;
  } catch (...) {
    // The flag stays set: the pool runs no further ticks.
    Application->HandleException(this);
  }
}

void TFlxTimerPool::Tick() {
  if (fPaused) {
    return;
  }
  // Handlers may add or free entries: each entry of the tick's start fires only while it is still held.
  std::vector<TFlxTimerEntry*> entries;
  for (const auto& e : fEntries) {
    entries.push_back(e.get());
  }
  for (TFlxTimerEntry* entry : entries) {
    if (Holds(entry) && entry->Enabled && fTickCount % TicksOf(*entry) == 0) {
      FireEntry(*entry);
    }
  }
  // When the count wraps to 0, every enabled entry fires on that tick, since 0 is divisible by any
  // interval.
  fTickCount = NextCount(fTickCount);
}

void TFlxTimerPool::FireEntry(TFlxTimerEntry& entry) {
  if (!entry.Enabled) {
    return;
  }
  entry.Counter = NextCount(entry.Counter);
  // A limit the counter does not reach, a negative one for instance, leaves the entry running.
  if (entry.Counter == entry.Limit) {
    entry.Enabled = false;
  }
  // The entry's own handler takes precedence; otherwise the pool's OnTimer gets the entry's ident
  // and counter.
  if (entry.OnTimer) {
    entry.OnTimer(this);
  } else if (OnTimer) {
    OnTimer(this, entry.Ident, entry.Counter);
  }
}
