/*
 * Ties a view's life to its window, its frame and its document. Creation attaches it to the
 * document from the creation context, painting runs through OnPrepareDC and OnDraw, and
 * destruction detaches it from the frame before the object deletes itself.
 */
#include "afx/view.h"

#include "afx/afxres.h"
#include "afx/cmd_ui.h"
#include "afx/create_context.h"
#include "afx/document.h"
#include "afx/frame_wnd.h"
#include "win/fault_point.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_PAINT()
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_COMMAND_EX(ID_NEXT_PANE, &CView::OnNextPaneCmd)
  ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, &CView::OnUpdateNextPaneMenu)
  ON_COMMAND_EX(ID_PREV_PANE, &CView::OnNextPaneCmd)
  ON_UPDATE_COMMAND_UI(ID_PREV_PANE, &CView::OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxFrameOrViewClass();
  return TRUE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A command the view handles never reaches the document.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Tests make a view refuse its window, as a frame's creation must then fail.
  if (platform::win::faultAt(platform::win::fault::kViewOnCreate)) return -1;
  // The base goes first, so a window it refuses is never added to a document.
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // The frame must drop its pointer now, because PostNcDestroy deletes the view.
  if (CFrameWnd* pFrame = GetParentFrame())
    if (pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr);
  CWnd::OnDestroy();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(CDC*) {}

// TRUE counts the command as handled, which ends its routing here.
BOOL CView::OnNextPaneCmd(UINT) { return TRUE; }

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// Views must therefore be created with new, and not touched after their window is gone.
void CView::PostNcDestroy() { delete this; }
