// CFileDialog: the open and save file dialogs. The filter is given as "text|pattern|..." pairs
// ending in "|"; a name typed without an extension gets the default extension; an open dialog
// with OFN_FILEMUSTEXIST takes only existing files, and a save dialog with OFN_OVERWRITEPROMPT
// asks before it names an existing file.
#pragma once

#include "afx/c_string.h"
#include "afx/object.h"

class CWnd;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

// The part of the dialog's settings that a caller may change before DoModal.
struct OPENFILENAMEA {
  DWORD Flags = 0;
  LPCSTR lpstrTitle = nullptr;       // NULL: "Open" or "Save As"
  LPCSTR lpstrDefExt = nullptr;      // without the dot
  LPCSTR lpstrInitialDir = nullptr;  // NULL: the current folder
};

class CFileDialog : public CObject {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);

  OPENFILENAMEA m_ofn;

  // IDOK with a file chosen, IDCANCEL otherwise. The dialog is modal over the main window.
  virtual INT_PTR DoModal();
  // The full path of the chosen file.
  CString GetPathName() const { return m_strPathName; }
  CString GetFileName() const;

 private:
  BOOL m_bOpenFileDialog;
  CString m_strDefExt;
  CString m_strFileName;
  CString m_strFilter;
  CString m_strPathName;
  CWnd* m_pParentWnd;
};
