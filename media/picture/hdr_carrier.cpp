#include "media/picture/hdr_carrier.h"

#include <cmath>
#include <cstring>
#include <string>

#include "media/picture/tone_mapping.h"
#include "media/thread_budget.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// zimg's light is relative to this, in cd/m²: what HLG's signal means on the screen it is made
// for, and the scale that PQ's absolute light is taken in.
constexpr double kNominalPeak = 1000;

}  // namespace

Status HdrCarrier::prepare(AVColorTransferCharacteristic transfer, AVPixelFormat format, int width, int height) {
  if (transfer != AVCOL_TRC_SMPTE2084 && transfer != AVCOL_TRC_ARIB_STD_B67) return Status::BadParam;
  if (width <= 0 || height <= 0) return Status::BadFormat;
  m_transfer = transfer;
  m_format = format;
  m_width = width;
  m_height = height;
  // An SDR screen shows code v as light (v / 255) ^ 2.4 of its white, and SDR white is HDR's
  // reference white.
  for (int v = 0; v < 256; ++v)
    m_light[v] = static_cast<float>(std::pow(v / 255.0, 2.4) * ToneMapping::kReferenceWhite / kNominalPeak);
  m_chain.clear();
  m_chainFormat = -1;
  return Status::Ok;
}

Status HdrCarrier::fromImage(const uint8_t* image, bool topDown, AVFrame& out) {
  if (m_format == AV_PIX_FMT_NONE || !image) return Status::BadParam;
  if (!m_linear || !av_frame_is_writable(m_linear.get())) {
    m_linear = makeFrame();
    if (!m_linear) return Status::Memory;
    m_linear->format = AV_PIX_FMT_GBRPF32LE;
    m_linear->width = m_width;
    m_linear->height = m_height;
    // zimg reads rows aligned on 64 bytes where the processor has AVX-512 (it faults on this
    // machine otherwise); FFmpeg's own choice of alignment may be 32.
    if (av_frame_get_buffer(m_linear.get(), 64) < 0) return Status::Memory;
  }
  AVFrame& light = *m_linear;
  light.color_primaries = AVCOL_PRI_BT709;
  light.color_trc = AVCOL_TRC_LINEAR;
  light.colorspace = AVCOL_SPC_RGB;
  light.color_range = AVCOL_RANGE_JPEG;
  const size_t rowBytes = (static_cast<size_t>(m_width) * 3 + 3) & ~size_t{3};
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* row = image + rowBytes * static_cast<size_t>(topDown ? y : m_height - 1 - y);
    // Planar RGB keeps green, blue and red in that order.
    auto* green = reinterpret_cast<float*>(light.data[0] + static_cast<ptrdiff_t>(light.linesize[0]) * y);
    auto* blue = reinterpret_cast<float*>(light.data[1] + static_cast<ptrdiff_t>(light.linesize[1]) * y);
    auto* red = reinterpret_cast<float*>(light.data[2] + static_cast<ptrdiff_t>(light.linesize[2]) * y);
    for (int x = 0; x < m_width; ++x) {
      blue[x] = m_light[row[3 * x]];
      green[x] = m_light[row[3 * x + 1]];
      red[x] = m_light[row[3 * x + 2]];
    }
  }
  return convert(light, out);
}

Status HdrCarrier::fromPicture(const AVFrame& picture, AVFrame& out) {
  if (m_format == AV_PIX_FMT_NONE) return Status::BadParam;
  if (picture.color_trc != AVCOL_TRC_SMPTE2084 && picture.color_trc != AVCOL_TRC_ARIB_STD_B67) return Status::BadFormat;
  return convert(picture, out);
}

Status HdrCarrier::convert(const AVFrame& in, AVFrame& out) {
  if (in.width != m_width || in.height != m_height) return Status::BadFormat;
  if (!m_chain.built() || in.format != m_chainFormat || in.color_trc != m_chainTransfer ||
      in.color_primaries != m_chainPrimaries || in.colorspace != m_chainSpace || in.color_range != m_chainRange) {
    const char* format = av_get_pix_fmt_name(m_format);
    if (!format) return Status::BadParam;
    // Every value named, so that libavfilter's syntax takes nothing from outside. zimg's exact
    // transfer functions (agamma=0): its approximate ones are chosen by processor, and the
    // codes they give differ from one processor to another.
    const std::string filters = std::string("zscale=p=bt2020:m=bt2020nc:r=tv:agamma=0:t=") +
                                (m_transfer == AVCOL_TRC_SMPTE2084 ? "smpte2084" : "arib-std-b67") +
                                ":npl=" + std::to_string(static_cast<int>(kNominalPeak)) + ",format=" + format;
    if (const Status built = m_chain.build(filters, in, AVRational{1, 30}, conversionThreads(m_width, m_height));
        built != Status::Ok)
      return built;
    m_chainFormat = in.format;
    m_chainTransfer = in.color_trc;
    m_chainPrimaries = in.color_primaries;
    m_chainSpace = in.colorspace;
    m_chainRange = in.color_range;
  }
  if (const Status sent = m_chain.send(&in); sent != Status::Ok) return sent;
  return m_chain.receive(out) == FilterChain::Out::Picture ? Status::Ok : Status::Internal;
}

}  // namespace media
