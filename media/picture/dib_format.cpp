/*
 * Sizes 24-bit images, with 0 for a size above INT32_MAX bytes, and checks formats against that.
 */
#include "media/picture/dib_format.h"

#include <cstdint>
#include <cstdlib>

namespace media {

size_t bgr24ImageBytes(int width, int height) {
  if (height == 0) return 0;
  const uint64_t bytes = bgr24RowBytes(width) * static_cast<uint64_t>(std::llabs(height));
  return bytes > static_cast<uint64_t>(INT32_MAX) ? 0 : static_cast<size_t>(bytes);
}

bool isBgr24Image(const ImageFormat& format) {
  // Height may be negative, but INT32_MIN has no positive int counterpart.
  return format.width > 0 && format.height != 0 && format.height != INT32_MIN &&
         bgr24ImageBytes(format.width, format.height) != 0;
}

}  // namespace media
