// Invalidation and painting: the invalid region a window accumulates, its paint (WM_PAINT with
// the paint device context, WM_ERASEBKGND first only if some invalidation asked for it), and the
// retained surface the window draws into.
//
// A paint is posted once per batch of invalidations; UpdateWindow, a timer tick and the manual
// clock carry a pending paint out at once. A paint the procedure ignores validates the window,
// so it is not asked again and again.
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "win/gdi.h"
#include "win/gdi_objects.h"
#include "win/window.h"
#include "win/window_agent.h"

using namespace platform::win;

namespace platform::win {

QColor backgroundColor(HWND hwnd) {
  COLORREF color = GetSysColor(COLOR_WINDOW);
  if (hwnd->background) color = brushColor(hwnd->background);
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QImage& surfaceCovering(HWND hwnd, const QRect& rect) {
  QImage& surface = hwnd->surface;
  const int width = std::max({surface.width(), rect.right() + 1, 1});
  const int height = std::max({surface.height(), rect.bottom() + 1, 1});
  if (width != surface.width() || height != surface.height()) {
    // The layout of a 24-bit DIB's rows: frames go in and out of the surface by plain copies.
    QImage grown(width, height, QImage::Format_BGR888);
    grown.fill(backgroundColor(hwnd));
    if (!surface.isNull()) {
      QPainter painter(&grown);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(0, 0, surface);
    }
    surface = std::move(grown);
  }
  return surface;
}

void invalidate(HWND hwnd, const QRegion& region, bool erase) {
  if (!hwnd->drawing || region.isEmpty()) return;
  hwnd->invalid += region;
  hwnd->erasePending = hwnd->erasePending || erase;
  if (!hwnd->paintPosted && hwnd->agent) {
    hwnd->paintPosted = true;
    hwnd->agent->postPaintRequest();
  }
}

void deliverPendingPaints() {
  forEachWindow([](HWND hwnd) {
    if (!hwnd->invalid.isEmpty()) deliverPaint(hwnd);
  });
}

void deliverPaint(HWND hwnd) {
  if (!liveWindow(hwnd) || !hwnd->drawing || hwnd->inPaint) return;
  hwnd->paintPosted = false;
  if (hwnd->invalid.isEmpty()) return;
  hwnd->inPaint = true;
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  if (liveWindow(hwnd)) {
    hwnd->inPaint = false;
    // A procedure that ignored WM_PAINT must not be asked again and again.
    if (!hwnd->invalid.isEmpty()) ValidateRect(hwnd, nullptr);
  }
}

}  // namespace platform::win

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  const QRect client = clientRect(hwnd);
  invalidate(hwnd, rect ? toQRect(*rect).intersected(client) : client, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  if (rect)
    hwnd->invalid -= toQRect(*rect);
  else
    hwnd->invalid = QRegion();
  if (hwnd->invalid.isEmpty()) hwnd->erasePending = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  const QRect r = hwnd->invalid.boundingRect();
  if (rect) *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return !r.isEmpty();
}

BOOL UpdateWindow(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  deliverPaint(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  HDC hdc = newDC(HDC__::Kind::Paint);
  hdc->window = hwnd;
  hdc->clip = hwnd->invalid;
  const QRect bounds = hwnd->invalid.boundingRect();
  ps->hdc = hdc;
  ps->rcPaint = RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
  const bool erase = hwnd->erasePending;
  // The window is valid from here on: invalidations during the paint ask for a new paint.
  hwnd->invalid = QRegion();
  hwnd->erasePending = false;
  hwnd->paintedText.clear();
  ps->fErase = FALSE;
  if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  HDC hdc = liveDC(ps->hdc);
  if (!hdc) return FALSE;
  if (QWidget* w = liveWindow(hwnd) ? hwnd->widget.data() : nullptr) {
    w->update(hdc->clip.boundingRect());
    const QString description = hwnd->paintedText.join('\n');
    if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
  }
  freeDC(hdc);
  return TRUE;
}
