// libswscale between decoded frames and 24-bit DIB images held by callers. Internal.
//
// libswscale's SIMD paths read and write rows in whole blocks of pixels: a row whose width the
// block does not divide is overrun by a few pixels, into the next row in memory and, for the
// row at the end of the image, past the caller's buffer. FFmpeg's own frames are padded for
// that; a DIB's rows are packed at the 4-byte boundary and its buffer ends with its last row.
// So libswscale writes the caller's rows in place only when their width is a multiple of every
// block it uses (which also leaves the rows unpadded); any other image goes through a padded
// frame of FFmpeg's own, and its rows are copied. It reads the caller's rows in place, all but
// the few at the end of the buffer, which it reads from a padded copy.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

namespace media {

// Whether libswscale may write rows of this many 24-bit pixels in the caller's buffer.
bool swscaleTakesDibRowsInPlace(int width);

// A 24-bit top-down frame of FFmpeg's own, kept between conversions of the same size.
class StagingFrame {
 public:
  // The frame for width x height, allocated on first use and whenever the size changes; nullptr
  // when it cannot be had.
  AVFrame* get(int width, int height);

 private:
  FramePtr m_frame;
};

// Converts `frame` with `scaler` (which outputs width x height BGR24) into the bottom-up DIB at
// dib. The row padding is left as it is.
Status scaleIntoDib(SwsContext* scaler, const AVFrame& frame, int width, int height, uint8_t* dib,
                    StagingFrame& staging);

// Converts the DIB at dib (width x height, bottom-up unless topDown) with `scaler` (which takes
// width x height BGR24) into target's planes.
Status scaleFromDib(SwsContext* scaler, const uint8_t* dib, int width, int height, bool topDown, AVFrame& target,
                    StagingFrame& staging);

}  // namespace media
