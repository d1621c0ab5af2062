/*
 * Gives the framework tests an application, document, view, frame and template whose message maps
 * overlap, so one command can have several possible handlers. The handlers append to one shared
 * log, which shows a test which classes ran and in what order. Static counters follow the live
 * documents, views and frames, and the fixture expects them to be zero once the application is
 * torn down. Static switches make a view refuse creation or give a frame a bar, and must be set
 * before the window is made.
 */
#include "framework_fixture.h"

#include <QCoreApplication>
#include <QToolBar>

namespace duvo::test::afx {

std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// The one application object the framework tests run under, made before main() as a program's is.
CTestApp theTestApp;

CTestApp& testApp() { return theTestApp; }

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_VIEW_AND_APP, &CTestApp::OnViewAndApp)
  ON_COMMAND(ID_FRAME_DECLINES, &CTestApp::OnFrameDeclines)
  ON_COMMAND(ID_VIEW_DISABLES, &CTestApp::OnViewDisables)
END_MESSAGE_MAP()

int CTestDoc::s_live = 0;
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(ID_DOC_AND_FRAME, &CTestDoc::OnDocAndFrame)
END_MESSAGE_MAP()

int CTestView::s_live = 0;
bool CTestView::s_failCreate = false;
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_WM_CREATE()
  ON_COMMAND(ID_VIEW_AND_APP, &CTestView::OnViewAndApp)
  ON_UPDATE_COMMAND_UI(ID_VIEW_DISABLES, &CTestView::OnUpdateViewDisables)
END_MESSAGE_MAP()

int CTestView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // A WM_CREATE handler that returns -1 makes window creation fail; here that happens before the
  // base class sees the message.
  if (s_failCreate) return -1;
  return CView::OnCreate(lpCreateStruct);
}

void CTestView::OnDraw(CDC*) { ++m_nDraws; }

int CTestFrame::s_live = 0;
bool CTestFrame::s_withBar = false;
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_DOC_AND_FRAME, &CTestFrame::OnDocAndFrame)
  ON_COMMAND_EX(ID_FRAME_DECLINES, &CTestFrame::OnFrameDeclines)
  ON_COMMAND(ID_TEMPLATE_AND_FRAME, &CTestFrame::OnTemplateAndFrame)
END_MESSAGE_MAP()

int CTestFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (s_withBar && !m_wndBar.Create(this, AFX_IDW_TOOLBAR)) return -1;
  return 0;
}

BOOL CTestBar::Create(CWnd* pParentWnd, UINT nID) {
  auto* window = qobject_cast<QMainWindow*>(platform::win::widgetOf(pParentWnd->m_hWnd));
  auto* toolbar = new QToolBar(window);
  window->addToolBar(toolbar);
  return CreateAround(toolbar, pParentWnd, WS_VISIBLE, nID);
}

BEGIN_MESSAGE_MAP(CTestTemplate, CSingleDocTemplate)
  ON_COMMAND(ID_TEMPLATE_AND_FRAME, &CTestTemplate::OnTemplateAndFrame)
END_MESSAGE_MAP()

void FrameworkTest::SetUp() {
  // The log and the switches are static and outlive a test, so they are put back before the next
  // one starts.
  calls().clear();
  m_modals.emplace();
  CTestView::s_failCreate = false;
  CTestFrame::s_withBar = false;
  testApp().SetAppNameFromResources();
}

void FrameworkTest::TearDown() {
  for (const std::string& problem : m_modals->problems()) ADD_FAILURE() << problem;
  // Windows and documents have to end before the counts below are read.
  platform::testing::tearDownApplication();
  EXPECT_EQ(CTestDoc::s_live, 0) << "documents left";
  EXPECT_EQ(CTestView::s_live, 0) << "views left";
  EXPECT_EQ(CTestFrame::s_live, 0) << "frames left";
  m_modals.reset();
}

CTestFrame* FrameworkTest::openNewDocument() {
  // The application object is shared by the tests, so a template is added only when it holds none.
  if (testApp().GetDocTemplates().empty()) testApp().AddDocTemplate(new CTestTemplate);
  testApp().OnFileNew();
  // When no main window was made, m_pMainWnd is null and the cast passes that on as nullptr.
  return dynamic_cast<CTestFrame*>(testApp().m_pMainWnd);
}

}  // namespace duvo::test::afx
