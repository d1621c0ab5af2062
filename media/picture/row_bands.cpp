/*
 * Starts a worker for each band after the first, runs band 0 on the caller's thread, then stops
 * the workers before `work`, held by reference, can go.
 */
#include "media/picture/row_bands.h"

#include <memory>
#include <vector>

#include "media/worker.h"

namespace media {

void inBands(int bands, const std::function<void(int band)>& work) {
  std::vector<std::unique_ptr<Worker>> workers;
  for (int band = 1; band < bands; ++band) {
    auto worker = std::make_unique<Worker>();
    if (worker->start([&work, band] { work(band); }))
      workers.push_back(std::move(worker));
    else
      work(band);
  }
  work(0);
  for (auto& worker : workers) worker->stop();
}

}  // namespace media
