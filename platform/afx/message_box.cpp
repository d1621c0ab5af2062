/*
 * Both overloads go through the application object, or straight to the static fallback when there
 * is none.
 */
#include "afx/message_box.h"

#include "afx/c_string.h"
#include "afx/win_app.h"

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* pApp = AfxGetApp()) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
  return CWinApp::ShowFrameworkMessage(nullptr, lpszText, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  // The default -1 makes the prompt's own number the help number.
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
