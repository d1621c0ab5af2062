#include "recorder/AviRecorder.h"

#include <cstdint>
#include <cstring>

#include "recorder/RecordingFormats.h"

CAviRecorder* g_pRecorder = NULL;
HDC g_hCanvasDC = NULL;

namespace {
const char kErrorCaption[] = "エラー";

const char kMsgBadSize[] = "この大きさの画像は録画できません。";
const char kMsgFileOpen[] = "保存するファイルが開けませんでした。";
const char kMsgCreateStream[] = "編集用ストリームが作られませんでした。";
const char kMsgCompressedStream[] = "圧縮ストリームの作成に失敗しました。";
const char kMsgSetFormat[] = "ストリームのフォーマットを設定するのに失敗しました。";
const char kMsgGetDC[] = "HDCが取得できませんでした。";
const char kMsgMemoryDC[] = "メモリDCが作れませんでした。";
const char kMsgReleaseDC[] = "HDCを開放できませんでした。";
const char kMsgBitmap[] = "HBITMAPが作れませんでした。";

// Which device context a failed preparation gives back besides its streams and file.
enum DcToRelease {
  RELEASE_NO_DC,
  RELEASE_WINDOW_DC,
  RELEASE_MEMORY_DC,
};

// The height and image size of a recording. A source stored top-down has a negative height:
// it is recorded upright and bottom-up at the same size, since the canvas is filled through its
// DC whatever the row order. FALSE for a size that cannot be recorded.
BOOL RecordingSize(int nWidth, int nHeight, int* pnRecordHeight, DWORD* pnImageSize) {
  if (nHeight == INT32_MIN) return FALSE;
  *pnRecordHeight = nHeight < 0 ? -nHeight : nHeight;
  return CanvasImageSize(nWidth, *pnRecordHeight, pnImageSize);
}

// Tells the user, then gives back what the preparation acquired, the library last.
HDC FailPreparation(CAviRecorder* pRecorder, HWND hWnd, LPCSTR lpszText, DcToRelease dcToRelease, HDC hWindowDC) {
  MessageBoxA(hWnd, lpszText, kErrorCaption, MB_OK);
  if (pRecorder->m_pStream != NULL) {
    AVIStreamRelease(pRecorder->m_pStream);
    pRecorder->m_pStream = NULL;
  }
  if (pRecorder->m_pCompressedStream != NULL) {
    AVIStreamRelease(pRecorder->m_pCompressedStream);
    pRecorder->m_pCompressedStream = NULL;
  }
  if (pRecorder->m_pFile != NULL) {
    AVIFileRelease(pRecorder->m_pFile);
    pRecorder->m_pFile = NULL;
  }
  if (dcToRelease == RELEASE_WINDOW_DC) {
    ReleaseDC(hWnd, hWindowDC);
  } else if (dcToRelease == RELEASE_MEMORY_DC) {
    DeleteDC(pRecorder->m_hMemDC);
    pRecorder->m_hMemDC = NULL;
  }
  AVIFileExit();
  return NULL;
}
}  // namespace

CAviRecorder::CAviRecorder()
    : m_pBits(NULL),
      m_hBitmap(NULL),
      m_hOldBitmap(NULL),
      m_hMemDC(NULL),
      m_pStream(NULL),
      m_pCompressedStream(NULL),
      m_pFile(NULL),
      m_nWidth(0),
      m_nHeight(0),
      m_nImageSize(0),
      m_lFrameCount(0),
      m_bWriteFailed(FALSE) {
  std::memset(&m_compVars, 0, sizeof(m_compVars));
  std::memset(&m_compOptions, 0, sizeof(m_compOptions));
}

CAviRecorder::~CAviRecorder() { EndAviRecording(this); }

