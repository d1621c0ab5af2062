#include "media/picture/picture_shaper.h"

#include <cstdint>
#include <string>

#include "media/picture/pixel_range.h"
#include "media/picture/scaler.h"
#include "media/thread_budget.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// zimg reads and writes rows aligned on 64 bytes where the processor has AVX-512, and faults on
// rows aligned on less.
constexpr int kZimgAlignment = 64;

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

bool alignedForZimg(const AVFrame& picture) {
  for (int plane = 0; plane < 4 && picture.data[plane]; ++plane)
    if (reinterpret_cast<uintptr_t>(picture.data[plane]) % kZimgAlignment != 0 ||
        picture.linesize[plane] % kZimgAlignment != 0)
      return false;
  return true;
}

// zscale's name of a matrix, for pictures whose tag may be missing.
const char* zimgMatrix(ColourMatrix matrix) {
  switch (matrix) {
    case ColourMatrix::Bt601: return "170m";
    case ColourMatrix::Bt709: return "709";
    case ColourMatrix::Fcc: return "fcc";
    case ColourMatrix::Smpte240m: return "smpte2400m";  // libavfilter's spelling
    case ColourMatrix::Bt2020: return "2020_ncl";
  }
  return "709";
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
  result = scale(turned, m_target.format, m_width, m_height, shaped);
  av_frame_unref(&turned);
  return result;
}

Status PictureShaper::convert(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out) {
  if (changesColour(in)) return filter(in, format, width, height, out);
  return scale(in, format, width, height, out);
}

Status PictureShaper::scale(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out) {
  bool fullRange = in.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat plain = plainYuvFormat(static_cast<AVPixelFormat>(in.format), fullRange);
  const ScalerKey key{in.width, in.height, plain * 2 + fullRange, format, width, height};
  if (!m_scaler || !(key == m_scalerKey)) {
    // Named with their ranges, as the encoder names them: YUV to YUV, libswscale goes by the names
    // alone.
    m_scaler = makeScaler(in.width, in.height, rangedYuvFormat(plain, fullRange), width, height, format, SWS_BICUBIC,
                          conversionThreads(width, height));
    if (!m_scaler) return Status::BadFormat;
    m_scalerKey = key;
  }
  av_frame_unref(&out);
  out.format = format;
  out.width = width;
  out.height = height;
  if (av_frame_get_buffer(&out, 0) < 0 || av_frame_copy_props(&out, &in) < 0) return Status::Memory;
  return scalePicture(m_scaler.get(), in, out.data, out.linesize, height) == height ? Status::Ok : Status::Internal;
}

Status PictureShaper::filter(const AVFrame& in, AVPixelFormat format, int width, int height, AVFrame& out) {
  const AVFrame* from = &in;
  if (!alignedForZimg(in)) {
    if (!m_aligned && !(m_aligned = makeFrame())) return Status::Memory;
    av_frame_unref(m_aligned.get());
    m_aligned->format = in.format;
    m_aligned->width = in.width;
    m_aligned->height = in.height;
    if (av_frame_get_buffer(m_aligned.get(), kZimgAlignment) < 0 || av_frame_copy(m_aligned.get(), &in) < 0 ||
        av_frame_copy_props(m_aligned.get(), &in) < 0)
      return Status::Memory;
    from = m_aligned.get();
  }
  const ChainKey key{in.width, in.height, in.format, in.colorspace, in.color_range, format, width, height};
  if (!m_chain.built() || !(key == m_chainKey)) {
    const char* name = av_get_pix_fmt_name(format);
    if (!name) return Status::BadParam;
    // Every value is named here, from numbers and the engine's own names: libavfilter's syntax
    // takes nothing from outside. The picture's matrix and range are named as the images take
    // them (an untagged picture is BT.601, of video range unless its format says otherwise).
    // No dithering, so that the same picture always gives the same codes.
    std::string filters = "zscale=w=" + std::to_string(width) + ":h=" + std::to_string(height) +
                          ":f=bicubic:d=none:m=" + zimgMatrix(outputMatrix()) +
                          ":r=" + (outputFullRange() ? "full" : "limited");
    if (!isRgb(in))
      filters += std::string(":min=") + zimgMatrix(matrixOfTag(in.colorspace)) +
                 ":rin=" + (fullRangeOf(in) ? "full" : "limited");
    else
      filters += ":min=gbr:rin=full";
    filters += std::string(",format=") + name;
    if (const Status built = m_chain.build(filters, *from, AVRational{1, 30}, conversionThreads(width, height));
        built != Status::Ok)
      return built;
    m_chainKey = key;
  }
  if (const Status sent = m_chain.send(from); sent != Status::Ok) return sent;
  if (from == m_aligned.get()) av_frame_unref(m_aligned.get());
  if (m_chain.receive(out) != FilterChain::Out::Picture) return Status::Internal;
  out.colorspace = tagOfMatrix(outputMatrix());
  out.color_range = outputFullRange() ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  return Status::Ok;
}

}  // namespace media
