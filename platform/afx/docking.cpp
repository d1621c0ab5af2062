// Docking of control bars in frames. A bar that docks is a QToolBar of the frame's main window:
// the main window drags it by its handle to the edges it allows, or off into a floating window.
#include <QMainWindow>
#include <QToolBar>

#include "afx/frame_wnd.h"
#include "win/qt_bridge.h"

namespace {

QToolBar* toolBarOf(const CControlBar* pBar) {
  return pBar ? qobject_cast<QToolBar*>(platform::win::widgetOf(pBar->m_hWnd)) : nullptr;
}

Qt::ToolBarAreas areasOf(DWORD dwAlign) {
  Qt::ToolBarAreas areas = Qt::NoToolBarArea;
  if (dwAlign & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
  if (dwAlign & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
  if (dwAlign & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
  if (dwAlign & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
  return areas;
}

// The one edge a dock-bar number or an alignment names, top first; 0 when none.
DWORD edgeOf(UINT nDockBarID, DWORD dwBarStyle) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: break;
  }
  for (DWORD edge : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
    if (dwBarStyle & edge) return edge;
  return 0;
}

Qt::ToolBarArea areaOf(DWORD edge) {
  switch (edge) {
    case CBRS_ALIGN_BOTTOM: return Qt::BottomToolBarArea;
    case CBRS_ALIGN_LEFT: return Qt::LeftToolBarArea;
    case CBRS_ALIGN_RIGHT: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

// Where the bar may go now: the edges both the bar and its frame accept. A bar that may dock
// may float as well. The gripper is the main window's handle, shown whenever the bar can move.
void applyDocking(CControlBar* pBar) {
  QToolBar* toolBar = toolBarOf(pBar);
  if (!toolBar) return;  // the status bar stays at the bottom
  CFrameWnd* pFrame = pBar->GetParentFrame();
  const DWORD sides = pBar->GetDockingStyle() & (pFrame ? pFrame->GetDockingSides() : 0);
  toolBar->setMovable(pBar->GetDockingStyle() != 0);
  toolBar->setFloatable(pBar->GetDockingStyle() != 0);
  toolBar->setAllowedAreas(areasOf(sides));
}

}  // namespace

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  applyDocking(this);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  QWidget* window = platform::win::widgetOf(m_hWnd);
  if (!window) return;
  for (QToolBar* toolBar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    applyDocking(dynamic_cast<CControlBar*>(CWnd::FromHandle(platform::win::windowOf(toolBar))));
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  auto* window = qobject_cast<QMainWindow*>(platform::win::widgetOf(m_hWnd));
  QToolBar* toolBar = toolBarOf(pBar);
  if (!window || !toolBar) return;
  const DWORD edge = edgeOf(nDockBarID, pBar->m_dwStyle);
  // Only an edge that both the frame and the bar accept takes the bar.
  if (!(edge & m_dwDockStyle & pBar->m_dwDockStyle)) return;
  window->addToolBar(areaOf(edge), toolBar);
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | edge;
  applyDocking(pBar);
}
