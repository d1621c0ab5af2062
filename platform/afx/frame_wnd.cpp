/*
 * Runs a top-level frame from its creation to its end. LoadFrame wraps a Qt main window in a
 * window handle, and while that is created OnCreate makes the view named by the CCreateContext.
 * InitialUpdateFrame then picks the active view, which decides the document, the title and the
 * first stop of each command. Menu items and keys both arrive as WM_COMMAND. Frames live on the
 * heap and delete themselves in PostNcDestroy.
 */
#include "afx/frame_wnd.h"

#include <QAction>
#include <QMainWindow>

#include "afx/cmd_ui.h"
#include "afx/doc_template.h"
#include "afx/document.h"
#include "afx/frame_widgets.h"
#include "afx/module_state.h"
#include "afx/status_bar.h"
#include "afx/view.h"
#include "afx/win_app.h"
#include "win/qt_bridge.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace {

// A menu item as the target of a command update.
class CActionCmdUI : public CCmdUI {
 public:
  // The command number has to be set before DoUpdate, as handlers such as OnUpdateControlBarMenu
  // look it up in m_nID.
  explicit CActionCmdUI(QAction* action) : m_action(action) { m_nID = platform::afx::commandOf(action); }
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    m_action->setEnabled(bOn != FALSE);
  }
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    // Qt ignores setChecked on an action that is not checkable, so this comes first. Any nonzero
    // nCheck shows as a plain check mark.
    m_action->setCheckable(true);
    m_action->setChecked(nCheck != 0);
  }
  void SetText(LPCSTR lpszText) override { m_action->setText(QString::fromUtf8(lpszText ? lpszText : "")); }

 private:
  QAction* m_action;
};

// The first field of a document string: the part that frames put in their title.
CString titleField(UINT nIDResource) {
  CString whole;
  whole.LoadString(nIDResource);
  // For "Notes\nText" the line feed is at 5 and the title is "Notes"; a string without a line feed
  // is used whole.
  const int end = whole.Find('\n');
  return end < 0 ? whole : whole.Left(end);
}

}  // namespace

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxFrameOrViewClass();
  // The document's name goes before the application's part of the title.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  platform::afx::ensureApplication();
  m_nIDHelp = nIDResource;
  m_strTitle = titleField(nIDResource);

  CREATESTRUCT cs{};
  cs.style = static_cast<LONG>(dwDefaultStyle);
  // This points into m_strTitle, so the title is set beforehand and must not change while cs is in
  // use.
  cs.lpszName = m_strTitle;
  cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  // OnCreate casts this pointer back to CCreateContext, so nothing of another type may be passed
  // here.
  cs.lpCreateParams = pContext;
  // PreCreateWindow may replace these values. The size counts only if both cx and cy were set: a
  // width of 1000 with a default height still gives 800 by 600.
  cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
  if (!PreCreateWindow(cs)) {
    // No window exists whose destruction would lead here, so the call is made directly. It deletes
    // the frame, and the caller must not use it after this FALSE.
    PostNcDestroy();
    return FALSE;
  }

  QMainWindow* window = platform::afx::createFrameWidget(
      nIDResource,
      [this](UINT nID, bool fromKey) {
        // A frame disabled by an open modal takes no commands, as it takes no input.
        if (!IsWindowEnabled()) return;
        if (fromKey)
          OnAccelerator(nID);
        else
          SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
      },
      [this](QAction* action) {
        CActionCmdUI state(action);
        state.DoUpdate(this, TRUE);
      });
  // The platform's default size for a new main window.
  if (cs.cx == CW_USEDEFAULT || cs.cy == CW_USEDEFAULT)
    window->resize(800, 600);
  else
    window->resize(cs.cx, cs.cy);

  platform::win::WindowSpec spec;
  spec.proc = &AfxWndProc;
  spec.style = static_cast<DWORD>(cs.style);
  spec.exStyle = cs.dwExStyle;
  spec.parent = cs.hwndParent;
  spec.name = cs.lpszName;
  spec.className = cs.lpszClass;
  spec.createParam = cs.lpCreateParams;
  PrepareCreation();
  return FinishCreation(this, platform::win::createWindowAround(window, true, spec));
}

