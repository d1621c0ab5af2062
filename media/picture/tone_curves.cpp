/*
 * Samples a ToneMapping's curves into float tables once, then converts YUV pictures of one format
 * into 8-bit YUV of the same chroma subsampling by reading them. The constructor does not check
 * its format, so it has to be one that takes() accepts. apply() allocates the output, splits the
 * rows into bands and runs the same steps in eight or four lanes. The bands share the tables,
 * which stay unchanged after construction, and each has its own scratch floats.
 */
#include "media/picture/tone_curves.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "media/picture/curve_steps.h"
#include "media/picture/lanes4.h"
#include "media/picture/row_bands.h"
#include "media/thread_budget.h"

namespace media {

#if defined(__x86_64__)
// curve_steps.h in eight lanes, compiled for AVX2 (tone_curves_avx2.cpp).
void convertPictureInEightLanes(const curves::Tables& tables, const AVFrame& in, AVFrame& out, int depth, int shiftW,
                                int shiftH, curves::Band band, float* rowFloats);
#endif

namespace {

float floatOf(int32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The samples of a curve over the float bits of its input (curve_steps.h).
template <typename Curve>
std::vector<float> overBits(Curve curve) {
  // Sample 0 is the curve at zero, which has no place on the logarithmic scale of the others. Each
  // further sample stands for a run of 1 << (23 - kMantissaBits) neighbouring float bit patterns
  // and is taken at the run's middle, half a run in. Every doubling of the input thus gets equally
  // many samples, which keeps dark values as finely divided as bright ones.
  std::vector<float> samples(curves::kOverBitsSamples);
  samples[0] = static_cast<float>(curve(0.0));
  for (int i = 1; i < curves::kOverBitsSamples; ++i) {
    const int32_t middle =
        curves::kLowestBits + ((i - 1) << (23 - curves::kMantissaBits)) + (1 << (22 - curves::kMantissaBits));
    samples[static_cast<size_t>(i)] = static_cast<float>(curve(static_cast<double>(floatOf(middle))));
  }
  return samples;
}

// The same for every picture: made once in the process.
const std::vector<float>& signalOfLight() {
  static const std::vector<float> curve = overBits([](double light) { return ToneMapping::signalOfLight(light); });
  return curve;
}

// Bands for a picture: as many as its conversion has threads in the job's budget, so that a
// machine of up to seven cores, which its decoders and encoder keep busy, works each picture on
// one thread.
int bandsFor(int width, int height, int chromaRows) {
  // The upper bound keeps every band at one chroma row or more and is itself at least 1, as
  // std::clamp needs. With 6 threads and 2 chroma rows the bounds are 1 and 2, giving 2 bands.
  return std::clamp(conversionThreads(width, height), 1, std::max(1, std::min(4, chromaRows)));
}

bool eightLanes() {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

}  // namespace

bool ToneCurves::takes(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!d || d->nb_components < 3 ||
      (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_BITSTREAM |
                   AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT)))
    return false;
  // 4:4:4, 4:2:2 or 4:2:0.
  if (!(d->flags & AV_PIX_FMT_FLAG_PLANAR) || d->log2_chroma_w > 1 || d->log2_chroma_h > d->log2_chroma_w) return false;
  // Each of the three components must fill a plane of its own with its value in the low bits:
  // yuv420p10le passes with step 2 and shift 0, while P010 fails for its shifted samples. A fourth
  // component, alpha, is not looked at, and the output has none.
  const int bytes = d->comp[0].depth > 8 ? 2 : 1;
  for (int c = 0; c < 3; ++c)
    if (d->comp[c].plane != c || d->comp[c].shift != 0 || d->comp[c].offset != 0 || d->comp[c].step != bytes ||
        d->comp[c].depth != d->comp[0].depth)
      return false;
  return d->comp[0].depth >= 8 && d->comp[0].depth <= 16;
}

ToneCurves::ToneCurves(const ToneMapping& mapping, AVPixelFormat format) : m_format(format) {
  m_channelLight.resize(curves::kSignalSamples);
  for (int i = 0; i < curves::kSignalSamples; ++i)
    m_channelLight[static_cast<size_t>(i)] =
        static_cast<float>(mapping.channelLight(static_cast<double>(i) / curves::kSignalSteps));
  if (mapping.sceneLight()) m_hlgGain = overBits([&](double y) { return mapping.hlgGain(y); });

  m_tables = std::make_unique<curves::Tables>();
  // The tables hold bare pointers into the sample vectors, so those must be filled first and not
  // resized afterwards. A null hlgGain marks a mapping that does not start from scene light.
  curves::Tables& t = *m_tables;
  t.fitting = mapping.fitting();
  t.channelLight = m_channelLight.data();
  t.hlgGain = mapping.sceneLight() ? m_hlgGain.data() : nullptr;
  t.signalOfLight = signalOfLight().data();
  // The signal of code c is (c - offset) * scale.
  t.lumaScale = static_cast<float>(mapping.lumaSignal(1) - mapping.lumaSignal(0));
  // Code 0 gives signal(0) = -offset * scale, hence the division. If code 64 were signal 0 and
  // code 940 signal 1, scale would be 1/876 and signal(0) -64/876, so the offset comes out as 64.
  t.lumaOffset = static_cast<float>(-mapping.lumaSignal(0) / (mapping.lumaSignal(1) - mapping.lumaSignal(0)));
  t.chromaScale = static_cast<float>(mapping.chromaSignal(1) - mapping.chromaSignal(0));
  t.chromaOffset = static_cast<float>(-mapping.chromaSignal(0) / (mapping.chromaSignal(1) - mapping.chromaSignal(0)));
  const ToneMapping::Differences& d = mapping.differences();
  t.redFromCr = static_cast<float>(d.redFromCr);
  t.greenFromCb = static_cast<float>(d.greenFromCb);
  t.greenFromCr = static_cast<float>(d.greenFromCr);
  t.blueFromCb = static_cast<float>(d.blueFromCb);
  for (int r = 0; r < 3; ++r) {
    t.sourceLuminance[r] = static_cast<float>(mapping.sourceLuminance()[r]);
    for (int c = 0; c < 3; ++c) t.toBt709[r][c] = static_cast<float>(mapping.toBt709()[r][c]);
  }
}

ToneCurves::~ToneCurves() = default;

Status ToneCurves::newSdrPicture(const AVFrame& picture, AVFrame& out) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  // Relies on the subsamplings takes() lets through: shifts across and down of 0,0 give 4:4:4, 1,1
  // give 4:2:0 and 1,0 give 4:2:2.
  const AVPixelFormat format = !d->log2_chroma_w  ? AV_PIX_FMT_YUV444P
                               : d->log2_chroma_h ? AV_PIX_FMT_YUV420P
                                                  : AV_PIX_FMT_YUV422P;
  return newPicture(out, format, picture.width, picture.height) ? Status::Ok : Status::Memory;
}

