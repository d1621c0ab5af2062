/*
 * Turns Qt events into window messages. Work posted for a window is queued as custom events on its
 * agent and comes back through customEvent, which paints or sends the message. Events of the
 * widget pass through eventFilter first, where resizing, first showing and closing become
 * invalidation, WM_SIZE or WM_CLOSE. The agent holds only the raw handle, so both entry points
 * look it up before use, and the helpers rely on that check.
 */
#include "win/window_agent.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QShowEvent>

namespace platform::win {

const QEvent::Type WindowAgent::PaintRequest = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type WindowAgent::PostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

namespace {
struct PostedMessageEvent : QEvent {
  PostedMessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(WindowAgent::PostedMessage), msg(m), wParam(w), lParam(l) {}
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
}  // namespace

WindowAgent::WindowAgent(HWND hwnd) : m_hwnd(hwnd) {}
WindowAgent::~WindowAgent() = default;

void WindowAgent::postPaintRequest() {
  // Low priority, as paints are: other posted work of the loop goes first.
  QCoreApplication::postEvent(this, new QEvent(PaintRequest), Qt::LowEventPriority);
}

void WindowAgent::postMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  QCoreApplication::postEvent(this, new PostedMessageEvent(msg, wParam, lParam));
}

void WindowAgent::customEvent(QEvent* event) {
  if (!liveWindow(m_hwnd)) return;
  if (event->type() == PaintRequest) {
    deliverPaint(m_hwnd);
  } else if (event->type() == PostedMessage) {
    auto* posted = static_cast<PostedMessageEvent*>(event);
    SendMessageA(m_hwnd, posted->msg, posted->wParam, posted->lParam);
  }
}

// Returning false lets the widget handle the event as well; only a close is swallowed, since the
// widget must not close by itself.
bool WindowAgent::eventFilter(QObject* watched, QEvent* event) {
  HWND hwnd = liveWindow(m_hwnd);
  if (!hwnd || watched != hwnd->widget) return false;
  switch (event->type()) {
    case QEvent::Resize: onResized(); break;
    case QEvent::Show:
      if (!hwnd->shownOnce) onFirstShown();
      break;
    case QEvent::Close:
      // The window procedure decides: the default handling destroys the window. A disabled
      // window (one whose modal is open) cannot be closed by the user, as its close box is
      // disabled too.
      event->ignore();
      if (IsWindowEnabled(hwnd)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return true;
    default: break;
  }
  return false;
}

void WindowAgent::onResized() {
  HWND hwnd = m_hwnd;
  const QSize size = hwnd->widget->size();
  if (size == hwnd->lastSize) return;
  const QSize old = hwnd->lastSize;
  // Stored before any message goes out, so a handler that resizes the window again is compared
  // with the new size.
  hwnd->lastSize = size;
  if (hwnd->drawing) {
    // With CS_HREDRAW alone, 200x100 to 300x100 redraws everything, while 200x100 to 200x150
    // invalidates only the 200x50 strip at the bottom. Shrinking without a matching style leaves
    // an empty region.
    const bool redrawAll = ((hwnd->classStyle & CS_HREDRAW) && size.width() != old.width()) ||
                           ((hwnd->classStyle & CS_VREDRAW) && size.height() != old.height());
    if (redrawAll)
      invalidate(hwnd, QRect(QPoint(0, 0), size), true);
    else
      // Only the newly uncovered part needs drawing.
      invalidate(hwnd, QRegion(QRect(QPoint(0, 0), size)) - QRegion(QRect(QPoint(0, 0), old)), true);
  }
  const WPARAM kind = hwnd->widget->isMinimized()   ? SIZE_MINIMIZED
                      : hwnd->widget->isMaximized() ? SIZE_MAXIMIZED
                                                    : SIZE_RESTORED;
  // Last on purpose: the handler may destroy the window, so hwnd must not be used afterwards.
  SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(size.width(), size.height()));
}

void WindowAgent::onFirstShown() {
  HWND hwnd = m_hwnd;
  hwnd->shownOnce = true;
  if (hwnd->drawing) invalidate(hwnd, QRect(QPoint(0, 0), hwnd->widget->size()), true);
}

}  // namespace platform::win
