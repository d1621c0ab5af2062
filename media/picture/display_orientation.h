// A stream's display matrix as the turn and mirroring that show its pictures upright, applied
// to decoded pictures plane by plane. Internal.
#pragma once

#include <cstdint>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

namespace media {

// Shown pixel (x, y) is stored pixel (sx, sy), where (sx, sy) is (y, x) when transposed, else
// (x, y), and then mirrored: sx counted from the right with mirrorX, sy from the bottom with
// mirrorY.
struct Orientation {
  bool transpose = false;
  bool mirrorX = false;
  bool mirrorY = false;

  bool upright() const { return !transpose && !mirrorX && !mirrorY; }
  int shownWidth(int width, int height) const { return transpose ? height : width; }
  int shownHeight(int width, int height) const { return transpose ? width : height; }
};

// The orientation that the stream's display matrix asks for, as the ffmpeg program turns
// pictures: by quarter turns, with the mirroring the matrix holds. A turn by another angle is
// left out: such a picture is shown as stored.
Orientation streamOrientation(const AVStream& stream);

// Whether orientPicture takes pictures of this format: planar or packed formats whose chroma
// is subsampled alike across and down, so that turned planes keep their format.
bool orientationKeepsFormat(AVPixelFormat format);

// The picture turned upright into `shown`, a new picture of the same format (allocated here).
Status orientPicture(const AVFrame& picture, Orientation orientation, AVFrame& shown);

// Rows of `bytesPerPixel`-byte pixels, width x height as stored, turned into `to` (whose row
// step may be negative, as a bottom-up image's is).
void orientPixels(const uint8_t* from, ptrdiff_t fromStride, int width, int height, int bytesPerPixel,
                  Orientation orientation, uint8_t* to, ptrdiff_t toStride);

}  // namespace media
