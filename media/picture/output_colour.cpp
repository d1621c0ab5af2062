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
// Wherever a matrix is stated, BT.709 primaries and transfer are stated with it: the engine's
// pictures are an ordinary screen's colours (HDR is brought to BT.709, SDR shown as it is
// stored, as ffmpeg and the window show it), and MP4 and QuickTime store the colr atom, and
// Matroska the Colour element, only with all three (readers that take colour from the
// container, as editors and browsers do, see none otherwise).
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
    colour.primaries = AVCOL_PRI_BT709;
    colour.transfer = AVCOL_TRC_BT709;
    return colour;
  }
  colour.range = AVCOL_RANGE_MPEG;
  const bool tagged = bitstreamTagsColour(codec) || containerTagsColour;
  const bool kept = pictureMatrix == ColourMatrix::Bt601 || pictureMatrix == ColourMatrix::Bt709;
  if (tagged && (kept ? pictureMatrix == ColourMatrix::Bt709 : lines >= 720)) colour.matrix = ColourMatrix::Bt709;
  colour.space = tagOfMatrix(colour.matrix);
  colour.primaries = AVCOL_PRI_BT709;
  colour.transfer = AVCOL_TRC_BT709;
  return colour;
}

}  // namespace media
