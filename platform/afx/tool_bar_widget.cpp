#include "afx/tool_bar_widget.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QSizeGrip>
#include <algorithm>

#include "afx/tool_bar_buttons.h"

namespace platform::afx {

ToolBarWidget::ToolBarWidget(QMainWindow* window) : QToolBar(window), m_buttons(new ToolBarButtons(this)) {
  addWidget(m_buttons);
  // The View menu shows and hides the bars; the main window's own bar menu would bypass it.
  toggleViewAction()->setVisible(false);
  connect(this, &QToolBar::topLevelChanged, this, [this](bool) { arrangeButtons(); });
  connect(this, &QToolBar::orientationChanged, this, [this](Qt::Orientation) { arrangeButtons(); });
}

bool ToolBarWidget::event(QEvent* event) {
  // A floating bar is a window of its own, where a button's prompt would stop; the prompt goes
  // on to the frame as it does from a docked bar.
  if (event->type() == QEvent::StatusTip && isWindow() && parentWidget()) {
    QCoreApplication::sendEvent(parentWidget(), event);
    return true;
  }
  return QToolBar::event(event);
}

void ToolBarWidget::resizeEvent(QResizeEvent* event) {
  QToolBar::resizeEvent(event);
  if (!m_grip) return;
  const QSize grip = m_grip->sizeHint();
  m_grip->move(width() - grip.width(), height() - grip.height());
  m_grip->raise();
  fitFloatingHeight();
}

void ToolBarWidget::setFloatingResizable(bool resizable) {
  m_resizable = resizable;
  arrangeButtons();
}

void ToolBarWidget::arrangeButtons() {
  const bool floating = isFloating() && m_resizable;
  m_buttons->setArrangement(orientation(), floating);
  // The grip resizes the window it finds when it is made, so it is made for each floating.
  delete m_grip;
  m_grip = nullptr;
  // The depth fitted to the other orientation no longer holds.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (floating) {
    m_grip = new QSizeGrip(this);
    const QSize grip = m_grip->sizeHint();
    m_grip->resize(grip);
    // Room for the size grip at the end of the lines.
    if (orientation() == Qt::Horizontal)
      setContentsMargins(0, 0, grip.width(), 0);
    else
      setContentsMargins(0, 0, 0, grip.height());
    m_grip->show();
    // A bar starts floating with its buttons in one row.
    resize(sizeHint());
    m_grip->move(width() - grip.width(), height() - grip.height());
    fitFloatingHeight();
  } else {
    setContentsMargins(0, 0, 0, 0);
  }
}

void ToolBarWidget::fitFloatingHeight() {
  // The user sets the length of the lines; the bar is then exactly as deep as its lines of
  // buttons (as tall for a horizontal bar, as wide for a vertical one). The depth depends on the
  // length alone, so fitting it again after the resize it causes changes nothing.
  const bool horizontal = orientation() == Qt::Horizontal;
  const QSize overhead = sizeHint() - m_buttons->sizeHint();  // handle, margins, size grip
  if (horizontal) {
    const int length = std::max(1, width() - overhead.width());
    const int depth = m_buttons->sizeForLength(length).height() + overhead.height();
    if (minimumHeight() != depth || maximumHeight() != depth) {
      setMinimumHeight(depth);
      setMaximumHeight(depth);
    }
  } else {
    const int length = std::max(1, height() - overhead.height());
    const int depth = m_buttons->sizeForLength(length).width() + overhead.width();
    if (minimumWidth() != depth || maximumWidth() != depth) {
      setMinimumWidth(depth);
      setMaximumWidth(depth);
    }
  }
}

}  // namespace platform::afx
