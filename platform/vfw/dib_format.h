// The 24-bit bottom-up BI_RGB image that every decoded frame is handed out as. Internal.
#pragma once

#include "win/types.h"

namespace platform::vfw {

// Bytes of a whole 24-bit image, rows padded to 4 (DibRowBytes). 0 when it does not fit a LONG.
size_t bgr24ImageBytes(int width, int height);

// The 40-byte header of a width x height 24-bit bottom-up image, biSizeImage set.
BITMAPINFOHEADER bgr24Header(int width, int height);

// True for a BI_RGB 24-bit header with a positive width and a non-zero height whose image
// size fits 32 bits.
bool isBgr24Header(const BITMAPINFOHEADER& header);

}  // namespace platform::vfw
