/*
 * Translates five full-range YUV format names to plain ones and back, the range travelling in a
 * flag; the two switches mirror each other, so a pair added to one belongs in the other.
 */
#include "media/picture/pixel_range.h"

namespace media {

AVPixelFormat plainYuvFormat(AVPixelFormat format, bool& fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
    // fullRange keeps the caller's value here, so a plain format tagged full range stays so.
    default: return format;
  }
}

AVPixelFormat rangedYuvFormat(AVPixelFormat plain, bool fullRange) {
  if (!fullRange) return plain;
  switch (plain) {
    case AV_PIX_FMT_YUV420P: return AV_PIX_FMT_YUVJ420P;
    case AV_PIX_FMT_YUV422P: return AV_PIX_FMT_YUVJ422P;
    case AV_PIX_FMT_YUV444P: return AV_PIX_FMT_YUVJ444P;
    case AV_PIX_FMT_YUV440P: return AV_PIX_FMT_YUVJ440P;
    case AV_PIX_FMT_YUV411P: return AV_PIX_FMT_YUVJ411P;
    default: return plain;
  }
}

}  // namespace media
