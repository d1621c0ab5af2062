// The record command and the playback tick: both sources shown alternately, every
// m_nInterval frames, one frame a tick, recorded while a recording exists.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "alternation/Alternation.h"
#include "recorder/AviRecorder.h"
#include "view/DuvoView.h"

namespace {

const UINT_PTR kPlaybackTimer = 1;
const UINT kTickMilliseconds = 33;

}  // namespace

void CDuvoView::OnFileRecordAvi() {
  if (m_pStream1 == NULL) {
    AfxMessageBox("1番目のAVIムービーファイルを開いてください！", MB_OK, 0);
    return;
  }
  if (m_pStream2 == NULL) {
    AfxMessageBox("2番目のAVIムービーファイルを開いてください！", MB_OK, 0);
    return;
  }

  CFileDialog dlg(FALSE, "avi", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kAviFileFilter);
  if (dlg.DoModal() == IDOK) {
    // The save dialog ran a message loop: a load or New may have changed the sources meanwhile.
    if (m_pStream1 == NULL || m_pStream2 == NULL) return;
    const CString path = dlg.GetPathName();
    // Creating the output empties the file at that path: never one that is being read.
    if (IsLoadedSource(path)) {
      AfxMessageBox("読み込んでいるAVIファイルには録画できません。別のファイル名を指定してください。", MB_OK, 0);
      return;
    }
    BITMAPINFOHEADER bih = {};
    LONG lSize = sizeof(bih);
    if (AVIStreamReadFormat(m_pStream1, m_lStart, &bih, &lSize) != 0) {
      AfxMessageBox("1番目のAVIムービーファイルのフレーム形式が読めませんでした。", MB_OK, 0);
      return;
    }

    // One recording at a time: a recording under way is finished first, so its file is complete.
    if (g_pRecorder != NULL) EndRecording(TRUE);

    // Nothing may touch the record while it is being set up: no tick ends a run meanwhile, and
    // the main window takes no commands (nor its close box) while the compressor is chosen.
    KillTimer(kPlaybackTimer);
    CWnd* pMainWnd = AfxGetMainWnd();
    const BOOL bWasDisabled = pMainWnd ? !pMainWnd->IsWindowEnabled() : TRUE;
    if (pMainWnd) pMainWnd->EnableWindow(FALSE);

    g_pRecorder = new CAviRecorder;
    g_hCanvasDC = BeginAviRecording(path, bih.biWidth, m_hWnd, bih.biHeight);

    if (pMainWnd && !bWasDisabled) pMainWnd->EnableWindow(TRUE);
  }
  m_lFrame = m_lStart;
  SetTimer(kPlaybackTimer, kTickMilliseconds, NULL);
}

void CDuvoView::OnTimer(UINT_PTR nIDEvent) {
  if (TickShowsSecondSource(m_lFrame, m_nInterval))
    m_pShownStream = m_pStream2;
  else
    m_pShownStream = m_pStream1;
  InvalidateRect(NULL, FALSE);
  m_lFrame++;
  if (m_lFrame >= m_lEnd) {
    // The cursor is reset and the timer stopped before the message is shown, so no tick or
    // paint behind the message runs with the cursor past the end.
    m_lFrame = 0;
    KillTimer(kPlaybackTimer);
    ShowRunProgress(FALSE);
    if (g_pRecorder != NULL) EndRecording(TRUE);
  } else {
    ShowRunProgress(TRUE);
  }
  CView::OnTimer(nIDEvent);
}

// The status bar's message while a run goes on: the frame this tick shows (and appends, while
// recording) of the frames the run shows; the idle text once it has ended.
void CDuvoView::ShowRunProgress(BOOL bRunning) {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame == NULL) return;
  if (!bRunning) {
    pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    return;
  }
  char szText[96];
  snprintf(szText, sizeof szText, "%s %ld / %ld フレーム", g_pRecorder != NULL ? "録画中" : "再生中",
           static_cast<long>(m_lFrame - m_lStart), RecordedFrameCount(m_lStart, m_lEnd));
  pFrame->SetMessageText(szText);
}

// Ends the current recording: finishes the file, destroys the record and clears both globals;
// with bTellUser, then says how it went.
void CDuvoView::EndRecording(BOOL bTellUser) {
  CAviRecorder* pRecorder = g_pRecorder;
  EndAviRecording(pRecorder);
  const BOOL bIncomplete = pRecorder->m_bWriteFailed;
  delete pRecorder;
  g_pRecorder = NULL;
  g_hCanvasDC = NULL;
  if (!bTellUser) return;
  if (bIncomplete)
    AfxMessageBox("録画が終了しましたが、書き込めなかったフレームがあります。ファイルは不完全です。", MB_OK, 0);
  else
    AfxMessageBox("録画が終了しました！", MB_OK, 0);
}

BOOL CDuvoView::IsLoadedSource(const CString& path) const {
  std::error_code error;
  for (const std::string* source : {&m_strPath1, &m_strPath2}) {
    if (source->empty()) continue;
    // Same file through any name or link.
    if (std::filesystem::equivalent(std::filesystem::path(static_cast<LPCSTR>(path)), *source, error)) return TRUE;
  }
  return FALSE;
}
