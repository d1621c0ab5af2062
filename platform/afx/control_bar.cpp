#include "afx/control_bar.h"

#include <QWidget>

#include "win/qt_bridge.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BOOL CControlBar::IsVisible() const {
  QWidget* widget = platform::win::widgetOf(m_hWnd);
  return widget && !widget->isHidden();
}

void CControlBar::ShowBar(BOOL bShow) {
  if (QWidget* widget = platform::win::widgetOf(m_hWnd)) widget->setVisible(bShow != FALSE);
}
