// Every paint of the view: the current frame of the shown source at 1:1 in the top-left corner,
// copied into the recording's canvas and appended while a recording exists; or the instructions.
#include <cstring>

#include "alternation/Alternation.h"
#include "app/DuvoDoc.h"
#include "recorder/AviRecorder.h"
#include "view/DuvoView.h"

namespace {

const char* const kInstructions[] = {
    "このツールでは2つのAVIムービーファイルを",
    "交互に表示して新しいAVIファイルを作れます。",
    "1番目と2番目のAVIファイルを読み込んでください。",
    "2つのAVIファイルは、全く同じ幅・高さで",
    "全く同じフレーム数で30FPS固定です。",
    "「AVIに録画」でAVIムービーファイルに書き出せます。",
    "プロパティ設定で切り替えるフレーム数を変更できます。",
    "Vistaで作成したAVIファイルには問題があります。",
    "DoGAの「Vista AVI Modifier」で修復してください。",
};

}  // namespace

void CDuvoView::OnDraw(CDC* pDC) {
  if (GetDocument() == NULL) return;
  if (m_pStream1 || m_pStream2) {
    DrawStreamFrame(m_pShownStream, m_lFrame);
    if (g_pRecorder != NULL) WriteAviFrame();
    return;
  }
  DrawInstructions(pDC);
}

void CDuvoView::DrawInstructions(CDC* pDC) {
  int y = 10;
  for (const char* line : kInstructions) {
    pDC->TextOut(10, y, line, static_cast<int>(strlen(line)));
    y += 20;
  }
}

void CDuvoView::DrawStreamFrame(PAVISTREAM pStream, LONG lFrame) {
  HDC hCanvasDC = g_hCanvasDC;

  // A frame is drawn only from data that was read: a cursor outside the stream (sources of
  // unequal length, the reset cursor of a stream numbered from 5) or a damaged frame leaves the
  // view as it was, and the canvas then takes the view as it is.
  BITMAPINFOHEADER bih = {};
  LONG lWidth = 0;
  LONG lHeight = 0;
  BOOL bRead = FALSE;
  if (pStream != NULL) {
    LONG lSize = sizeof(bih);
    if (AVIStreamReadFormat(pStream, lFrame, &bih, &lSize) == 0 && bih.biSizeImage > 0) {
      lWidth = bih.biWidth;
      lHeight = bih.biHeight;
      m_pFrameData = HeapAlloc(GetProcessHeap(), 0, bih.biSizeImage);
      bRead = m_pFrameData != NULL && AVIStreamRead(pStream, lFrame, 1, m_pFrameData, bih.biSizeImage, NULL, NULL) == 0;
    }
  }

  // A device context of the whole client area, not the paint's: the frame is drawn in full
  // whatever part of the view was invalid.
  HDC hdc = ::GetDC(m_hWnd);
  if (bRead) DrawDibDraw(m_hDrawDib, hdc, 0, 0, -1, -1, &bih, m_pFrameData, 0, 0, -1, -1, 0);
  if (hCanvasDC != NULL) {
    const CaptureSize size = CapturedSize(bRead != FALSE, lWidth, lHeight, g_pRecorder ? g_pRecorder->m_nWidth : 0,
                                          g_pRecorder ? g_pRecorder->m_nHeight : 0);
    ::BitBlt(hCanvasDC, 0, 0, size.lWidth, size.lHeight, hdc, 0, 0, SRCCOPY);
  }
  ::ReleaseDC(m_hWnd, hdc);
  if (m_pFrameData != NULL) {
    HeapFree(GetProcessHeap(), 0, m_pFrameData);
    m_pFrameData = NULL;
  }
}
