#include "media/picture/output_colour.h"

#include "media/picture/pixel_range.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// Codecs whose bitstream carries the colour tags from the encoder's context: H.264's VUI,
// written by libx264. MPEG-4 Part 2 has a place for them, but libavcodec's encoder leaves it out.
bool bitstreamTagsColour(AVCodecID codec) { return codec == AV_CODEC_ID_H264; }

}  // namespace

// The rule:
// - RGB formats (the lossless codecs, Cinepak, Microsoft Video 1) need no matrix.
// - Motion JPEG, and any full-range format, is BT.601 at full range: JPEG (JFIF) says so and
//   every decoder assumes it.
// - Otherwise video range, and where the tag reaches the file (the bitstream or the container)
//   the matrix of the pictures handed over as decoded, when it is BT.601 or BT.709: they then go
//   to the encoder as they are, where a conversion would cost time and add rounding for the
//   encoder to spend bits on, and every reader shows them as it showed the source (an untagged
//   source, which ffmpeg reads as BT.601, is written tagged so). Without such pictures, BT.709
//   for 720 lines or more and BT.601 (SMPTE 170M) below, as HD and SD video are made.
// - Where nothing carries it (MPEG-4 Part 2 in AVI), BT.601 whatever the size: what ffmpeg and
//   players assume for an untagged picture.
// BT.709 outputs state BT.709 primaries and transfer too. BT.601 ones leave them unspecified,
// since the canvas's RGB has no known primaries, so MP4 and QuickTime store no colr atom for
// them (FFmpeg writes it only with all three): an untagged picture reads as BT.601 anyway.
OutputColour outputColour(AVCodecID codec, AVPixelFormat format, int lines, bool containerTagsColour,
                          std::optional<ColourMatrix> pictureMatrix) {
  OutputColour colour;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!d || (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))) return colour;
  colour.yuv = true;
  bool jpegFormat = false;
  plainYuvFormat(format, jpegFormat);
  if (codec == AV_CODEC_ID_MJPEG || jpegFormat) {
    colour.fullRange = true;
    colour.range = AVCOL_RANGE_JPEG;
    colour.space = AVCOL_SPC_BT470BG;  // as the JPEG decoder names it
    return colour;
  }
  colour.range = AVCOL_RANGE_MPEG;
  const bool tagged = bitstreamTagsColour(codec) || containerTagsColour;
  const bool kept = pictureMatrix == ColourMatrix::Bt601 || pictureMatrix == ColourMatrix::Bt709;
  if (tagged && (kept ? pictureMatrix == ColourMatrix::Bt709 : lines >= 720)) {
    colour.matrix = ColourMatrix::Bt709;
    colour.primaries = AVCOL_PRI_BT709;
    colour.transfer = AVCOL_TRC_BT709;
  }
  colour.space = tagOfMatrix(colour.matrix);
  return colour;
}

}  // namespace media
