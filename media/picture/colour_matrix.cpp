/*
 * Translates between FFmpeg's colour tags, ColourMatrix and luma weights, and loads a matrix into
 * a libswscale context. BT.601 is the fallback both ways: an unlisted tag reads as Bt601, which is
 * written back as SMPTE 170M. setScalerColour finds its coefficients through the same tag mapping.
 */
#include "media/picture/colour_matrix.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

// Red and blue weights only; green is the remainder to 1, for Bt709 1 - 0.2126 - 0.0722 = 0.7152.
LumaWeights lumaWeights(ColourMatrix matrix) {
  switch (matrix) {
    case ColourMatrix::Bt709: return {0.2126, 0.0722};
    case ColourMatrix::Fcc: return {0.30, 0.11};
    case ColourMatrix::Smpte240m: return {0.212, 0.087};
    case ColourMatrix::Bt2020: return {0.2627, 0.0593};
    case ColourMatrix::Bt601: break;
  }
  return {0.299, 0.114};
}

ColourMatrix matrixOfTag(AVColorSpace space) {
  switch (space) {
    case AVCOL_SPC_BT709: return ColourMatrix::Bt709;
    case AVCOL_SPC_FCC: return ColourMatrix::Fcc;
    case AVCOL_SPC_SMPTE240M: return ColourMatrix::Smpte240m;
    // libswscale converts the constant-luminance form with the same coefficients.
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return ColourMatrix::Bt2020;
    // Unspecified and RGB tags land here too, so the tag alone cannot show that a picture is YUV.
    default: return ColourMatrix::Bt601;
  }
}

std::optional<ColourMatrix> yuvMatrixOf(AVPixelFormat format, AVColorSpace space) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  // Three components rule out grey; XYZ has three and no RGB flag, so it is excluded by name. The
  // empty result equals no matrix when compared.
  const bool yuv =
      d && d->nb_components >= 3 &&
      !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER)) &&
      format != AV_PIX_FMT_XYZ12LE && format != AV_PIX_FMT_XYZ12BE;
  if (!yuv) return std::nullopt;
  return matrixOfTag(space);
}

AVColorSpace tagOfMatrix(ColourMatrix matrix) {
  switch (matrix) {
    case ColourMatrix::Bt709: return AVCOL_SPC_BT709;
    case ColourMatrix::Fcc: return AVCOL_SPC_FCC;
    case ColourMatrix::Smpte240m: return AVCOL_SPC_SMPTE240M;
    case ColourMatrix::Bt2020: return AVCOL_SPC_BT2020_NCL;
    case ColourMatrix::Bt601: break;
  }
  // A BT470BG tag therefore comes back as SMPTE170M, with the same coefficients.
  return AVCOL_SPC_SMPTE170M;
}

// libswscale's colour-space numbers are the tags' own.
const int* swscaleCoefficients(ColourMatrix matrix) { return sws_getCoefficients(tagOfMatrix(matrix)); }

void setScalerColour(SwsContext* scaler, ColourMatrix matrix, bool sourceFullRange, bool destinationFullRange) {
  int* inverseTable = nullptr;
  int* table = nullptr;
  int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
  // Read first because the setter replaces every setting: brightness, contrast and saturation go
  // back unchanged.
  if (sws_getColorspaceDetails(scaler, &inverseTable, &sourceRange, &table, &destinationRange, &brightness, &contrast,
                               &saturation) < 0)
    return;  // not a scaler that has them
  // The one table serves both ways: YUV to RGB reads the first, RGB to YUV the second.
  const int* coefficients = swscaleCoefficients(matrix);
  sws_setColorspaceDetails(scaler, coefficients, sourceFullRange ? 1 : 0, coefficients, destinationFullRange ? 1 : 0,
                           brightness, contrast, saturation);
}

}  // namespace media
