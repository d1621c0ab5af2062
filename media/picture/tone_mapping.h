// The colour science of bringing an HDR picture to SDR, in our own code, so that every machine
// gives the same result whatever code paths its processor would select in a library. Internal.
//
// An HDR colour is taken as the light a screen shows it with (BT.2100's display light: PQ as it
// is, HLG through its OOTF for a 1,000 cd/m² screen), over HDR reference white (BT.2408:
// 203 cd/m², 75% HLG), and is then shown as an SDR screen (BT.1886, gamma 2.4) shows that light,
// with reference white as its white:
// - BT.2020 primaries become BT.709 in linear light. A colour outside BT.709, as a wider gamut
//   gives, is brought to its edge along the line to the grey of its own luminance, so that its
//   hue stays; one just outside, as a 10-bit signal carries the edge of BT.709 itself (a channel
//   a hair below zero), has that channel set to zero instead, which leaves the others as they
//   were (moved towards grey, a channel near black would show a tint of tens of codes); in
//   between, a mix of the two;
// - light up to a knee at or just below reference white is kept as it is, and above it a Möbius
//   shoulder (continuous in value and slope) rolls it off into what is left of the range, up to
//   the signal's peak, in each channel alike, so that a channel that a subsampled colour carries
//   a little over white (as 4:2:0 does at the edges of bright colours) comes back to white
//   without darkening the others;
// - with room above nominal white (video range that may use the codes above 235), reference
//   white stays at nominal white and only brighter light goes into that room; without it,
//   reference white comes out at 252 of 255 and brighter light between that and white.
// So an SDR picture carried in HDR as BT.2408 carries it comes back as it was, highlights keep
// their order, and nothing clips hard.
//
// Each step is written once, for the double precision of lightOf() and the single precision of
// the pictures' own path (tone_curves.h), which samples the one-dimensional steps.
#pragma once

#include <algorithm>
#include <array>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace media {

// BT.709's luma weights.
inline constexpr double kBt709Red = 0.2126, kBt709Blue = 0.0722;
// How an SDR screen's signal is coded in 8-bit video range: luma as offset + scale * Y', a colour
// difference as offset + scale * (B' - Y') or (R' - Y').
inline constexpr double kLumaCodeOffset = 16, kLumaCodeScale = 219, kChromaCodeOffset = 128;
inline constexpr double kBlueCodeScale = 224 / (2 * (1 - kBt709Blue)), kRedCodeScale = 224 / (2 * (1 - kBt709Red));

class ToneMapping {
 public:
  // What the colours to convert are.
  struct Source {
    bool pq = true;  // else HLG
    AVColorPrimaries primaries = AVCOL_PRI_BT2020;
    AVColorSpace matrix = AVCOL_SPC_BT2020_NCL;
    bool fullRange = false;
    int depth = 10;
    double peak = 1;  // the brightest light, over reference white
  };
  // BT.2408's HDR reference white in cd/m², which an SDR screen shows as its white: light is
  // measured against it.
  static constexpr double kReferenceWhite = 203.0;

  // Where the colours go: room above nominal white, or none (an RGB picture's white is its top).
  enum class Headroom { None, AboveNominalWhite };

  ToneMapping(const Source& source, Headroom headroom);

  // Codes of the source's depth in, BT.709 light out as an SDR screen is to show it: linear R,
  // G, B, 1 being white, at most the ceiling (1, or the light of code 254 with headroom).
  std::array<double, 3> lightOf(int y, int cb, int cr) const;

