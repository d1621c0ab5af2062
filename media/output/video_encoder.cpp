#include "media/output/video_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/output/av1_hdr_metadata.h"
#include "media/picture/dib_conversion.h"
#include "media/picture/dib_format.h"
#include "media/picture/dib_to_yuv.h"
#include "media/picture/pixel_range.h"
#include "media/picture/scaler.h"
#include "media/thread_budget.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// Quantiser for a quality of 0..10000: 2 is the best the encoders take, 31 the worst.
int quantiserFor(long quality) { return 31 - static_cast<int>(std::lround(quality * 29.0 / 10000.0)); }

// The quantiser used when the caller leaves the quality to the compressor: visually clean.
constexpr int kDefaultQuantiser = 4;

// ProRes's profiles by quality, each a class of data rate that editors know by name: a quarter
// of the range each, HQ from 75 of 100 up and when the caller leaves the quality open.
const char* proresProfileFor(long quality) {
  if (quality < 0 || quality >= 7500) return "hq";
  if (quality >= 5000) return "standard";
  return quality >= 2500 ? "lt" : "proxy";
}

// Key frames at 0, N, 2N... and nowhere else. Left alone, the encoders add key frames where
// the picture changes much (x264 and x265 by their scene-cut detection, mpeg4 by its scene
// change threshold); an alternation of two movies changes scene at every switch. x264 and x265
// take theirs in their parameter string (setEncoderParams).
void setKeyFrames(KeyFrameControl control, int every, AVCodecContext& c) {
  switch (control) {
    case KeyFrameControl::GopSize:
      c.gop_size = every;
      c.keyint_min = every;
      // The threshold that FFmpeg's own encoders take as "never" (mpeg4); the others have none.
      av_opt_set_int(&c, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
      break;
    // Microsoft Video 1 counts the frames after a key frame: a least interval of N - 1 puts the
    // next one N frames on.
    case KeyFrameControl::KeyIntMin: c.keyint_min = every - 1; break;
    case KeyFrameControl::EncoderParams:
      c.gop_size = every;
      c.keyint_min = every;
      break;
    case KeyFrameControl::None: break;
  }
}

// x265 (into HEVC's SEI) and SVT-AV1 (into AV1's metadata) write the mastering display and light
// levels only from their parameter strings: added to what was set before (setEncoderParams). Both
// name the primaries green, blue, red; x265 counts in the SEI's units, SVT-AV1 in plain numbers.
bool setHdrParams(const EncoderSettings& settings, AVCodecContext& c) {
  const std::string encoder = c.codec->name;
  const bool x265 = encoder == "libx265";
  if (!x265 && encoder != "libsvtav1") return true;
  std::string params;
  if (const auto& d = settings.masteringDisplay) {
    const auto units = [&](AVRational value, int scale) {
      if (x265) return std::to_string(std::lround(av_q2d(value) * scale));
      char text[32];
      std::snprintf(text, sizeof text, "%.5f", av_q2d(value));
      return std::string(text);
    };
    const auto point = [&](const AVRational xy[2]) {
      return "(" + units(xy[0], 50000) + "," + units(xy[1], 50000) + ")";
    };
    params += std::string(x265 ? "master-display" : "mastering-display") + "=G" + point(d->display_primaries[1]) + "B" +
              point(d->display_primaries[2]) + "R" + point(d->display_primaries[0]) + "WP" + point(d->white_point) +
              "L(" + units(d->max_luminance, 10000) + "," + units(d->min_luminance, 10000) + ")";
  }
  if (const auto& l = settings.contentLight)
    params += std::string(params.empty() ? "" : ":") + (x265 ? "max-cll=" : "content-light=") +
              std::to_string(l->MaxCLL) + "," + std::to_string(l->MaxFALL);
  if (params.empty()) return true;
  const char* option = x265 ? "x265-params" : "svtav1-params";
  uint8_t* before = nullptr;
  if (av_opt_get(c.priv_data, option, 0, &before) < 0) return false;
  const std::string given = before ? reinterpret_cast<const char*>(before) : "";
  av_free(before);
  return av_opt_set(c.priv_data, option, (given.empty() ? params : given + ":" + params).c_str(), 0) >= 0;
}

}  // namespace

