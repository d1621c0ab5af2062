/*
 * Drives the started main window for the tests: sends it key sequences and finds a visible
 * top-level widget by class.
 */
#include "shell_fixture.h"

#include <QTest>

namespace duvo::test::app {

void ShellTest::press(const QKeySequence& keys) {
  QMainWindow* window = mainWindow();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  // Failing here leaves only press(); the calling test runs on.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
  QTest::keySequence(window, keys);
  QCoreApplication::processEvents();
}

QWidget* ShellTest::openModal(const char* className) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits(className)) return w;
  return nullptr;
}

}  // namespace duvo::test::app
