/*
 * Reaches the bars and their Qt widgets by a chain of lookups that starts at the application's
 * main window and is walked anew on each call, so nothing is cached across a restart. A link that
 * is absent or of another type gives null in the single-object getters. The button, gap and menu
 * searches dereference that result, so they need a successful startUp() first.
 */
#include "frame_fixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <algorithm>

#include "app/Duvo.h"
#include "testing/framework_testing.h"
#include "testing/platform_testing.h"
#include "win/qt_bridge.h"

namespace duvo::test::frame {

void FrameTest::SetUp() { m_modals.emplace(); }

// Problems are collected while the modal script still exists, and the script outlives the
// application it serves. Lock key scripting ends for every test, so one test's keys do not carry
// over to the next.
void FrameTest::TearDown() {
  for (const std::string& problem : m_modals->problems()) ADD_FAILURE() << problem;
  platform::testing::tearDownApplication();
  m_modals.reset();
  platform::testing::stopScriptingLockKeys();
}

BOOL FrameTest::startUp() {
  platform::testing::setCommandLine({"duvo"});
  theApp.SetAppNameFromResources();
  return theApp.InitInstance();
}

CFrameWnd* FrameTest::frame() const { return dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd); }

QMainWindow* FrameTest::mainWindow() const {
  return frame() ? qobject_cast<QMainWindow*>(platform::win::widgetOf(frame()->m_hWnd)) : nullptr;
}

CToolBar* FrameTest::toolBar() const {
  return frame() ? dynamic_cast<CToolBar*>(frame()->GetControlBar(AFX_IDW_TOOLBAR)) : nullptr;
}

CStatusBar* FrameTest::statusBar() const {
  return frame() ? dynamic_cast<CStatusBar*>(frame()->GetControlBar(AFX_IDW_STATUS_BAR)) : nullptr;
}

QToolBar* FrameTest::toolBarWidget() const {
  return toolBar() ? qobject_cast<QToolBar*>(platform::win::widgetOf(toolBar()->m_hWnd)) : nullptr;
}

QStatusBar* FrameTest::statusBarWidget() const {
  return statusBar() ? qobject_cast<QStatusBar*>(platform::win::widgetOf(statusBar()->m_hWnd)) : nullptr;
}

UINT FrameTest::commandOf(const QWidget* button) { return button->property("afxCommand").toUInt(); }

// Sorted by top, then left, in window coordinates: in a row the tops are equal and x decides, in a
// column y does.
std::vector<QToolButton*> FrameTest::buttons() const {
  std::vector<QToolButton*> result;
  for (QToolButton* b : toolBarWidget()->findChildren<QToolButton*>())
    if (commandOf(b) != 0) result.push_back(b);
  // Bar order: along the bar, line by line.
  std::sort(result.begin(), result.end(), [](QToolButton* a, QToolButton* b) {
    const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
    const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
    return std::make_pair(pa.y(), pa.x()) < std::make_pair(pb.y(), pb.x());
  });
  return result;
}

std::vector<QWidget*> FrameTest::gaps() const {
  std::vector<QWidget*> result;
  // The gaps are the button panel's children that are not buttons.
  for (QToolButton* button : buttons()) {
    for (QObject* sibling : button->parent()->children()) {
      auto* w = qobject_cast<QWidget*>(sibling);
      if (w && !qobject_cast<QToolButton*>(w) && std::find(result.begin(), result.end(), w) == result.end())
        result.push_back(w);
    }
    // One button is enough to reach the shared parent; with no buttons the result is empty.
    break;
  }
  return result;
}

QMenu* FrameTest::menu(const std::string& title) const {
  for (QAction* a : mainWindow()->menuBar()->actions())
    if (a->menu() && a->text().toStdString().rfind(title, 0) == 0) return a->menu();
  return nullptr;
}

// Emitting aboutToShow runs the handlers an opening menu would run, so the caller sees the item's
// current enabled and checked state. Call it again after a command rather than trusting an earlier
// look.
QAction* FrameTest::menuItem(UINT id) const {
  for (QAction* top : mainWindow()->menuBar()->actions()) {
    if (!top->menu()) continue;
    emit top->menu()->aboutToShow();
    for (QAction* a : top->menu()->actions())
      if (!a->isSeparator() && a->property("afxCommand").toUInt() == id) return a;
  }
  return nullptr;
}

void FrameTest::showAndExpose() {
  QMainWindow* window = mainWindow();
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 2000));
}

void FrameTest::hover(QWidget* widget) {
  QTest::mouseMove(widget, widget->rect().center());
  // Handles what the move left queued, so the caller can check its effect at once.
  QCoreApplication::processEvents();
}

}  // namespace duvo::test::frame