Status VideoEncoder::open(const CompressorInfo& info, const EncoderSettings& settings,
                          std::unique_ptr<VideoEncoder>& encoder) {
  encoder.reset();
  std::unique_ptr<VideoEncoder> made(new VideoEncoder());
  Status result = made->configure(info, settings, true);
  // x264 codes 4:2:0 fields only of a height that is a multiple of 4, each field of whole chroma
  // rows: at other heights the frames are coded whole, and their fields said all the same.
  if (result == Status::Compressor && made->m_codesFields) result = made->configure(info, settings, false);
  if (result == Status::Ok) encoder = std::move(made);
  return result;
}

Status VideoEncoder::configure(const CompressorInfo& info, const EncoderSettings& settings, bool codeFields) {
  const AVCodec* codec = avcodec_find_encoder_by_name(info.encoder);
  if (!codec) return Status::NoCompressor;
  m_context.reset(avcodec_alloc_context3(codec));
  m_frame = makeFrame();
  m_packet = makePacket();
  if (!m_context || !m_frame || !m_packet) return Status::Memory;

  const int width = settings.width;
  m_height = std::abs(settings.height);
  m_topDown = settings.height < 0;
  AVCodecContext& c = *m_context;
  c.width = width;
  c.height = m_height;
  c.pix_fmt = settings.pixelFormat != AV_PIX_FMT_NONE ? settings.pixelFormat : info.pixelFormat;
  c.time_base = settings.timeBase;
  c.framerate = av_inv_q(settings.timeBase);
  // AVI readers take the samples in the order they are stored.
  if (!settings.framesOutOfOrder) c.max_b_frames = 0;
  // Pictures are whole frames, deinterlaced if they came in fields, unless their fields are
  // kept: then the encoders that can code each field apart from the other do (interlaced DCT
  // and field motion), which keeps the motion between them from smearing into both.
  m_fieldOrder = settings.fieldOrder == AV_FIELD_TT || settings.fieldOrder == AV_FIELD_BB ? settings.fieldOrder
                                                                                          : AV_FIELD_PROGRESSIVE;
  c.field_order = m_fieldOrder;
  m_codesFields = codeFields && m_fieldOrder != AV_FIELD_PROGRESSIVE && info.codesFields;
  if (m_codesFields) c.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  if (settings.pixelAspect.num != settings.pixelAspect.den) c.sample_aspect_ratio = settings.pixelAspect;
  // Set before opening: libx264 writes them into the bitstream, and the stream's parameters,
  // which the container stores, are taken from the context.
  m_colour = outputColour(codec->id, c.pix_fmt, m_height, settings.containerTagsColour, settings.pictureMatrix);
  if (settings.hdrTransfer != AVCOL_TRC_UNSPECIFIED) {
    m_colour = OutputColour{.yuv = true,
                            .matrix = ColourMatrix::Bt2020,
                            .fullRange = false,
                            .space = AVCOL_SPC_BT2020_NCL,
                            .range = AVCOL_RANGE_MPEG,
                            .primaries = AVCOL_PRI_BT2020,
                            .transfer = settings.hdrTransfer};
    m_carrier = std::make_unique<HdrCarrier>();
    if (m_carrier->prepare(settings.hdrTransfer, c.pix_fmt, width, m_height) != Status::Ok) return Status::BadFormat;
  }
  c.colorspace = m_colour.space;
  c.color_range = m_colour.range;
  c.color_primaries = m_colour.primaries;
  c.color_trc = m_colour.transfer;
  if (settings.globalHeader) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  c.thread_count = 0;
  c.thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;

  const bool rateAsked = settings.bytesPerSecond > 0 && info.rateControl;
  if (rateAsked) {
    c.bit_rate = settings.bytesPerSecond * 8;
    if (info.rateIsCeiling) c.rc_max_rate = c.bit_rate;
    c.rc_buffer_size = static_cast<int>(std::min<int64_t>(c.bit_rate, INT32_MAX));
  }
  if (settings.keyFrameEvery > 0) setKeyFrames(info.keyFrames, settings.keyFrameEvery, c);
  setEncoderParams(info, settings.keyFrameEvery, c, m_codesFields ? m_fieldOrder : AV_FIELD_PROGRESSIVE,
                   settings.turnDistance);
  switch (info.quality) {
    case QualityControl::QScale:
      // A data rate, when asked, drives the rate control instead of a fixed quantiser.
      if (!rateAsked) {
        const int q = settings.quality >= 0 ? quantiserFor(settings.quality) : kDefaultQuantiser;
        c.flags |= AV_CODEC_FLAG_QSCALE;
        c.global_quality = q * FF_QP2LAMBDA;
        m_frameQuality = q * FF_QP2LAMBDA;
      }
      break;
    case QualityControl::FrameQuality:
      if (settings.quality >= 0) m_frameQuality = quantiserFor(settings.quality) * FF_QP2LAMBDA;
      break;
    case QualityControl::Crf:
      if (settings.quality >= 0) {
        const double crf = std::max<double>(info.crfBest, (10000 - settings.quality) * info.crfWorst / 10000.0);
        av_opt_set(c.priv_data, "crf", std::to_string(crf).c_str(), 0);
      } else if (!rateAsked) {
        av_opt_set(c.priv_data, "crf", std::to_string(info.crfDefault).c_str(), 0);
      }
      break;
    case QualityControl::Profile: av_opt_set(c.priv_data, "profile", proresProfileFor(settings.quality), 0); break;
    case QualityControl::None: break;
  }
  if (!setEncoderOptions(info, c)) return Status::Compressor;
  if (m_carrier && !setHdrParams(settings, c)) return Status::Memory;
  if (avcodec_open2(m_context.get(), codec, nullptr) < 0) return Status::Compressor;
  // libaom takes no HDR metadata: its key frames' packets are given the OBUs that state it.
  if (m_carrier && std::strcmp(codec->name, "libaom-av1") == 0)
    m_keyFrameObus = av1HdrMetadataObus(settings.masteringDisplay, settings.contentLight);

  m_frame->format = c.pix_fmt;
  m_frame->width = c.width;
  m_frame->height = c.height;
  if (av_frame_get_buffer(m_frame.get(), 0) < 0) return Status::Memory;
  // The YUV that the lossy encoders take is converted here; libswscale does the rest.
  if (dibToYuvTakes(c.pix_fmt)) {
    m_coefficients = yuvCoefficients(m_colour.matrix, m_colour.fullRange);
    return Status::Ok;
  }
  bool fullRange = false;
  const AVPixelFormat target = plainYuvFormat(c.pix_fmt, fullRange);
  // Packed and planar RGB of other depths: the same colours, rearranged. Other YUV: the
  // output's matrix and range.
  m_scaler.reset(sws_getContext(width, m_height, AV_PIX_FMT_BGR24, width, m_height, target, SWS_BICUBIC, nullptr,
                                nullptr, nullptr));
  if (!m_scaler) return Status::Compressor;
  if (m_colour.yuv) setScalerColour(m_scaler.get(), m_colour.matrix, true, m_colour.fullRange);
  return Status::Ok;
}

