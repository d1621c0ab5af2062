/*
 * Holds what a document shares with its views: the list of views, title, path and modified state,
 * and the loading and saving of its file. The save commands and SaveModified meet in DoSave, which
 * asks for a name if needed and calls OnSaveDocument to write through an archive. Closing destroys
 * the frames of the views, and with m_bAutoDelete set the document then deletes itself, so callers
 * must not touch it after OnCloseDocument.
 */
#include "afx/document.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>

#include "afx/afxres.h"
#include "afx/archive.h"
#include "afx/doc_template.h"
#include "afx/file_dialog.h"
#include "afx/frame_wnd.h"
#include "afx/message_box.h"
#include "afx/view.h"
#include "afx/win_app.h"
#include "win/user.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The last component of a path.
CString fileNameOf(LPCSTR lpszPathName) {
  const std::string path = lpszPathName ? lpszPathName : "";
  // A path without a slash is its own file name, and one ending in a slash gives an empty name.
  const size_t slash = path.find_last_of('/');
  return CString(slash == std::string::npos ? path : path.substr(slash + 1));
}

// A full path, for a name typed relative to the current folder.
CString fullPathOf(LPCSTR lpszPathName) {
  std::string path = lpszPathName ? lpszPathName : "";
  // With /home/me as the current folder, "notes.txt" becomes "/home/me/notes.txt". Dots in the
  // path are not resolved, and if getcwd fails the name stays relative.
  if (!path.empty() && path[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  }
  return CString(path);
}

}  // namespace

CDocument::~CDocument() {
  // Views that outlive the document are left with a null pointer instead of a dangling one.
  for (CView* pView : m_viewList) pView->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle;
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL) {
  m_strPathName = fullPathOf(lpszPathName);
  SetTitle(fileNameOf(m_strPathName));
}

void CDocument::AddView(CView* pView) {
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
  pView->m_pDocument = nullptr;
  // A document shown nowhere any more goes with its last view.
  if (m_viewList.empty() && m_bAutoDelete && !m_bClosing) OnCloseDocument();
}

void CDocument::UpdateFrameCounts() {
  for (CView* pView : m_viewList)
    if (CFrameWnd* pFrame = pView->GetParentFrame())
      if (pFrame->GetActiveView() == pView) pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // Without a path, the next save has to ask for a name.
  m_strPathName.Empty();
  m_bPathFromOpen = FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  CFile file;
  CFileException error;
  // The file is opened before DeleteContents, so a file that cannot be opened leaves the current
  // contents as they were.
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(lpszPathName, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  CArchive archive(&file, CArchive::load);
  Serialize(archive);
  archive.Close();
  file.Close();
  SetModifiedFlag(FALSE);
  m_bPathFromOpen = TRUE;
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
  CFile file;
  CFileException error;
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite, &error)) {
    ReportSaveLoadException(lpszPathName, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  CArchive archive(&file, CArchive::store);
  Serialize(archive);
  // The archive closes before the file, since it may still hold buffered data that has to reach
  // the file.
  const BOOL written = archive.Close();
  // file.Close stands first in the condition so that it runs even when the archive has failed.
  if (!file.Close(&error) || !written) {
    if (written)
      ReportSaveLoadException(lpszPathName, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    else
      ReportSaveLoadException(lpszPathName, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    // What was written is incomplete; no half file is left behind under the chosen name.
    std::remove(lpszPathName);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  m_bClosing = TRUE;
  // Destroying a frame destroys its views, which leave the list one by one.
  std::vector<CView*> views = m_viewList;
  for (CView* pView : views) {
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) == m_viewList.end()) continue;
    if (CFrameWnd* pFrame = pView->GetParentFrame())
      pFrame->DestroyWindow();
    else
      pView->DestroyWindow();
  }
  DeleteContents();
  // The flag is reset for a document that stays alive because m_bAutoDelete is off.
  m_bClosing = FALSE;
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::SaveModified() {
  // An unmodified document counts as saved. FALSE means the save failed or its prompt was
  // cancelled, and callers then abandon the close or open they were about to do.
  if (!IsModified()) return TRUE;
  return DoFileSave();
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName;
  // An empty name leads to the prompt, which starts from the current path or, failing that, the
  // title. Cancelling it returns FALSE with nothing written.
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (newName.IsEmpty()) newName = m_strTitle;
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pApp->DoPromptFileName(newName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FALSE,
                                         m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  // With bReplace FALSE the document keeps its own path and title after the write.
  if (bReplace) {
    SetPathName(newName);
    // The file is now this document's own writing.
    m_bPathFromOpen = FALSE;
  }
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  // Untitled, or a file the document was only taken from: ask where to save.
  if (m_strPathName.IsEmpty() || m_bPathFromOpen) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

void CDocument::ReportSaveLoadException(LPCSTR, const CFileException* e, BOOL, UINT nIDPDefault) {
  // A null exception, or one whose cause is none, has nothing specific to tell, so the default
  // message is shown instead.
  if (e && e->m_cause != CFileException::none) {
    AfxMessageBox(e->GetErrorMessage(nIDPDefault), MB_ICONEXCLAMATION);
    return;
  }
  AfxMessageBox(nIDPDefault, MB_ICONEXCLAMATION);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The document's own handlers come first, and the template sees only the commands they leave
  // unhandled.
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

// The null name brings up the prompt even when the document already has a path.
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
