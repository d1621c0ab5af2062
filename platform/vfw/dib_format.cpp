/*
 * Sizes, builds and checks 24-bit image headers; a size of 0 from bgr24ImageBytes is what makes
 * isBgr24Header refuse an oversized image.
 */
#include "vfw/dib_format.h"

#include <cstdint>
#include <cstdlib>

namespace platform::vfw {

size_t bgr24ImageBytes(int width, int height) {
  if (height == 0) return 0;
  // Widened to 64 bits first, so neither negating INT32_MIN nor the product overflows. A 3 x -2
  // image takes 12 * 2 = 24 bytes.
  const uint64_t bytes = DibRowBytes(width, 24) * static_cast<uint64_t>(std::llabs(height));
  return bytes > static_cast<uint64_t>(INT32_MAX) ? 0 : static_cast<size_t>(bytes);
}

BITMAPINFOHEADER bgr24Header(int width, int height) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(bgr24ImageBytes(width, height));
  return h;
}

bool isBgr24Header(const BITMAPINFOHEADER& header) {
  return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biCompression == BI_RGB && header.biBitCount == 24 &&
         header.biWidth > 0 && header.biHeight != 0 && header.biHeight != INT32_MIN &&
         bgr24ImageBytes(header.biWidth, header.biHeight) != 0;
}

}  // namespace platform::vfw
