/*
 * Turns stored bitmaps and icon groups into Qt images. A bitmap goes from its table through the
 * packed-DIB decoder and, when system colours are wanted, through a recolouring of its pixels.
 * Icon images are copied from 32-bit pixels or expanded through the standard palette. Data that
 * fails the checks gives a null image rather than an error, and the later steps accept a null
 * image.
 */
#include "afx/resource_images.h"

#include <cstring>
#include <limits>

#include "afx/resource_table.h"
#include "win/gdi.h"

namespace platform::afx {

namespace {

QRgb fromColorRef(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

QImage imageOf(const AfxIconImage& image) {
  // The pixel count must match exactly, since the loops below index the vector without further
  // checks.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return {};
  QImage out(image.width, image.height, QImage::Format_ARGB32);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      // The transparent marker has to be tested before the mask: its low four bits are 15, which
      // would paint it white.
      if (image.bitCount == 32)
        row[x] = p;
      else
        row[x] = p == AfxTransparentPixel ? 0u : standardPalette()[p & 15];
    }
  }
  return out;
}

}  // namespace

const uint32_t* standardPalette() {
  static const uint32_t palette[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                       0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                       0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  return palette;
}

QImage imageFromPackedDib(const std::vector<BYTE>& dib) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return {};
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  const int bits = h.biBitCount;
  if (h.biSize != sizeof h || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return {};
  const int width = h.biWidth;
  // A negative height marks rows stored top-down.
  const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  // A biClrUsed of 0 means a full table: 4 bits give 16 colours, so the rows start at byte 40 + 16
  // * 4 = 104.
  const size_t colours = bits <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bits)) : 0;
  const size_t rowBytes = DibRowBytes(width, static_cast<WORD>(bits));
  const size_t offset = sizeof h + colours * sizeof(RGBQUAD);
  if (colours > 256 || dib.size() < offset + rowBytes * height) return {};
  const BYTE* table = dib.data() + sizeof h;
  auto paletteColor = [&](size_t index) -> QRgb {
    // The table may be shorter than the depth allows: with 2 colours in a 4-bit bitmap, pixel
    // value 5 comes out black.
    if (index >= colours) return qRgb(0, 0, 0);
    const BYTE* q = table + index * 4;
    // Table entries are stored blue, green, red.
    return qRgb(q[2], q[1], q[0]);
  };
  QImage out(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Bottom-up bitmaps store the last row first: at height 10, image row 0 is stored row 9.
    const int stored = h.biHeight > 0 ? height - 1 - y : y;
    const BYTE* src = dib.data() + offset + rowBytes * stored;
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (bits) {
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
        case 1: row[x] = paletteColor((src[x / 8] >> (7 - x % 8)) & 1); break;
        // The left pixel of each pair is the high half of the byte.
        case 4: row[x] = paletteColor(x % 2 ? src[x / 2] & 15 : src[x / 2] >> 4); break;
        case 8: row[x] = paletteColor(src[x]); break;
        case 24: row[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]); break;
        // The fourth byte is ignored, so 32-bit bitmaps come out opaque.
        default: row[x] = qRgb(src[x * 4 + 2], src[x * 4 + 1], src[x * 4]); break;
      }
    }
  }
  return out;
}

QImage loadBitmap(UINT nID) {
  const std::vector<BYTE>* dib = AfxFindBitmap(nID);
  return dib ? imageFromPackedDib(*dib) : QImage();
}

QImage loadSysColorBitmap(UINT nID) {
  QImage image = loadBitmap(nID);
  const struct {
    QRgb from;
    int sysColor;
  } replacements[] = {{qRgb(0, 0, 0), COLOR_BTNTEXT},
                      {qRgb(128, 128, 128), COLOR_BTNSHADOW},
                      {qRgb(192, 192, 192), COLOR_BTNFACE},
                      {qRgb(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      for (const auto& r : replacements)
        if (row[x] == r.from) {
          row[x] = fromColorRef(GetSysColor(r.sysColor));
          // Stops at the first match; otherwise a system colour just written could equal a later
          // entry and be replaced again.
          break;
        }
  }
  return image;
}

QIcon loadIcon(UINT nID) {
  QIcon icon;
  if (const std::vector<AfxIconImage>* group = AfxFindIconGroup(nID))
    for (const AfxIconImage& image : *group) {
      // An image that fails its checks is left out, and the rest of the group still loads.
      QImage converted = imageOf(image);
      if (!converted.isNull()) icon.addPixmap(QPixmap::fromImage(converted));
    }
  return icon;
}

QImage loadIconImage(UINT nID, int size) {
  const std::vector<AfxIconImage>* group = AfxFindIconGroup(nID);
  if (!group) return {};
  const AfxIconImage* best = nullptr;
  int bestDistance = std::numeric_limits<int>::max();
  for (const AfxIconImage& image : *group) {
    // Width counts double, so colour depth only breaks ties: for size 16, a 16-pixel 4-bit image
    // scores 1 and beats a 17-pixel 32-bit one, which scores 2.
    const int distance = std::abs(image.width - size) * 2 + (image.bitCount == 32 ? 0 : 1);
    if (distance < bestDistance) {
      best = &image;
      bestDistance = distance;
    }
  }
  return best ? imageOf(*best) : QImage();
}

}  // namespace platform::afx
