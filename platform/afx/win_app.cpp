/*
 * Runs the application from start-up to exit code. AfxWinMain stores the arguments, finds the
 * application object that registered itself on construction, initialises it and enters its message
 * loop. Documents are opened through the templates the application owns, and a start-up that
 * should end early, as for the help text, leaves its exit code in m_nExitCodeRequested.
 */
#include "afx/win_app.h"

#include <cstdio>
#include <string>

#include "afx/afxres.h"
#include "afx/doc_template.h"
#include "afx/document.h"
#include "afx/file_dialog.h"
#include "afx/message_box.h"
#include "afx/module_state.h"
#include "afx/resource_table.h"
#include "afx/wnd.h"
#include "media/large_buffers.h"
#include "win/qt_bridge.h"
#include "win/termination_signals.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {

// Gives the last part of the path the program was started by: "/opt/bin/app" becomes "app".
std::string programName() {
  const auto& args = platform::afx::commandLine();
  if (args.empty()) return "duvo";
  const std::string& first = args.front();
  const size_t slash = first.find_last_of('/');
  return slash == std::string::npos ? first : first.substr(slash + 1);
}

std::string versionString(const WORD v[4]) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

// A missing key and an empty value look the same to the caller; printVersion skips both.
std::string versionValue(const AfxVersionInfo& info, const char* key) {
  for (const auto& [name, value] : info.strings)
    if (name == key) return value;
  return {};
}

void printUsage(LPCSTR appName) {
  const AfxVersionInfo* info = AfxFindVersionInfo();
  const std::string product = info ? versionValue(*info, "ProductName") : std::string(appName ? appName : "");
  std::printf(
      "Usage: %s [FILE]\n"
      "Starts %s with a new untitled document, or with FILE as its document.\n"
      "\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n",
      programName().c_str(), product.c_str());
}

void printVersion(LPCSTR appName) {
  const AfxVersionInfo* info = AfxFindVersionInfo();
  // Without version information the name is all there is to print.
  if (!info) {
    std::printf("%s\n", appName ? appName : "");
    return;
  }
  std::printf("%s %s\n", versionValue(*info, "ProductName").c_str(), versionValue(*info, "ProductVersion").c_str());
  for (const char* key : {"FileDescription", "CompanyName", "LegalCopyright", "Comments"}) {
    const std::string value = versionValue(*info, key);
    if (!value.empty()) std::printf("%s\n", value.c_str());
  }
  std::printf("File version %s\n", versionString(info->fileVersion).c_str());
}

}  // namespace

CWinApp* AfxGetApp() { return platform::afx::currentApp(); }
CWnd* AfxGetMainWnd() { return AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr; }
LPCSTR AfxGetAppName() { return AfxGetApp() ? AfxGetApp()->m_pszAppName : ""; }

CWinApp::CWinApp(LPCSTR lpszAppName) {
  if (lpszAppName) {
    m_strAppName = lpszAppName;
    // The pointer is taken from m_strAppName, so it has to be set again whenever that string
    // changes.
    m_pszAppName = m_strAppName;
  }
  // Registers the object for AfxGetApp; an application constructed later takes its place.
  platform::afx::currentApp() = this;
}

CWinApp::~CWinApp() {
  DeleteDocTemplates();
  // The check keeps a later application registered when an earlier one is destroyed.
  if (platform::afx::currentApp() == this) platform::afx::currentApp() = nullptr;
}

void CWinApp::SetAppNameFromResources() {
  // Static initialisation gave the resources no order with this object: the name is read here.
  if (!m_pszAppName) {
    m_strAppName.LoadString(AFX_IDS_APP_TITLE);
    m_pszAppName = m_strAppName;
  }
}

void CWinApp::DeleteDocTemplates() {
  // The application owns its templates, so each may be added only once and must be allocated with
  // new.
  for (CDocTemplate* pTemplate : m_templates) delete pTemplate;
  m_templates.clear();
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  platform::win::endLoopOnTerminationSignals();
  const int code = ::RunMessageLoop();
  // Asked to end from outside: the main window closes as when the user closes it, whatever
  // modal was open, so that its views finish their work.
  if (platform::win::terminationSignal() != 0 && m_pMainWnd) m_pMainWnd->DestroyWindow();
  const int exitCode = ExitInstance();
  // A non-zero code from ExitInstance wins; zero lets the loop's own code stand. With 3 from the
  // loop, the result is 3 after ExitInstance returns 0, but 2 after it returns 2.
  return exitCode ? exitCode : code;
}

int CWinApp::ExitInstance() { return m_nExitCodeRequested.value_or(0); }

