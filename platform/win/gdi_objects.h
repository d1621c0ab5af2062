// Device contexts and GDI objects behind HDC and HGDIOBJ. Internal to the platform layer.
#pragma once

#include <QFont>
#include <QRegion>
#include <cstdint>
#include <memory>

#include "win/pixel_plane.h"
#include "win/types.h"

struct HGDIOBJ__ {
  enum class Kind { Bitmap, Brush, Font };
  Kind kind;
  bool stock = false;
  HDC selectedInto = nullptr;

  // Bitmap: a DIB section of 24 or 32 bits.
  int width = 0;
  int height = 0;  // rows, always positive
  int bitCount = 0;
  bool bottomUp = true;
  size_t rowBytes = 0;
  std::unique_ptr<uint8_t[]> bits;

  // Brush.
  COLORREF color = 0;

  // Font.
  QFont font;

  explicit HGDIOBJ__(Kind k) : kind(k) {}
};

struct HDC__ {
  enum class Kind { Window, Paint, Memory };
  Kind kind;
  HWND window = nullptr;     // Window and Paint
  QRegion clip;              // Paint: the update region
  HGDIOBJ bitmap = nullptr;  // Memory: the selected bitmap (the default 1x1 one at first)
  HGDIOBJ defaultBitmap = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;

  explicit HDC__(Kind k) : kind(k) {}
};

namespace platform::win {

// The registry of device contexts (device_contexts.cpp): a context is made live by newDC and
// forgotten and freed by freeDC. liveDC and liveObject give NULL for what is not alive.
HDC newDC(HDC__::Kind kind);
void freeDC(HDC hdc);
// Device contexts and objects alive, for leak checks.
size_t liveGdiObjectCount();

// The colour a brush fills with. A system colour index plus one stands for that colour's brush,
// as window classes give it; what is no live brush fills with the window colour.
COLORREF brushColor(HBRUSH brush);

// The pixels a device context draws into, grown to cover rect for a window (pass an empty rect
// to read only). Empty plane when the context has nothing to draw into.
PixelPlane planeOf(HDC hdc, const QRect& cover);
// The region a drawing into hdc may touch, in its coordinates.
QRegion clipOf(HDC hdc, const QRect& target);
// After drawing into a window's surface: show it on screen.
void surfaceChanged(HDC hdc, const QRect& rect);
HDC liveDC(HDC hdc);
HGDIOBJ liveObject(HGDIOBJ object);
QFont defaultFont();  // text.cpp

}  // namespace platform::win
