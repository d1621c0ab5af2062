#include "media/picture/tone_mapping.h"

#include <algorithm>
#include <cmath>

#include "media/picture/colour_matrix.h"

namespace media {

namespace {

// HLG is shown on a 1,000 cd/m² screen, where its system gamma is 1.2 (BT.2100).
constexpr double kHlgScreen = 1000.0;
constexpr double kHlgGamma = 1.2;
// BT.1886's gamma, as an SDR screen shows its signal.
constexpr double kSdrGamma = 2.4;
// Without room above white, reference white comes out at this share of white's signal: close
// enough to white that an SDR original and its HDR copy do not flicker apart, far enough below it
// that light brighter than reference white keeps its order.
constexpr double kWhiteWithoutHeadroom = 252.0 / 255.0;
// The highest code of 8-bit video range that is not a timing code, as a share of nominal white.
constexpr double kTopOfVideoRange = (254.0 - 16.0) / 219.0;

struct Chromaticity {
  double x, y;
};
struct Primaries {
  Chromaticity red, green, blue;
};
constexpr Chromaticity kD65{0.3127, 0.3290};

Primaries primariesOf(AVColorPrimaries tag) {
  switch (tag) {
    case AVCOL_PRI_BT709: return {{0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}};
    case AVCOL_PRI_BT470BG: return {{0.640, 0.330}, {0.290, 0.600}, {0.150, 0.060}};
    case AVCOL_PRI_SMPTE170M:
    case AVCOL_PRI_SMPTE240M: return {{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}};
    case AVCOL_PRI_SMPTE432: return {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};
    // What HDR footage is made in, and what an untagged HDR picture is taken to be.
    default: return {{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}};
  }
}

using Matrix = double[3][3];

void invert(const Matrix& m, Matrix& out) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // The cofactor of (c, r), over the determinant.
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
}

// Linear RGB of the primaries into CIE XYZ, white (1, 1, 1) being D65 of luminance 1.
void rgbToXyz(const Primaries& p, Matrix& out) {
  const Chromaticity c[3] = {p.red, p.green, p.blue};
  Matrix xyz;
  for (int i = 0; i < 3; ++i) {
    xyz[0][i] = c[i].x / c[i].y;
    xyz[1][i] = 1.0;
    xyz[2][i] = (1 - c[i].x - c[i].y) / c[i].y;
  }
  Matrix inverse;
  invert(xyz, inverse);
  const double white[3] = {kD65.x / kD65.y, 1.0, (1 - kD65.x - kD65.y) / kD65.y};
  for (int i = 0; i < 3; ++i) {
    const double s = inverse[i][0] * white[0] + inverse[i][1] * white[1] + inverse[i][2] * white[2];
    for (int r = 0; r < 3; ++r) out[r][i] = xyz[r][i] * s;
  }
}

// SMPTE ST 2084: the signal's light in cd/m².
double pqLight(double signal) {
  constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
  constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
  const double p = std::pow(std::clamp(signal, 0.0, 1.0), 1 / m2);
  return 10000.0 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// ARIB STD-B67 (HLG): the scene light of the signal, 0 to 1 (a little more above nominal white).
double hlgSceneLight(double signal) {
  constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.55991072952956700;
  signal = std::max(signal, 0.0);
  return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - c) / a) + b) / 12;
}

// Möbius's curve: x as it is up to j, then rolling off to reach 1 at peak, with the slope of x at
// j.
struct Mobius {
  double a, b, scale;
  Mobius(double j, double peak) {
    a = -j * j * (peak - 1) / (j * j - 2 * j + peak);
    b = (j * j - 2 * j * peak + peak) / (peak - 1);
    scale = (b * b + 2 * b * j + j * j) / (b - a);
  }
  double operator()(double x) const { return scale * (x + a) / (x + b); }
};

}  // namespace

