// The one image layout that the engine hands frames out in and takes them in: 24-bit BGR
// pixels, each row padded to a multiple of 4 bytes, the bottom row first unless the height is
// negative (the pixel layout of a BMP file, which the video-file service calls a DIB).
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

// The size of an image of that layout; a negative height stores the rows top-down.
struct ImageFormat {
  int width = 0;
  int height = 0;

  int rows() const { return height < 0 ? -height : height; }
  bool bottomUp() const { return height > 0; }
};

// Bytes in one row of `width` pixels, padded to 4. Counted in 64 bits so that size checks on a
// file's header cannot wrap; 0 for a width that is not positive.
constexpr uint64_t bgr24RowBytes(int64_t width) {
  return width <= 0 ? 0 : ((static_cast<uint64_t>(width) * 24 + 31) / 32) * 4;
}

// Bytes of a whole image. 0 when it does not fit 31 bits.
size_t bgr24ImageBytes(int width, int height);

// True for a positive width and a non-zero height whose image size fits 31 bits.
bool isBgr24Image(const ImageFormat& format);

// The largest width or height of a picture read or written.
constexpr int kLargestImageSide = 16384;
// The largest image handed out, 768 MiB at 24 bits: far beyond any video, and small enough that
// a damaged header cannot make the reader or its callers allocate gigabytes.
constexpr int64_t kMaxImagePixels = int64_t{kLargestImageSide} * kLargestImageSide;

}  // namespace media
