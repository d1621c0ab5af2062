/*
 * Computes each pixel from its position and the frame number alone, so a test can rebuild the
 * expected picture at will.
 */
#include "support/test_images.h"

#include <algorithm>

namespace duvo::test {

DibImage patternImage(int width, int height, int frame) {
  DibImage image = makeDibImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.pixel(x, y);
      // The cast wraps modulo 256: x = 60 in frame 3 gives 261, stored as 5.
      p[0] = static_cast<uint8_t>(x * 4 + frame * 7);
      p[1] = static_cast<uint8_t>(y * 5 + frame * 3);
      p[2] = static_cast<uint8_t>(x + y + frame * 11);
    }
  }
  return image;
}

DibImage smoothImage(int width, int height, int frame) {
  DibImage image = makeDibImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.pixel(x, y);
      // Clamped, because wrapping would put a hard edge into the gradient; in frame 11 this
      // channel still stays below 16 + 48 + 154 = 218.
      p[0] = static_cast<uint8_t>(std::min(255, 16 + x * 48 / width + frame * 14));
      p[1] = static_cast<uint8_t>(std::min(255, 16 + y * 64 / height + frame * 13));
      p[2] = static_cast<uint8_t>(std::max(0, 230 - frame * 14 + (x + y) * 24 / (width + height)));
    }
  }
  return image;
}

}  // namespace duvo::test
