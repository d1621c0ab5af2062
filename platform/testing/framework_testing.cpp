/*
 * Feeds the application its arguments and takes it down again between test cases, windows first,
 * then documents, then templates.
 */
#include "testing/framework_testing.h"

#include <QCoreApplication>

#include "afx/module_state.h"
#include "afx/win_app.h"
#include "afx/wnd.h"

namespace platform::testing {

void setCommandLine(const std::vector<std::string>& args) { platform::afx::commandLine() = args; }

void tearDownApplication() {
  if (CWinApp* pApp = AfxGetApp()) {
    if (pApp->m_pMainWnd) pApp->m_pMainWnd->DestroyWindow();
    pApp->CloseAllDocuments(TRUE);
    pApp->m_pMainWnd = nullptr;
    pApp->DeleteDocTemplates();
    pApp->m_nExitCodeRequested.reset();
  }
  // A null receiver means every object; otherwise these deletions would wait for an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace platform::testing
