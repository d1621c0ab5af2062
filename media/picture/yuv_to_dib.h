// Planar 4:4:4 YUV pictures into 24-bit DIB images (any of libswscale's matrices, either
// range), written here because
// libswscale has no direct path for them: its general scaler takes some 9 ms for a 1920 x 1080
// frame, a third of a 30 fps frame period, where 4:2:0 and 4:2:2 take under 1 ms. Internal.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"

namespace media {

// Whether yuvToDib converts frames of this plain format (its range given apart): 8-bit 4:4:4.
bool yuvToDibTakes(AVPixelFormat plainFormat);

// Converts frame, whose plain format yuvToDibTakes, into the bottom-up DIB at dib of the
// frame's own size, with the matrix whose coefficients libswscale gives (sws_getCoefficients:
// for video range, in 16-bit fixed point). Writes exactly the image's pixels; the row padding
// is left as it is.
void yuvToDib(const AVFrame& frame, bool fullRange, const int* coefficients, uint8_t* dib);

}  // namespace media
