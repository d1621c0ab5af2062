// Comparing decoded images.
#pragma once

#include <string>

#include "support/ffmpeg_peer.h"

namespace duvo::test {

// Peak signal-to-noise ratio in dB over the pixels (not the row padding); 99 for equal images,
// 0 for images of different sizes.
double psnr(const DibImage& a, const DibImage& b);
// True when every pixel is equal (the row padding is ignored).
bool samePixels(const DibImage& a, const DibImage& b);
// The largest difference in one colour component between got and want, column by column: a
// message naming the first column over `tolerance` (or a size that differs), or empty.
std::string columnsDiffer(const DibImage& got, const DibImage& want, int tolerance);

}  // namespace duvo::test
