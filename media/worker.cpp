#include "media/worker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "media/fault_point.h"

namespace media {

bool Worker::start(std::function<void()> loop, Priority priority) {
  if (faultAt(fault::kStartThread)) return false;
  try {
    m_thread = std::thread([loop = std::move(loop), priority] {
      // Linux keeps a nice value for each thread: the one given to the calling thread alone. A
      // thread may always lower its own priority; should the system refuse, it runs as it is.
      if (priority == Priority::Background) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
      loop();
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void Worker::stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace media
