#include "media/worker.h"

#include <algorithm>
#include <system_error>

#include <sched.h>

#include "media/fault_point.h"

namespace media {

int usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // A machine of more cores than the set holds refuses it; then every core counts.
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool Worker::start(std::function<void()> loop) {
  if (faultAt(fault::kStartThread)) return false;
  try {
    m_thread = std::thread(std::move(loop));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void Worker::stop() {
  {
    // Without the lock, the flag could change between a sleeper's test and its wait; the wake-up
    // would be lost and the join would hang.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace media
