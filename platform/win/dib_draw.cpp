// SetDIBitsToDevice: a packed DIB drawn into a device context at 1:1.
#include <vector>

#include "win/gdi.h"
#include "win/gdi_objects.h"

using namespace platform::win;

namespace {

// Expands one stored row of a palettised or 16-bit DIB into blue-green-red-x pixels.
void expandRow(const uint8_t* in, uint8_t* out, int width, const BITMAPINFOHEADER& h, const RGBQUAD* palette,
               int paletteSize, const DWORD* masks) {
  for (int x = 0; x < width; ++x, out += 4) {
    uint8_t b = 0, g = 0, r = 0;
    if (h.biBitCount == 8) {
      const int index = in[x];
      // An index beyond the colour table leaves the pixel black; the test also keeps the read
      // inside the table.
      if (index < paletteSize) {
        b = palette[index].rgbBlue;
        g = palette[index].rgbGreen;
        r = palette[index].rgbRed;
      }
    } else {  // 16 bits: 5-5-5, or 5-6-5 given by bit fields
      const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
      if (masks && masks[1] == 0x07E0) {
        // Scales each field so that its maximum becomes exactly 255: a 5-bit 31 gives 255 and 16
        // gives 131, with the fraction dropped.
        r = static_cast<uint8_t>(((v >> 11) & 0x1F) * 255 / 31);
        g = static_cast<uint8_t>(((v >> 5) & 0x3F) * 255 / 63);
        b = static_cast<uint8_t>((v & 0x1F) * 255 / 31);
      } else {
        r = static_cast<uint8_t>(((v >> 10) & 0x1F) * 255 / 31);
        g = static_cast<uint8_t>(((v >> 5) & 0x1F) * 255 / 31);
        b = static_cast<uint8_t>((v & 0x1F) * 255 / 31);
      }
    }
    out[0] = b;
    out[1] = g;
    out[2] = r;
    out[3] = 0xFF;
  }
}

}  // namespace

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  // A handle that is no longer alive becomes null here, so the next line turns it away together
  // with a null one.
  hdc = liveDC(hdc);
  if (!hdc || !bits || !info || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  const bool bitfields = h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
  if (h.biCompression != BI_RGB && !bitfields) return 0;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  // The lower bound on the height also makes the negation below safe from overflow, which the most
  // negative LONG would cause.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 65535 || h.biHeight > 65535 || h.biHeight < -65535) return 0;
  const int imageWidth = h.biWidth;
  const int imageHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  if (startScan != 0 || lines < static_cast<UINT>(imageHeight)) return 0;  // whole images only

  // The source rectangle, in rows counted from the top of the image.
  const int srcTop = bottomUp ? imageHeight - ySrc - static_cast<int>(height) : ySrc;
  // For a bottom-up image ySrc counts from the bottom row: with 100 rows, ySrc 10 and height 20,
  // srcTop is 70 and rows 70 to 89 are drawn. Whatever lies outside the image is cut off, so no
  // row or column beyond the stored pixels is read.
  const QRect source = QRect(xSrc, srcTop, static_cast<int>(width), static_cast<int>(height))
                           .intersected(QRect(0, 0, imageWidth, imageHeight));
  if (source.isEmpty()) return 0;

  const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(DibRowBytes(imageWidth, bpp));
  const auto* base = static_cast<const uint8_t*>(bits);
  auto storedRow = [&](int topRow) { return base + (bottomUp ? imageHeight - 1 - topRow : topRow) * rowBytes; };

  PixelPlane from;
  // Must live until the copy at the end, because for 8 and 16 bits the source plane points into
  // it.
  std::vector<uint8_t> expanded;
  if (bpp == 24 || bpp == 32) {
    from.top = const_cast<uint8_t*>(storedRow(0));
    // A bottom-up image stores its top row last, so the plane starts there and steps backwards
    // through memory.
    from.stride = bottomUp ? -rowBytes : rowBytes;
    from.bytesPerPixel = bpp / 8;
  } else {
    const auto* colors = reinterpret_cast<const uint8_t*>(&h) + h.biSize;
    // A biClrUsed of zero means a full table of 256 entries; larger counts are capped, as a
    // one-byte index reaches no further.
    const int paletteSize = bpp == 8 ? static_cast<int>(h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 256) : 256) : 0;
    const DWORD* masks = bitfields ? reinterpret_cast<const DWORD*>(colors) : nullptr;
    // Holds just the rows to be drawn, but each at full image width, so that x offsets are the
    // same as in the stored image.
    expanded.resize(static_cast<size_t>(imageWidth) * 4 * source.height());
    for (int y = 0; y < source.height(); ++y)
      expandRow(storedRow(source.top() + y), expanded.data() + static_cast<size_t>(y) * imageWidth * 4, imageWidth, h,
                reinterpret_cast<const RGBQUAD*>(colors), paletteSize, masks);
    // The expanded rows start at the source's top row.
    from.top = expanded.data() - static_cast<ptrdiff_t>(source.top()) * imageWidth * 4;
    from.stride = static_cast<ptrdiff_t>(imageWidth) * 4;
    from.bytesPerPixel = 4;
  }
  from.width = imageWidth;
  from.height = imageHeight;

  // Moves the target by what clipping took off the source: xSrc -5 with xDest 20 gives a source
  // left of 0 and a target left of 25.
  const QRect target(xDest + (source.left() - xSrc), yDest + (source.top() - srcTop), source.width(), source.height());
  const PixelPlane to = planeOf(hdc, target.intersected(QRect(0, 0, INT32_MAX / 2, INT32_MAX / 2)));
  if (to.empty()) return 0;
  // Added to a target position, this gives the matching source position, so each clip rectangle
  // below finds its own pixels.
  const QPoint shift = source.topLeft() - target.topLeft();
  for (const QRect& part : clipOf(hdc, target)) copyPixels(to, part, from, part.topLeft() + shift);
  surfaceChanged(hdc, target);
  // Counts the rows left after clipping to the image; rows hidden by the context's clip region
  // still count.
  return source.height();
}
