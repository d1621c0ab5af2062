// DrawDib: draws uncompressed DIBs into a device context at 1:1.
#pragma once

#include "win/types.h"

namespace platform::vfw {
class DibDrawer;
}

typedef platform::vfw::DibDrawer* HDRAWDIB;

// Draw flags. DDF_DONTDRAW skips the drawing; the others are accepted and change nothing, as
// images are always drawn at once and at 1:1.
#define DDF_UPDATE 0x0002
#define DDF_SAME_HDC 0x0004
#define DDF_SAME_DRAW 0x0008
#define DDF_DONTDRAW 0x0010
#define DDF_ANIMATE 0x0020
#define DDF_BUFFER 0x0040
#define DDF_JUSTDRAWIT 0x0080
#define DDF_BACKGROUNDPAL 0x0200
#define DDF_NOTKEYFRAME 0x0400
#define DDF_HURRYUP 0x0800
#define DDF_HALFTONE 0x1000

HDRAWDIB DrawDibOpen();  // NULL when it cannot be had
BOOL DrawDibClose(HDRAWDIB drawDib);
// Draws the source rectangle (from the image's top-left; -1 sizes: the whole image) of a BI_RGB
// DIB of 8 (colour table after the header), 16, 24 or 32 bits at (xDst, yDst), at 1:1 and
// clipped to the destination size (-1: the image's own). FALSE, drawing nothing, for any other
// format, or when biSizeImage is given and smaller than the image needs.
BOOL DrawDibDraw(HDRAWDIB drawDib, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER header,
                 LPVOID bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
