/*
 * Ties a document class to its frame and view classes and creates them as a set. OpenDocumentFile
 * either reuses the one document or creates it with a frame, then has the document start empty or
 * load a file, and finally shows the frame. AddDocument and RemoveDocument keep the link between
 * template and document in step; the document's destructor calls the latter, so m_pOnlyDoc does
 * not outlast the document.
 */
#include "afx/doc_template.h"

#include "afx/afxres.h"
#include "afx/create_context.h"
#include "afx/document.h"
#include "afx/frame_wnd.h"
#include "afx/message_box.h"
#include "afx/view.h"
#include "afx/win_app.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  CString whole;
  whole.LoadString(m_nIDResource);
  const std::string& text = whole.str();
  // Fields are separated by newlines, and each pass moves start just beyond the next one. In
  // "App\n\nText", index 1 starts and ends at position 4 and is empty, so the result is FALSE;
  // index 2 starts at 5 and runs to the end, giving "Text".
  size_t start = 0;
  for (int field = 0; field < index; ++field) {
    start = text.find('\n', start);
    if (start == std::string::npos) {
      rString.Empty();
      return FALSE;
    }
    ++start;
  }
  const size_t end = text.find('\n', start);
  rString = CString(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
  return !rString.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  // The runtime class may produce some other kind of object; the cast then yields null and the
  // object is deleted rather than leaked.
  auto* pDoc = dynamic_cast<CDocument*>(object);
  if (!pDoc) {
    delete object;
    return nullptr;
  }
  AddDocument(pDoc);
  return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // The context travels through LoadFrame and names the document and the view class for the new
  // frame.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* pFrame = dynamic_cast<CFrameWnd*>(object);
  if (!pFrame) {
    delete object;
    return nullptr;
  }
  // A frame whose window is refused has deleted itself on its way out.
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // The link is cleared only if it still points here, so a document that another template has
  // since taken over keeps its new owner.
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::SaveAllModified() {
  // The first document that refuses ends the walk, and the remaining ones are not asked.
  for (CDocument* pDoc : GetDocuments())
    if (!pDoc->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // GetDocuments returns a vector by value, so the loop is unaffected when a closing document
  // deletes itself and leaves the template.
  for (CDocument* pDoc : GetDocuments()) pDoc->OnCloseDocument();
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

std::vector<CDocument*> CSingleDocTemplate::GetDocuments() const {
  if (!m_pOnlyDoc) return {};
  return {m_pOnlyDoc};
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName)) title.LoadString(AFX_IDS_UNTITLED);
  pDocument->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = m_pOnlyDoc;
  CFrameWnd* pFrame = nullptr;
  bool created = false;
  if (pDocument) {
    // The one document and its frame are reused.
    if (!pDocument->SaveModified()) return nullptr;
    if (!pDocument->GetViews().empty()) pFrame = pDocument->GetViews().front()->GetParentFrame();
  } else {
    pDocument = CreateNewDocument();
    if (!pDocument) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      return nullptr;
    }
    created = true;
    // The document must not go with a view that fails on its way in.
    const BOOL autoDelete = pDocument->m_bAutoDelete;
    // With the flag on, losing its last view would make the document delete itself inside
    // CreateNewFrame, and the delete below would then run on freed memory.
    pDocument->m_bAutoDelete = FALSE;
    pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = autoDelete;
    if (!pFrame) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      // The destructor calls RemoveDocument, which resets m_pOnlyDoc, so the next call starts with
      // a new document.
      delete pDocument;
      return nullptr;
    }
  }

  auto discard = [&] {
    // A frame made for this call goes again, and the new document with it.
    if (created && pFrame) pFrame->DestroyWindow();
  };
  if (!lpszPathName) {
    SetDefaultTitle(pDocument);
    if (!pDocument->OnNewDocument()) {
      discard();
      return nullptr;
    }
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      discard();
      return nullptr;
    }
    // The path is set only after a successful load, so a failed open does not put the new name on
    // the document.
    pDocument->SetPathName(lpszPathName);
  }

  CWinApp* pApp = AfxGetApp();
  // The frame becomes the main window before it is shown, and only if the application has none
  // yet.
  if (created && pApp && !pApp->m_pMainWnd) pApp->m_pMainWnd = pFrame;
  if (pFrame) InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}
