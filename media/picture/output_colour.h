// The colour matrix and range an output's YUV is converted with, and the colour tags the output
// carries so that players and ffmpeg show what was drawn. Internal.
#pragma once

#include <cstdint>  // before FFmpeg's headers, which C++ needs its constant macros for
#include <optional>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
}

#include "media/picture/colour_matrix.h"

namespace media {

struct OutputColour {
  bool yuv = false;  // false: the encoder takes RGB, and no matrix applies
  ColourMatrix matrix = ColourMatrix::Bt601;
  bool fullRange = false;
  // The tags for the encoder's context and every frame sent to it.
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
};

// The colour of an output of `codec`, fed `format`, `lines` high, in a container that stores
// colour tags (Matroska, MP4, QuickTime) or not (AVI), whose pictures are handed over as decoded
// in `pictureMatrix` (none: every frame comes as a 24-bit image).
OutputColour outputColour(AVCodecID codec, AVPixelFormat format, int lines, bool containerTagsColour,
                          std::optional<ColourMatrix> pictureMatrix = std::nullopt);

}  // namespace media
