// The YUV colour matrices: the one a picture's tag names, the luma weights that define it, and
// libswscale's coefficients for it. Used by the reading and the writing side alike. Internal.
#pragma once

#include <cstdint>  // before FFmpeg's headers, which C++ needs its constant macros for
#include <optional>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace media {

// The matrices libswscale has coefficients for. BT.601 stands for the tags BT.470 BG and
// SMPTE 170M, which name the same matrix; BT.2020 for its non-constant-luminance form.
enum class ColourMatrix { Bt601, Bt709, Fcc, Smpte240m, Bt2020 };

// The weights of red and blue in luma; green's is what is left of 1.
struct LumaWeights {
  double red;
  double blue;
};
LumaWeights lumaWeights(ColourMatrix matrix);

// The matrix a picture tagged `space` is converted with, as the ffmpeg program converts it:
// untagged pictures, and tags libswscale has no coefficients for, are BT.601.
ColourMatrix matrixOfTag(AVColorSpace space);
// The matrix of a picture stored as `format` and tagged `space`: none for a format that is not
// YUV (RGB, a palette, grey, Bayer, XYZ, a hardware surface).
std::optional<ColourMatrix> yuvMatrixOf(AVPixelFormat format, AVColorSpace space);
// The tag an output names the matrix with (BT.601 as SMPTE 170M).
AVColorSpace tagOfMatrix(ColourMatrix matrix);

// libswscale's coefficient table for the matrix, as sws_setColorspaceDetails takes it.
const int* swscaleCoefficients(ColourMatrix matrix);
// Tells a scaler between YUV and RGB, either way, the matrix and the ranges of its two sides
// (RGB is always full range).
void setScalerColour(SwsContext* scaler, ColourMatrix matrix, bool sourceFullRange, bool destinationFullRange);

}  // namespace media
