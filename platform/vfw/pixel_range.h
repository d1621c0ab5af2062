// libswscale wants the full-range ("JPEG") YUV formats named as their plain twins with the range
// given apart. Internal.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace platform::vfw {

// The plain format for a full-range one, with fullRange set; other formats as they are.
AVPixelFormat plainYuvFormat(AVPixelFormat format, bool& fullRange);

// Tells the scaler the ranges of its source and destination (RGB is always full range).
void setScalerRanges(SwsContext* scaler, bool sourceFullRange, bool destinationFullRange);

}  // namespace platform::vfw
