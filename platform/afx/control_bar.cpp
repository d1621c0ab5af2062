/*
 * Gives a bar its window by wrapping an existing widget, then shows, hides and queries it through
 * the widget behind the handle.
 */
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

BOOL CControlBar::CreateAround(QWidget* pWidget, CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  platform::win::WindowSpec spec;
  spec.proc = &AfxWndProc;
  // WS_CHILD is added whatever style the caller passes.
  spec.style = dwStyle | WS_CHILD;
  spec.parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  spec.id = static_cast<int>(nID);
  // Comes before createWindowAround, which runs as an argument, ahead of FinishCreation's own
  // body.
  PrepareCreation();
  return FinishCreation(this, platform::win::createWindowAround(pWidget, false, spec));
}
