// Device contexts and drawing: the registry of live device contexts and GDI objects, memory
// device contexts, DIB sections, selecting objects, block transfers, filling, brushes and the
// system colours.
//
// A window device context draws into the window's retained surface (grown to cover what is drawn),
// a memory device context into the bitmap selected into it. Handles that are not alive are
// refused, never dereferenced.
#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "win/fault_point.h"
#include "win/gdi.h"
#include "win/gdi_objects.h"
#include "win/user.h"
#include "win/window.h"

using namespace platform::win;

namespace {

std::set<HDC>& liveDCs() {
  static std::set<HDC> dcs;
  return dcs;
}

// CreateDIBSection enters its bitmaps here and DeleteObject takes them out. Stock objects, system
// colour brushes and the default bitmaps of memory device contexts are not entered, so they are
// left out of liveGdiObjectCount.
std::set<HGDIOBJ>& liveObjects() {
  static std::set<HGDIOBJ> objects;
  return objects;
}

// Stock objects live as long as the process and are never deleted by callers.
HGDIOBJ stockObject(int index) {
  // Made on first request and kept, so an index gives the same handle each time. An index other
  // than DEFAULT_GUI_FONT yields a brush, white unless it is BLACK_BRUSH.
  static std::map<int, std::unique_ptr<HGDIOBJ__>> stock;
  std::unique_ptr<HGDIOBJ__>& object = stock[index];
  if (!object) {
    if (index == DEFAULT_GUI_FONT) {
      object = std::make_unique<HGDIOBJ__>(HGDIOBJ__::Kind::Font);
      object->font = defaultFont();
    } else {
      object = std::make_unique<HGDIOBJ__>(HGDIOBJ__::Kind::Brush);
      object->color = index == BLACK_BRUSH ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }
    object->stock = true;
  }
  return object.get();
}

}  // namespace

namespace platform::win {

HDC newDC(HDC__::Kind kind) {
  HDC hdc = new HDC__(kind);
  liveDCs().insert(hdc);
  return hdc;
}

void freeDC(HDC hdc) {
  liveDCs().erase(hdc);
  delete hdc;
}

HDC liveDC(HDC hdc) { return hdc && liveDCs().count(hdc) ? hdc : nullptr; }

HGDIOBJ liveObject(HGDIOBJ object) {
  if (!object) return nullptr;
  if (object->stock) return object;
  return liveObjects().count(object) ? object : nullptr;
}

COLORREF brushColor(HBRUSH brush) {
  // A system colour index plus one stands for that colour's brush, as window classes use it.
  const auto value = reinterpret_cast<uintptr_t>(brush);
  // Such a value is not an address, so it has to be caught before liveObject. COLOR_WINDOW is 5,
  // hence the value 6 gives index 5.
  if (value > 0 && value <= 32) return GetSysColor(static_cast<int>(value) - 1);
  brush = liveObject(brush);
  return brush && brush->kind == HGDIOBJ__::Kind::Brush ? brush->color : GetSysColor(COLOR_WINDOW);
}

// Finds the pixels a device context draws into, as a top row and a stride. An empty plane means
// there are none: the handle is dead, a memory context is still on its default bitmap, or the
// window is gone or not marked as drawing.
PixelPlane planeOf(HDC hdc, const QRect& cover) {
  PixelPlane plane;
  hdc = liveDC(hdc);
  if (!hdc) return plane;
  if (hdc->kind == HDC__::Kind::Memory) {
    HGDIOBJ bitmap = liveObject(hdc->bitmap);
    if (!bitmap || !bitmap->bits) return plane;
    plane.width = bitmap->width;
    plane.height = bitmap->height;
    plane.bytesPerPixel = bitmap->bitCount / 8;
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(bitmap->rowBytes);
    if (bitmap->bottomUp) {
      // The top row is stored last, so the plane starts there and steps backwards: 3 rows of 16
      // bytes start at byte 32 with stride -16.
      plane.top = bitmap->bits.get() + (bitmap->height - 1) * rowBytes;
      plane.stride = -rowBytes;
    } else {
      plane.top = bitmap->bits.get();
      plane.stride = rowBytes;
    }
    return plane;
  }
  HWND hwnd = liveWindow(hdc->window);
  if (!hwnd || !hwnd->drawing) return plane;
  // Readers pass an empty cover and get the surface as it is; drawing calls pass their target so
  // that the surface can grow to hold it first.
  QImage& surface = cover.isEmpty() ? hwnd->surface : surfaceCovering(hwnd, cover);
  return planeOfImage(surface);
}

// Uses hdc without looking it up, so callers pass it through liveDC first. Only a paint context
// narrows the target, and the result can be several rectangles or none.
QRegion clipOf(HDC hdc, const QRect& target) {
  if (hdc->kind == HDC__::Kind::Paint) return hdc->clip.intersected(target);
  return QRegion(target);
}

void surfaceChanged(HDC hdc, const QRect& rect) {
  if (hdc->kind == HDC__::Kind::Memory) return;
  HWND hwnd = liveWindow(hdc->window);
  if (hwnd && hwnd->widget) hwnd->widget->update(rect);
}

}  // namespace platform::win