Status ToneCurves::apply(const AVFrame& picture, AVFrame& out, bool widest) const {
  if (picture.format != m_format) return Status::BadParam;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(m_format);
  if (const Status made = newSdrPicture(picture, out); made != Status::Ok) return made;
  // A large picture is shared out in bands of rows over spare cores: a reader on a machine of
  // many has the cores that its pictures would otherwise keep waiting.
  const int chromaRows = AV_CEIL_RSHIFT(picture.height, d->log2_chroma_h);
  const int bands = bandsFor(picture.width, picture.height, chromaRows);
  std::vector<float> rowFloats;
  try {
    // One allocation for all bands, made before a thread starts, so that running out of memory is
    // returned as a status here and not thrown inside a band.
    rowFloats.resize(curves::rowFloatsFor(picture.width) * static_cast<size_t>(bands));
  } catch (const std::bad_alloc&) {
    return Status::Memory;
  }
  const int depth = d->comp[0].depth;
  const bool eight = widest && eightLanes();
  const auto convertBand = [&](int band) {
    // Bands are counted in chroma rows, so no chroma row is split between two threads. Each ends
    // where the next begins, even when the division is uneven: 10 rows in 4 bands give 0-2, 2-5,
    // 5-7 and 7-10.
    const curves::Band rows{chromaRows * band / bands, chromaRows * (band + 1) / bands};
    float* floats = rowFloats.data() + curves::rowFloatsFor(picture.width) * static_cast<size_t>(band);
#if defined(__x86_64__)
    if (eight) {
      convertPictureInEightLanes(*m_tables, picture, out, depth, d->log2_chroma_w, d->log2_chroma_h, rows, floats);
      return;
    }
#endif
    curves::convertPicture<lanes::F4>(*m_tables, picture, out, depth, d->log2_chroma_w, d->log2_chroma_h, rows, floats);
  };
  inBands(bands, convertBand);
  return Status::Ok;
}

}  // namespace media
