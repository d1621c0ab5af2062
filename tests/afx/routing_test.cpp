// Runtime classes, message maps and command routing: view, document, template, frame,
// application; the first handler runs; commands without a handler are disabled.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "framework_fixture.h"

namespace duvo::test::afx {
namespace routing {

using Calls = std::vector<std::string>;

// Finds a command's item in the window's top-level menus by the number kept in its "afxCommand"
// property. Submenus are not searched, and nullptr means that no item carries the number.
QAction* menuItem(QMainWindow* window, UINT id) {
  for (QAction* top : window->menuBar()->actions()) {
    if (!top->menu()) continue;
    // Emitting this by hand stands in for opening the menu, which is when the items' enabled and
    // checked states are brought up to date. Callers that read those states depend on it.
    emit top->menu()->aboutToShow();
    for (QAction* a : top->menu()->actions())
      if (!a->isSeparator() && a->property("afxCommand").toUInt() == id) return a;
  }
  return nullptr;
}

// Sends a key sequence to the window as a user would, once the window is active. The ASSERT
// returns from this helper only: the calling test goes on, though it is marked as failed.
void press(QMainWindow* window, const QKeySequence& keys) {
  window->activateWindow();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
  QTest::keySequence(window, keys);
  // Handles events the keys left in the queue, so the caller can read the log straight away.
  QCoreApplication::processEvents();
}

TEST(RuntimeClassTest, RecordsNameTheirBasesAndCreateByName) {
  EXPECT_TRUE(RUNTIME_CLASS(CTestView)->IsDerivedFrom(RUNTIME_CLASS(CView)));
  EXPECT_TRUE(RUNTIME_CLASS(CTestView)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_FALSE(RUNTIME_CLASS(CTestView)->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
  EXPECT_STREQ(RUNTIME_CLASS(CTestDoc)->m_lpszClassName, "CTestDoc");
  // Looking up by name must yield the very record that RUNTIME_CLASS gives, so the pointers are
  // compared and not the contents.
  CRuntimeClass* byName = CRuntimeClass::FromName("CTestDoc");
  ASSERT_EQ(byName, RUNTIME_CLASS(CTestDoc));
  CObject* made = byName->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDocument)));
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CTestDoc));
  // CreateObject hands over a heap object that the caller owns.
  delete made;
  // Classes without dynamic creation make nothing.
  EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CView"), nullptr);
}

