// The view's state, its window's creation and destruction, and the source commands.
#include "view/DuvoView.h"

#include "app/DuvoDoc.h"
#include "recorder/AviRecorder.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(CDuvoView, CView)

BEGIN_MESSAGE_MAP(CDuvoView, CView)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_COMMAND(ID_FILE_LOAD_FIRST, &CDuvoView::OnFileLoadFirst)
  ON_COMMAND(ID_FILE_RECORD_AVI, &CDuvoView::OnFileRecordAvi)
  ON_COMMAND(ID_FILE_LOAD_SECOND, &CDuvoView::OnFileLoadSecond)
  ON_COMMAND(ID_SETTINGS_PROPERTY, &CDuvoView::OnSettingsProperty)
  ON_WM_ERASEBKGND()
  ON_COMMAND(ID_FILE_NEW, &CDuvoView::OnFileNew)
END_MESSAGE_MAP()

const char kAviFileFilter[] = "AVIムービーファイル(*.avi)|*.avi|";

// Built once, from the patterns of every movie the video-file service reads; the label shows them.
LPCSTR VideoFileFilter() {
  static const CString filter = CString("AVIムービーファイル(*.avi)|*.avi|すべての動画ファイル(") +
                                AVIFileVideoPatterns() + ")|" + AVIFileVideoPatterns() + "|";
  return filter;
}

namespace {

// Why a file could not be opened as a source, as the user is told.
const char* LoadFailureReason(HRESULT hr) {
  switch (hr) {
    case AVIERR_FILEOPEN: return "ファイルが開けないか、動画ファイルとして読み取れない形式です。";
    case AVIERR_NODATA: return "映像が含まれていません。";
    case AVIERR_NOCOMPRESSOR: return "映像の圧縮形式に対応するデコーダーがありません。";
    case AVIERR_BADFORMAT: return "映像のフレームをデコードできないか、画像が大きすぎます。";
    case AVIERR_MEMORY: return "メモリが不足しています。";
    default: return "読み込み中にエラーが発生しました。";
  }
}

}  // namespace

CDuvoView::CDuvoView()
    : m_pShownStream(NULL),
      m_pStream1(NULL),
      m_pStream2(NULL),
      m_lStart(0),
      m_lEnd(0),
      m_pFrameData(NULL),
      m_hDrawDib(NULL),
      m_lFrame(0),
      m_nInterval(4),
      m_bLibraryHeld(FALSE) {}

CDuvoView::~CDuvoView() {
  // Closing the window during a recording run: finish the file with what it has so far.
  if (g_pRecorder != NULL) EndRecording(FALSE);
  if (m_hDrawDib) DrawDibClose(m_hDrawDib);
  if (m_pStream1) AVIStreamRelease(m_pStream1);
  if (m_pStream2) AVIStreamRelease(m_pStream2);
  if (m_bLibraryHeld) AVIFileExit();
}

CDuvoDoc* CDuvoView::GetDocument() const { return static_cast<CDuvoDoc*>(m_pDocument); }

BOOL CDuvoView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

int CDuvoView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  AVIFileInit();
  m_bLibraryHeld = TRUE;
  m_hDrawDib = DrawDibOpen();
  return 0;
}

BOOL CDuvoView::OnEraseBkgnd(CDC* pDC) { return CView::OnEraseBkgnd(pDC); }

void CDuvoView::OnFileLoadFirst() { LoadSource(m_pStream1, m_strPath1); }

void CDuvoView::OnFileLoadSecond() { LoadSource(m_pStream2, m_strPath2); }

void CDuvoView::LoadSource(PAVISTREAM& slot, std::string& slotPath) {
  CFileDialog dlg(TRUE, "avi", NULL, OFN_HIDEREADONLY, VideoFileFilter());
  if (dlg.DoModal() != IDOK) return;

  // Opened into a local: a failed open leaves the slot as it was.
  PAVISTREAM pStream = NULL;
  const CString path = dlg.GetPathName();
  const HRESULT hr = AVIStreamOpenFromFileA(&pStream, path, streamtypeVIDEO, 0, OF_READ, NULL);
  if (hr != AVIERR_OK) {
    AfxMessageBox("\"" + dlg.GetFileName() + "\" を読み込めませんでした。" + LoadFailureReason(hr), MB_OK, 0);
    return;
  }

  PAVISTREAM pOld = slot;
  slot = pStream;
  slotPath = static_cast<LPCSTR>(path);
  m_lStart = AVIStreamStart(slot);
  m_lEnd = AVIStreamLength(slot) + m_lStart;
  m_lFrame = m_lStart;
  m_pShownStream = slot;
  // The stream this slot held before goes only now that nothing designates it.
  if (pOld) AVIStreamRelease(pOld);
  InvalidateRect(NULL, TRUE);
}

void CDuvoView::OnFileNew() {
  if (m_pStream1) {
    AVIStreamRelease(m_pStream1);
    m_pStream1 = NULL;
    m_strPath1.clear();
  }
  if (m_pStream2) {
    AVIStreamRelease(m_pStream2);
    m_pStream2 = NULL;
    m_strPath2.clear();
  }
  InvalidateRect(NULL, TRUE);
}
