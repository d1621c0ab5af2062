// The 40-byte header of the engine's 24-bit images, as the service's format calls give and take
// it. Internal.
#pragma once

#include "media/picture/picture.h"
#include "win/types.h"

namespace platform::vfw {

// The header of a width x height 24-bit image (bottom-up for a positive height), biSizeImage
// set.
BITMAPINFOHEADER bgr24Header(int width, int height);

// The image a format record describes: a BI_RGB 24-bit header of at least 40 bytes whose size
// the engine takes. False for any other.
bool readBgr24Header(const void* format, LONG formatSize, media::ImageFormat& image);
bool isBgr24Header(const BITMAPINFOHEADER& header);

}  // namespace platform::vfw
