#include "media/picture/colour_table.h"

#include <algorithm>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

using Point = ColourTable::Point;
constexpr int kN = ColourTable::kPoints;
// Steps between neighbouring points of the table, in points. Luma varies fastest: the colour
// differences change slowly across a picture and are shared by the pixels of a chroma sample,
// so that a picture's grain moves along a column of 65 points, a few cache lines, rather than
// over the table.
constexpr int kLumaStep = 1;
constexpr int kRedStep = kN;
constexpr int kBlueStep = kN * kN;

// The 4:4:4 format of the depth, little-endian as every planar format read here.
AVPixelFormat fullChromaFormat(int depth) {
  const std::string name = depth == 8 ? "yuv444p" : "yuv444p" + std::to_string(depth) + "le";
  return av_get_pix_fmt(name.c_str());
}

int depthOf(AVPixelFormat format) { return av_pix_fmt_desc_get(format)->comp[0].depth; }

int maxCode(int depth) { return (1 << depth) - 1; }

// The code value of point i of an axis: every 2^(depth - 6) codes, so that round values (mid
// grey, the ends of video range in most depths) are points themselves, and the highest code.
static_assert(kN == 65);
int pointSpacingBits(int depth) { return depth - 6; }
int pointCode(int i, int depth) { return std::min(i << pointSpacingBits(depth), maxCode(depth)); }

template <typename Sample>
const Sample* row(const AVFrame& picture, int plane, int y) {
  return reinterpret_cast<const Sample*>(picture.data[plane] + static_cast<ptrdiff_t>(y) * picture.linesize[plane]);
}