HDC GetDC(HWND hwnd) {
  if (platform::win::faultAt(platform::win::fault::kGetDC)) return nullptr;
  if (hwnd && !liveWindow(hwnd)) return nullptr;
  // GetDC(NULL), the screen, is a window DC with no surface to draw into.
  HDC hdc = newDC(HDC__::Kind::Window);
  hdc->window = hwnd;
  return hdc;
}

int ReleaseDC(HWND, HDC hdc) {
  if (platform::win::faultAt(platform::win::fault::kReleaseDC)) return 0;
  hdc = liveDC(hdc);
  if (!hdc || hdc->kind != HDC__::Kind::Window) return 0;
  freeDC(hdc);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  if (platform::win::faultAt(platform::win::fault::kCreateCompatibleDC)) return nullptr;
  HDC hdc = newDC(HDC__::Kind::Memory);
  // A new memory DC holds a 1x1 bitmap that draws nowhere.
  hdc->defaultBitmap = new HGDIOBJ__(HGDIOBJ__::Kind::Bitmap);
  // Marked as selected like any other bitmap but kept out of liveObjects, so planeOf finds nothing
  // to draw into and DeleteObject does not accept it.
  hdc->defaultBitmap->selectedInto = hdc;
  hdc->bitmap = hdc->defaultBitmap;
  return hdc;
}

