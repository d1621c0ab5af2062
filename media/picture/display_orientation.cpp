/*
 * Reads the turn and mirroring out of a stream's display matrix, then copies a decoded picture
 * plane by plane into a new one of the shown size. The loops walk the shown side and look up the
 * stored pixel for each place, so an output pixel is written once. streamOrientation yields the
 * Orientation that orientPicture takes; orientPicture hands each plane to orientPixels, which also
 * works alone on rows outside an AVFrame.
 */
#include "media/picture/display_orientation.h"

#include <cmath>
#include <cstring>

#include "media/picture/plane_layout.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// Square tiles keep a transposition within the cache on both sides.
constexpr int kTile = 32;

// The pointer leads into the stream's own side data and lives no longer than that. An entry
// shorter than nine 32-bit values (36 bytes) is passed over, because streamOrientation indexes
// into the matrix unchecked.
const int32_t* displayMatrix(const AVStream& stream) {
  for (int i = 0; i < stream.nb_side_data; ++i)
    if (stream.side_data[i].type == AV_PKT_DATA_DISPLAYMATRIX &&
        stream.side_data[i].size >= static_cast<size_t>(9 * sizeof(int32_t)))
      return reinterpret_cast<const int32_t*>(stream.side_data[i].data);
  return nullptr;
}

// The pixel size is a template argument so that memcpy has a constant length, which compilers turn
// into plain loads and stores.
template <int kBytes>
void orientTile(const uint8_t* from, ptrdiff_t fromStride, int width, int height, Orientation o, uint8_t* to,
                ptrdiff_t toStride, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = to + y * toStride;
    for (int x = x0; x < x1; ++x) {
      int sx = o.transpose ? y : x;
      int sy = o.transpose ? x : y;
      // Mirroring follows the transposition and counts in stored coordinates. With transpose and
      // mirrorY on a 4 x 2 image, shown (0, 0) takes stored (0, 1), the bottom left corner: a
      // quarter turn clockwise.
      if (o.mirrorX) sx = width - 1 - sx;
      if (o.mirrorY) sy = height - 1 - sy;
      std::memcpy(row + x * kBytes, from + sy * fromStride + sx * kBytes, kBytes);
    }
  }
}

}  // namespace

Orientation streamOrientation(const AVStream& stream) {
  const int32_t* m = displayMatrix(stream);
  if (!m) return {};
  // The turn the ffmpeg program undoes, in whole degrees clockwise from 0 to 359.
  double theta = -std::round(av_display_rotation_get(m));
  // An angle of -90 gives floor(-0.2475) = -1 and becomes 270. A singular matrix gives NaN, which
  // fails every comparison below, so the picture stays as stored.
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  if (std::fabs(theta - 90) < 1.0) return m[3] > 0 ? Orientation{true, false, false} : Orientation{true, false, true};
  // A horizontal flip alone also measures as 180 degrees; the signs of m[0] and m[4] tell it from
  // a real half turn, where both are negative.
  if (std::fabs(theta - 180) < 1.0) return {false, m[0] < 0, m[4] < 0};
  if (std::fabs(theta - 270) < 1.0) return m[3] < 0 ? Orientation{true, true, true} : Orientation{true, true, false};
  if (std::fabs(theta) < 1.0 || std::fabs(theta - 360) < 1.0) return {false, false, m[4] < 0};
  return {};
}

bool orientationKeepsFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  // Hardware frames hold no plain pixels to copy, bitstream formats count their steps in bits, and
  // a palette is not an image to turn.
  if (!d || (d->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL))) return false;
  // Transposed 4:2:2 chroma would be halved down instead of across, which is another format.
  // Unequal subsampling is refused even when only mirroring is asked for.
  if (d->log2_chroma_w != d->log2_chroma_h) return false;
  // Every component a whole number of bytes, each plane's pixels one size.
  for (int i = 0; i < d->nb_components; ++i)
    if (d->comp[i].step <= 0 || d->comp[i].step > 8) return false;
  return true;
}

void orientPixels(const uint8_t* from, ptrdiff_t fromStride, int width, int height, int bytesPerPixel,
                  Orientation orientation, uint8_t* to, ptrdiff_t toStride) {
  const int shownWidth = orientation.shownWidth(width, height);
  const int shownHeight = orientation.shownHeight(width, height);
  // Tiles lie on the shown image and are cut at its edges: a width of 100 gives 0-32, 32-64, 64-96
  // and 96-100.
  for (int y0 = 0; y0 < shownHeight; y0 += kTile) {
    const int y1 = std::min(y0 + kTile, shownHeight);
    for (int x0 = 0; x0 < shownWidth; x0 += kTile) {
      const int x1 = std::min(x0 + kTile, shownWidth);
      switch (bytesPerPixel) {
        case 1: orientTile<1>(from, fromStride, width, height, orientation, to, toStride, x0, y0, x1, y1); break;
        case 2: orientTile<2>(from, fromStride, width, height, orientation, to, toStride, x0, y0, x1, y1); break;
        case 3: orientTile<3>(from, fromStride, width, height, orientation, to, toStride, x0, y0, x1, y1); break;
        case 4: orientTile<4>(from, fromStride, width, height, orientation, to, toStride, x0, y0, x1, y1); break;
        case 6: orientTile<6>(from, fromStride, width, height, orientation, to, toStride, x0, y0, x1, y1); break;
        case 8: orientTile<8>(from, fromStride, width, height, orientation, to, toStride, x0, y0, x1, y1); break;
        default: break;
      }
    }
  }
}

Status orientPicture(const AVFrame& picture, Orientation orientation, AVFrame& shown) {
  const auto format = static_cast<AVPixelFormat>(picture.format);
  if (!orientationKeepsFormat(format)) return Status::BadFormat;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!newPicture(shown, format, orientation.shownWidth(picture.width, picture.height),
                  orientation.shownHeight(picture.width, picture.height), &picture))
    return Status::Memory;
  for (int plane = 0; plane < 4 && picture.data[plane]; ++plane) {
    const PlaneLayout layout = planeLayout(*d, plane);
    if (layout.step == 0) continue;
    const int width = layout.width(picture.width), height = layout.height(picture.height);
    // The size passed is the stored plane's; orientPixels swaps it itself when transposing.
    orientPixels(picture.data[plane], picture.linesize[plane], width, height, layout.step, orientation,
                 shown.data[plane], shown.linesize[plane]);
  }
  return Status::Ok;
}

}  // namespace media