void CWinApp::LoadStdProfileSettings(UINT) {}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate) m_templates.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
  // One template: it takes every file.
  return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::SaveAllModified() {
  // The first refusal ends the round, so later templates are not asked.
  for (CDocTemplate* pTemplate : m_templates)
    if (!pTemplate->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (CDocTemplate* pTemplate : m_templates) pTemplate->CloseAllDocuments(bEndSession);
}

// Hands each argument after the program name to ParseParam, switches without their leading dashes:
// "--help" arrives as the switch "help". A lone "-" counts as a file name.
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  const auto& args = platform::afx::commandLine();
  bool switchesEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const BOOL bLast = i + 1 == args.size();
    if (!switchesEnded && arg == "--") {
      // After "--" everything is a file name, so "-- -notes.txt" opens "-notes.txt".
      switchesEnded = true;
      continue;
    }
    if (!switchesEnded && arg.size() > 1 && arg[0] == '-') {
      const size_t dashes = arg.find_first_not_of('-');
      rCmdInfo.ParseParam(arg.c_str() + (dashes == std::string::npos ? arg.size() : dashes), TRUE, bLast);
    } else {
      rCmdInfo.ParseParam(arg.c_str(), FALSE, bLast);
    }
  }
}

// TRUE lets start-up go on. FALSE ends it, and m_nExitCodeRequested tells AfxWinMain whether that
// was intended.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Sent to the application alone: no frame exists yet.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      // OnFileNew returns nothing and a handled command does not prove success, so the main window
      // is the test.
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr;
    case CCommandLineInfo::AppHelp:
      printUsage(m_pszAppName);
      std::fflush(stdout);
      // Recording 0 matters: without it, AfxWinMain would report the FALSE below as failure code
      // 1.
      m_nExitCodeRequested = 0;
      return FALSE;
    case CCommandLineInfo::AppVersion:
      printVersion(m_pszAppName);
      std::fflush(stdout);
      m_nExitCodeRequested = 0;
      return FALSE;
    case CCommandLineInfo::AppBadArgument:
      std::fprintf(stderr, "%s: %s '%s'\nTry '%s --help' for the arguments it takes.\n", programName().c_str(),
                   rCmdInfo.m_bBadArgumentIsSwitch ? "unknown option" : "unexpected argument",
                   rCmdInfo.m_strBadArgument.str().c_str(), programName().c_str());
      m_nExitCodeRequested = 2;
      return FALSE;
    case CCommandLineInfo::FileNothing: return TRUE;
  }
  return FALSE;
}

// fileName is both the proposal and the result; it is left unchanged when the dialog is cancelled.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  CString filter;
  CString extension;
  // The filter is a list of "name|pattern|" pairs closed by one more bar. A template with the name
  // "Text" and the extension ".txt" contributes "Text|*.txt|", ahead of the entry for all files.
  if (pTemplate) {
    CString filterName;
    if (pTemplate->GetDocString(filterName, CDocTemplate::filterName) &&
        pTemplate->GetDocString(extension, CDocTemplate::filterExt))
      filter = filterName + "|*" + extension + "|";
  }
  CString allFiles;
  allFiles.LoadString(AFX_IDS_ALLFILTER);
  filter += allFiles + "|*.*||";
  CString title;
  title.LoadString(nIDSTitle);

  CString proposal = fileName;
  // The dialog takes the default extension without its dot, so the + 1 turns ".txt" into "txt".
  CFileDialog dialog(bOpenFileDialog, extension.IsEmpty() ? nullptr : extension.str().c_str() + 1,
                     proposal.IsEmpty() ? nullptr : static_cast<LPCSTR>(proposal), lFlags, filter);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

int CWinApp::ShowFrameworkMessage(LPCSTR lpszCaption, LPCSTR lpszPrompt, UINT nType) {
  // An OK-only box without an icon of its own gets the exclamation icon.
  if ((nType & MB_ICONMASK) == 0 && (nType & MB_TYPEMASK) == MB_OK) nType |= MB_ICONEXCLAMATION;
  // The innermost open modal owns the box, so that it appears above that dialog; failing that the
  // main window does, and before there is one the box has no owner.
  const auto& modals = platform::afx::modalOwners();
  HWND owner = modals.empty() ? nullptr : modals.back();
  if (!owner)
    if (CWnd* pMain = AfxGetMainWnd()) owner = pMain->m_hWnd;
  return ::MessageBoxA(owner, lpszPrompt, lpszCaption ? lpszCaption : "", nType);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
  return ShowFrameworkMessage(m_pszAppName, lpszPrompt, nType);
}

void CWinApp::OnFileNew() {
  if (m_templates.empty()) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString newName;
  // No template is passed, so the dialog offers only the filter for all files.
  if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(newName);
}

void CWinApp::OnAppExit() {
  // WM_CLOSE is sent instead of destroying the window, so the window's own close handling decides
  // whether the program ends.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(int argc, char** argv) {
  media::keepLargeBuffersForReuse();
  // Must come before InitInstance, since ParseCommandLine and programName read the stored
  // arguments.
  platform::afx::setProcessArguments(argc, argv);
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return 1;
  // Needed before initialisation, whose messages may show the name.
  pApp->SetAppNameFromResources();
  int exitCode = 0;
  if (!pApp->InitApplication() || !pApp->InitInstance()) {
    if (pApp->m_pMainWnd) pApp->m_pMainWnd->DestroyWindow();
    exitCode = pApp->ExitInstance();
    // A failed start-up that chose no exit code of its own is a failure.
    if (!pApp->m_nExitCodeRequested) exitCode = 1;
  } else {
    exitCode = pApp->Run();
  }
  // Qt ends while main is still running, before the exit handlers tear down what it uses.
  platform::win::destroyApplication();
  return exitCode;
}
