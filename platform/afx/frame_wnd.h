// CFrameWnd: a top-level frame (a QMainWindow) with the menu, accelerators and icon of its
// resource number, its view as the client, and control bars along its edges. Commands from its
// menu and keys are routed to the active view (then its document and template), the frame
// itself, and the application.
#pragma once

#include "afx/afxres.h"
#include "afx/c_string.h"
#include "afx/control_bar.h"
#include "afx/create_context.h"
#include "afx/wnd.h"

class CDocument;
class CView;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd() = default;

  // Creates the frame with the menu, accelerators, icon and title (field 0 of the document
  // string) of nIDResource; the view comes from pContext while the frame is created.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  virtual void ActivateFrame(int nCmdShow = -1);
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew);
  virtual CDocument* GetActiveDocument();

  // The title: "document - application part" while FWS_ADDTOTITLE is set.
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
  const CString& GetTitle() const { return m_strTitle; }

  // Control bars are the frame's children whose numbers are their toggle commands.
  // The status bar's message pane, while no menu or button prompt shows.
  void SetMessageText(LPCSTR lpszText);
  void SetMessageText(UINT nID);
  CControlBar* GetControlBar(UINT nID);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  // Docking, implemented in docking.cpp. The frame edges (CBRS_ALIGN_*) that accept docking bars.
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetDockingSides() const { return m_dwDockStyle; }
  // Docks the bar on the edge nDockBarID names (AFX_IDW_DOCKBAR_*), or on its own alignment's
  // edge for 0. The position along the edge is the platform's: lpRect is not read.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The command a frame's key (accelerator) sends, as the platform delivers it.
  void OnAccelerator(UINT nID);

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  void PostNcDestroy() override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnClose();
  BOOL OnBarCheck(UINT nID);
  void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

  CString m_strTitle;
  UINT m_nIDHelp = 0;
  CView* m_pViewActive = nullptr;
  DWORD m_dwDockStyle = 0;

  DECLARE_MESSAGE_MAP()
};