// The encoder may still hold the last frame (threads, look-ahead): never write into it. A new
// buffer, not a copy of the old one, since every pixel is written anew.
Status VideoEncoder::freshFrame() {
  if (av_frame_is_writable(m_frame.get())) return Status::Ok;
  av_frame_unref(m_frame.get());
  m_frame->format = m_context->pix_fmt;
  m_frame->width = m_context->width;
  m_frame->height = m_height;
  return av_frame_get_buffer(m_frame.get(), 0) < 0 ? Status::Memory : Status::Ok;
}

bool VideoEncoder::encodesYuv() const {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(m_context->pix_fmt);
  return dibToYuvTakes(m_context->pix_fmt) ||
         (d && d->nb_components == 3 && (d->flags & AV_PIX_FMT_FLAG_PLANAR) &&
          !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)));
}

bool VideoEncoder::scalesPicture(const AVFrame& picture) const {
  // libswscale changes the range between YUV formats only where a format is named for full
  // range, and only 8-bit ones are: a deeper full-range picture is converted by YuvToYuv.
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat plain = plainYuvFormat(static_cast<AVPixelFormat>(picture.format), fullRange);
  if (fullRange && !m_colour.fullRange && rangedYuvFormat(plain, true) == plain) return false;
  return yuvMatrixOf(static_cast<AVPixelFormat>(picture.format), picture.colorspace) == m_colour.matrix;
}

