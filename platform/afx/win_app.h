// CWinApp: the application object. Exactly one exists, constructed at static initialisation;
// the framework's entry (AfxWinMain) names it from string AFX_IDS_APP_TITLE when it was given no
// name, calls InitInstance, and runs the message loop until the main window is gone.
#pragma once

#include <optional>
#include <vector>

#include "afx/c_string.h"
#include "afx/cmd_target.h"
#include "afx/command_line_info.h"

class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCSTR m_pszAppName = nullptr;
  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = 1;  // SW_SHOWNORMAL

  virtual BOOL InitApplication();
  virtual BOOL InitInstance();
  virtual int Run();
  // Returns the process's exit code.
  virtual int ExitInstance();

  // There is no recent-file list or settings store to load from; the count must be 0 to 16.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void AddDocTemplate(CDocTemplate* pTemplate);
  virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);

  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // Carries out the command line. FALSE ends start-up: no main window was made, or the
  // arguments asked for printing only (help, version) or were refused.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  // The framework's file dialogs for document open and save.
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  static int ShowFrameworkMessage(LPCSTR lpszCaption, LPCSTR lpszPrompt, UINT nType);

  // Commands.
  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();

  // The exit code set while carrying out the command line, if any.
  std::optional<int> m_nExitCodeRequested;
  // The framework's entry names the application and keeps its arguments.
  void SetAppNameFromResources();
  const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
  // Deletes the templates (the framework's clean-up at exit).
  void DeleteDocTemplates();

 protected:
  CString m_strAppName;
  std::vector<CDocTemplate*> m_templates;

  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();

// The framework's entry: runs the one application object and returns the process's exit code.
int AfxWinMain(int argc, char** argv);