  // The steps lightOf() takes, one at a time.
  // The signal of a code: luma 0 to 1, the colour differences -0.5 to 0.5.
  double lumaSignal(int code) const { return (code - m_lumaOffset) * m_lumaScale; }
  double chromaSignal(int code) const { return (code - m_chromaOffset) * m_chromaScale; }
  // How much of each colour difference R', G' and B' take beside luma.
  struct Differences {
    double redFromCr, greenFromCb, greenFromCr, blueFromCb;
  };
  const Differences& differences() const { return m_differences; }
  // One channel's signal as light: PQ's over reference white, HLG's as the scene's (before the
  // OOTF, 0 to 1 and a little more above nominal white). Signals are taken within 0 and
  // kHighestSignal: what lies beyond (impossible colours of codes far out of range) as those.
  static constexpr double kHighestSignal = 1.25;  // beyond HLG's highest code in video range
  double channelLight(double signal) const;
  bool sceneLight() const { return !m_source.pq; }
  // HLG's OOTF: the gain of the scene's light for its luminance, over reference white.
  double hlgGain(double sceneLuminance) const;
  // Luminance of the source's primaries, for the OOTF.
  const double (&sourceLuminance() const)[3] { return m_sourceLuminance; }
  // Linear light of the source's primaries into BT.709's.
  const double (&toBt709() const)[3][3] { return m_toBt709; }

  // What fit() rolls light off with: light up to the knee as it is, then Möbius's curve of x =
  // light / ceiling, ceiling * scale * (x + a) / (x + b), never above the ceiling.
  struct Fitting {
    float knee, ceiling, mobiusA, mobiusB, mobiusScale;
  };
  Fitting fitting() const {
    return {static_cast<float>(m_knee), static_cast<float>(m_ceiling), static_cast<float>(m_mobiusA),
            static_cast<float>(m_mobiusB), static_cast<float>(m_mobiusScale)};
  }

  // How far outside BT.709 a colour is (its lowest channel below zero, over its grey): up to
  // the first, its channel below zero is set to zero; from the second on, it is brought in
  // towards its grey.
  static constexpr double kClippedUpTo = 0.02, kTowardGreyFrom = 0.1;

  // Light in BT.709's primaries, brought inside them and rolled off (in place).
  template <typename T>
  void fit(T (&rgb)[3]) const;

  // Light as an SDR screen's signal (BT.1886: gamma 2.4).
  static double signalOfLight(double light);

  // The light out for the light in, both over reference white (the curve alone).
  template <typename T>
  T rolledOff(T light) const;

 private:
  Source m_source;
  double m_lumaOffset, m_lumaScale, m_chromaOffset, m_chromaScale;
  Differences m_differences;
  double m_toBt709[3][3];       // linear light of its primaries into BT.709's
  double m_sourceLuminance[3];  // Y of its primaries
  double m_ceiling;             // the most light out, over reference white
  double m_knee;                // where the roll-off starts
  double m_mobiusA = 0, m_mobiusB = 1, m_mobiusScale = 0;
};

template <typename T>
T ToneMapping::rolledOff(T light) const {
  if (light <= static_cast<T>(m_knee)) return light;
  const T x = light / static_cast<T>(m_ceiling);
  const T out =
      static_cast<T>(m_ceiling * m_mobiusScale) * (x + static_cast<T>(m_mobiusA)) / (x + static_cast<T>(m_mobiusB));
  return std::min(out, static_cast<T>(m_ceiling));
}

template <typename T>
void ToneMapping::fit(T (&rgb)[3]) const {
  // A colour outside BT.709 is brought to its edge, towards its own grey as far as it is
  // outside.
  const T grey = static_cast<T>(kBt709Red) * rgb[0] + static_cast<T>(1 - kBt709Red - kBt709Blue) * rgb[1] +
                 static_cast<T>(kBt709Blue) * rgb[2];
  const T lowest = std::min({rgb[0], rgb[1], rgb[2]});
  if (grey <= 0) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  if (lowest < 0) {
    const T kept = grey / (grey - lowest);
    const T towardGrey = std::clamp(
        (-lowest / grey - static_cast<T>(kClippedUpTo)) / static_cast<T>(kTowardGreyFrom - kClippedUpTo), T(0), T(1));
    for (T& c : rgb) {
      const T clipped = std::max(c, T(0));
      c = clipped + towardGrey * (grey + kept * (c - grey) - clipped);
    }
  }
  // Each channel rolled off alike: a channel that a picture's subsampled colour carries a little
  // over white comes back to white, and the others stay as they were.
  for (T& c : rgb) c = rolledOff(c);
}

}  // namespace media
