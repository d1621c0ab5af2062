// Starts the tool's application as the framework's entry does (without the message loop), with
// the modal script on, and gives the tests the main frame's bars and their Qt widgets.
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <optional>
#include <string>
#include <vector>

#include "afx/afxwin.h"
#include "app/Duvo.h"
#include "testing/framework_testing.h"
#include "testing/platform_testing.h"

namespace duvo::test::frame {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // InitInstance with no arguments: a new untitled document in the main frame.
  BOOL startUp();

  CFrameWnd* frame() const;
  QMainWindow* mainWindow() const;
  CToolBar* toolBar() const;
  CStatusBar* statusBar() const;
  QToolBar* toolBarWidget() const;
  QStatusBar* statusBarWidget() const;
  // The toolbar's buttons in bar order, and the command each sends.
  std::vector<QToolButton*> buttons() const;
  static UINT commandOf(const QWidget* button);
  // The gaps between the buttons, shown or not.
  std::vector<QWidget*> gaps() const;

  // The menu bar's pop-up whose title starts with `title`, and its item sending command id.
  QMenu* menu(const std::string& title) const;
  QAction* menuItem(UINT id) const;

  // Shows the main window and waits until it is exposed, so that pointer moves reach it.
  void showAndExpose();
  // Moves the pointer onto the widget's centre, as a user would.
  static void hover(QWidget* widget);

 private:
  std::optional<platform::testing::ScriptedModals> m_modals;
};

}  // namespace duvo::test::frame