// Returning -1 makes the creation of the window fail, so a frame whose view cannot be made does
// not come up.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
  if (!OnCreateClient(lpCreateStruct, pContext)) return -1;
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // A context without a view class is no error: the frame is then created without a view.
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* pView = dynamic_cast<CWnd*>(object);
  if (!pView) {
    delete object;
    return nullptr;
  }
  // A view that fails to be created has deleted itself on its way out.
  const RECT rect{0, 0, 0, 0};
  // The empty rectangle is enough because the main window sizes its central widget itself. The
  // number nID is how InitialUpdateFrame finds the view later, through GetDlgItem.
  if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, nID, pContext)) return nullptr;
  if (auto* window = qobject_cast<QMainWindow*>(platform::win::widgetOf(m_hWnd)))
    window->setCentralWidget(platform::win::widgetOf(pView->m_hWnd));
  return pView;
}

// A frame must therefore be made with new, and no member may be touched once its window is
// destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::ActivateFrame(int nCmdShow) {
  ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
  if (QWidget* window = platform::win::widgetOf(m_hWnd)) {
    window->raise();
    window->activateWindow();
  }
}

// The order matters: the active view is set first because the title gets its document through it,
// and the views are filled before the frame is shown. An active view that is already set is kept.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  if (!m_pViewActive)
    if (auto* pView = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST))) SetActiveView(pView);
  if (pDoc) {
    // A document can have views in several frames; only those in this frame get their first
    // update.
    for (CView* pView : pDoc->GetViews())
      if (pView->GetParentFrame() == this) pView->OnInitialUpdate();
  } else if (m_pViewActive) {
    m_pViewActive->OnInitialUpdate();
  }
  if (bMakeVisible) ActivateFrame(-1);
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::SetActiveView(CView* pViewNew) { m_pViewActive = pViewNew; }

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

// With a document titled "a.txt" and m_strTitle "Notes" the caption is "a.txt - Notes". Without a
// document, or without FWS_ADDTOTITLE, it is "Notes".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* pDoc = GetActiveDocument();
  if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && pDoc)
    SetWindowText(pDoc->GetTitle() + " - " + m_strTitle);
  else
    SetWindowText(m_strTitle);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText) {
  if (auto* pBar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR))) pBar->SetMessageText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
  // The idle text is the bar's own; any other string is loaded.
  if (nID == AFX_IDS_IDLEMESSAGE) {
    SetMessageText(static_cast<LPCSTR>(nullptr));
    return;
  }
  CString text;
  // If the string does not exist, the text now showing stays.
  if (text.LoadString(nID)) SetMessageText(text);
}

// Gives NULL both when no child has this number and when the child is not a control bar.
CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  return dynamic_cast<CControlBar*>(GetDlgItem(static_cast<int>(nID)));
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (pBar) pBar->ShowBar(bShow);
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* pBar = GetControlBar(nID);
  // FALSE reports the command as not handled, so that it can go on to the application.
  if (!pBar) return FALSE;
  ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
  if (!pBar) {
    // No such bar in this frame: the item has nothing to show or hide.
    pCmdUI->Enable(FALSE);
    return;
  }
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
}

// The first target that returns TRUE ends the search, so a handler in the active view takes
// precedence over one for the same command in the frame or the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The 1 in the high word marks a key, where menu items send 0: command 100 goes out as 0x10064.
void CFrameWnd::OnAccelerator(UINT nID) { SendMessage(WM_COMMAND, MAKEWPARAM(nID, 1), 0); }

void CFrameWnd::OnClose() {
  // Closing the documents can delete this object, so the handle is copied first and only the copy
  // is used at the end.
  HWND hWnd = m_hWnd;
  CWinApp* pApp = AfxGetApp();
  if (pApp && pApp->m_pMainWnd == this) {
    // Closing the main frame ends every document, so all are asked first; one refusal leaves
    // everything open. Another frame asks only for its own document.
    if (!pApp->SaveAllModified()) return;
    // Closing the documents destroys their frames, this one included.
    pApp->CloseAllDocuments(FALSE);
  } else if (CDocument* pDoc = GetActiveDocument()) {
    if (!pDoc->SaveModified()) return;
    pDoc->OnCloseDocument();
  }
  // The window still exists here if, for one, the frame had no document to close it.
  if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
}
