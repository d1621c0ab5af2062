#include "media/picture/yuv_to_yuv.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/picture/pixel_loop.h"
#include "media/picture/row_bands.h"
#include "media/thread_budget.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// How one axis of chroma goes from the input's samples to the target's: the same samples, the
// mean of each two (the target coarser), or twice as many, interpolated from samples that sit
// on the first of each two target samples or between them.
enum class Resampling { Same, Halved, DoubledCosited, DoubledCentred };

Resampling resamplingOf(int inLog2, int targetLog2, bool cosited) {
  if (inLog2 == targetLog2) return Resampling::Same;
  if (inLog2 < targetLog2) return Resampling::Halved;
  return cosited ? Resampling::DoubledCosited : Resampling::DoubledCentred;
}

// A target row of chroma from two input rows: (4 - weight) x first + weight x second, four
// times a sample, so that every weight of a quarter is exact.
struct RowPick {
  int first, second, weight;
};

RowPick pickRow(Resampling resampling, int target, int rows) {
  const int last = rows - 1;
  switch (resampling) {
    case Resampling::Same: return {target, target, 0};
    case Resampling::Halved: return {2 * target, std::min(2 * target + 1, last), 2};
    case Resampling::DoubledCosited:
      if (target % 2 == 0) return {target / 2, target / 2, 0};
      return {target / 2, std::min(target / 2 + 1, last), 2};
    case Resampling::DoubledCentred:
      if (target % 2 == 0) return {target / 2, std::max(target / 2 - 1, 0), 1};
      return {target / 2, std::min(target / 2 + 1, last), 1};
  }
  return {target, target, 0};
}

// --- the per-sample loops, for 8-bit (uint8_t) and deeper (uint16_t) samples --------------------

template <typename In>
[[gnu::always_inline]] inline void pickedRowOf(const In* a, const In* b, int weight, int centre, int most, int count,
                                               int32_t* out) {
  const int first = 4 - weight;
  for (int i = 0; i < count; ++i) {
    const int x = std::min<int>(a[i], most) - centre, y = std::min<int>(b[i], most) - centre;
    out[i] = first * x + weight * y;
  }
}
DUVO_PIXEL_LOOP void pickedRow(const uint8_t* a, const uint8_t* b, int weight, int centre, int most, int count,
                               int32_t* out) {
  pickedRowOf(a, b, weight, centre, most, count, out);
}
DUVO_PIXEL_LOOP void pickedRow(const uint16_t* a, const uint16_t* b, int weight, int centre, int most, int count,
                               int32_t* out) {
  pickedRowOf(a, b, weight, centre, most, count, out);
}

// What a row of chroma adds to luma, at the chroma's own samples.
template <typename In>
[[gnu::always_inline]] inline void chromaTermOf(const In* cb, const In* cr, int kb, int kr, int centre, int most,
                                                int count, int32_t* out) {
  for (int i = 0; i < count; ++i)
    out[i] = kb * (std::min<int>(cb[i], most) - centre) + kr * (std::min<int>(cr[i], most) - centre);
}
DUVO_PIXEL_LOOP void chromaTerm(const uint8_t* cb, const uint8_t* cr, int kb, int kr, int centre, int most, int count,
                                int32_t* out) {
  chromaTermOf(cb, cr, kb, kr, centre, most, count, out);
}
DUVO_PIXEL_LOOP void chromaTerm(const uint16_t* cb, const uint16_t* cr, int kb, int kr, int centre, int most, int count,
                                int32_t* out) {
  chromaTermOf(cb, cr, kb, kr, centre, most, count, out);
}

// (4 - weight) x a + weight x b: a row picked from two, four times over.
DUVO_PIXEL_LOOP void mixedRow(const int32_t* a, const int32_t* b, int weight, int count, int32_t* out) {
  const int first = 4 - weight;
  for (int i = 0; i < count; ++i) out[i] = first * a[i] + weight * b[i];
}