ToneMapping::ToneMapping(const Source& source, Headroom headroom) : m_source(source) {
  const LumaWeights weights = source.matrix == AVCOL_SPC_UNSPECIFIED ? lumaWeights(ColourMatrix::Bt2020)
                                                                     : lumaWeights(matrixOfTag(source.matrix));
  const double kr = weights.red, kb = weights.blue, kg = 1 - kr - kb;
  m_differences = {2 * (1 - kr), -2 * kb * (1 - kb) / kg, -2 * kr * (1 - kr) / kg, 2 * (1 - kb)};
  if (source.fullRange) {
    const double top = (1 << source.depth) - 1.0;
    m_lumaOffset = 0;
    m_chromaOffset = 1 << (source.depth - 1);
    m_lumaScale = m_chromaScale = 1 / top;
  } else {
    const double unit = 1 << (source.depth - 8);
    m_lumaOffset = 16 * unit;
    m_chromaOffset = 128 * unit;
    m_lumaScale = 1 / (219 * unit);
    m_chromaScale = 1 / (224 * unit);
  }

  Matrix fromSource, toXyz709, fromXyz709;
  rgbToXyz(primariesOf(source.primaries), fromSource);
  rgbToXyz(primariesOf(AVCOL_PRI_BT709), toXyz709);
  invert(toXyz709, fromXyz709);
  for (int r = 0; r < 3; ++r) {
    m_sourceLuminance[r] = fromSource[1][r];
    for (int c = 0; c < 3; ++c)
      m_toBt709[r][c] = fromXyz709[r][0] * fromSource[0][c] + fromXyz709[r][1] * fromSource[1][c] +
                        fromXyz709[r][2] * fromSource[2][c];
  }

  // The roll-off: reference white where it should come out, the peak at the ceiling.
  m_ceiling = headroom == Headroom::None ? 1.0 : std::pow(kTopOfVideoRange, kSdrGamma);
  const double white = headroom == Headroom::None ? std::pow(kWhiteWithoutHeadroom, kSdrGamma) : 1.0;
  const double peak = source.peak / m_ceiling;
  if (peak <= 1.0 + 1e-9) {
    // Nothing brighter than the ceiling to roll off: what is brighter all the same (light its
    // metadata does not own to) comes out at the ceiling.
    m_knee = m_ceiling;
    m_mobiusA = m_mobiusB = 0;
    m_mobiusScale = 1;
    return;
  }
  // The knee that brings reference white to `white`, found by halving: the curve rises with it.
  if (white >= 1.0) {
    m_knee = 1.0;
  } else {
    double low = 0, high = white;
    for (int i = 0; i < 60; ++i) {
      const double knee = (low + high) / 2;
      (m_ceiling * Mobius(knee / m_ceiling, peak)(1.0 / m_ceiling) < white ? low : high) = knee;
    }
    m_knee = low;
  }
  const Mobius curve(m_knee / m_ceiling, peak);
  m_mobiusA = curve.a;
  m_mobiusB = curve.b;
  m_mobiusScale = curve.scale;
}

double ToneMapping::channelLight(double signal) const {
  signal = std::clamp(signal, 0.0, kHighestSignal);
  return m_source.pq ? pqLight(signal) / kReferenceWhite : hlgSceneLight(signal);
}

double ToneMapping::signalOfLight(double light) { return std::pow(std::max(light, 0.0), 1 / kSdrGamma); }

double ToneMapping::hlgGain(double sceneLuminance) const {
  return sceneLuminance > 0 ? kHlgScreen * std::pow(sceneLuminance, kHlgGamma - 1) / kReferenceWhite : 0;
}

std::array<double, 3> ToneMapping::lightOf(int y, int cb, int cr) const {
  const double luma = lumaSignal(y), blue = chromaSignal(cb), red = chromaSignal(cr);
  const Differences& d = m_differences;
  const double signal[3] = {luma + d.redFromCr * red, luma + d.greenFromCb * blue + d.greenFromCr * red,
                            luma + d.blueFromCb * blue};
  double light[3];
  for (int c = 0; c < 3; ++c) light[c] = channelLight(signal[c]);
  if (sceneLight()) {
    const double gain =
        hlgGain(m_sourceLuminance[0] * light[0] + m_sourceLuminance[1] * light[1] + m_sourceLuminance[2] * light[2]);
    for (double& c : light) c *= gain;
  }
  double rgb[3];
  for (int r = 0; r < 3; ++r)
    rgb[r] = m_toBt709[r][0] * light[0] + m_toBt709[r][1] * light[1] + m_toBt709[r][2] * light[2];
  fit(rgb);
  return {rgb[0], rgb[1], rgb[2]};
}

}  // namespace media
