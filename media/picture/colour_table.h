// A conversion of YUV pictures taken once, at the points of a lattice over every code value, and
// then applied to each picture by interpolating between the points, as a 3D LUT is. The
// conversion itself is whatever made the table (hdr_to_sdr.h has libavfilter make it): looking a
// picture up costs the same few operations a pixel, whatever the conversion costs. Internal.
//
// Pictures are looked up in planar YUV of 8 to 16 bits (4:4:4, 4:2:2 or 4:2:0), and come out
// in 8 bits, subsampled as they came. Each pixel is looked up with the chroma sample it lies in;
// a chroma sample out is the mean of those its pixels got.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

namespace media {

class ColourTable {
 public:
  // Points on each axis. 65 (a step of 16 codes in 10 bits) keeps a flat colour within a code
  // value of the conversion the table was taken from; with 33, an HLG clip came out some 5 dB
  // further from the SDR picture it was made from.
  static constexpr int kPoints = 65;

  // Whether pictures of this format can be looked up.
  static bool takes(AVPixelFormat format);
  // The picture to convert to fill a table for pictures of `format` (one that takes()): every
  // point of the lattice once, as 4:4:4 of the format's depth. Pixel x of row y is the point of
  // luma y, blue difference x / kPoints and red difference x % kPoints. nullptr: no memory.
  static FramePtr lattice(AVPixelFormat format);

  // Takes the table from the lattice as converted, into 4:4:4 of 16 bits (yuv444p16le).
  // Status::BadFormat when it is not that.
  Status fill(const AVFrame& converted, AVPixelFormat format);
  bool filled() const { return !m_points.empty(); }

  // picture (of the format the table was filled for) looked up into out, a new picture of its
  // size in 8 bits, subsampled as it is.
  Status apply(const AVFrame& picture, AVFrame& out) const;

 public:
  // Y, Cb, Cr as converted, in 15 bits (a multiply-add of the processor takes signed 16-bit
  // samples); the fourth unused.
  using Point = std::array<int16_t, 4>;

 private:
  std::vector<Point> m_points;
  // For each code value of an axis: the lattice cell it lies in, times 512, plus its place in the
  // cell in 256ths (256 only at the last code).
  std::vector<uint32_t> m_cells;
  AVPixelFormat m_format = AV_PIX_FMT_NONE;
};

}  // namespace media