// Checks each command twice, from its menu item and from its accelerator, against the same
// expected log. Both ways have to follow the same route and respect the same enabled state.
TEST_F(FrameworkTest, CommandsRunTheFirstHandlerAlongTheRouteFromMenuAndKeys) {
  CTestFrame* frame = openNewDocument();
  ASSERT_NE(frame, nullptr);
  QMainWindow* window = windowOf(frame);
  struct Row {
    UINT id;
    QKeySequence keys;
    Calls expected;
    bool enabled;
  };
  // An empty log is expected for the disabled commands. ID_VIEW_DISABLES has a handler in the
  // application, yet it must not run, because the view's update handler comes first and turns the
  // command off. ID_FRAME_DECLINES logs two entries: the frame's handler returns FALSE, so the
  // route goes on to the application.
  const Row rows[] = {
      {ID_VIEW_AND_APP, QKeySequence("Ctrl+A"), {"view 1001"}, true},
      {ID_DOC_AND_FRAME, QKeySequence("Ctrl+Shift+D"), {"document 1002"}, true},
      {ID_FRAME_DECLINES, QKeySequence("Shift+Ins"), {"frame declined 1003", "app 1003"}, true},
      {ID_NOBODY, QKeySequence("Alt+Backspace"), {}, false},
      {ID_TEMPLATE_AND_FRAME, QKeySequence(), {"template 1005"}, true},
      {ID_VIEW_DISABLES, QKeySequence("F6"), {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    QAction* item = menuItem(window, row.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isEnabled(), row.enabled);
    // Cleared before each way of running the command, so that the keys are not credited with what
    // the menu did.
    calls().clear();
    item->trigger();
    EXPECT_EQ(calls(), row.expected) << "from the menu";
    if (!row.keys.isEmpty()) {
      calls().clear();
      press(window, row.keys);
      EXPECT_EQ(calls(), row.expected) << "from the keys";
    }
  }
}

TEST_F(FrameworkTest, ApplicationAloneAnswersWhenNoFrameIsOnTheRoute) {
  CTestFrame* frame = openNewDocument();
  ASSERT_NE(frame, nullptr);
  // Starting at the application skips the view, which would otherwise take this command first.
  EXPECT_TRUE(testApp().OnCmdMsg(ID_VIEW_AND_APP, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(calls(), Calls{"app 1001"});
  // Only the document and the frame have an entry for this command, so the application returns
  // FALSE although both exist.
  EXPECT_FALSE(testApp().OnCmdMsg(ID_DOC_AND_FRAME, CN_COMMAND, nullptr, nullptr));
  // With a handler info passed in, OnCmdMsg fills in the target and does not call the handler. The
  // log therefore still holds just the entry from the first call.
  AFX_CMDHANDLERINFO info;
  ASSERT_TRUE(frame->OnCmdMsg(ID_DOC_AND_FRAME, CN_COMMAND, nullptr, &info));
  EXPECT_TRUE(info.pTarget->IsKindOf(RUNTIME_CLASS(CTestDoc)));
  EXPECT_EQ(calls(), Calls{"app 1001"}) << "asking who handles runs nothing";
}

TEST_F(FrameworkTest, ViewPaintsThroughOnDrawAndMessagesFindBaseClassEntries) {
  CTestFrame* frame = openNewDocument();
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CTestView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  // Paints left over from showing the window are delivered first; otherwise they could be counted
  // with the one that Invalidate asks for.
  platform::testing::deliverPendingPaints();
  const int before = view->m_nDraws;
  view->Invalidate();
  platform::testing::deliverPendingPaints();
  EXPECT_EQ(view->m_nDraws, before + 1);
  // WM_PAINT comes from CView's map, WM_CREATE from the test view's own.
  EXPECT_NE(view->FindMessageEntry(WM_PAINT), nullptr);
  EXPECT_NE(view->FindMessageEntry(WM_CREATE), nullptr);
  // Neither the test view nor its base classes have an entry for this message, so the search
  // through the maps ends with null.
  EXPECT_EQ(view->FindMessageEntry(WM_TIMER), nullptr);
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(nullptr, AfxFrameOrViewClass(), &wc));
  EXPECT_EQ(wc.style & (CS_HREDRAW | CS_VREDRAW), static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
}

// The title is made of the document's name and the window title from the IDR_TEST string, joined
// by " - ". It must change both when the document is renamed and when a new one replaces its
// contents.
TEST_F(FrameworkTest, FrameTitleFollowsTheDocument) {
  CTestFrame* frame = openNewDocument();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(windowOf(frame)->windowTitle().toStdString(), "Untitled - Test Window");
  frame->GetActiveDocument()->SetTitle("ドキュメント");
  EXPECT_EQ(windowOf(frame)->windowTitle().toStdString(), "ドキュメント - Test Window");
  // A second new document reuses the frame and the view.
  CView* view = frame->GetActiveView();
  testApp().OnFileNew();
  EXPECT_EQ(testApp().m_pMainWnd, frame);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(windowOf(frame)->windowTitle().toStdString(), "Untitled - Test Window");
  // The count stays at 1, so no second document is left beside the first.
  EXPECT_EQ(CTestDoc::s_live, 1);
}

// Makes the view's WM_CREATE fail and checks that the failure travels all the way up: no main
// window, one message box, and no document, view, frame or window left behind.
TEST_F(FrameworkTest, RefusedViewEndsTheNewDocumentWithTheFrameworksMessage) {
  CTestView::s_failCreate = true;
  // The check is against the count at the start, so windows that already exist do not matter.
  const size_t windowsBefore = platform::testing::liveWindowCount();
  // The answer must be queued before the call, because the message box opens inside
  // openNewDocument.
  platform::testing::queueModal(platform::testing::closeMessageBox());
  EXPECT_EQ(openNewDocument(), nullptr);
  EXPECT_EQ(testApp().m_pMainWnd, nullptr);
  // Qt holds objects given to deleteLater until their deferred delete event is handled, so those
  // events are sent now, before windows are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(platform::testing::liveWindowCount(), windowsBefore);
  const auto& log = platform::testing::modalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Failed to create empty document.");
  EXPECT_EQ(log[0].title, "AfxTest");
  EXPECT_EQ(log[0].style, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(CTestDoc::s_live, 0);
  EXPECT_EQ(CTestView::s_live, 0);
  EXPECT_EQ(CTestFrame::s_live, 0);
}

TEST_F(FrameworkTest, BarToggleShowsAndHidesTheBarWithItsCheckMark) {
  // The frame reads this switch while it is being created, so setting it after openNewDocument
  // would have no effect.
  CTestFrame::s_withBar = true;
  CTestFrame* frame = openNewDocument();
  ASSERT_NE(frame, nullptr);
  QMainWindow* window = windowOf(frame);
  ASSERT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR), &frame->m_wndBar);
  QAction* item = menuItem(window, ID_VIEW_TOOLBAR);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_TRUE(item->isChecked());
  item->trigger();
  EXPECT_FALSE(frame->m_wndBar.IsVisible());
  // The item is looked up again because menuItem also refreshes the check mark, which is then
  // compared with the bar's new state.
  EXPECT_FALSE(menuItem(window, ID_VIEW_TOOLBAR)->isChecked());
  item->trigger();
  EXPECT_TRUE(frame->m_wndBar.IsVisible());
  EXPECT_TRUE(menuItem(window, ID_VIEW_TOOLBAR)->isChecked());
}

// The frame is made without a bar here, since SetUp turned the switch off, and the toggle has
// nothing to act on.
TEST_F(FrameworkTest, BarToggleWithoutTheBarIsGreyed) {
  CTestFrame* frame = openNewDocument();
  ASSERT_NE(frame, nullptr);
  QAction* item = menuItem(windowOf(frame), ID_VIEW_TOOLBAR);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled());
  EXPECT_FALSE(item->isChecked());
}

// The second row shows that an icon already given is kept, and the last two that boxes with other
// buttons gain none.
TEST_F(FrameworkTest, FrameworkMessageBoxAddsTheExclamationOnlyToPlainOkBoxes) {
  struct Row {
    UINT type;
    UINT shown;
  };
  const Row rows[] = {
      {MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
      {MB_YESNO, MB_YESNO},
      {MB_OKCANCEL, MB_OKCANCEL},
  };
  for (const Row& row : rows) {
    // Clears the log of the previous row, so that exactly one entry is expected and index 0
    // belongs to this row.
    platform::testing::resetModals();
    platform::testing::queueModal(platform::testing::closeMessageBox());
    AfxMessageBox("text", row.type);
    ASSERT_EQ(platform::testing::modalLog().size(), 1u);
    EXPECT_EQ(platform::testing::modalLog()[0].style, row.shown);
    EXPECT_EQ(platform::testing::modalLog()[0].title, "AfxTest");
  }
}

}  // namespace routing
}  // namespace duvo::test::afx
