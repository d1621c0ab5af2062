/*
 * Puts a status bar widget into a Qt main window and works on its panes through the bar's window
 * handle. Create must succeed first: the other methods find the widget from m_hWnd on each call,
 * and without it they return FALSE, 0 or empty text, or do nothing. A pane's id is also the number
 * of the string resource that gives its text.
 */
#include "afx/status_bar.h"

#include <QMainWindow>
#include <vector>

#include "afx/resource_table.h"
#include "afx/status_bar_widget.h"
#include "win/fault_point.h"
#include "win/qt_bridge.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

platform::afx::StatusBarWidget* statusBarWidgetOf(HWND hWnd) {
  // The cast turns a widget of another kind into null, so callers need only one test.
  return dynamic_cast<platform::afx::StatusBarWidget*>(platform::win::widgetOf(hWnd));
}

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (platform::win::faultAt(platform::win::fault::kStatusBarCreate)) return FALSE;
  auto* window = pParentWnd ? qobject_cast<QMainWindow*>(platform::win::widgetOf(pParentWnd->m_hWnd)) : nullptr;
  // The parent must be a QMainWindow, and a bar that already has a window is refused.
  if (!window || m_hWnd) return FALSE;
  m_dwStyle = dwStyle & CBRS_ALL;

  CString idle;
  idle.LoadString(AFX_IDS_IDLEMESSAGE);
  auto* statusBar = new platform::afx::StatusBarWidget(window, QString::fromStdString(idle.str()));
  // The main window owns the widget from here on, so it is not deleted by hand below.
  window->setStatusBar(statusBar);
  if (!(dwStyle & WS_VISIBLE)) statusBar->hide();
  if (!CreateAround(statusBar, pParentWnd, dwStyle, nID)) {
    // Takes the new bar out of the window again, so that a failed Create does not leave it
    // installed.
    window->setStatusBar(nullptr);
    return FALSE;
  }
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (platform::win::faultAt(platform::win::fault::kStatusBarSetIndicators)) return FALSE;
  platform::afx::StatusBarWidget* statusBar = statusBarWidgetOf(m_hWnd);
  // A count of 0 is valid even with a null array, and sets an empty list of panes.
  if (!statusBar || nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
  std::vector<platform::afx::StatusBarWidget::Pane> panes;
  for (int i = 0; i < nIDCount; ++i) {
    platform::afx::StatusBarWidget::Pane pane{lpIDArray[i], {}};
    if (pane.id != ID_SEPARATOR) {
      const std::string* text = AfxFindString(pane.id);
      // The panes are gathered first and set together, so an unknown string number leaves the
      // bar's present panes as they were.
      if (!text) return FALSE;
      pane.text = QString::fromStdString(*text);
    }
    panes.push_back(pane);
  }
  statusBar->setPanes(panes);
  return TRUE;
}

int CStatusBar::GetCount() const {
  platform::afx::StatusBarWidget* statusBar = statusBarWidgetOf(m_hWnd);
  return statusBar ? statusBar->paneCount() : 0;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  platform::afx::StatusBarWidget* statusBar = statusBarWidgetOf(m_hWnd);
  return statusBar ? statusBar->paneID(nIndex) : 0;
}

CString CStatusBar::GetPaneText(int nIndex) const {
  platform::afx::StatusBarWidget* statusBar = statusBarWidgetOf(m_hWnd);
  return statusBar ? CString(statusBar->paneText(nIndex).toStdString()) : CString();
}

void CStatusBar::SetMessageText(LPCSTR lpszText) {
  if (platform::afx::StatusBarWidget* statusBar = statusBarWidgetOf(m_hWnd))
    statusBar->setMessage(QString::fromUtf8(lpszText ? lpszText : ""));
}