// A row of `count` values resampled across into `targets` values, four times each again.
DUVO_PIXEL_LOOP void sameAcross(const int32_t* v, int count, int32_t* out) {
  for (int i = 0; i < count; ++i) out[i] = 4 * v[i];
}
DUVO_PIXEL_LOOP void halvedAcross(const int32_t* v, int count, int targets, int32_t* out) {
  const int pairs = count / 2;
  for (int t = 0; t < pairs; ++t) out[t] = 2 * (v[2 * t] + v[2 * t + 1]);
  if (targets > pairs) out[pairs] = 4 * v[count - 1];  // an odd count's last sample covers itself
}
DUVO_PIXEL_LOOP void doubledCositedAcross(const int32_t* v, int count, int targets, int32_t* out) {
  for (int i = 0; i + 1 < count; ++i) {
    out[2 * i] = 4 * v[i];
    out[2 * i + 1] = 2 * (v[i] + v[i + 1]);
  }
  const int last = count - 1;
  out[2 * last] = 4 * v[last];
  if (targets > 2 * last + 1) out[2 * last + 1] = 4 * v[last];
}
DUVO_PIXEL_LOOP void doubledCentredAcross(const int32_t* v, int count, int targets, int32_t* out) {
  const int last = count - 1;
  out[0] = 3 * v[0] + v[0];
  for (int i = 1; i < count; ++i) out[2 * i] = 3 * v[i] + v[i - 1];
  for (int i = 0; i < last; ++i) out[2 * i + 1] = 3 * v[i] + v[i + 1];
  if (targets > 2 * last + 1) out[2 * last + 1] = 3 * v[last] + v[last];
}

void resampleAcross(Resampling resampling, const int32_t* v, int count, int targets, int32_t* out) {
  switch (resampling) {
    case Resampling::Same: sameAcross(v, count, out); return;
    case Resampling::Halved: halvedAcross(v, count, targets, out); return;
    case Resampling::DoubledCosited: doubledCositedAcross(v, count, targets, out); return;
    case Resampling::DoubledCentred: doubledCentredAcross(v, count, targets, out); return;
  }
}

template <typename In, typename Out>
[[gnu::always_inline]] inline void lumaRowOf(const In* y, const int32_t* term, Out* out, int count,
                                             const YuvToYuv::Coefficients& c, int most) {
  // In locals: the output's bytes could alias the coefficients, which would keep the loop scalar.
  const int yy = c.yy, inLuma = c.inLuma, shift = c.shift, outLuma = c.outLuma, outMax = c.outMax;
  const int round = 1 << (shift - 1);
  for (int x = 0; x < count; ++x) {
    const int v = ((yy * (std::min<int>(y[x], most) - inLuma) + term[x] + round) >> shift) + outLuma;
    out[x] = static_cast<Out>(std::clamp(v, 0, outMax));
  }
}
DUVO_PIXEL_LOOP void lumaRow(const uint8_t* y, const int32_t* term, uint8_t* out, int count,
                             const YuvToYuv::Coefficients& c, int most) {
  lumaRowOf(y, term, out, count, c, most);
}
DUVO_PIXEL_LOOP void lumaRow(const uint8_t* y, const int32_t* term, uint16_t* out, int count,
                             const YuvToYuv::Coefficients& c, int most) {
  lumaRowOf(y, term, out, count, c, most);
}
DUVO_PIXEL_LOOP void lumaRow(const uint16_t* y, const int32_t* term, uint8_t* out, int count,
                             const YuvToYuv::Coefficients& c, int most) {
  lumaRowOf(y, term, out, count, c, most);
}
DUVO_PIXEL_LOOP void lumaRow(const uint16_t* y, const int32_t* term, uint16_t* out, int count,
                             const YuvToYuv::Coefficients& c, int most) {
  lumaRowOf(y, term, out, count, c, most);
}

template <typename Out>
[[gnu::always_inline]] inline void chromaRowOf(const int32_t* cb, const int32_t* cr, int kb, int kr, Out* out,
                                               int count, const YuvToYuv::Coefficients& c) {
  const int shift = c.shift, outChroma = c.outChroma, outMax = c.outMax;
  const int round = 1 << (shift - 1);
  for (int x = 0; x < count; ++x) {
    const int v = ((kb * cb[x] + kr * cr[x] + round) >> shift) + outChroma;
    out[x] = static_cast<Out>(std::clamp(v, 0, outMax));
  }
}
DUVO_PIXEL_LOOP void chromaRow(const int32_t* cb, const int32_t* cr, int kb, int kr, uint8_t* out, int count,
                               const YuvToYuv::Coefficients& c) {
  chromaRowOf(cb, cr, kb, kr, out, count, c);
}
DUVO_PIXEL_LOOP void chromaRow(const int32_t* cb, const int32_t* cr, int kb, int kr, uint16_t* out, int count,
                               const YuvToYuv::Coefficients& c) {
  chromaRowOf(cb, cr, kb, kr, out, count, c);
}