HDC BeginAviRecording(LPCSTR lpszPath, int nWidth, HWND hWnd, int nHeight) {
  CAviRecorder* pRecorder = g_pRecorder;
  if (pRecorder == NULL) return NULL;

  EndAviRecording(pRecorder);
  pRecorder->m_bWriteFailed = FALSE;

  int nRecordHeight = 0;
  DWORD nImageSize = 0;
  if (!RecordingSize(nWidth, nHeight, &nRecordHeight, &nImageSize)) {
    // Refused before anything exists: no file is created and the library is not taken.
    MessageBoxA(hWnd, kMsgBadSize, kErrorCaption, MB_OK);
    return NULL;
  }
  pRecorder->m_nWidth = nWidth;
  pRecorder->m_nHeight = nRecordHeight;
  pRecorder->m_nImageSize = nImageSize;

  BITMAPINFO bmi;
  std::memset(&bmi, 0, sizeof(bmi));
  BuildCanvasHeader(&bmi.bmiHeader, pRecorder->m_nWidth, pRecorder->m_nHeight, pRecorder->m_nImageSize);
  AVISTREAMINFOA streamInfo;
  BuildStreamInfo(&streamInfo, pRecorder->m_nWidth, pRecorder->m_nHeight);

  AVIFileInit();

  InitCompVars(&pRecorder->m_compVars);
  if (!ICCompressorChoose(NULL, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, &bmi.bmiHeader, NULL,
                          &pRecorder->m_compVars, NULL)) {
    AVIFileExit();
    return NULL;
  }

  BuildCompressOptions(&pRecorder->m_compOptions, &pRecorder->m_compVars);
  streamInfo.fccHandler = pRecorder->m_compVars.fccHandler;

  if (AVIFileOpenA(&pRecorder->m_pFile, lpszPath, OF_WRITE | OF_SHARE_DENY_NONE | OF_CREATE, NULL) != 0)
    return FailPreparation(pRecorder, hWnd, kMsgFileOpen, RELEASE_NO_DC, NULL);
  if (AVIFileCreateStreamA(pRecorder->m_pFile, &pRecorder->m_pStream, &streamInfo) != 0)
    return FailPreparation(pRecorder, hWnd, kMsgCreateStream, RELEASE_NO_DC, NULL);
  if (AVIMakeCompressedStream(&pRecorder->m_pCompressedStream, pRecorder->m_pStream, &pRecorder->m_compOptions, NULL) !=
      0)
    return FailPreparation(pRecorder, hWnd, kMsgCompressedStream, RELEASE_NO_DC, NULL);
  if (AVIStreamSetFormat(pRecorder->m_pCompressedStream, 0, &bmi.bmiHeader, sizeof(BITMAPINFOHEADER)) != 0)
    return FailPreparation(pRecorder, hWnd, kMsgSetFormat, RELEASE_NO_DC, NULL);

  HDC hWindowDC = GetDC(hWnd);
  if (hWindowDC == NULL) return FailPreparation(pRecorder, hWnd, kMsgGetDC, RELEASE_NO_DC, NULL);
  pRecorder->m_hMemDC = CreateCompatibleDC(hWindowDC);
  if (pRecorder->m_hMemDC == NULL) return FailPreparation(pRecorder, hWnd, kMsgMemoryDC, RELEASE_WINDOW_DC, hWindowDC);
  if (ReleaseDC(hWnd, hWindowDC) != 1) return FailPreparation(pRecorder, hWnd, kMsgReleaseDC, RELEASE_MEMORY_DC, NULL);

  pRecorder->m_hBitmap = CreateDIBSection(pRecorder->m_hMemDC, &bmi, DIB_RGB_COLORS, &pRecorder->m_pBits, NULL, 0);
  if (pRecorder->m_hBitmap == NULL) {
    pRecorder->m_pBits = NULL;
    return FailPreparation(pRecorder, hWnd, kMsgBitmap, RELEASE_MEMORY_DC, NULL);
  }
  pRecorder->m_hOldBitmap = SelectObject(pRecorder->m_hMemDC, pRecorder->m_hBitmap);
  return pRecorder->m_hMemDC;
}

BOOL WriteAviFrame() {
  CAviRecorder* pRecorder = g_pRecorder;
  if (pRecorder == NULL || pRecorder->m_pStream == NULL || pRecorder->m_pBits == NULL) return FALSE;

  // The position is used up whatever the write's outcome.
  const LONG lSample = pRecorder->m_lFrameCount;
  pRecorder->m_lFrameCount++;
  if (AVIStreamWrite(pRecorder->m_pCompressedStream, lSample, 1, pRecorder->m_pBits,
                     static_cast<LONG>(pRecorder->m_nImageSize), AVIIF_KEYFRAME, NULL, NULL) != 0) {
    pRecorder->m_bWriteFailed = TRUE;
    return FALSE;
  }
  return TRUE;
}

void EndAviRecording(CAviRecorder* pRecorder) {
  if (pRecorder == NULL) return;

  if (pRecorder->m_pCompressedStream != NULL) {
    AVIStreamRelease(pRecorder->m_pCompressedStream);
    pRecorder->m_pCompressedStream = NULL;
  }
  if (pRecorder->m_pStream != NULL) {
    AVIStreamRelease(pRecorder->m_pStream);
    pRecorder->m_pStream = NULL;
  }
  BOOL bReleasedFile = FALSE;
  if (pRecorder->m_pFile != NULL) {
    // The file is finished here, with the frames the encoder held back until its stream was
    // released: a failure to write them or the index leaves the file incomplete.
    if (AVIFileEndWrite(pRecorder->m_pFile) != 0) pRecorder->m_bWriteFailed = TRUE;
    AVIFileRelease(pRecorder->m_pFile);
    pRecorder->m_pFile = NULL;
    bReleasedFile = TRUE;
  }
  if (pRecorder->m_hBitmap != NULL) {
    DeleteObject(SelectObject(pRecorder->m_hMemDC, pRecorder->m_hOldBitmap));
    pRecorder->m_hBitmap = NULL;
  }
  if (pRecorder->m_hMemDC != NULL) {
    DeleteDC(pRecorder->m_hMemDC);
    pRecorder->m_hMemDC = NULL;
  }
  // After the streams: the compression options point into the compressor's state.
  if (pRecorder->m_compVars.hic != NULL || pRecorder->m_compVars.lpState != NULL)
    ICCompressorFree(&pRecorder->m_compVars);
  pRecorder->m_pBits = NULL;
  pRecorder->m_lFrameCount = 0;
  if (bReleasedFile) AVIFileExit();
}