// Points are mixed in 32-bit lanes, Y, Cb, Cr and one unused, with the processor's
// multiply-add of 16-bit pairs where it has one.
#if defined(__SSE2__)
using Mixed = __m128i;
inline Mixed load(const Point& p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.data())); }
// a * wa + b * wb in each lane.
inline Mixed mix(const Point& a, const Point& b, int wa, int wb) {
  return _mm_madd_epi16(_mm_unpacklo_epi16(load(a), load(b)), _mm_set1_epi32(wb << 16 | (wa & 0xffff)));
}
inline Mixed plus(Mixed a, Mixed b) { return _mm_add_epi32(a, b); }
inline Mixed none() { return _mm_setzero_si128(); }
inline Point narrowed(Mixed m, int shift) {
  Point p;
  const __m128i rounded = _mm_srai_epi32(_mm_add_epi32(m, _mm_set1_epi32(1 << (shift - 1))), shift);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p.data()), _mm_packs_epi32(rounded, rounded));
  return p;
}
inline int32_t lane(Mixed m, int channel) {
  return _mm_cvtsi128_si32(channel == 0 ? m : channel == 1 ? _mm_srli_si128(m, 4) : _mm_srli_si128(m, 8));
}
#else
using Mixed = std::array<int32_t, 3>;
inline Mixed mix(const Point& a, const Point& b, int wa, int wb) {
  return {a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb};
}
inline Mixed plus(Mixed a, Mixed b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Mixed none() { return {}; }
inline Point narrowed(Mixed m, int shift) {
  const auto one = [&](int32_t v) { return static_cast<int16_t>((v + (1 << (shift - 1))) >> shift); };
  return {one(m[0]), one(m[1]), one(m[2]), 0};
}
inline int32_t lane(Mixed m, int channel) { return m[channel]; }
#endif

// 15-bit values times 256, summed over 2^shift pixels, as 8 bits, rounded (the top 64 15-bit
// values round up to 255 too).
inline uint8_t eightBits(int32_t sum, int shift) {
  return static_cast<uint8_t>(std::min((sum + (1 << (14 + shift))) >> (15 + shift), 255));
}

// What one picture is looked up with.
struct Lookup {
  const Point* points;
  const uint32_t* cells;
  int top;  // the highest code value of the table's depth
  uint32_t cellOf(int code) const { return cells[std::min(code, top)]; }
};

// The pixels of one chroma sample, Columns x Rows of them from x0 of the rows given, looked up
// with the sample by trilinear interpolation, in two steps: the sample's place between the
// columns of luma points around it is mixed once, for the luma points its pixels need, and each
// pixel then only mixes the two of them around its luma. The sample out is the mean of what its
// pixels got.
template <int Columns, int Rows, typename Sample>
inline void lookUpBlock(const Lookup& table, const Sample* const (&lumaIn)[2], uint8_t* const (&lumaOut)[2], int x0,
                        uint32_t blue, uint32_t red, uint8_t& blueOut, uint8_t& redOut) {
  uint32_t lumas[Rows][Columns];
  int lowest = kN, highest = 0;
  for (int dy = 0; dy < Rows; ++dy)
    for (int dx = 0; dx < Columns; ++dx) {
      lumas[dy][dx] = table.cellOf(lumaIn[dy][x0 + dx]);
      lowest = std::min(lowest, static_cast<int>(lumas[dy][dx] >> 9));
      highest = std::max(highest, static_cast<int>(lumas[dy][dx] >> 9));
    }
  // Places between the colour-difference points in 128ths, so that the four weights (16384 in
  // all) and a 15-bit point multiply within 32 bits.
  const int fb = static_cast<int>((blue & 511) + 1) >> 1, fr = static_cast<int>((red & 511) + 1) >> 1;
  const Point* column = table.points + (blue >> 9) * kBlueStep + (red >> 9) * kRedStep;
  const int w00 = (128 - fb) * (128 - fr), w01 = (128 - fb) * fr, w10 = fb * (128 - fr), w11 = fb * fr;
  Point levels[kN];
  for (int level = lowest; level <= highest + 1; ++level) {
    const Point* at = column + level * kLumaStep;
    levels[level] =
        narrowed(plus(mix(at[0], at[kRedStep], w00, w01), mix(at[kBlueStep], at[kBlueStep + kRedStep], w10, w11)), 14);
  }
  constexpr int kShift = (Columns >> 1) + (Rows >> 1);
  Mixed sum = none();
  for (int dy = 0; dy < Rows; ++dy)
    for (int dx = 0; dx < Columns; ++dx) {
      const int level = static_cast<int>(lumas[dy][dx] >> 9), along = static_cast<int>(lumas[dy][dx] & 511);
      const Mixed got = mix(levels[level], levels[level + 1], 256 - along, along);
      lumaOut[dy][x0 + dx] = eightBits(lane(got, 0), 0);
      sum = plus(sum, got);
    }
  blueOut = eightBits(lane(sum, 1), kShift);
  redOut = eightBits(lane(sum, 2), kShift);
}

// One row of chroma samples and its Rows rows of pixels, subsampled 2^ShiftW across; a last
// sample over fewer columns (an odd width) looks its pixels up alike.
template <int ShiftW, int Rows, typename Sample>
void lookUpRow(const Lookup& table, const AVFrame& in, AVFrame& out, int cy, int y0) {
  const Sample* const lumaIn[2] = {row<Sample>(in, 0, y0), row<Sample>(in, 0, y0 + Rows - 1)};
  uint8_t* const lumaOut[2] = {out.data[0] + static_cast<ptrdiff_t>(y0) * out.linesize[0],
                               out.data[0] + static_cast<ptrdiff_t>(y0 + Rows - 1) * out.linesize[0]};
  const Sample* blueIn = row<Sample>(in, 1, cy);
  const Sample* redIn = row<Sample>(in, 2, cy);
  uint8_t* blueOut = out.data[1] + static_cast<ptrdiff_t>(cy) * out.linesize[1];
  uint8_t* redOut = out.data[2] + static_cast<ptrdiff_t>(cy) * out.linesize[2];
  const int whole = in.width >> ShiftW;
  for (int cx = 0; cx < whole; ++cx)
    lookUpBlock<1 << ShiftW, Rows>(table, lumaIn, lumaOut, cx << ShiftW, table.cellOf(blueIn[cx]),
                                   table.cellOf(redIn[cx]), blueOut[cx], redOut[cx]);
  if (whole << ShiftW < in.width)
    lookUpBlock<1, Rows>(table, lumaIn, lumaOut, whole << ShiftW, table.cellOf(blueIn[whole]),
                         table.cellOf(redIn[whole]), blueOut[whole], redOut[whole]);
}

template <int ShiftW, int ShiftH, typename Sample>
void lookUpPicture(const Lookup& table, const AVFrame& in, AVFrame& out) {
  const int whole = in.height >> ShiftH;
  for (int cy = 0; cy < whole; ++cy) lookUpRow<ShiftW, 1 << ShiftH, Sample>(table, in, out, cy, cy << ShiftH);
  if (whole << ShiftH < in.height) lookUpRow<ShiftW, 1, Sample>(table, in, out, whole, whole << ShiftH);
}

template <typename Sample>
void lookUpPicture(const Lookup& table, const AVFrame& in, AVFrame& out, int shiftW, int shiftH) {
  if (shiftH)
    lookUpPicture<1, 1, Sample>(table, in, out);
  else if (shiftW)
    lookUpPicture<1, 0, Sample>(table, in, out);
  else
    lookUpPicture<0, 0, Sample>(table, in, out);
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
      // x is blue * kN + red.
      Point& point = m_points[static_cast<size_t>(x / kN) * kBlueStep + (x % kN) * kRedStep + y * kLumaStep];
      for (int plane = 0; plane < 3; ++plane)
        point[plane] = static_cast<int16_t>(std::min((row<uint16_t>(converted, plane, y)[x] + 1) >> 1, 32767));
    }
  const int depth = depthOf(format);
  m_cells.resize(static_cast<size_t>(maxCode(depth)) + 1);
  for (int code = 0; code <= maxCode(depth); ++code) {
    // The cell the code lies in, and its place there in 256ths, rounded.
    const int cell = std::min(code >> pointSpacingBits(depth), kN - 2);
    const int low = pointCode(cell, depth), width = pointCode(cell + 1, depth) - low;
    const int within = ((code - low) * 256 + width / 2) / width;
    m_cells[static_cast<size_t>(code)] = static_cast<uint32_t>(cell) << 9 | static_cast<uint32_t>(within);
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
  const Lookup table{m_points.data(), m_cells.data(), static_cast<int>(m_cells.size()) - 1};
  if (depthOf(m_format) > 8)
    lookUpPicture<uint16_t>(table, picture, out, d->log2_chroma_w, d->log2_chroma_h);
  else
    lookUpPicture<uint8_t>(table, picture, out, d->log2_chroma_w, d->log2_chroma_h);
  return Status::Ok;
}

}  // namespace media
