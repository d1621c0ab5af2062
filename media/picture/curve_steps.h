// The steps each pixel takes through tone_curves.h, written once for lanes of any width
// (lanes4.h, lanes8.h): the same operations in the same order in every lane, so that a picture
// comes out the same whichever width the processor runs it at. Internal.
//
// A source compiled for other processors (AVX2) includes it too: all but the tables it is given
// has internal linkage, and none of it calls a function that another source might compile
// otherwise, so that the linker never takes one source's copy for another's.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"
#include "media/picture/tone_mapping.h"

namespace media::curves {

// Curves over the float bits of their input: 2^10 samples in each power of two from 2^-24 (a
// fifth of a code above black, as a signal) to 4, each at the middle of its span, so that a curve
// that rises as a power of its input, as x^(1 / 2.4) does, is within 2^-11 of itself: a twentieth
// of a code at white. Sample 0 is for all below 2^-24.
constexpr int kMantissaBits = 10;
constexpr int32_t kLowestBits = (127 - 24) << 23;
constexpr int kOverBitsSamples = (26 << kMantissaBits) + 1;

// A channel's light is sampled at the signals it is taken at (0 to ToneMapping's highest),
// kSignalSteps to each unit, and taken from its nearest sample: PQ's light, the steepest, is then
// within 2^-16 * 17 of itself, a tenth of a code at white.
constexpr int kSignalSteps = 32768;
constexpr float kTopSignal = static_cast<float>(ToneMapping::kHighestSignal);
constexpr int kSignalSamples = static_cast<int>(kTopSignal * kSignalSteps) + 2;

// What a picture is worked out with.
struct Tables {
  ToneMapping::Fitting fitting;
  const float* channelLight;   // kSignalSamples
  const float* hlgGain;        // over bits; nullptr where the light is not a scene's
  const float* signalOfLight;  // over bits
  float lumaOffset, lumaScale, chromaOffset, chromaScale;
  float redFromCr, greenFromCb, greenFromCr, blueFromCb;
  float sourceLuminance[3];
  float toBt709[3][3];
};

namespace {

inline int smaller(int a, int b) { return a < b ? a : b; }
inline float clamped(float x, float low, float high) { return x < low ? low : x > high ? high : x; }

template <typename V>
struct Steps {
  const Tables& t;

  // BT.709's luma of R, G, B (light or signal alike).
  static V lumaOf(V r, V g, V b) {
    return V::all(static_cast<float>(kBt709Red)) * r + V::all(static_cast<float>(1 - kBt709Red - kBt709Blue)) * g +
           V::all(static_cast<float>(kBt709Blue)) * b;
  }

  V overBits(const float* curve, V x) const {
    return gathered(curve, sampleOfBits(x, kLowestBits, 23 - kMantissaBits, kOverBitsSamples - 1));
  }

  // Light in BT.709's primaries brought inside them and rolled off, as ToneMapping::fit does.
  void fit(V (&rgb)[3]) const {
    const V zero = V::all(0), one = V::all(1);
    const V grey = lumaOf(rgb[0], rgb[1], rgb[2]);
    const V lowest = lesser(lesser(rgb[0], rgb[1]), rgb[2]);
    // Each division is taken only where it is meant; elsewhere it divides by 1.
    const V kept = below(lowest, zero, grey / below(zero, grey - lowest, grey - lowest, one), one);
    const V outside = (zero - lowest) / below(zero, grey, grey, one);
    const V towardGrey =
        lesser(greater((outside - V::all(static_cast<float>(ToneMapping::kClippedUpTo))) /
                           V::all(static_cast<float>(ToneMapping::kTowardGreyFrom - ToneMapping::kClippedUpTo)),
                       zero),
               one);
    for (V& c : rgb) {
      const V clipped = greater(c, zero);
      c = below(zero, grey, below(lowest, zero, clipped + towardGrey * (grey + kept * (c - grey) - clipped), c), zero);
    }
    const V knee = V::all(t.fitting.knee), ceiling = V::all(t.fitting.ceiling);
    for (V& c : rgb) {
      const V x = c / ceiling;
      const V rolled = lesser(
          ceiling * V::all(t.fitting.mobiusScale) * (x + V::all(t.fitting.mobiusA)) / (x + V::all(t.fitting.mobiusB)),
          ceiling);
      c = below(knee, c, rolled, c);
    }
  }

