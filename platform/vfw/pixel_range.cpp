/*
 * Moves the full-range mark of YUV pictures between the format's name and a separate flag, and
 * gives that flag to libswscale. plainYuvFormat splits a J format into twin and flag,
 * rangedYuvFormat joins them again, and setScalerRanges applies the ranges to an existing scaler.
 */
#include "vfw/pixel_range.h"

namespace platform::vfw {

AVPixelFormat plainYuvFormat(AVPixelFormat format, bool& fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
  }
}

// Undoes plainYuvFormat for the formats with a J twin. Another format comes back unchanged, so its
// full range has to travel apart from the name.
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

// The setter replaces all the details at once, so the present tables, brightness, contrast and
// saturation are read first and given back unchanged.
void setScalerRanges(SwsContext* scaler, bool sourceFullRange, bool destinationFullRange) {
  int* inverseTable = nullptr;
  int* table = nullptr;
  int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
  if (sws_getColorspaceDetails(scaler, &inverseTable, &sourceRange, &table, &destinationRange, &brightness, &contrast,
                               &saturation) < 0)
    return;  // not a YUV conversion: nothing to tell
  sws_setColorspaceDetails(scaler, inverseTable, sourceFullRange ? 1 : 0, table, destinationFullRange ? 1 : 0,
                           brightness, contrast, saturation);
}

}  // namespace platform::vfw
