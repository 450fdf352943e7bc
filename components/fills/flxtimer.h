// The library's timer pool: one window timer, ticking every MinInterval milliseconds, drives many timer
// entries, each firing every Interval ticks until it has fired Limit times (0: no limit).
//
//   pool->AddEntry(7, 3, 2);        // Ident 7 fires at ticks 3 and 6, then is disabled
//   pool->OnTimer = [](TObject*, std::uint16_t ident, int counter) { ... };
//   pool->Activate(true);
//
// The window timer runs only between Activate(true) with an enabled entry and the next Activate(false)
// or Clear. Ticks arrive as timer messages of a message-only window; a tick that is still running (an
// entry's handler pumping messages) is not entered again, and an exception that leaves a tick goes to the
// application's exception handler and stops the pool's ticks for good.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "components/fills/flxclass.h"

using TFlxTimerInterval = std::uint16_t;  // 50 to 10000 milliseconds; values outside go to the nearest end
using TFlxTimerPoolEvent = std::function<void(TObject* sender, std::uint16_t ident, int counter)>;

class TFlxTimerPool;

struct TFlxTimerEntry {
  bool Enabled = true;
  std::uint16_t Ident = 0;
  int Interval = 1;        // in ticks; below 1 counts as 1
  std::int32_t Limit = 0;  // the entry is disabled when Counter reaches it
  std::int32_t Counter = 0;
  TFlxTimerPool* Owner = nullptr;
  // The entry's own event (Sender: the pool); without it the pool's OnTimer is called.
  TNotifyEvent OnTimer;
};

class TFlxTimerPool : public TFlxComponent {
  OSTWICK_CLASS(TFlxTimerPool, TFlxComponent)

 public:
  explicit TFlxTimerPool(TComponent* owner);
  TFlxTimerPool(TComponent* owner, TFlxTimerInterval minInterval);
  ~TFlxTimerPool() override;
  static void Publish(Publisher<TFlxTimerPool>& p);

  TFlxTimerInterval MinInterval() const { return fMinInterval; }
  // Taken only while the pool is being loaded or designed; at run time the period stays.
  void SetMinInterval(TFlxTimerInterval interval);
  TFlxTimerPoolEvent OnTimer;

  // Adds an entry (interval below 1 counts as 1) and returns it; the pool owns it.
  TFlxTimerEntry* AddEntry(std::uint16_t ident, int interval, std::int32_t limit,
                           TNotifyEvent onTimer = nullptr);
  // Frees an entry of this pool; false for any other.
  bool RemoveEntry(TFlxTimerEntry* entry);
  int EntryCount() const { return static_cast<int>(fEntries.size()); }
  TFlxTimerEntry* Entries(int index) const { return fEntries.at(static_cast<std::size_t>(index)).get(); }
  int EnabledCount() const;

  // Nothing while designing. Stops the window timer; with on and an enabled entry starts it again with
  // the period MinInterval (EOutOfResources "Not enough timers available" when refused) at tick 1.
  void Activate(bool on);
  // Activate(false), then frees every entry, last first.
  void Clear();
  bool Active() const { return fActive; }
  std::int32_t TickCount() const { return fTickCount; }
  bool Paused() const { return fPaused; }
  void SetPaused(bool paused) { fPaused = paused; }
  // The message-only window the timer belongs to (made by the first Activate).
  HWND Window() const { return fWindow; }

  // One tick: unless paused, fires every enabled entry whose interval divides the tick count, in list
  // order, then advances the count (back to 0 when it would turn negative).
  void Tick();
  void FireEntry(TFlxTimerEntry& entry);

 private:
  void TimerMessage();
  bool Holds(const TFlxTimerEntry* entry) const;

  TFlxTimerInterval fMinInterval = 1000;
  std::vector<std::unique_ptr<TFlxTimerEntry>> fEntries;
  bool fActive = false;
  std::int32_t fTickCount = 0;
  bool fInTick = false;
  bool fPaused = false;
  HWND fWindow = nullptr;
};