// --- a band of rows ------------------------------------------------------------------------------

struct Layout {
  int width, height;
  int inChromaWidth, inChromaHeight;
  int outChromaWidth, outChromaHeight;
  int outDown;  // log2 of the output's chroma rows
  int inMost;   // the input's largest code
  // The input's chroma onto the luma's samples and onto the output's chroma samples.
  Resampling lumaAcross, lumaDown, chromaAcross, chromaDown;
};

template <typename T>
T* rowOf(const AVFrame& frame, int plane, int y) {
  return reinterpret_cast<T*>(frame.data[plane] + static_cast<ptrdiff_t>(y) * frame.linesize[plane]);
}

// The chroma's term in luma of the input's chroma rows, each worked out once for the two or three
// luma rows that take it: the three latest, as the luma rows go down.
template <typename In>
class TermRows {
 public:
  TermRows(const AVFrame& picture, const Layout& l, const YuvToYuv::Coefficients& c)
      : m_picture(picture), m_l(l), m_c(c) {
    for (auto& values : m_values) values.resize(l.inChromaWidth);
  }
  const int32_t* row(int chromaRow) {
    int slot = 0;
    for (int i = 0; i < 3; ++i) {
      if (m_rows[i] == chromaRow) return m_values[i].data();
      if (m_rows[i] < m_rows[slot]) slot = i;
    }
    chromaTerm(rowOf<const In>(m_picture, 1, chromaRow), rowOf<const In>(m_picture, 2, chromaRow), m_c.yb, m_c.yr,
               m_c.inChroma, m_l.inMost, m_l.inChromaWidth, m_values[slot].data());
    m_rows[slot] = chromaRow;
    return m_values[slot].data();
  }

 private:
  const AVFrame& m_picture;
  const Layout& m_l;
  const YuvToYuv::Coefficients& m_c;
  int m_rows[3] = {-1, -1, -1};
  std::vector<int32_t> m_values[3];
};

// Output chroma rows [firstChroma, endChroma) and the luma rows they cover.
template <typename In, typename Out>
void convertBand(const AVFrame& picture, AVFrame& target, const Layout& l, const YuvToYuv::Coefficients& c,
                 int firstChroma, int endChroma) {
  std::vector<int32_t> cb(l.inChromaWidth), cr(l.inChromaWidth), term(l.inChromaWidth), across(l.width);
  std::vector<int32_t> cbAcross(l.outChromaWidth), crAcross(l.outChromaWidth);
  // Both chroma rows of the input picked for a target row.
  const auto pick = [&](const RowPick& p) {
    pickedRow(rowOf<const In>(picture, 1, p.first), rowOf<const In>(picture, 1, p.second), p.weight, c.inChroma,
              l.inMost, l.inChromaWidth, cb.data());
    pickedRow(rowOf<const In>(picture, 2, p.first), rowOf<const In>(picture, 2, p.second), p.weight, c.inChroma,
              l.inMost, l.inChromaWidth, cr.data());
  };
  TermRows<In> terms(picture, l, c);
  const int endLuma = std::min(l.height, endChroma << l.outDown);
  for (int y = firstChroma << l.outDown; y < endLuma; ++y) {
    const RowPick p = pickRow(l.lumaDown, y, l.inChromaHeight);
    const int32_t* first = terms.row(p.first);
    mixedRow(first, p.second == p.first ? first : terms.row(p.second), p.weight, l.inChromaWidth, term.data());
    resampleAcross(l.lumaAcross, term.data(), l.inChromaWidth, l.width, across.data());
    lumaRow(rowOf<const In>(picture, 0, y), across.data(), rowOf<Out>(target, 0, y), l.width, c, l.inMost);
  }
  for (int t = firstChroma; t < endChroma; ++t) {
    pick(pickRow(l.chromaDown, t, l.inChromaHeight));
    resampleAcross(l.chromaAcross, cb.data(), l.inChromaWidth, l.outChromaWidth, cbAcross.data());
    resampleAcross(l.chromaAcross, cr.data(), l.inChromaWidth, l.outChromaWidth, crAcross.data());
    chromaRow(cbAcross.data(), crAcross.data(), c.bb, c.br, rowOf<Out>(target, 1, t), l.outChromaWidth, c);
    chromaRow(cbAcross.data(), crAcross.data(), c.rb, c.rr, rowOf<Out>(target, 2, t), l.outChromaWidth, c);
  }
}

