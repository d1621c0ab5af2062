// CMainFrame: the tool's main window: the menu and keys of IDR_MAINFRAME, a dockable toolbar
// along its top edge, a status bar along its bottom edge, and the view as its client.
#pragma once

#include "afx/afxwin.h"

class CMainFrame : public CFrameWnd {
 protected:
  CMainFrame();
  DECLARE_DYNCREATE(CMainFrame)

 public:
  ~CMainFrame() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  // Control bars, constructed in this order and destroyed in the reverse one.
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};
