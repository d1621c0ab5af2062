// Who makes window timers tick: Qt's precise timers, unless another clock is installed (the
// tests' manual clock). An installed clock is told of every timer set and killed, and delivers
// the ticks itself through deliverTick. Internal to the platform layer.
#pragma once

#include "win/types.h"

namespace platform::win {

class TimerClock {
 public:
  // Timer id of the window was set (or set again: it restarts) with this period in ms.
  virtual void started(HWND hwnd, UINT_PTR id, UINT period) = 0;
  virtual void stopped(HWND hwnd, UINT_PTR id) = 0;

 protected:
  ~TimerClock() = default;
};

// NULL: Qt's timers. Every running timer stops, so the new clock starts from a clean schedule.
void setTimerClock(TimerClock* clock);

// Delivers one tick of timer id to the window: its pending paint first, then WM_TIMER. Nothing
// when the timer was killed meanwhile.
void deliverTick(HWND hwnd, UINT_PTR id);

}  // namespace platform::win
