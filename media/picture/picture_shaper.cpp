#include "media/picture/picture_shaper.h"

#include <cstdint>

#include "media/picture/pixel_range.h"
#include "media/picture/scaler.h"
#include "media/thread_budget.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

bool isRgb(const AVFrame& picture) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  return d && (d->flags & AV_PIX_FMT_FLAG_RGB);
}

bool fullRangeOf(const AVFrame& picture) {
  if (isRgb(picture)) return true;
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  plainYuvFormat(static_cast<AVPixelFormat>(picture.format), fullRange);
  return fullRange;
}

// The format of the same depth and layout with chroma at every pixel (yuv422p10le:
// yuv444p10le); the format itself when none is found.
AVPixelFormat fullChromaTwin(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!d || (d->log2_chroma_w == 0 && d->log2_chroma_h == 0)) return format;
  for (const AVPixFmtDescriptor* t = av_pix_fmt_desc_next(nullptr); t; t = av_pix_fmt_desc_next(t)) {
    if (t->log2_chroma_w != 0 || t->log2_chroma_h != 0 || t->nb_components != d->nb_components ||
        t->flags != d->flags || t->comp[0].depth != d->comp[0].depth || t->comp[0].step != d->comp[0].step)
      continue;
    return av_pix_fmt_desc_get_id(t);
  }
  return format;
}

}  // namespace

PictureShaper::PictureShaper(PictureTarget target, Orientation orientation, int width, int height)
    : m_target(target),
      m_orientation(orientation),
      m_width(width),
      m_height(height),
      m_turnedFormat(orientation.upright() || orientationKeepsFormat(target.format) ? target.format
                                                                                    : fullChromaTwin(target.format)) {}

bool PictureShaper::changesColour(const AVFrame& picture) const {
  if (m_target.keepColour) return isRgb(picture);
  return isRgb(picture) || matrixOfTag(picture.colorspace) != m_target.matrix ||
         fullRangeOf(picture) != m_target.fullRange;
}

Status PictureShaper::shape(const AVFrame& picture, AVFrame& shaped) {
  av_frame_unref(&shaped);
  if (picture.width <= 0 || picture.height <= 0 || m_target.format == AV_PIX_FMT_NONE) return Status::BadFormat;
  if (m_orientation.upright() && picture.width == m_width && picture.height == m_height &&
      picture.format == m_target.format && !changesColour(picture))
    return av_frame_ref(&shaped, &picture) < 0 ? Status::Memory : Status::Ok;
  if ((!m_stage && !(m_stage = makeFrame())) || (!m_turned && !(m_turned = makeFrame()))) return Status::Memory;
  if (m_orientation.upright()) return convert(picture, m_target.format, m_width, m_height, shaped);

  // Scaled and converted as stored, then turned, then given the target's chroma where turning
  // a quarter would not keep it (4:2:2).
  const int storedWidth = m_orientation.transpose ? m_height : m_width;
  const int storedHeight = m_orientation.transpose ? m_width : m_height;
  Status result = convert(picture, m_turnedFormat, storedWidth, storedHeight, *m_stage);
  if (result != Status::Ok) return result;
  AVFrame& turned = m_turnedFormat == m_target.format ? shaped : *m_turned;
  result = orientPicture(*m_stage, m_orientation, turned);
  av_frame_unref(m_stage.get());
  if (result != Status::Ok || m_turnedFormat == m_target.format) return result;
  result = convert(turned, m_target.format, m_width, m_height, shaped);
  av_frame_unref(&turned);
  return result;
}

Status PictureShaper::convert(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out) {
  if (isRgb(in)) return scale(in, static_cast<AVPixelFormat>(in.format), format, width, height, out);
  if (changesColour(in)) return changeColour(in, format, width, height, out);
  bool fullRange = in.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat plain = plainYuvFormat(static_cast<AVPixelFormat>(in.format), fullRange);
  // Named with their ranges, as the encoder names them: YUV to YUV, libswscale goes by the names
  // alone.
  return scale(in, rangedYuvFormat(plain, fullRange), format, width, height, out);
}

Status PictureShaper::scale(const AVFrame& in, AVPixelFormat source, AVPixelFormat format, int width, int height,
                            AVFrame& out) {
  const ScalerKey key{in.width, in.height, source, format, width, height};
  if (!m_scaler || !(key == m_scalerKey)) {
    m_scaler =
        makeScaler(in.width, in.height, source, width, height, format, SWS_BICUBIC, conversionThreads(width, height));
    if (!m_scaler) return Status::BadFormat;
    // RGB into YUV: the output's matrix and range (set once, as the context is made).
    if (isRgb(in)) setScalerColour(m_scaler.get(), outputMatrix(), true, outputFullRange());
    m_scalerKey = key;
  }
  if (!newPicture(out, format, width, height, &in)) return Status::Memory;
  if (scalePicture(m_scaler.get(), in, out.data, out.linesize, height) != height) return Status::Internal;
  if (isRgb(in)) {
    out.colorspace = tagOfMatrix(outputMatrix());
    out.color_range = outputFullRange() ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  }
  return Status::Ok;
}

Status PictureShaper::changeColour(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out) {
  bool fullRange = in.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat plain = plainYuvFormat(static_cast<AVPixelFormat>(in.format), fullRange);
  // Scaled first where its size changes, or laid out as the target where the map does not read
  // its own layout (semi-planar, say): named plain on both sides, so that its codes keep their
  // range.
  const AVFrame* from = &in;
  AVPixelFormat fromFormat = plain;
  if (in.width != width || in.height != height || !yuvToYuvTakes(plain)) {
    if (!m_scaled && !(m_scaled = makeFrame())) return Status::Memory;
    fromFormat = yuvToYuvTakes(plain) ? plain : format;
    if (const Status scaled = scale(in, plain, fromFormat, width, height, *m_scaled); scaled != Status::Ok)
      return scaled;
    from = m_scaled.get();
  }
  const YuvColour source{fromFormat, matrixOfTag(in.colorspace), fullRange};
  const YuvColour target{format, outputMatrix(), outputFullRange()};
  if (!m_colourPrepared || m_colour.from() != source || m_colour.to() != target ||
      m_colour.siting() != in.chroma_location) {
    m_colourPrepared = m_colour.prepare(source, in.chroma_location, target);
    if (!m_colourPrepared) return Status::BadFormat;
  }
  // Its chroma siting goes with its other properties: the map leaves the samples where they were.
  if (!newPicture(out, format, width, height, &in)) return Status::Memory;
  m_colour.convert(*from, out);
  if (from == m_scaled.get()) av_frame_unref(m_scaled.get());
  out.colorspace = tagOfMatrix(outputMatrix());
  out.color_range = outputFullRange() ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  return Status::Ok;
}

}  // namespace media