  // The pixels' SDR signals, R', G', B', from their luma signals and what their chroma samples
  // add to each channel.
  void signals(V luma, const V (&besideLuma)[3], V (&signal)[3]) const {
    V light[3];
    for (int c = 0; c < 3; ++c) {
      const V at =
          lesser(greater(luma + besideLuma[c], V::all(0)), V::all(kTopSignal)) * V::all(kSignalSteps) + V::all(0.5f);
      light[c] = gathered(t.channelLight, truncated(at));
    }
    if (t.hlgGain) {
      const V gain =
          overBits(t.hlgGain, V::all(t.sourceLuminance[0]) * light[0] + V::all(t.sourceLuminance[1]) * light[1] +
                                  V::all(t.sourceLuminance[2]) * light[2]);
      for (V& c : light) c = c * gain;
    }
    V rgb[3];
    for (int r = 0; r < 3; ++r)
      rgb[r] =
          V::all(t.toBt709[r][0]) * light[0] + V::all(t.toBt709[r][1]) * light[1] + V::all(t.toBt709[r][2]) * light[2];
    fit(rgb);
    for (int c = 0; c < 3; ++c) signal[c] = overBits(t.signalOfLight, rgb[c]);
  }
};

template <typename Sample>
const Sample* rowOf(const AVFrame& picture, int plane, int y) {
  return reinterpret_cast<const Sample*>(picture.data[plane] + static_cast<ptrdiff_t>(y) * picture.linesize[plane]);
}

inline uint8_t codeOf(float value) { return static_cast<uint8_t>(clamped(value, 1.0f, 254.0f) + 0.5f); }

// For each chroma sample of a row: what it adds to each channel beside luma, and the sums of its
// pixels' signals (R', B' and luma); a lane group more, repeating the last, so that a last group
// reads within them. Its floats are the caller's.
struct RowState {
  float* beside[3];
  float* sums[3];
  size_t floats;  // in each
  static size_t floatsFor(int samples, int lanes) { return static_cast<size_t>(samples + lanes); }
  RowState(float* buffer, size_t each) : floats(each) {
    for (int i = 0; i < 3; ++i) {
      beside[i] = buffer + each * static_cast<size_t>(i);
      sums[i] = buffer + each * static_cast<size_t>(3 + i);
    }
  }
};

// One row of chroma samples and its `rows` rows of pixels, subsampled 2^ShiftW across.
template <typename V, int ShiftW, typename Sample>
void convertRows(const Steps<V>& steps, const AVFrame& in, AVFrame& out, int cy, int y0, int rows, RowState& state) {
  constexpr int kLanes = V::kLanes;
  const Tables& t = steps.t;
  const int samples = AV_CEIL_RSHIFT(in.width, ShiftW);
  const Sample* blueIn = rowOf<Sample>(in, 1, cy);
  const Sample* redIn = rowOf<Sample>(in, 2, cy);
  for (int cx = 0; cx < samples + kLanes; ++cx) {
    const int at = smaller(cx, samples - 1);
    const float blue = (static_cast<float>(blueIn[at]) - t.chromaOffset) * t.chromaScale;
    const float red = (static_cast<float>(redIn[at]) - t.chromaOffset) * t.chromaScale;
    state.beside[0][static_cast<size_t>(cx)] = t.redFromCr * red;
    state.beside[1][static_cast<size_t>(cx)] = t.greenFromCb * blue + t.greenFromCr * red;
    state.beside[2][static_cast<size_t>(cx)] = t.blueFromCb * blue;
  }
  for (float* sums : state.sums)
    for (size_t i = 0; i < state.floats; ++i) sums[i] = 0;
  for (int y = y0; y < y0 + rows; ++y) {
    const Sample* lumaIn = rowOf<Sample>(in, 0, y);
    uint8_t* lumaOut = out.data[0] + static_cast<ptrdiff_t>(y) * out.linesize[0];
    for (int x = 0; x < in.width; x += kLanes) {
      // A last group of fewer pixels repeats its last one, whose repeats are left out.
      const int pixels = smaller(kLanes, in.width - x);
      Sample last[kLanes];
      if (pixels < kLanes)
        for (int i = 0; i < kLanes; ++i) last[i] = lumaIn[x + smaller(i, pixels - 1)];
      V codes;
      load(codes, pixels == kLanes ? lumaIn + x : last);
      const V luma = (codes - V::all(t.lumaOffset)) * V::all(t.lumaScale);
      V besideLuma[3];
      for (int c = 0; c < 3; ++c) loadPerPixel<ShiftW>(besideLuma[c], state.beside[c] + (x >> ShiftW));
      V signal[3];
      steps.signals(luma, besideLuma, signal);
      const V shown = Steps<V>::lumaOf(signal[0], signal[1], signal[2]);
      const V lumaCodes =
          V::all(static_cast<float>(kLumaCodeOffset)) + V::all(static_cast<float>(kLumaCodeScale)) * shown;
      const V sums[3] = {signal[0], signal[2], shown};
      if (pixels == kLanes) {
        storeCodes(lumaOut + x, lumaCodes);
        for (int s = 0; s < 3; ++s) addToSamples<ShiftW>(state.sums[s] + (x >> ShiftW), sums[s]);
        continue;
      }
      uint8_t codesOut[kLanes];
      storeCodes(codesOut, lumaCodes);
      for (int i = 0; i < pixels; ++i) lumaOut[x + i] = codesOut[i];
      // Summed as a whole group sums them: a chroma sample's two pixels first together.
      float lanes[3][kLanes];
      for (int s = 0; s < 3; ++s) sums[s].store(lanes[s]);
      for (int i = 0; i < pixels; i += 1 << ShiftW)
        for (int s = 0; s < 3; ++s)
          state.sums[s][static_cast<size_t>((x + i) >> ShiftW)] +=
              ShiftW && i + 1 < pixels ? lanes[s][i] + lanes[s][i + 1] : lanes[s][i];
    }
  }
  uint8_t* blueOut = out.data[1] + static_cast<ptrdiff_t>(cy) * out.linesize[1];
  uint8_t* redOut = out.data[2] + static_cast<ptrdiff_t>(cy) * out.linesize[2];
  for (int cx = 0; cx < samples; ++cx) {
    const int columns = smaller(1 << ShiftW, in.width - (cx << ShiftW));
    const float pixels = static_cast<float>(columns * rows);
    const float luma = state.sums[2][cx] / pixels;
    blueOut[cx] = codeOf(static_cast<float>(kChromaCodeOffset) +
                         static_cast<float>(kBlueCodeScale) * (state.sums[1][cx] / pixels - luma));
    redOut[cx] = codeOf(static_cast<float>(kChromaCodeOffset) +
                        static_cast<float>(kRedCodeScale) * (state.sums[0][cx] / pixels - luma));
  }
}

template <typename V, int ShiftW, typename Sample>
void convertPicture(const Tables& tables, const AVFrame& in, AVFrame& out, int shiftH, float* rowFloats,
                    int firstChromaRow, int endChromaRow) {
  const Steps<V> steps{tables};
  RowState state(rowFloats, RowState::floatsFor(AV_CEIL_RSHIFT(in.width, ShiftW), V::kLanes));
  for (int cy = firstChromaRow; cy < endChromaRow; ++cy) {
    const int y0 = cy << shiftH;
    convertRows<V, ShiftW, Sample>(steps, in, out, cy, y0, smaller(1 << shiftH, in.height - y0), state);
  }
}

}  // namespace

// The floats a picture `width` wide takes to be worked out, in lanes of up to eight.
inline size_t rowFloatsFor(int width) { return 6 * static_cast<size_t>(width + 8); }

// Where a picture is worked out: its chroma rows from the first to the end, excluded.
struct Band {
  int firstChromaRow, endChromaRow;
};

// The band of picture (planar YUV of `depth` bits, subsampled 2^shiftW across and 2^shiftH
// down) into out, a picture of its size in 8 bits, subsampled as it is, in rowFloats
// (rowFloatsFor its width). Bands of one picture can be worked out side by side.
template <typename V>
void convertPicture(const Tables& tables, const AVFrame& in, AVFrame& out, int depth, int shiftW, int shiftH, Band band,
                    float* rowFloats) {
  const int first = band.firstChromaRow, end = band.endChromaRow;
  if (depth > 8)
    shiftW ? convertPicture<V, 1, uint16_t>(tables, in, out, shiftH, rowFloats, first, end)
           : convertPicture<V, 0, uint16_t>(tables, in, out, shiftH, rowFloats, first, end);
  else
    shiftW ? convertPicture<V, 1, uint8_t>(tables, in, out, shiftH, rowFloats, first, end)
           : convertPicture<V, 0, uint8_t>(tables, in, out, shiftH, rowFloats, first, end);
}

}  // namespace media::curves
