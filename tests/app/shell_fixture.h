// Starts the tool's application object as the framework's entry does (without the message
// loop), with the modal script on, and ends it after each test.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <optional>
#include <string>
#include <vector>

#include "afx/afxwin.h"
#include "app/Duvo.h"
#include "testing/framework_testing.h"
#include "testing/platform_testing.h"
#include "win/qt_bridge.h"

namespace duvo::test::app {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { m_modals.emplace(); }

  void TearDown() override {
    for (const std::string& problem : m_modals->problems()) ADD_FAILURE() << problem;
    platform::testing::tearDownApplication();
    m_modals.reset();
  }

  // InitInstance with the given arguments after the program's name.
  BOOL startUp(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "duvo");
    platform::testing::setCommandLine(args);
    theApp.SetAppNameFromResources();
    return theApp.InitInstance();
  }

  CFrameWnd* frame() const { return dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd); }
  QMainWindow* mainWindow() const {
    return frame() ? qobject_cast<QMainWindow*>(platform::win::widgetOf(frame()->m_hWnd)) : nullptr;
  }
  std::string title() const { return mainWindow()->windowTitle().toStdString(); }

  std::vector<QMenu*> menus() const {
    std::vector<QMenu*> result;
    for (QAction* a : mainWindow()->menuBar()->actions())
      if (a->menu()) result.push_back(a->menu());
    return result;
  }

  // The menu item that sends command id, after its menu was brought up to date as when it opens.
  QAction* menuItem(UINT id) const {
    for (QMenu* menu : menus()) {
      emit menu->aboutToShow();
      for (QAction* a : menu->actions())
        if (a->property("afxCommand").toUInt() == id && !a->isSeparator()) return a;
    }
    return nullptr;
  }

  // The target that would handle command id from the frame, classified.
  std::string handlerOf(UINT id) const {
    AFX_CMDHANDLERINFO info;
    if (!frame()->OnCmdMsg(id, CN_COMMAND, nullptr, &info) || !info.pTarget) return "none";
    if (info.pTarget->IsKindOf(RUNTIME_CLASS(CView))) return "view";
    if (info.pTarget->IsKindOf(RUNTIME_CLASS(CDocument))) return "document";
    if (info.pTarget->IsKindOf(RUNTIME_CLASS(CDocTemplate))) return "template";
    if (info.pTarget->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return "frame";
    if (info.pTarget->IsKindOf(RUNTIME_CLASS(CWinApp))) return "application";
    return "other";
  }

  // Presses keys on the main window as a user would, with the window active.
  void press(const QKeySequence& keys);

  // The visible file dialog or dialog of the running modal, for checks inside it.
  static QWidget* openModal(const char* className);

 private:
  std::optional<platform::testing::ScriptedModals> m_modals;
};

}  // namespace duvo::test::app
