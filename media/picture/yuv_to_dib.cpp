#include "media/picture/yuv_to_dib.h"

#include <algorithm>

#include "media/picture/dib_format.h"
#include "media/picture/pixel_loop.h"

namespace media {

namespace {

// YUV back to RGB in 16-bit fixed point: R = Y + rv V, G = Y + gu U + gv V, B = Y + bu U with U
// and V around 128. libswscale's tables give the factors for video range (BT.601: 1.402, .344136,
// .714136 and 1.772, stretched from 224 to 255 steps); video range also stretches luma 16..235 to
// the full swing, full range takes the factors unstretched.
struct Coefficients {
  int y, yOffset;
  int rv, gu, gv, bu;
};
constexpr int kOne = 1 << 16;

// A factor of the video range's tables for the full range: 224 steps of chroma where it had 255.
constexpr int unstretched(int v) { return (v * 224 + (v < 0 ? -127 : 127)) / 255; }

Coefficients coefficientsFor(const int* table, bool fullRange) {
  // The table holds crv, cbu, cgu and cgv, the last two as positive numbers.
  if (fullRange)
    return {kOne, 0, unstretched(table[0]), -unstretched(table[2]), -unstretched(table[3]), unstretched(table[1])};
  constexpr int kLuma = static_cast<int>(kOne * 255.0 / 219.0 + 0.5);
  return {kLuma, 16, table[0], -table[2], -table[3], table[1]};
}

inline uint8_t clamped(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

DUVO_PIXEL_LOOP void bgrRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* bgr, int width,
                            const Coefficients& c) {
  for (int x = 0; x < width; ++x) {
    const int luma = c.y * (y[x] - c.yOffset) + kOne / 2;
    const int cb = u[x] - 128, cr = v[x] - 128;
    bgr[3 * x] = clamped((luma + c.bu * cb) >> 16);
    bgr[3 * x + 1] = clamped((luma + c.gu * cb + c.gv * cr) >> 16);
    bgr[3 * x + 2] = clamped((luma + c.rv * cr) >> 16);
  }
}

}  // namespace

bool yuvToDibTakes(AVPixelFormat plainFormat) { return plainFormat == AV_PIX_FMT_YUV444P; }

void yuvToDib(const AVFrame& frame, bool fullRange, const int* coefficients, uint8_t* dib) {
  const Coefficients c = coefficientsFor(coefficients, fullRange);
  const ptrdiff_t stride = static_cast<ptrdiff_t>(bgr24RowBytes(frame.width));
  for (int y = 0; y < frame.height; ++y)
    bgrRow(frame.data[0] + y * frame.linesize[0], frame.data[1] + y * frame.linesize[1],
           frame.data[2] + y * frame.linesize[2], dib + (frame.height - 1 - y) * stride, frame.width, c);
}

}  // namespace media
