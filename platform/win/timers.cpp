// Window timers: SetTimer and KillTimer, on Qt's precise timers or on another installed clock
// (the tests' manual clock).
//
// A tick reaches the window as WM_TIMER, always after the paint the window still owes, so every
// tick is painted before the next however slow a paint is. Destroying a window kills its timers.
#include <QTimer>
#include <map>
#include <memory>

#include "win/timer_clock.h"
#include "win/window.h"

using namespace platform::win;

namespace {

struct Timer {
  UINT period = 0;
  std::unique_ptr<QTimer> qtTimer;  // on Qt's clock
};

using TimerKey = std::pair<HWND, UINT_PTR>;

TimerClock* g_clock = nullptr;

// A Qt timer may be dropped from inside its own timeout: let the loop free it. Another clock is
// told.
void stopTimer(const TimerKey& key, Timer& timer) {
  if (g_clock) g_clock->stopped(key.first, key.second);
  if (!timer.qtTimer) return;
  timer.qtTimer->stop();
  timer.qtTimer.release()->deleteLater();
}

std::map<TimerKey, Timer>& timers() {
  static std::map<TimerKey, Timer> all;
  return all;
}

}  // namespace

namespace platform::win {

void setTimerClock(TimerClock* clock) {
  auto& all = timers();
  for (auto& [key, timer] : all) stopTimer(key, timer);
  all.clear();
  g_clock = clock;
}

void deliverTick(HWND hwnd, UINT_PTR id) {
  if (!liveWindow(hwnd)) return;
  // A paint the window still owes comes first, however long the previous one took.
  deliverPaint(hwnd);
  if (!liveWindow(hwnd) || !timers().count({hwnd, id})) return;
  SendMessageA(hwnd, WM_TIMER, id, 0);
}

void killAllTimers(HWND hwnd) {
  auto& all = timers();
  for (auto it = all.begin(); it != all.end();) {
    if (it->first.first != hwnd) {
      ++it;
      continue;
    }
    stopTimer(it->first, it->second);
    it = all.erase(it);
  }
}

}  // namespace platform::win

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || proc) return 0;  // timer procedures are not offered: ticks come as WM_TIMER
  const UINT period = elapse < 10 ? 10 : elapse;
  // Setting a running id again restarts it with a full period.
  Timer& slot = timers()[{hwnd, id}];
  if (slot.qtTimer) {
    slot.qtTimer->stop();
    slot.qtTimer.release()->deleteLater();
  }
  slot.period = period;
  if (g_clock) {
    g_clock->started(hwnd, id, period);
  } else {
    slot.qtTimer = std::make_unique<QTimer>();
    slot.qtTimer->setTimerType(Qt::PreciseTimer);
    slot.qtTimer->setInterval(static_cast<int>(period));
    QObject::connect(slot.qtTimer.get(), &QTimer::timeout, [hwnd, id] { deliverTick(hwnd, id); });
    slot.qtTimer->start();
  }
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& all = timers();
  auto it = all.find({hwnd, id});
  if (it == all.end()) return FALSE;
  stopTimer(it->first, it->second);
  all.erase(it);
  return TRUE;
}
