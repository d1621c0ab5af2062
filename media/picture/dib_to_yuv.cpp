#include "media/picture/dib_to_yuv.h"

#include <algorithm>

#include "media/picture/dib_format.h"
#include "media/picture/pixel_loop.h"
#include "media/picture/row_bands.h"
#include "media/thread_budget.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

constexpr int kOne = 1 << 16;
int fixed(double v) { return static_cast<int>(v * kOne + (v < 0 ? -0.5 : 0.5)); }

inline uint8_t clamped(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// One row of luma from a row of b, g, r triplets.
DUVO_PIXEL_LOOP void lumaRow(const uint8_t* bgr, uint8_t* y, int width, const YuvCoefficients& c) {
  const int offset = c.yOffset * kOne + kOne / 2;
  for (int x = 0; x < width; ++x) {
    const int b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
    y[x] = static_cast<uint8_t>((c.yr * r + c.yg * g + c.yb * b + offset) >> 16);
  }
}

// One row of chroma samples from a row of pixels and the row below it (the same row again when
// a sample covers one row): each sample the mean of `across` pixels of both rows, the last
// column repeated at an odd width's edge. Chroma is linear in the pixels, so the mean's is the
// mean of theirs.
DUVO_PIXEL_LOOP void chromaRow(const uint8_t* row, const uint8_t* next, uint8_t* u, uint8_t* v, int width, int across,
                               const YuvCoefficients& c) {
  if (across == 1) {
    const int offset = 2 * 128 * kOne + kOne;  // two pixels: 128 each, and a half for rounding
    for (int x = 0; x < width; ++x) {
      const int b = row[3 * x] + next[3 * x], g = row[3 * x + 1] + next[3 * x + 1],
                r = row[3 * x + 2] + next[3 * x + 2];
      u[x] = clamped((c.ur * r + c.ug * g + c.ub * b + offset) >> 17);
      v[x] = clamped((c.vr * r + c.vg * g + c.vb * b + offset) >> 17);
    }
    return;
  }
  const int offset = 4 * 128 * kOne + 2 * kOne;  // four pixels
  const int pairs = width / 2;
  for (int s = 0; s < pairs; ++s) {
    const uint8_t* p = row + 6 * s;
    const uint8_t* q = next + 6 * s;
    const int b = p[0] + p[3] + q[0] + q[3];
    const int g = p[1] + p[4] + q[1] + q[4];
    const int r = p[2] + p[5] + q[2] + q[5];
    u[s] = clamped((c.ur * r + c.ug * g + c.ub * b + offset) >> 18);
    v[s] = clamped((c.vr * r + c.vg * g + c.vb * b + offset) >> 18);
  }
  if (width % 2) {
    const uint8_t* p = row + 6 * pairs;
    const uint8_t* q = next + 6 * pairs;
    const int b = 2 * (p[0] + q[0]), g = 2 * (p[1] + q[1]), r = 2 * (p[2] + q[2]);
    u[pairs] = clamped((c.ur * r + c.ug * g + c.ub * b + offset) >> 18);
    v[pairs] = clamped((c.vr * r + c.vg * g + c.vb * b + offset) >> 18);
  }
}

}  // namespace

// Y = Kr R + Kg G + Kb B, U = (B - Y) / (2 (1 - Kb)) and V = (R - Y) / (2 (1 - Kr)) around 128;
// video range scales luma into 16..235 and chroma into 16..240. Green's weights are what the
// others leave, so that white has exactly the top luma and every grey exactly 128 chroma.
YuvCoefficients yuvCoefficients(ColourMatrix matrix, bool fullRange) {
  const LumaWeights k = lumaWeights(matrix);
  const double lumaScale = fullRange ? 1.0 : 219.0 / 255.0;
  const double chromaScale = fullRange ? 1.0 : 224.0 / 255.0;
  YuvCoefficients c{};
  c.yr = fixed(k.red * lumaScale);
  c.yb = fixed(k.blue * lumaScale);
  c.yg = fixed(lumaScale) - c.yr - c.yb;
  c.yOffset = fullRange ? 0 : 16;
  c.ub = fixed(0.5 * chromaScale);
  c.ur = fixed(-0.5 * chromaScale * k.red / (1 - k.blue));
  c.ug = -c.ub - c.ur;
  c.vr = fixed(0.5 * chromaScale);
  c.vb = fixed(-0.5 * chromaScale * k.blue / (1 - k.red));
  c.vg = -c.vr - c.vb;
  return c;
}

bool dibToYuvTakes(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P: return true;
    default: return false;
  }
}

void dibToYuv(const uint8_t* dib, int width, int height, bool topDown, const YuvCoefficients& c, AVFrame& target,
              int bands) {
  const auto format = static_cast<AVPixelFormat>(target.format);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  const int across = 1 << d->log2_chroma_w;
  const int down = 1 << d->log2_chroma_h;
  const ptrdiff_t stride = static_cast<ptrdiff_t>(bgr24RowBytes(width));
  // Row y from the top.
  auto row = [&](int y) { return dib + (topDown ? y : height - 1 - y) * stride; };

  // Bands of whole chroma rows, each with the luma rows they cover.
  const int chromaRows = (height + down - 1) / down;
  bands = std::clamp(bands > 0 ? bands : conversionThreads(width, height), 1, std::max(1, chromaRows));
  inBands(bands, [&](int band) {
    const int firstChroma = chromaRows * band / bands, endChroma = chromaRows * (band + 1) / bands;
    for (int y = firstChroma * down; y < std::min(height, endChroma * down); ++y)
      lumaRow(row(y), target.data[0] + y * target.linesize[0], width, c);
    for (int cy = firstChroma; cy < endChroma; ++cy) {
      const int y = cy * down;
      // The last row of an odd height stands for the row below it too.
      const uint8_t* next = down == 2 && y + 1 < height ? row(y + 1) : row(y);
      chromaRow(row(y), next, target.data[1] + cy * target.linesize[1], target.data[2] + cy * target.linesize[2], width,
                across, c);
    }
  });
}

}  // namespace media
