// Eight floats worked on at once, in a processor's AVX2 vectors: the same operations as lanes4.h's,
// lane for lane, so that both give the same pictures. Only for a source compiled for AVX2, whose
// code runs where the processor has it. Internal.
#pragma once

#include <cstdint>
#include <cstring>

#include <immintrin.h>

namespace media::lanes {

struct F8 {
  static constexpr int kLanes = 8;
  __m256 v;
  static F8 all(float x) { return {_mm256_set1_ps(x)}; }
  // Needs room for eight floats but no particular alignment.
  void store(float* x) const { _mm256_storeu_ps(x, v); }
};
struct I8 {
  __m256i v;
};

inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8 operator/(F8 a, F8 b) { return {_mm256_div_ps(a.v, b.v)}; }
inline F8 lesser(F8 a, F8 b) { return {_mm256_min_ps(a.v, b.v)}; }
inline F8 greater(F8 a, F8 b) { return {_mm256_max_ps(a.v, b.v)}; }
// blendv picks its second operand where the mask is set, hence b before a. A comparison with a NaN
// is false and gives b.
inline F8 below(F8 when, F8 than, F8 a, F8 b) {
  return {_mm256_blendv_ps(b.v, a.v, _mm256_cmp_ps(when.v, than.v, _CMP_LT_OQ))};
}
inline I8 truncated(F8 x) { return {_mm256_cvttps_epi32(x.v)}; }
// The 4 is the size of a float in bytes. Indexes are not checked, so they must already lie inside
// the table.
inline F8 gathered(const float* table, I8 at) { return {_mm256_i32gather_ps(table, at.v, 4)}; }
inline I8 sampleOfBits(F8 x, int32_t lowest, int shift, int32_t last) {
  const __m256i bits = _mm256_castps_si256(x.v);
  // With lowest 100 and shift 3, bits of 117 give (17 >> 3) + 1 = 3. The shift is logical, so bits
  // below lowest can become a huge index here; the mask at the end clears those lanes to 0.
  const __m256i at = _mm256_add_epi32(_mm256_srli_epi32(_mm256_sub_epi32(bits, _mm256_set1_epi32(lowest)), shift),
                                      _mm256_set1_epi32(1));
  const __m256i top = _mm256_set1_epi32(last);
  const __m256i beyond = _mm256_cmpgt_epi32(at, top);
  const __m256i within = _mm256_blendv_epi8(at, top, beyond);
  return {_mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(lowest), bits), within)};
}
inline void load(F8& to, const uint16_t* p) {
  to = {_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))};
}
// Reads exactly eight bytes, so a row needs no padding beyond its last full group.
inline void load(F8& to, const uint8_t* p) {
  to = {_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))))};
}
template <int ShiftW>
inline void loadPerPixel(F8& to, const float* b) {
  if constexpr (ShiftW == 0) {
    to = {_mm256_loadu_ps(b)};
  } else {
    const __m128 four = _mm_loadu_ps(b);
    // Samples c0 to c3 become c0 c0 c1 c1 and c2 c2 c3 c3; set_m128 takes the upper half first.
    to = {_mm256_set_m128(_mm_unpackhi_ps(four, four), _mm_unpacklo_ps(four, four))};
  }
}
template <int ShiftW>
inline void addToSamples(float* sums, F8 v) {
  if constexpr (ShiftW == 0) {
    _mm256_storeu_ps(sums, _mm256_add_ps(_mm256_loadu_ps(sums), v.v));
  } else {
    // These shuffles stay within each 128-bit half. Swapping neighbours and adding puts 0+1 and
    // 2+3 in each half twice; one of each is picked, and movelh joins the halves into four sums in
    // order.
    const __m256 pairs = _mm256_add_ps(v.v, _mm256_permute_ps(v.v, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m256 picked = _mm256_shuffle_ps(pairs, pairs, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 four = _mm_movelh_ps(_mm256_castps256_ps128(picked), _mm256_extractf128_ps(picked, 1));
    _mm_storeu_ps(sums, _mm_add_ps(_mm_loadu_ps(sums), four));
  }
}
inline void storeCodes(uint8_t* out, F8 v) {
  // The maximum comes first with the bound second, so a NaN becomes 1. Adding a half before
  // truncating turns 100.5 into 101.
  const __m256 clamped =
      _mm256_add_ps(_mm256_min_ps(_mm256_max_ps(v.v, _mm256_set1_ps(1)), _mm256_set1_ps(254)), _mm256_set1_ps(0.5f));
  const __m256i codes = _mm256_cvttps_epi32(clamped);
  // The halves are split and packed by hand because a 256-bit pack works within each half and
  // would leave the codes out of order.
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(codes), _mm256_extracti128_si256(codes, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

}  // namespace media::lanes