// The codes of one side: luma's black and its steps to white, chroma's middle and its steps
// from the most blue (or red) to the least, as H.273 counts them at any depth.
struct Codes {
  double lumaOffset, lumaSteps, chromaMiddle, chromaSteps;
};
Codes codesOf(int depth, bool fullRange) {
  const double scale = std::ldexp(1.0, depth - 8);
  const double most = std::ldexp(1.0, depth) - 1;
  const double middle = std::ldexp(1.0, depth - 1);
  if (fullRange) return {0, most, middle, most};
  return {16 * scale, 219 * scale, middle, 224 * scale};
}

// R'G'B' from Y'CbCr of a matrix, and back, each component of 0..1 (chroma -0.5..0.5).
using Matrix3 = double[3][3];
void toRgb(ColourMatrix matrix, Matrix3& m) {
  const LumaWeights k = lumaWeights(matrix);
  const double green = 1 - k.red - k.blue;
  const Matrix3 made = {{1, 0, 2 * (1 - k.red)},
                        {1, -2 * k.blue * (1 - k.blue) / green, -2 * k.red * (1 - k.red) / green},
                        {1, 2 * (1 - k.blue), 0}};
  std::copy(&made[0][0], &made[0][0] + 9, &m[0][0]);
}
void fromRgb(ColourMatrix matrix, Matrix3& m) {
  const LumaWeights k = lumaWeights(matrix);
  const double green = 1 - k.red - k.blue;
  const Matrix3 made = {{k.red, green, k.blue},
                        {-k.red / (2 * (1 - k.blue)), -green / (2 * (1 - k.blue)), 0.5},
                        {0.5, -green / (2 * (1 - k.red)), -k.blue / (2 * (1 - k.red))}};
  std::copy(&made[0][0], &made[0][0] + 9, &m[0][0]);
}

struct Side {
  int depth = 0;
  int across = 0, down = 0;  // chroma's subsampling, log2
};

bool sideOf(AVPixelFormat format, Side& side) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!d || d->nb_components != 3 || !(d->flags & AV_PIX_FMT_FLAG_PLANAR)) return false;
  if (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER |
                  AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BE))
    return false;
  const int depth = d->comp[0].depth;
  if (depth < 8 || depth > 16 || d->log2_chroma_w > 1 || d->log2_chroma_h > 1) return false;
  for (int i = 0; i < 3; ++i) {
    const AVComponentDescriptor& comp = d->comp[i];
    if (comp.plane != i || comp.depth != depth || comp.step != (depth > 8 ? 2 : 1) || comp.shift || comp.offset)
      return false;
  }
  side = {depth, d->log2_chroma_w, d->log2_chroma_h};
  return true;
}

}  // namespace

bool yuvToYuvTakes(AVPixelFormat format) {
  Side side;
  return sideOf(format, side);
}

