/*
 * Describes Qt images as planes, then copies or fills rectangles in them, whatever the pixel size
 * or row direction. Both drawing functions clip first and address rows through row(), so a
 * negative stride needs no special case. A plane only points at pixels, so their memory must
 * outlive it.
 */
#include "win/pixel_plane.h"

#include <cstring>

namespace platform::win {

// A null image or another format gives an empty plane, on which copying and filling do nothing.
// bits() detaches a shared image, so writes leave its copies alone.
PixelPlane planeOfImage(QImage& image) {
  PixelPlane plane;
  const bool rgb32 = image.format() == QImage::Format_RGB32;
  if (image.isNull() || (!rgb32 && image.format() != QImage::Format_BGR888)) return plane;
  plane.top = image.bits();
  plane.width = image.width();
  plane.height = image.height();
  plane.bytesPerPixel = rgb32 ? 4 : 3;
  plane.stride = image.bytesPerLine();
  plane.opaqueAlpha = rgb32;
  return plane;
}

void copyPixels(const PixelPlane& dst, const QRect& dstRect, const PixelPlane& src, QPoint srcPos) {
  if (dst.empty() || src.empty()) return;
  // Clip to both planes, moving the source position along with the destination.
  QRect target = dstRect.intersected(dst.rect());
  // With dstRect starting at x = -2 and srcPos at 0, shift is 2: column 0 of dst reads column 2 of
  // src.
  const QPoint shift = srcPos - dstRect.topLeft();
  target = target.intersected(src.rect().translated(-shift));
  if (target.isEmpty()) return;

  const int width = target.width();
  for (int y = target.top(); y <= target.bottom(); ++y) {
    uint8_t* out = dst.row(y) + target.left() * dst.bytesPerPixel;
    const uint8_t* in = src.row(y + shift.y()) + (target.left() + shift.x()) * src.bytesPerPixel;
    // A raw copy would carry arbitrary fourth bytes into a plane that needs 0xFF there, so that
    // case goes pixel by pixel.
    if (dst.bytesPerPixel == src.bytesPerPixel && (!dst.opaqueAlpha || src.opaqueAlpha)) {
      std::memmove(out, in, static_cast<size_t>(width) * dst.bytesPerPixel);
    } else if (dst.bytesPerPixel == 4) {
      for (int x = 0; x < width; ++x, out += 4, in += src.bytesPerPixel) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = (src.bytesPerPixel == 4 && !dst.opaqueAlpha) ? in[3] : 0xFF;
      }
    } else {
      for (int x = 0; x < width; ++x, out += 3, in += src.bytesPerPixel) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
    }
  }
}

void fillPixels(const PixelPlane& dst, const QRect& rect, uint8_t blue, uint8_t green, uint8_t red) {
  const QRect target = rect.intersected(dst.rect());
  if (dst.empty() || target.isEmpty()) return;
  for (int y = target.top(); y <= target.bottom(); ++y) {
    uint8_t* out = dst.row(y) + target.left() * dst.bytesPerPixel;
    for (int x = 0; x < target.width(); ++x, out += dst.bytesPerPixel) {
      out[0] = blue;
      out[1] = green;
      out[2] = red;
      if (dst.bytesPerPixel == 4) out[3] = 0xFF;
    }
  }
}

}  // namespace platform::win
