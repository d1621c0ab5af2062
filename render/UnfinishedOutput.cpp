#include "render/UnfinishedOutput.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "media/movie/movie.h"
#include "render/DecimalText.h"

namespace duvo::render {

std::string keptOfUnfinishedOutput(const std::string& output) {
  std::string reason;
  const std::unique_ptr<media::MovieSource> written = media::MovieSource::open(output, reason);
  // The last frame may have reached the disk only in part: the frames that decode are kept.
  long kept = written ? written->length() : 0;
  if (written) {
    std::vector<uint8_t> image(written->imageBytes());
    while (kept > 0 && !written->read(written->start() + kept - 1, image.data())) --kept;
  }
  if (kept > 0) return "; it holds the first " + framesText(kept);
  if (std::remove(output.c_str()) != 0) return "; nothing of it can be read back";
  return "; nothing of it could be read back, so it was removed";
}

}  // namespace duvo::render
