// CView: the client window of a frame that presents a document. It attaches itself to the
// document of its creation context, draws through OnDraw on every paint, and takes commands
// before its document does.
#pragma once

#include "afx/wnd.h"

class CDocument;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CDocument* GetDocument() const { return m_pDocument; }

  // The view window class: repaints whole on a size change, erased with the window colour.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  virtual void OnInitialUpdate();
  // By default the whole view is repainted, with erase.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnPrepareDC(CDC* pDC);
  virtual void OnDraw(CDC* pDC) = 0;

 protected:
  CView() = default;
  ~CView() override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnPaint();
  // Pane switching needs a split window, which this framework's views never have.
  BOOL OnNextPaneCmd(UINT nID);
  void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
  // Views belong to their frame and go with their window.
  void PostNcDestroy() override;

  CDocument* m_pDocument = nullptr;
  friend class CDocument;

  DECLARE_MESSAGE_MAP()
};
