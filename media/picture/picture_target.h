// What decoded pictures are made into for an encoder that keeps more than 8 bits: its frames'
// format and colour (picture_shaper.h). Internal.
#pragma once

#include "media/picture/colour_matrix.h"

namespace media {

struct PictureTarget {
  AVPixelFormat format = AV_PIX_FMT_NONE;  // a planar YUV format
  ColourMatrix matrix = ColourMatrix::Bt709;
  bool fullRange = false;
  // HDR kept: pictures keep their own matrix, range and signal, which the encoder carries into
  // its own (hdr_carrier.h); only their size, orientation and format change.
  bool keepColour = false;
};

}  // namespace media
