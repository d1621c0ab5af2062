// A rectangle of pixels in blue-green-red order, 3 or 4 bytes each, with a signed row stride so
// that bottom-up DIBs, top-down DIBs and Qt images are all addressed top row first.
#pragma once

#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>

namespace platform::win {

struct PixelPlane {
  uint8_t* top = nullptr;  // first byte of the top row
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;     // 3 (DIB 24, Qt BGR888) or 4 (DIB 32, Qt RGB32)
  ptrdiff_t stride = 0;      // bytes from one row to the row below it
  bool opaqueAlpha = false;  // the fourth byte must be 0xFF (Qt RGB32)

  bool empty() const { return !top || width <= 0 || height <= 0; }
  QRect rect() const { return QRect(0, 0, width, height); }
  uint8_t* row(int y) const { return top + y * stride; }
};

PixelPlane planeOfImage(QImage& image);  // Format_RGB32 or Format_BGR888 only

// Copies src's rectangle at srcPos into dst at dstRect (same size), restricted to both planes.
void copyPixels(const PixelPlane& dst, const QRect& dstRect, const PixelPlane& src, QPoint srcPos);
void fillPixels(const PixelPlane& dst, const QRect& rect, uint8_t blue, uint8_t green, uint8_t red);

}  // namespace platform::win