bool YuvToYuv::prepare(const YuvColour& from, AVChromaLocation siting, const YuvColour& to) {
  Side in, out;
  if (!sideOf(from.format, in) || !sideOf(to.format, out)) return false;
  m_from = from;
  m_to = to;
  m_siting = siting;
  m_inAcross = in.across;
  m_inDown = in.down;
  m_outAcross = out.across;
  m_outDown = out.down;
  m_inWide = in.depth > 8;
  m_outWide = out.depth > 8;
  // Unspecified is centred, as libswscale and JPEG take it; H.264 and HEVC say left when their
  // streams say nothing.
  m_cositedAcross = siting == AVCHROMA_LOC_LEFT || siting == AVCHROMA_LOC_TOPLEFT || siting == AVCHROMA_LOC_BOTTOMLEFT;
  m_cositedDown = siting == AVCHROMA_LOC_TOPLEFT || siting == AVCHROMA_LOC_TOP;

  // The map in normalised components: out = fromRgb(to) x toRgb(from). Grey stays grey: luma
  // from luma is 1 and chroma takes nothing from luma, exactly.
  Matrix3 rgb, yuv, map{};
  toRgb(from.matrix, rgb);
  fromRgb(to.matrix, yuv);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) map[r][c] += yuv[r][k] * rgb[k][c];
  map[0][0] = 1;
  map[1][0] = map[2][0] = 0;
  // In code values: each input component's steps into 0..1, each output's out of it.
  const Codes ci = codesOf(in.depth, from.fullRange), co = codesOf(out.depth, to.fullRange);
  const double inSteps[3] = {ci.lumaSteps, ci.chromaSteps, ci.chromaSteps};
  const double outSteps[3] = {co.lumaSteps, co.chromaSteps, co.chromaSteps};
  double k[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) k[r][c] = outSteps[r] * map[r][c] / inSteps[c];
  // The fixed point as fine as the sums allow: every input component off its offset by less
  // than 2^depth (luma) or 2^(depth - 1) (chroma), chroma 16 times over with its coefficient a
  // sixteenth, and the sum within 2^30.
  double largest = 0;
  for (const auto& row : k)
    largest = std::max(largest, std::fabs(row[0]) * std::ldexp(1.0, in.depth) +
                                    (std::fabs(row[1]) + std::fabs(row[2])) * std::ldexp(1.0, in.depth - 1));
  const int shift = std::clamp(static_cast<int>(std::floor(std::log2(std::ldexp(1.0, 30) / largest))), 8, 24);
  const double one = std::ldexp(1.0, shift);
  const auto fixed = [&](double v) { return static_cast<int>(std::lround(v * one)); };
  m_c = Coefficients{.yy = fixed(k[0][0]),
                     .yb = fixed(k[0][1] / 16),
                     .yr = fixed(k[0][2] / 16),
                     .bb = fixed(k[1][1] / 16),
                     .br = fixed(k[1][2] / 16),
                     .rb = fixed(k[2][1] / 16),
                     .rr = fixed(k[2][2] / 16),
                     .shift = shift,
                     .inLuma = static_cast<int>(ci.lumaOffset),
                     .inChroma = static_cast<int>(ci.chromaMiddle),
                     .outLuma = static_cast<int>(co.lumaOffset),
                     .outChroma = static_cast<int>(co.chromaMiddle),
                     .outMax = (1 << out.depth) - 1};
  return true;
}

void YuvToYuv::convert(const AVFrame& picture, AVFrame& target, int bands) const {
  Layout l{};
  l.width = picture.width;
  l.height = picture.height;
  l.inChromaWidth = AV_CEIL_RSHIFT(l.width, m_inAcross);
  l.inChromaHeight = AV_CEIL_RSHIFT(l.height, m_inDown);
  l.outChromaWidth = AV_CEIL_RSHIFT(l.width, m_outAcross);
  l.outChromaHeight = AV_CEIL_RSHIFT(l.height, m_outDown);
  l.outDown = m_outDown;
  l.inMost = m_inWide ? (1 << av_pix_fmt_desc_get(m_from.format)->comp[0].depth) - 1 : 255;
  l.lumaAcross = resamplingOf(m_inAcross, 0, m_cositedAcross);
  l.lumaDown = resamplingOf(m_inDown, 0, m_cositedDown);
  l.chromaAcross = resamplingOf(m_inAcross, m_outAcross, m_cositedAcross);
  l.chromaDown = resamplingOf(m_inDown, m_outDown, m_cositedDown);
  if (l.width <= 0 || l.height <= 0) return;

  const int chromaRows = l.outChromaHeight;
  bands = std::clamp(bands > 0 ? bands : conversionThreads(l.width, l.height), 1, chromaRows);
  const auto band = [&](int b) {
    const int first = chromaRows * b / bands, end = chromaRows * (b + 1) / bands;
    if (m_inWide && m_outWide)
      convertBand<uint16_t, uint16_t>(picture, target, l, m_c, first, end);
    else if (m_inWide)
      convertBand<uint16_t, uint8_t>(picture, target, l, m_c, first, end);
    else if (m_outWide)
      convertBand<uint8_t, uint16_t>(picture, target, l, m_c, first, end);
    else
      convertBand<uint8_t, uint8_t>(picture, target, l, m_c, first, end);
  };
  inBands(bands, band);
}

}  // namespace media
