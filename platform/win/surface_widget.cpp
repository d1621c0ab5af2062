#include "win/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "win/window.h"

namespace platform::win {

SurfaceWidget::SurfaceWidget(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {
  // The surface covers every pixel, so Qt need not clear anything first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  HWND hwnd = liveWindow(m_hwnd);
  if (!hwnd) {
    painter.fillRect(event->rect(), palette().base());
    return;
  }
  const QRect needed = event->rect();
  QImage& surface = surfaceCovering(hwnd, needed);
  painter.drawImage(needed.topLeft(), surface, needed);
}

}  // namespace platform::win
