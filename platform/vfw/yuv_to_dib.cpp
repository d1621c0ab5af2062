/*
 * Converts 4:4:4 YUV frames to bottom-up BGR images with integer arithmetic per pixel. yuvToDib
 * picks the coefficients for the range and sends each row through bgrRow. It checks nothing
 * itself: the format must be one that yuvToDibTakes accepts, and dib must hold frame.height rows
 * of DibRowBytes.
 */
#include "vfw/yuv_to_dib.h"

#include <algorithm>

#include "vfw/dib_format.h"
#include "vfw/pixel_loop.h"

namespace platform::vfw {

namespace {

// BT.601 back to RGB in 16-bit fixed point: R = Y + 1.402 V, G = Y - .344136 U - .714136 V,
// B = Y + 1.772 U with U and V around 128; video range first stretches 16..235 and 16..240 to
// the full swing.
struct Coefficients {
  int y, yOffset;
  int rv, gu, gv, bu;
};
constexpr int kOne = 1 << 16;
// Rounds to the nearest integer, because the cast alone would drop the fraction: 1.402 gives 91881
// and -0.344136 gives -22553.
constexpr int fixed(double v) { return static_cast<int>(v * kOne + (v < 0 ? -0.5 : 0.5)); }
constexpr Coefficients kFullRange{fixed(1.0), 0, fixed(1.402), fixed(-0.344136), fixed(-0.714136), fixed(1.772)};
constexpr double kLuma = 255.0 / 219.0, kChroma = 255.0 / 224.0;
constexpr Coefficients kVideoRange{
    fixed(kLuma),          16, fixed(1.402 * kChroma), fixed(-0.344136 * kChroma), fixed(-0.714136 * kChroma),
    fixed(1.772 * kChroma)};

inline uint8_t clamped(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

DUVO_PIXEL_LOOP void bgrRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* bgr, int width,
                            const Coefficients& c) {
  for (int x = 0; x < width; ++x) {
    // The half added here rounds all three channels, as each sum starts from luma. Video white,
    // 235, gives 76309 * 219 + 32768, which shifts down to 255.
    const int luma = c.y * (y[x] - c.yOffset) + kOne / 2;
    const int cb = u[x] - 128, cr = v[x] - 128;
    bgr[3 * x] = clamped((luma + c.bu * cb) >> 16);
    bgr[3 * x + 1] = clamped((luma + c.gu * cb + c.gv * cr) >> 16);
    bgr[3 * x + 2] = clamped((luma + c.rv * cr) >> 16);
  }
}

}  // namespace

// bgrRow reads one chroma sample per pixel, at the same x as the luma, so subsampled formats are
// refused.
bool yuvToDibTakes(AVPixelFormat plainFormat) { return plainFormat == AV_PIX_FMT_YUV444P; }

void yuvToDib(const AVFrame& frame, bool fullRange, uint8_t* dib) {
  const Coefficients& c = fullRange ? kFullRange : kVideoRange;
  const ptrdiff_t stride = static_cast<ptrdiff_t>(DibRowBytes(frame.width, 24));
  for (int y = 0; y < frame.height; ++y)
    bgrRow(frame.data[0] + y * frame.linesize[0], frame.data[1] + y * frame.linesize[1],
           frame.data[2] + y * frame.linesize[2], dib + (frame.height - 1 - y) * stride, frame.width, c);
}

}  // namespace platform::vfw
