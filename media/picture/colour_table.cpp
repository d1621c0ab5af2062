#include "media/picture/colour_table.h"

#include <algorithm>
#include <string>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

constexpr int kN = ColourTable::kPoints;
// Steps between neighbouring points of the table, in points.
constexpr int kLumaStep = kN * kN;
constexpr int kBlueStep = kN;
constexpr int kRedStep = 1;

// The 4:4:4 format of the depth, little-endian as every planar format read here.
AVPixelFormat fullChromaFormat(int depth) {
  const std::string name = depth == 8 ? "yuv444p" : "yuv444p" + std::to_string(depth) + "le";
  return av_get_pix_fmt(name.c_str());
}

int depthOf(AVPixelFormat format) { return av_pix_fmt_desc_get(format)->comp[0].depth; }

int maxCode(int depth) { return (1 << depth) - 1; }

// The code value of point i of an axis.
int pointCode(int i, int depth) { return (i * maxCode(depth) + (kN - 1) / 2) / (kN - 1); }

template <typename Sample>
const Sample* row(const AVFrame& picture, int plane, int y) {
  return reinterpret_cast<const Sample*>(picture.data[plane] + static_cast<ptrdiff_t>(y) * picture.linesize[plane]);
}

// The three channels at a place in the lattice, by tetrahedral interpolation between the four
// points of the cell that enclose it: 16-bit values times 256. The tetrahedron is the path from
// the cell's first corner along the axes in the order of the place's distances along them, the
// greatest first; chosen without branches, which noise in a picture would mispredict.
struct Looked {
  int32_t y, cb, cr;
};

inline Looked lookUp(const std::array<uint16_t, 4>* points, uint32_t luma, uint32_t blue, uint32_t red) {
  struct Axis {
    int along, step;
  };
  Axis a{static_cast<int>(luma & 511), kLumaStep}, b{static_cast<int>(blue & 511), kBlueStep},
      c{static_cast<int>(red & 511), kRedStep};
  const auto order = [](Axis& first, Axis& second) {
    const bool swap = second.along > first.along;
    const Axis low = swap ? first : second;
    first = swap ? second : first;
    second = low;
  };
  order(a, b);
  order(b, c);
  order(a, b);
  const std::array<uint16_t, 4>* c0 =
      points + (luma >> 9) * kLumaStep + (blue >> 9) * kBlueStep + (red >> 9) * kRedStep;
  const std::array<uint16_t, 4>* c1 = c0 + a.step;
  const std::array<uint16_t, 4>* c2 = c1 + b.step;
  const std::array<uint16_t, 4>* c3 = c0 + (kLumaStep + kBlueStep + kRedStep);
  const int w0 = 256 - a.along, w1 = a.along - b.along, w2 = b.along - c.along, w3 = c.along;
  const auto mix = [&](int channel) {
    return w0 * (*c0)[channel] + w1 * (*c1)[channel] + w2 * (*c2)[channel] + w3 * (*c3)[channel];
  };
  return {mix(0), mix(1), mix(2)};
}

// 16-bit values times 256, summed over 2^shift pixels, as 8 bits, rounded (the top 128 16-bit
// values round up to 255 too).
inline uint8_t eightBits(int32_t sum, int shift) {
  return static_cast<uint8_t>(std::min((sum + (1 << (15 + shift))) >> (16 + shift), 255));
}

template <typename Sample>
void lookUpPicture(const std::array<uint16_t, 4>* points, const uint32_t* cells, int top, const AVFrame& in,
                   const AVPixelFormat format, AVFrame& out) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  const int shiftW = d->log2_chroma_w, shiftH = d->log2_chroma_h;
  const int chromaW = AV_CEIL_RSHIFT(in.width, shiftW), chromaH = AV_CEIL_RSHIFT(in.height, shiftH);
  const auto cellOf = [cells, top](int code) { return cells[std::min(code, top)]; };
  for (int cy = 0; cy < chromaH; ++cy) {
    const int y0 = cy << shiftH, rows = std::min(1 << shiftH, in.height - y0);
    // The one or two rows of pixels of this row of chroma samples; bytes out are written only
    // once a block is done, so that the compiler need not read anything again after them.
    const Sample* __restrict lumaIn[2] = {row<Sample>(in, 0, y0), row<Sample>(in, 0, y0 + rows - 1)};
    uint8_t* __restrict lumaOut[2] = {out.data[0] + static_cast<ptrdiff_t>(y0) * out.linesize[0],
                                      out.data[0] + static_cast<ptrdiff_t>(y0 + rows - 1) * out.linesize[0]};
    const Sample* __restrict blueIn = row<Sample>(in, 1, cy);
    const Sample* __restrict redIn = row<Sample>(in, 2, cy);
    uint8_t* __restrict blueOut = out.data[1] + static_cast<ptrdiff_t>(cy) * out.linesize[1];
    uint8_t* __restrict redOut = out.data[2] + static_cast<ptrdiff_t>(cy) * out.linesize[2];
    for (int cx = 0; cx < chromaW; ++cx) {
      const uint32_t blue = cellOf(blueIn[cx]), red = cellOf(redIn[cx]);
      const int x0 = cx << shiftW, columns = std::min(1 << shiftW, in.width - x0);
      // A block holds 1, 2 or 4 pixels.
      const int shift = (columns >> 1) + (rows >> 1);
      int32_t blueSum = 0, redSum = 0;
      uint8_t luma[2][2];
      for (int dy = 0; dy < rows; ++dy)
        for (int dx = 0; dx < columns; ++dx) {
          const Looked got = lookUp(points, cellOf(lumaIn[dy][x0 + dx]), blue, red);
          luma[dy][dx] = eightBits(got.y, 0);
          blueSum += got.cb;
          redSum += got.cr;
        }
      for (int dy = 0; dy < rows; ++dy)
        for (int dx = 0; dx < columns; ++dx) lumaOut[dy][x0 + dx] = luma[dy][dx];
      blueOut[cx] = eightBits(blueSum, shift);
      redOut[cx] = eightBits(redSum, shift);
    }
  }
}

}  // namespace

