// The manual clock: a TimerClock whose time passes only when a test advances it.
#include <algorithm>
#include <map>

#include "testing/platform_testing.h"
#include "win/timer_clock.h"
#include "win/window.h"

namespace platform::testing {

namespace {

class ManualClock final : public platform::win::TimerClock {
 public:
  bool on = false;
  int64_t now = 0;

  void started(HWND hwnd, UINT_PTR id, UINT period) override {
    m_timers[{hwnd, id}] = Scheduled{period, now + period, ++m_order};
  }
  void stopped(HWND hwnd, UINT_PTR id) override { m_timers.erase({hwnd, id}); }

  void advance(int ms) {
    const int64_t end = now + ms;
    for (;;) {
      // The earliest due timer; ties in order of setting.
      auto next = m_timers.end();
      for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        if (next == m_timers.end() || it->second.due < next->second.due ||
            (it->second.due == next->second.due && it->second.order < next->second.order))
          next = it;
      if (next == m_timers.end() || next->second.due > end) break;
      const Key key = next->first;
      now = next->second.due;
      next->second.due += next->second.period;
      platform::win::deliverPendingPaints();
      platform::win::deliverTick(key.first, key.second);
    }
    // A nested advance (time passing inside a modal opened by a tick) may already be further on.
    now = std::max(now, end);
    platform::win::deliverPendingPaints();
  }

 private:
  struct Scheduled {
    UINT period = 0;
    int64_t due = 0;
    uint64_t order = 0;
  };
  using Key = std::pair<HWND, UINT_PTR>;
  std::map<Key, Scheduled> m_timers;
  uint64_t m_order = 0;
};

ManualClock& clock() {
  static ManualClock c;
  return c;
}

}  // namespace

void setManualClock(bool on) {
  ManualClock& c = clock();
  if (c.on == on) return;
  c.on = on;
  // Timers of the other clock stop: a test starts from a clean schedule.
  platform::win::setTimerClock(on ? &c : nullptr);
}

void advanceClock(int ms) { clock().advance(ms); }
void deliverPendingPaints() { platform::win::deliverPendingPaints(); }

}  // namespace platform::testing
