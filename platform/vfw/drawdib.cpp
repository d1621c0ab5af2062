// DrawDib on the platform's SetDIBitsToDevice.
#include "vfw/drawdib.h"

#include <algorithm>
#include <cstdlib>

#include "vfw/handle_set.h"
#include "vfw/live_handles.h"
#include "win/gdi.h"

namespace platform::vfw {

// A drawing handle keeps nothing between draws: every draw is complete in itself.
class DibDrawer {
 public:
  DibDrawer() { handles().add(this); }
  ~DibDrawer() { handles().remove(this); }
  DibDrawer(const DibDrawer&) = delete;
  DibDrawer& operator=(const DibDrawer&) = delete;
  static DibDrawer* live(DibDrawer* handle) { return handles().find(handle); }
  static size_t liveCount() { return handles().size(); }

 private:
  static HandleSet<DibDrawer>& handles() {
    static HandleSet<DibDrawer> set;
    return set;
  }
};

}  // namespace platform::vfw

using platform::vfw::DibDrawer;

namespace {

bool drawable(const BITMAPINFOHEADER& h) {
  const bool depth = h.biBitCount == 8 || h.biBitCount == 16 || h.biBitCount == 24 || h.biBitCount == 32;
  return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biCompression == BI_RGB && depth && h.biWidth > 0 &&
         h.biHeight != 0 && h.biHeight != INT32_MIN;
}

}  // namespace

HDRAWDIB DrawDibOpen() { return new DibDrawer(); }

BOOL DrawDibClose(HDRAWDIB drawDib) {
  DibDrawer* d = DibDrawer::live(drawDib);
  if (!d) return FALSE;
  delete d;
  return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB drawDib, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER header,
                 LPVOID bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags) {
  if (!DibDrawer::live(drawDib) || !hdc || !header || !bits) return FALSE;
  const BITMAPINFOHEADER& h = *header;
  if (!drawable(h)) return FALSE;
  const int width = h.biWidth;
  const int height = std::abs(h.biHeight);
  const uint64_t needed = DibRowBytes(width, h.biBitCount) * uint64_t(height);
  // A given image size smaller than the image would make us read past the caller's data.
  if (h.biSizeImage != 0 && h.biSizeImage < needed) return FALSE;
  if (flags & DDF_DONTDRAW) return TRUE;

  // The source rectangle, from the image's top-left, clipped to the image.
  if (dxSrc < 0) dxSrc = width;
  if (dySrc < 0) dySrc = height;
  // At 1:1 a destination of another size only clips.
  if (dxDst >= 0) dxSrc = std::min(dxSrc, dxDst);
  if (dyDst >= 0) dySrc = std::min(dySrc, dyDst);
  xSrc = std::max(xSrc, 0);
  ySrc = std::max(ySrc, 0);
  dxSrc = std::min(dxSrc, width - xSrc);
  dySrc = std::min(dySrc, height - ySrc);
  if (dxSrc <= 0 || dySrc <= 0) return FALSE;

  // SetDIBitsToDevice counts the source rows of a bottom-up image from the bottom.
  const int ySrcFromBottom = h.biHeight > 0 ? height - ySrc - dySrc : ySrc;
  const int rows =
      SetDIBitsToDevice(hdc, xDst, yDst, static_cast<DWORD>(dxSrc), static_cast<DWORD>(dySrc), xSrc, ySrcFromBottom, 0,
                        static_cast<UINT>(height), bits, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
  return rows > 0 ? TRUE : FALSE;
}

size_t platform::vfw::openDrawDibCount() { return DibDrawer::liveCount(); }
