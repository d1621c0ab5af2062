// Window timers: SetTimer and KillTimer, on Qt's precise timers or on the tests' manual clock.
//
// A tick reaches the window as WM_TIMER, always after the paint the window still owes, so every
// tick is painted before the next however slow a paint is. Destroying a window kills its timers.
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>

#include "win/testing.h"
#include "win/window.h"

using namespace platform::win;

namespace {

struct Timer {
  UINT period = 0;
  std::unique_ptr<QTimer> qtTimer;  // real clock
  int64_t due = 0;                  // manual clock
  uint64_t order = 0;               // ties on the manual clock go in order of setting
};

using TimerKey = std::pair<HWND, UINT_PTR>;

// A Qt timer may be dropped from inside its own timeout: let the loop free it.
void stopQtTimer(Timer& timer) {
  if (!timer.qtTimer) return;
  timer.qtTimer->stop();
  timer.qtTimer.release()->deleteLater();
}

std::map<TimerKey, Timer>& timers() {
  static std::map<TimerKey, Timer> all;
  return all;
}

bool g_manual = false;
int64_t g_now = 0;
uint64_t g_order = 0;

}  // namespace

namespace platform::win {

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
    stopQtTimer(it->second);
    it = all.erase(it);
  }
}

}  // namespace platform::win

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || proc) return 0;  // timer procedures are not offered: ticks come as WM_TIMER
  const UINT period = elapse < 10 ? 10 : elapse;
  Timer timer;
  timer.period = period;
  timer.order = ++g_order;
  if (g_manual) {
    timer.due = g_now + period;
  } else {
    timer.qtTimer = std::make_unique<QTimer>();
    timer.qtTimer->setTimerType(Qt::PreciseTimer);
    timer.qtTimer->setInterval(static_cast<int>(period));
    QObject::connect(timer.qtTimer.get(), &QTimer::timeout, [hwnd, id] { deliverTick(hwnd, id); });
    timer.qtTimer->start();
  }
  // Setting a running id again restarts it with a full period.
  Timer& slot = timers()[{hwnd, id}];
  stopQtTimer(slot);
  slot = std::move(timer);
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& all = timers();
  auto it = all.find({hwnd, id});
  if (it == all.end()) return FALSE;
  stopQtTimer(it->second);
  all.erase(it);
  return TRUE;
}

namespace platform::testing {

void setManualClock(bool on) {
  if (g_manual == on) return;
  // Timers of the other clock stop: a test starts from a clean schedule.
  auto& all = timers();
  for (auto& [key, timer] : all) stopQtTimer(timer);
  all.clear();
  g_manual = on;
}

bool manualClockOn() { return g_manual; }
int64_t clockNow() { return g_now; }

void deliverPendingPaints() {
  forEachWindow([](HWND hwnd) {
    if (!hwnd->invalid.isEmpty()) deliverPaint(hwnd);
  });
}

void advanceClock(int ms) {
  const int64_t end = g_now + ms;
  for (;;) {
    // The earliest due timer; ties in order of setting.
    auto& all = timers();
    auto next = all.end();
    for (auto it = all.begin(); it != all.end(); ++it) {
      if (it->second.qtTimer) continue;
      if (next == all.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.order < next->second.order))
        next = it;
    }
    if (next == all.end() || next->second.due > end) break;
    const TimerKey key = next->first;
    g_now = next->second.due;
    next->second.due += next->second.period;
    deliverPendingPaints();
    deliverTick(key.first, key.second);
  }
  // A nested advance (time passing inside a modal opened by a tick) may already be further on.
  g_now = std::max(g_now, end);
  deliverPendingPaints();
}

}  // namespace platform::testing