bool VideoEncoder::takesPicture(const AVFrame& picture) const {
  if (!encodesYuv() || picture.width != m_context->width || picture.height != m_height) return false;
  // An HDR output takes HDR pictures, carried into its transfer where theirs is the other;
  // SDR ones come as images.
  if (m_carrier) return picture.color_trc == AVCOL_TRC_SMPTE2084 || picture.color_trc == AVCOL_TRC_ARIB_STD_B67;
  if (scalesPicture(picture)) return true;
  return yuvMatrixOf(static_cast<AVPixelFormat>(picture.format), picture.colorspace) &&
         yuvToYuvTakes(static_cast<AVPixelFormat>(picture.format)) && yuvToYuvTakes(m_context->pix_fmt);
}

bool VideoEncoder::takesMatrix(ColourMatrix matrix) const {
  if (!encodesYuv()) return false;
  return matrix == m_colour.matrix || (!m_carrier && yuvToYuvTakes(m_context->pix_fmt));
}

std::optional<PictureTarget> VideoEncoder::deepPictureTarget() const {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(m_context->pix_fmt);
  if (!encodesYuv() || !d || d->comp[0].depth <= 8) return std::nullopt;
  return PictureTarget{.format = m_context->pix_fmt,
                       .matrix = m_colour.matrix,
                       .fullRange = m_colour.fullRange,
                       .keepColour = m_carrier != nullptr};
}

Status VideoEncoder::encodePicture(const AVFrame& picture, int64_t sample, const PacketSink& sink) {
  if (m_flushed) return Status::Unsupported;
  if (!takesPicture(picture)) return Status::BadFormat;
  // An HDR picture of the other transfer, primaries, matrix or range is carried into the output's
  // (libswscale would change none of them between YUV formats of more than 8 bits).
  if (m_carrier &&
      (picture.color_trc != m_colour.transfer || picture.color_primaries != AVCOL_PRI_BT2020 ||
       picture.color_range == AVCOL_RANGE_JPEG ||
       yuvMatrixOf(static_cast<AVPixelFormat>(picture.format), picture.colorspace) != ColourMatrix::Bt2020)) {
    if (const Status carried = m_carrier->fromPicture(picture, *m_frame); carried != Status::Ok) return carried;
    return send(sample, sink);
  }
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = plainYuvFormat(static_cast<AVPixelFormat>(picture.format), fullRange);
  if (!scalesPicture(picture)) {
    // Another matrix, or a deeper full-range picture into video range: straight into the
    // encoder's YUV, in bands of rows.
    const YuvColour from{format, *yuvMatrixOf(format, picture.colorspace), fullRange};
    const YuvColour to{m_context->pix_fmt, m_colour.matrix, m_colour.fullRange};
    const auto siting = picture.chroma_location;
    if (m_pictureConversion.from() != from || m_pictureConversion.to() != to ||
        m_pictureConversion.siting() != siting) {
      if (!m_pictureConversion.prepare(from, siting, to)) return Status::BadFormat;
    }
    if (const Status fresh = freshFrame(); fresh != Status::Ok) return fresh;
    m_pictureConversion.convert(picture, *m_frame);
    return send(sample, sink);
  }
  bool encoderFullRange = false;
  if (format == plainYuvFormat(m_context->pix_fmt, encoderFullRange) && fullRange == encoderFullRange)
    return sendPicture(picture, sample, sink);
  if (const Status fresh = freshFrame(); fresh != Status::Ok) return fresh;
  if (!m_pictureScaler || format != m_pictureFormat || fullRange != m_pictureFullRange) {
    // Named with their ranges: YUV to YUV, libswscale goes by the names alone.
    m_pictureScaler =
        makeScaler(picture.width, picture.height, rangedYuvFormat(format, fullRange), picture.width, picture.height,
                   m_context->pix_fmt, SWS_BICUBIC, conversionThreads(picture.width, picture.height));
    if (!m_pictureScaler) return Status::BadFormat;
    m_pictureFormat = format;
    m_pictureFullRange = fullRange;
  }
  // Both sides are FFmpeg's own padded frames.
  if (scalePicture(m_pictureScaler.get(), picture, m_frame->data, m_frame->linesize, m_height) != m_height)
    return Status::Internal;
  return send(sample, sink);
}

