// Images of the resources as Qt images: bitmaps (with the system's button colours put in place
// of the standard greys), and icon groups. Internal to the framework.
#pragma once

#include <QIcon>
#include <QImage>

#include "win/types.h"

namespace platform::afx {

// The standard 16-colour palette, as 0xAARRGGBB.
const uint32_t* standardPalette();

// A packed DIB of 1, 4, 8, 24 or 32 bits as an image; null when it is not a valid DIB.
QImage imageFromPackedDib(const std::vector<BYTE>& dib);
// Bitmap nID as an image; null when there is none.
QImage loadBitmap(UINT nID);
// Bitmap nID with black, dark grey, light grey and white replaced by the system's colours for
// button text, button shadow, button face and button highlight.
QImage loadSysColorBitmap(UINT nID);

// The images of icon group nID, largest first; empty when there is none.
QIcon loadIcon(UINT nID);
// The image of icon group nID nearest to size x size, or null.
QImage loadIconImage(UINT nID, int size);

}  // namespace platform::afx
