/*
 * Runs one loop on one thread and ends it by flag, wake-up and join, in that order.
 */
#include "media/worker.h"

#include <system_error>

#include "media/fault_point.h"

namespace media {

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
