/*
 * Lets a canvas take a picture through its own paint(), by way of a temporary bottom-up image.
 */
#include "render/FrameCanvas.h"

#include <vector>

#include "media/movie/movie.h"

namespace duvo::render {

void FrameCanvas::paintAsImage(media::MoviePicture& picture) {
  const int width = picture.width(), height = picture.height();
  std::vector<uint8_t> image(media::bgr24ImageBytes(width, height));
  // An empty buffer or a failed conversion reaches paint() as nullptr.
  paint(!image.empty() && picture.toImage(image.data()) ? image.data() : nullptr, width, height);
}

}  // namespace duvo::render
