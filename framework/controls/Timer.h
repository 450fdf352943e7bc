// TTimer: OnTimer every Interval milliseconds while Enabled, on the event loop (also inside nested loops
// such as modal dialogs). An exception that leaves OnTimer goes to the application's exception handling.
#pragma once

#include "framework/classes/Component.h"
#include "framework/controls/Graphics.h"
#include "platform/core/EventLoop.h"

class TTimer : public TComponent {
  OSTWICK_CLASS(TTimer, TComponent)

 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  static void Publish(Publisher<TTimer>& p);

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return fInterval; }
  // Setting the interval starts the count again.
  void SetInterval(unsigned interval);
  const TNotifyEvent& OnTimerEvent() const { return OnTimer; }
  TNotifyEvent OnTimer;

  void Loaded() override;

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();

  bool fEnabled = true;
  unsigned fInterval = 1000;
  HWND fWindow = nullptr;
  bool fRunning = false;
};
