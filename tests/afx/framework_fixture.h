// Small classes of the framework tests' own: an application, a document, a view, a frame and a
// template, each handling some commands, with the resources they name; and a fixture that runs
// the modal script and ends every window and document after each test.
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <optional>
#include <string>
#include <vector>

#include "afx/afxwin.h"
#include "testing/framework_testing.h"
#include "testing/platform_testing.h"
#include "win/qt_bridge.h"

namespace duvo::test::afx {

// Resources of the tests.
constexpr UINT IDR_TEST = 500;
constexpr UINT IDD_TEST = 600;
constexpr UINT IDD_TEST_BIG_FONT = 601;
constexpr UINT IDB_TEST = 700;
constexpr UINT IDI_TEST = 800;
constexpr int IDC_FIRST_EDIT = 10;
constexpr int IDC_SECOND_EDIT = 11;

// Commands and who handles them.
constexpr UINT ID_VIEW_AND_APP = 1001;        // view and application: the view's runs
constexpr UINT ID_DOC_AND_FRAME = 1002;       // document and frame: the document's runs
constexpr UINT ID_FRAME_DECLINES = 1003;      // frame declines (ON_COMMAND_EX), application runs
constexpr UINT ID_NOBODY = 1004;              // no handler: disabled, its key does nothing
constexpr UINT ID_TEMPLATE_AND_FRAME = 1005;  // template before frame
constexpr UINT ID_VIEW_DISABLES = 1006;       // the view's update handler disables it; app handles it

// What ran, in order: "view 1001", "app 1003"...
std::vector<std::string>& calls();

class CTestApp : public CWinApp {
 public:
  void OnViewAndApp() { calls().push_back("app " + std::to_string(ID_VIEW_AND_APP)); }
  void OnFrameDeclines() { calls().push_back("app " + std::to_string(ID_FRAME_DECLINES)); }
  void OnViewDisables() { calls().push_back("app " + std::to_string(ID_VIEW_DISABLES)); }
  DECLARE_MESSAGE_MAP()
};

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  static int s_live;
  CTestDoc() { ++s_live; }
  ~CTestDoc() override { --s_live; }
  void OnDocAndFrame() { calls().push_back("document " + std::to_string(ID_DOC_AND_FRAME)); }
  DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
 public:
  static int s_live;
  static bool s_failCreate;
  int m_nDraws = 0;
  CTestView() { ++s_live; }
  ~CTestView() override { --s_live; }
  void OnDraw(CDC* pDC) override;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnViewAndApp() { calls().push_back("view " + std::to_string(ID_VIEW_AND_APP)); }
  void OnUpdateViewDisables(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  DECLARE_MESSAGE_MAP()
};

// A bar around a Qt toolbar, as a toolbar class would make it.
class CTestBar : public CControlBar {
 public:
  BOOL Create(CWnd* pParentWnd, UINT nID);
};

// A frame that can carry a toolbar-like control bar under the toolbar's number.
class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)
 public:
  static int s_live;
  static bool s_withBar;
  CTestFrame() { ++s_live; }
  ~CTestFrame() override { --s_live; }
  CTestBar m_wndBar;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDocAndFrame() { calls().push_back("frame " + std::to_string(ID_DOC_AND_FRAME)); }
  BOOL OnFrameDeclines(UINT nID) {
    calls().push_back("frame declined " + std::to_string(nID));
    return FALSE;
  }
  void OnTemplateAndFrame() { calls().push_back("frame " + std::to_string(ID_TEMPLATE_AND_FRAME)); }
  DECLARE_MESSAGE_MAP()
};

class CTestTemplate : public CSingleDocTemplate {
 public:
  CTestTemplate()
      : CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)) {}
  void OnTemplateAndFrame() { calls().push_back("template " + std::to_string(ID_TEMPLATE_AND_FRAME)); }
  DECLARE_MESSAGE_MAP()
};

CTestApp& testApp();

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new document with its frame and view, shown, as the application's new command makes it.
  CTestFrame* openNewDocument();
  QMainWindow* windowOf(CFrameWnd* frame) const {
    return qobject_cast<QMainWindow*>(platform::win::widgetOf(frame->m_hWnd));
  }

 private:
  std::optional<platform::testing::ScriptedModals> m_modals;
};

}  // namespace duvo::test::afx
