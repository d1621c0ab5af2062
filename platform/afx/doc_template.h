// Document templates: which document, frame and view classes go together under one resource
// number, and the creation of a document with its frame and view. CSingleDocTemplate keeps one
// document at a time and reuses it (and its frame) for every new or opened document.
#pragma once

#include <vector>

#include "afx/c_string.h"
#include "afx/cmd_target.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex {
    windowTitle,  // the application part of the main window's title
    docName,      // the base of a new document's name; empty: "Untitled"
    fileNewName,  // the name in the chooser of document types
    filterName,   // the file dialogs' filter text
    filterExt,    // the extension added to saved files
    regFileTypeId,
    regFileTypeName,
  };

  ~CDocTemplate() override = default;

  // Field index of the document string; FALSE when the field is empty or missing.
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

  virtual CDocument* CreateNewDocument();
  // A frame (with its view) for pDoc; NULL when the frame's window could not be created.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual std::vector<CDocument*> GetDocuments() const = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  // A new document (NULL path) or the document of an existing file, shown in a frame.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;

  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);

 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  std::vector<CDocument*> GetDocuments() const override;
  void SetDefaultTitle(CDocument* pDocument) override;
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

 protected:
  CDocument* m_pOnlyDoc = nullptr;
};
