// 24-bit DIB images into the planar YUV that the lossy encoders take, with a stated matrix and
// range, written here because libswscale's exact paths for it cost a third of a 30 fps frame
// period at 1920 x 1080 and its fast one ignores the range. Chroma is the mean of the pixels
// each sample covers. Internal.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"
#include "media/picture/colour_matrix.h"

namespace media {

// A matrix and range in 16-bit fixed point, worked out once per output: luma from red, green,
// blue and its offset (16 in video range), and the two chroma rows around 128.
struct YuvCoefficients {
  int yr, yg, yb, yOffset;
  int ur, ug, ub;
  int vr, vg, vb;
};
YuvCoefficients yuvCoefficients(ColourMatrix matrix, bool fullRange);

// Whether dibToYuv writes frames of this format: 4:2:0, 4:2:2 and 4:4:4, either range.
bool dibToYuvTakes(AVPixelFormat format);

// Converts the DIB at dib (width x height, bottom-up unless topDown) with `coefficients` into
// target, whose format dibToYuvTakes (only its chroma layout counts), whose size is width x
// height and whose planes are writable. Reads exactly the image's pixels. A large image is
// converted in `bands` bands of rows side by side (0: as many as the job's budget gives its
// size, thread_budget.h), the same pixels whatever the bands.
void dibToYuv(const uint8_t* dib, int width, int height, bool topDown, const YuvCoefficients& coefficients,
              AVFrame& target, int bands = 0);

}  // namespace media
