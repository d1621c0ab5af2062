#include "media/thread_budget.h"

#include <algorithm>
#include <cstdint>

#include "media/worker.h"

namespace media {

ThreadBudget threadBudget(int cores, int sources) {
  cores = std::max(1, cores);
  sources = std::max(1, sources);
  ThreadBudget budget;
  // A thread beyond its share keeps a core busy while a frame thread waits on the one before
  // it; on two cores the decoders already fill them.
  budget.decoder = cores <= 2 ? 1 : cores / sources + 1;
  budget.conversion = std::clamp(cores / 4, 1, 4);
  budget.encoder = 0;
  return budget;
}

const ThreadBudget& jobThreads() {
  static const ThreadBudget budget = threadBudget(usableCores(), 2);
  return budget;
}

int conversionThreads(int width, int height) {
  if (static_cast<int64_t>(width) * height < (int64_t{1} << 20)) return 1;
  return jobThreads().conversion;
}

}  // namespace media
