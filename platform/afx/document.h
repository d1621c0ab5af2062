// CDocument: the data that a template's frames and views present, with its title, its file and
// the document commands (save, save as, close). A document taken from an existing file is never
// written over silently: its first save asks for a name as an untitled document's does.
#pragma once

#include <vector>

#include "afx/c_string.h"
#include "afx/cmd_target.h"

class CDocTemplate;
class CFileException;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Takes the file's full path; the title becomes the file's name.
  virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  void AddView(CView* pView);
  void RemoveView(CView* pView);
  const std::vector<CView*>& GetViews() const { return m_viewList; }
  // Brings the titles of the frames that show this document up to date.
  void UpdateFrameCounts();

  virtual void DeleteContents();
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
  // Destroys the frames of the document's views, then the document when it deletes itself.
  virtual void OnCloseDocument();
  virtual BOOL SaveModified();
  // Saves into lpszPathName, or into a file chosen in the save dialog when it is NULL; the
  // document takes the new name when bReplace.
  virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  virtual void ReportSaveLoadException(LPCSTR lpszPathName, const CFileException* e, BOOL bSaving, UINT nIDPDefault);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Document commands.
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  BOOL m_bAutoDelete = TRUE;

 protected:
  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_viewList;
  BOOL m_bModified = FALSE;
  // The path names a file that existed before this document took it (by opening it).
  BOOL m_bPathFromOpen = FALSE;
  BOOL m_bClosing = FALSE;
  friend class CDocTemplate;

  DECLARE_MESSAGE_MAP()
};
