// Four floats worked on at once, in a processor's SSE2 vectors where it has them, else one by one
// in the same order: what curve_steps.h is written with. Internal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace media::lanes {

#if defined(__SSE2__)
struct F4 {
  static constexpr int kLanes = 4;
  __m128 v;
  static F4 all(float x) { return {_mm_set1_ps(x)}; }
  void store(float* x) const { _mm_storeu_ps(x, v); }
};
struct I4 {
  __m128i v;
};

inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator/(F4 a, F4 b) { return {_mm_div_ps(a.v, b.v)}; }
// The processor's minimum and maximum: b where either is not a number.
inline F4 lesser(F4 a, F4 b) { return {_mm_min_ps(a.v, b.v)}; }
inline F4 greater(F4 a, F4 b) { return {_mm_max_ps(a.v, b.v)}; }
// Where `when` is below `than`: a, else b.
inline F4 below(F4 when, F4 than, F4 a, F4 b) {
  const __m128 mask = _mm_cmplt_ps(when.v, than.v);
  return {_mm_or_ps(_mm_and_ps(mask, a.v), _mm_andnot_ps(mask, b.v))};
}
inline I4 truncated(F4 x) { return {_mm_cvttps_epi32(x.v)}; }
inline F4 gathered(const float* table, I4 at) {
  alignas(16) int32_t i[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(i), at.v);
  return {_mm_set_ps(table[i[3]], table[i[2]], table[i[1]], table[i[0]])};
}
// ((bits of x - lowest) >> shift) + 1, at most last; 0 where the bits are below lowest (a
// negative x's are).
inline I4 sampleOfBits(F4 x, int32_t lowest, int shift, int32_t last) {
  const __m128i bits = _mm_castps_si128(x.v);
  const __m128i at =
      _mm_add_epi32(_mm_srli_epi32(_mm_sub_epi32(bits, _mm_set1_epi32(lowest)), shift), _mm_set1_epi32(1));
  const __m128i top = _mm_set1_epi32(last);
  const __m128i beyond = _mm_cmpgt_epi32(at, top);
  const __m128i within = _mm_or_si128(_mm_and_si128(beyond, top), _mm_andnot_si128(beyond, at));
  return {_mm_andnot_si128(_mm_cmplt_epi32(bits, _mm_set1_epi32(lowest)), within)};
}
// Four samples of a row, as floats.
inline void load(F4& to, const uint16_t* p) {
  to = {_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()))};
}
inline void load(F4& to, const uint8_t* p) {
  int32_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  const __m128i zero = _mm_setzero_si128();
  to = {_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero))};
}
// What four pixels' chroma samples hold, from the first's: one each, or one for each two.
template <int ShiftW>
inline void loadPerPixel(F4& to, const float* b) {
  if constexpr (ShiftW == 0) {
    to = {_mm_loadu_ps(b)};
  } else {
    const __m128 two = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(b)));
    to = {_mm_unpacklo_ps(two, two)};
  }
}
// Each lane added to the sum of its pixel's chroma sample, two pixels' lanes first together.
template <int ShiftW>
inline void addToSamples(float* sums, F4 v) {
  if constexpr (ShiftW == 0) {
    _mm_storeu_ps(sums, _mm_add_ps(_mm_loadu_ps(sums), v.v));
  } else {
    const __m128 pairs = _mm_add_ps(v.v, _mm_shuffle_ps(v.v, v.v, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128 two = _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 had = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(sums)));
    _mm_store_sd(reinterpret_cast<double*>(sums), _mm_castps_pd(_mm_add_ps(had, two)));
  }
}
// 8-bit codes, clamped to 1 to 254 and rounded.
inline void storeCodes(uint8_t* out, F4 v) {
  const __m128 clamped = _mm_add_ps(_mm_min_ps(_mm_max_ps(v.v, _mm_set1_ps(1)), _mm_set1_ps(254)), _mm_set1_ps(0.5f));
  const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(clamped), _mm_setzero_si128());
  const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  std::memcpy(out, &bytes, sizeof bytes);
}
#else
struct F4 {
  static constexpr int kLanes = 4;
  float v[4];
  static F4 all(float x) { return {{x, x, x, x}}; }
  void store(float* x) const { std::memcpy(x, v, sizeof v); }
};
struct I4 {
  int32_t v[4];
};

template <typename Op>
inline F4 each(F4 a, F4 b, Op op) {
  return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
inline F4 operator+(F4 a, F4 b) {
  return each(a, b, [](float x, float y) { return x + y; });
}
inline F4 operator-(F4 a, F4 b) {
  return each(a, b, [](float x, float y) { return x - y; });
}
inline F4 operator*(F4 a, F4 b) {
  return each(a, b, [](float x, float y) { return x * y; });
}
inline F4 operator/(F4 a, F4 b) {
  return each(a, b, [](float x, float y) { return x / y; });
}
inline F4 lesser(F4 a, F4 b) {
  return each(a, b, [](float x, float y) { return x < y ? x : y; });
}
inline F4 greater(F4 a, F4 b) {
  return each(a, b, [](float x, float y) { return x > y ? x : y; });
}
inline F4 below(F4 when, F4 than, F4 a, F4 b) {
  F4 out;
  for (int i = 0; i < 4; ++i) out.v[i] = when.v[i] < than.v[i] ? a.v[i] : b.v[i];
  return out;
}
inline I4 truncated(F4 x) {
  I4 at;
  for (int i = 0; i < 4; ++i) at.v[i] = static_cast<int32_t>(x.v[i]);
  return at;
}
inline F4 gathered(const float* table, I4 at) {
  return {{table[at.v[0]], table[at.v[1]], table[at.v[2]], table[at.v[3]]}};
}
inline I4 sampleOfBits(F4 x, int32_t lowest, int shift, int32_t last) {
  I4 at;
  for (int i = 0; i < 4; ++i) {
    int32_t bits;
    std::memcpy(&bits, &x.v[i], sizeof bits);
    at.v[i] = bits < lowest ? 0 : std::min(((bits - lowest) >> shift) + 1, last);
  }
  return at;
}
template <typename Sample>
inline void load(F4& to, const Sample* p) {
  to = {{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(p[3])}};
}
template <int ShiftW>
inline void loadPerPixel(F4& to, const float* b) {
  to = {{b[0], b[1 >> ShiftW], b[2 >> ShiftW], b[3 >> ShiftW]}};
}
template <int ShiftW>
inline void addToSamples(float* sums, F4 v) {
  if constexpr (ShiftW == 0) {
    for (int i = 0; i < 4; ++i) sums[i] += v.v[i];
  } else {
    sums[0] += v.v[0] + v.v[1];
    sums[1] += v.v[2] + v.v[3];
  }
}
inline void storeCodes(uint8_t* out, F4 v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::clamp(v.v[i], 1.0f, 254.0f) + 0.5f);
}
#endif

}  // namespace media::lanes