Status VideoEncoder::encode(const uint8_t* image, int64_t sample, const PacketSink& sink) {
  if (m_flushed) return Status::Unsupported;
  if (m_carrier) {
    if (const Status carried = m_carrier->fromImage(image, m_topDown, *m_frame); carried != Status::Ok) return carried;
    return send(sample, sink);
  }
  if (const Status fresh = freshFrame(); fresh != Status::Ok) return fresh;
  if (!m_scaler) {
    dibToYuv(image, m_context->width, m_height, m_topDown, m_coefficients, *m_frame);
  } else if (const Status converted =
                 scaleFromDib(m_scaler.get(), image, m_context->width, m_height, m_topDown, *m_frame, m_staging);
             converted != Status::Ok) {
    return converted;
  }
  return send(sample, sink);
}

// The picture's own buffers, by reference: the encoder keeps them as long as it needs them, and
// the decoder takes new ones meanwhile. Only the pixels and their chroma siting go: not the
// picture's colour tags (the output's go with it: the matrix is the same, the range is the
// encoder's), field order (the output's goes with it), side data or metadata, which describe
// the source, not this frame of the output.
Status VideoEncoder::sendPicture(const AVFrame& picture, int64_t sample, const PacketSink& sink) {
  if (picture.extended_data != picture.data) return Status::BadFormat;  // never so for video
  av_frame_unref(m_frame.get());
  Status result = Status::Ok;
  for (size_t i = 0; i < AV_NUM_DATA_POINTERS && result == Status::Ok; ++i) {
    if (picture.buf[i] && !(m_frame->buf[i] = av_buffer_ref(picture.buf[i]))) result = Status::Memory;
    m_frame->data[i] = picture.data[i];
    m_frame->linesize[i] = picture.linesize[i];
  }
  if (result == Status::Ok) {
    m_frame->format = m_context->pix_fmt;  // the same layout; the name says the range the encoder takes
    m_frame->width = picture.width;
    m_frame->height = picture.height;
    m_frame->chroma_location = picture.chroma_location;
    result = send(sample, sink);
  }
  // Whatever happened, the frame lets go of the picture: its buffers are never written into.
  av_frame_unref(m_frame.get());
  return result;
}

Status VideoEncoder::send(int64_t sample, const PacketSink& sink) {
  m_frame->pts = sample;
  m_frame->colorspace = m_colour.space;
  m_frame->color_range = m_colour.range;
  m_frame->color_primaries = m_colour.primaries;
  m_frame->color_trc = m_colour.transfer;
  m_frame->quality = m_frameQuality;
  m_frame->pict_type = AV_PICTURE_TYPE_NONE;
  // x264 takes the order from every frame, MPEG-4 Part 2 and ProRes from the frame too.
  m_frame->interlaced_frame = m_fieldOrder != AV_FIELD_PROGRESSIVE;
  m_frame->top_field_first = m_fieldOrder == AV_FIELD_TT;
  if (avcodec_send_frame(m_context.get(), m_frame.get()) < 0) return Status::Compressor;
  return drain(sink);
}

Status VideoEncoder::flush(const PacketSink& sink) {
  if (m_keyFrameObus.empty()) return flushEncoder(*m_context, *m_packet, m_flushed, sink);
  return flushEncoder(*m_context, *m_packet, m_flushed, withKeyFrameObus(sink));
}

// Timestamps are sample numbers already: the encoder's time base is the stream's.
Status VideoEncoder::drain(const PacketSink& sink) {
  if (m_keyFrameObus.empty()) return drainEncoder(*m_context, *m_packet, sink);
  return drainEncoder(*m_context, *m_packet, withKeyFrameObus(sink));
}

PacketSink VideoEncoder::withKeyFrameObus(const PacketSink& sink) const {
  return [this, &sink](AVPacket& packet) {
    if (packet.flags & AV_PKT_FLAG_KEY)
      if (const Status inserted = insertAv1Obus(packet, m_keyFrameObus); inserted != Status::Ok) return inserted;
    return sink(packet);
  };
}

}  // namespace media