bool ColourTable::takes(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!d || d->nb_components < 3 ||
      (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_BITSTREAM |
                   AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT)))
    return false;
  // 4:4:4, 4:2:2 or 4:2:0.
  if (!(d->flags & AV_PIX_FMT_FLAG_PLANAR) || d->log2_chroma_w > 1 || d->log2_chroma_h > d->log2_chroma_w) return false;
  const int bytes = d->comp[0].depth > 8 ? 2 : 1;
  for (int c = 0; c < 3; ++c)
    if (d->comp[c].plane != c || d->comp[c].shift != 0 || d->comp[c].offset != 0 || d->comp[c].step != bytes ||
        d->comp[c].depth != d->comp[0].depth)
      return false;
  return d->comp[0].depth >= 8 && d->comp[0].depth <= 16 && fullChromaFormat(d->comp[0].depth) != AV_PIX_FMT_NONE;
}

FramePtr ColourTable::lattice(AVPixelFormat format) {
  const int depth = depthOf(format);
  FramePtr picture = makeFrame();
  if (!picture) return nullptr;
  picture->format = fullChromaFormat(depth);
  picture->width = kN * kN;
  picture->height = kN;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  for (int y = 0; y < kN; ++y)
    for (int x = 0; x < kN * kN; ++x) {
      const int codes[3] = {pointCode(y, depth), pointCode(x / kN, depth), pointCode(x % kN, depth)};
      for (int plane = 0; plane < 3; ++plane) {
        uint8_t* at = picture->data[plane] + static_cast<ptrdiff_t>(y) * picture->linesize[plane];
        if (depth > 8)
          reinterpret_cast<uint16_t*>(at)[x] = static_cast<uint16_t>(codes[plane]);
        else
          at[x] = static_cast<uint8_t>(codes[plane]);
      }
    }
  return picture;
}

Status ColourTable::fill(const AVFrame& converted, AVPixelFormat format) {
  if (converted.format != AV_PIX_FMT_YUV444P16LE || converted.width != kN * kN || converted.height != kN)
    return Status::BadFormat;
  m_points.assign(static_cast<size_t>(kN) * kN * kN, Point{});
  for (int y = 0; y < kN; ++y)
    for (int x = 0; x < kN * kN; ++x) {
      Point& point = m_points[static_cast<size_t>(y) * kLumaStep + x];  // x is blue * kN + red
      for (int plane = 0; plane < 3; ++plane) point[plane] = row<uint16_t>(converted, plane, y)[x];
    }
  const int depth = depthOf(format);
  m_cells.resize(static_cast<size_t>(maxCode(depth)) + 1);
  for (int code = 0; code <= maxCode(depth); ++code) {
    // The place on the axis in 256ths of a cell, rounded.
    const int64_t place = (int64_t{code} * (kN - 1) * 256 + maxCode(depth) / 2) / maxCode(depth);
    int64_t cell = place >> 8, within = place & 255;
    if (cell == kN - 1) cell = kN - 2, within = 256;
    m_cells[static_cast<size_t>(code)] = static_cast<uint32_t>(cell << 9 | within);
  }
  m_format = format;
  return Status::Ok;
}

Status ColourTable::apply(const AVFrame& picture, AVFrame& out) const {
  if (!filled() || picture.format != m_format) return Status::BadParam;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(m_format);
  av_frame_unref(&out);
  out.format = !d->log2_chroma_w ? AV_PIX_FMT_YUV444P : d->log2_chroma_h ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P;
  out.width = picture.width;
  out.height = picture.height;
  if (av_frame_get_buffer(&out, 0) < 0) return Status::Memory;
  const int top = static_cast<int>(m_cells.size()) - 1;
  if (depthOf(m_format) > 8)
    lookUpPicture<uint16_t>(m_points.data(), m_cells.data(), top, picture, m_format, out);
  else
    lookUpPicture<uint8_t>(m_points.data(), m_cells.data(), top, picture, m_format, out);
  return Status::Ok;
}

}  // namespace media
