// The window object behind an HWND, and what the files of the window layer ask of each other.
// Internal to the platform layer.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/user.h"

class QObject;

namespace platform::win {
class WindowAgent;
}

struct HWND__ {
  QPointer<QWidget> widget;
  bool ownsWidget = false;
  bool drawing = false;  // has a retained surface and paints through WM_PAINT
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT classStyle = 0;
  HBRUSH background = nullptr;
  std::string className;
  HWND parent = nullptr;
  std::vector<HWND> children;
  platform::win::WindowAgent* agent = nullptr;  // Qt side: event filter and posted events

  // Painting state.
  QImage surface;   // what the window has drawn; grows to the largest image drawn
  QRegion invalid;  // accumulated invalidation
  bool erasePending = false;
  bool paintPosted = false;
  bool inPaint = false;
  bool shownOnce = false;
  QSize lastSize;
  // The text lines the current paint drew: what a screen reader reads as the window's
  // description once the paint is done, since the pixels say nothing to it.
  QStringList paintedText;

  int modalDepth = 0;      // owned modals open: the window takes no input meanwhile
  int dispatchDepth = 0;   // messages being handled right now
  bool destroyed = false;  // DestroyWindow ran; freed once dispatchDepth is back to 0
};

namespace platform::win {

// A rectangle given as RECT (right and bottom outside) as Qt holds it.
inline QRect toQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
inline QRect clientRect(HWND hwnd) { return hwnd->widget ? QRect(QPoint(0, 0), hwnd->widget->size()) : QRect(); }

// Registry of live windows (window.cpp). A destroyed window is no longer found, even while its object waits
// for the end of the message that destroyed it.
HWND liveWindow(HWND hwnd);
void registerWindow(HWND hwnd);
void unregisterWindow(HWND hwnd);
size_t windowCount();
void forEachWindow(const std::function<void(HWND)>& fn);

// Painting (painting.cpp).
// Carries out the window's pending paint now (WM_PAINT), if there is one.
void deliverPaint(HWND hwnd);
// Carries out the pending paint of every window now.
void deliverPendingPaints();
// Marks part of the window invalid and schedules its paint.
void invalidate(HWND hwnd, const QRegion& region, bool erase);
// The window's surface, grown (filled with the background) so that it covers rect.
QImage& surfaceCovering(HWND hwnd, const QRect& rect);
QColor backgroundColor(HWND hwnd);

// Timers (timers.cpp).
// Kills the window's timers; called when the window is destroyed.
void killAllTimers(HWND hwnd);
// deliverTick and the clock that calls it: win/timer_clock.h.

}  // namespace platform::win
