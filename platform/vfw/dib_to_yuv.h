// 24-bit DIB images into the planar YUV that the lossy encoders take (BT.601, full range for
// Motion JPEG, video range for the others), written here because libswscale's exact paths for
// it cost a third of a 30 fps frame period at 1920 x 1080 and its fast one ignores the range.
// Chroma is the mean of the pixels each sample covers. Internal.
#pragma once

#include <cstdint>

#include "vfw/ffmpeg_ptr.h"

namespace platform::vfw {

// Whether dibToYuv writes frames of this format: 4:2:0, 4:2:2 and 4:4:4, either range.
bool dibToYuvTakes(AVPixelFormat format);

// Converts the DIB at dib (width x height, bottom-up unless topDown) into target, whose
// format dibToYuvTakes, whose size is width x height and whose planes are writable. Reads
// exactly the image's pixels.
void dibToYuv(const uint8_t* dib, int width, int height, bool topDown, AVFrame& target);

}  // namespace platform::vfw
