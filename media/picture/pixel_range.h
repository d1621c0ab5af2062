// libswscale wants the full-range ("JPEG") YUV formats named as their plain twins with the range
// given apart. Internal.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace media {

// The plain format for a full-range one, with fullRange set; other formats as they are.
AVPixelFormat plainYuvFormat(AVPixelFormat format, bool& fullRange);

// The other way round: the full-range twin of a plain format when fullRange and there is one.
// Between two YUV formats libswscale changes the range only when the names differ: a plain
// format to itself is copied as it is, whatever ranges it was told.
AVPixelFormat rangedYuvFormat(AVPixelFormat plain, bool fullRange);

}  // namespace media
