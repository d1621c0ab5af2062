/*
 * Builds the single-document program: a template ties document, frame and view together, and the
 * command line then has the first document opened through it.
 */
#include "app/Duvo.h"

#include "app/AboutDlg.h"
#include "app/DuvoDoc.h"
#include "frame/MainFrame.h"
#include "res/resource.h"
#include "view/DuvoView.h"

BEGIN_MESSAGE_MAP(CDuvoApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, &CDuvoApp::OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CDuvoApp::CDuvoApp() {}

CDuvoApp theApp;

BOOL CDuvoApp::InitInstance() {
  INITCOMMONCONTROLSEX InitCtrls;
  InitCtrls.dwSize = sizeof(InitCtrls);
  InitCtrls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&InitCtrls);

  CWinApp::InitInstance();

  if (!AfxOleInit()) {
    AfxMessageBox(IDP_OLE_INIT_FAILED);
    return FALSE;
  }
  AfxEnableControlContainer();

  // Zero keeps no list of recent files.
  LoadStdProfileSettings(0);

  CSingleDocTemplate* pDocTemplate = new (std::nothrow)
      CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDuvoDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CDuvoView));
  if (!pDocTemplate) return FALSE;
  // The application owns the template from here and deletes it at exit.
  AddDocTemplate(pDocTemplate);

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  // Opening the first document creates the frame window, so m_pMainWnd is not usable before this
  // succeeds.
  if (!ProcessShellCommand(cmdInfo)) return FALSE;

  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

void CDuvoApp::OnAppAbout() {
  CAboutDlg aboutDlg;
  aboutDlg.DoModal();
}
