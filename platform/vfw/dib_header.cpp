/*
 * Builds 24-bit headers and turns a caller's format record into a media::ImageFormat, leaving the
 * size limits to the media functions.
 */
#include "vfw/dib_header.h"

#include <cstring>

namespace platform::vfw {

BITMAPINFOHEADER bgr24Header(int width, int height) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(media::bgr24ImageBytes(width, height));
  return h;
}

bool isBgr24Header(const BITMAPINFOHEADER& header) {
  return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biCompression == BI_RGB && header.biBitCount == 24 &&
         media::isBgr24Image({header.biWidth, header.biHeight});
}

bool readBgr24Header(const void* format, LONG formatSize, media::ImageFormat& image) {
  if (!format || formatSize < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return false;
  BITMAPINFOHEADER header;
  // Copied rather than cast, as the caller's record need not be aligned; the length check above
  // keeps the copy inside it.
  std::memcpy(&header, format, sizeof header);
  if (!isBgr24Header(header)) return false;
  // Written only on success, with the height's sign kept.
  image = {header.biWidth, header.biHeight};
  return true;
}

}  // namespace platform::vfw
