// libswscale contexts that share a conversion out over threads of their own, in bands of the
// rows they write: the same pixels whatever the number of threads. Internal.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"

namespace media {

// A context from srcWidth x srcHeight of `source` to dstWidth x dstHeight of `target` with
// libswscale's `flags`, on `threads` threads (1: the caller's alone); nullptr when libswscale
// refuses the formats or sizes.
ScalerPtr makeScaler(int srcWidth, int srcHeight, AVPixelFormat source, int dstWidth, int dstHeight,
                     AVPixelFormat target, int flags, int threads);

// The whole of `picture` through `scaler` into the planes at dst (dstHeight rows, strides may be
// negative): on the scaler's threads where it has more than one and the picture holds its
// buffers (a decoded one), else as sws_scale. The rows written (dstHeight), or below 0.
int scalePicture(SwsContext* scaler, const AVFrame& picture, uint8_t* const dst[4], const int dstStride[4],
                 int dstHeight);

}  // namespace media