BOOL DeleteDC(HDC hdc) {
  hdc = liveDC(hdc);
  if (!hdc || hdc->kind != HDC__::Kind::Memory) return FALSE;
  if (HGDIOBJ bitmap = liveObject(hdc->bitmap); bitmap && bitmap != hdc->defaultBitmap)
    bitmap->selectedInto = nullptr;  // the bitmap outlives the DC, as it must be deleted on its own
  delete hdc->defaultBitmap;
  freeDC(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  hdc = liveDC(hdc);
  if (!hdc) return nullptr;
  if (object == nullptr) return nullptr;
  // Callers put back the handle that an earlier call returned. That can be the default bitmap,
  // which the registry would not recognise.
  if (object != hdc->defaultBitmap) object = liveObject(object);
  if (!object) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (object->kind) {
    case HGDIOBJ__::Kind::Bitmap:
      if (hdc->kind != HDC__::Kind::Memory) return nullptr;
      if (object->selectedInto && object->selectedInto != hdc) return nullptr;  // one DC at a time
      slot = &hdc->bitmap;
      break;
    case HGDIOBJ__::Kind::Brush: slot = &hdc->brush; break;
    case HGDIOBJ__::Kind::Font: slot = &hdc->font; break;
  }
  HGDIOBJ previous = *slot;
  if (object->kind == HGDIOBJ__::Kind::Bitmap) {
    // The old bitmap's mark is cleared before the new one's is set. In this order, selecting the
    // bitmap that is already selected leaves it marked; the reverse would clear it.
    if (previous) previous->selectedInto = nullptr;
    object->selectedInto = hdc;
  }
  *slot = object;
  // A brush or font slot not used yet is null. A stock object is returned in its place, because
  // null tells the caller that the call failed.
  if (!previous)
    previous = object->kind == HGDIOBJ__::Kind::Font ? stockObject(DEFAULT_GUI_FONT) : stockObject(WHITE_BRUSH);
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  object = liveObject(object);
  // A bitmap must be selected out, or its context deleted, before it can go; the context would
  // otherwise keep a handle to freed memory.
  if (!object || object->stock || object->selectedInto) return FALSE;
  liveObjects().erase(object);
  delete object;
  return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (platform::win::faultAt(platform::win::fault::kCreateDIBSection)) return nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB) return nullptr;
  if (h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return nullptr;
  // Rows are padded to four bytes: a 24-bit image 5 wide takes 16 bytes a row, and a height of -2
  // makes two top-down rows, 32 bytes in all.
  const uint64_t rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
  const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
  const uint64_t total = rowBytes * rows;
  if (total > (uint64_t(1) << 31)) return nullptr;  // larger than the platform's images can be
  auto object = std::make_unique<HGDIOBJ__>(HGDIOBJ__::Kind::Bitmap);
  // The empty parentheses zero the pixels, so a new section starts black, and nothrow turns a lack
  // of memory into a null result instead of an exception.
  object->bits.reset(new (std::nothrow) uint8_t[total]());
  if (!object->bits) return nullptr;
  object->width = h.biWidth;
  object->height = static_cast<int>(rows);
  object->bitCount = h.biBitCount;
  object->bottomUp = h.biHeight > 0;
  object->rowBytes = rowBytes;
  if (bits) *bits = object->bits.get();
  HGDIOBJ handle = object.release();
  liveObjects().insert(handle);
  return handle;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  dest = liveDC(dest);
  src = liveDC(src);
  if (!dest || !src || rop != SRCCOPY || width <= 0 || height <= 0) return FALSE;
  const QRect target(x, y, width, height);
  const PixelPlane from = planeOf(src, QRect());
  const PixelPlane to = planeOf(dest, target.intersected(QRect(0, 0, INT32_MAX / 2, INT32_MAX / 2)));
  if (to.empty()) return FALSE;
  // Added to a destination point, this gives its source point, also for a clipped part. Copying to
  // 10, 20 from 0, 5 makes the shift -10, -15, so a part at 12, 20 reads from 2, 5.
  const QPoint shift(srcX - x, srcY - y);
  for (const QRect& part : clipOf(dest, target)) copyPixels(to, part, from, part.topLeft() + shift);
  surfaceChanged(dest, target);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  hdc = liveDC(hdc);
  if (!hdc || !rect) return 0;
  const QRect target = toQRect(*rect);
  if (target.isEmpty()) return 1;
  const COLORREF color = brushColor(brush);
  const PixelPlane plane = planeOf(hdc, target.intersected(QRect(0, 0, INT32_MAX / 2, INT32_MAX / 2)));
  for (const QRect& part : clipOf(hdc, target))
    fillPixels(plane, part, GetBValue(color), GetGValue(color), GetRValue(color));
  surfaceChanged(hdc, target);
  return 1;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  const PixelPlane plane = planeOf(hdc, QRect());
  // Covers a dead handle too, as planeOf answers it with an empty plane. Reading does not grow a
  // window's surface, so a point beyond its present size gives CLR_INVALID.
  if (plane.empty() || !plane.rect().contains(x, y)) return CLR_INVALID;
  const uint8_t* p = plane.row(y) + x * plane.bytesPerPixel;
  return RGB(p[2], p[1], p[0]);
}

HGDIOBJ GetStockObject(int object) { return stockObject(object); }

DWORD GetSysColor(int index) {
  // Taken from the application's palette, so the tool follows the desktop's colours.
  const QPalette palette = QApplication::palette();
  auto ref = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
  switch (index) {
    case COLOR_WINDOW: return ref(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return ref(palette.color(QPalette::Text));
    case COLOR_BTNFACE: return ref(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW: return ref(palette.color(QPalette::Dark));
    case COLOR_BTNTEXT: return ref(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return ref(palette.color(QPalette::Light));
    default: return RGB(192, 192, 192);
  }
}

HBRUSH GetSysColorBrush(int index) {
  static std::map<int, std::unique_ptr<HGDIOBJ__>> brushes;
  std::unique_ptr<HGDIOBJ__>& brush = brushes[index];
  if (!brush) {
    brush = std::make_unique<HGDIOBJ__>(HGDIOBJ__::Kind::Brush);
    brush->stock = true;
  }
  // Set on each call, not just the first, so that a palette change reaches the shared brush when
  // its index is asked for again.
  brush->color = GetSysColor(index);
  return brush.get();
}

size_t platform::win::liveGdiObjectCount() { return liveObjects().size() + liveDCs().size(); }
