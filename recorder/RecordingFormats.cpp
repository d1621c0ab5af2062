/*
 * Fills the structures that AVIFile and the Video Compression Manager read; each function writes
 * only through the pointer it is given and keeps nothing between calls. BuildCanvasHeader stores
 * its image size unchecked, so that number should come from a CanvasImageSize call that returned
 * TRUE. COMPVARS links the last two functions: InitCompVars sets its defaults, and
 * BuildCompressOptions translates its contents into stream options.
 */
#include "recorder/RecordingFormats.h"

#include <cstdint>
#include <cstring>

namespace {
const int kFramesPerSecond = 30;
const char kStreamName[] = "VIDEO";
const DWORD kKilobyte = 1024;

// The chooser counts kilobytes a second, the stream bytes. A rate whose bytes do not fit in
// 32 bits becomes the largest rate there is, not a small wrapped one.
DWORD BytesPerSecond(LONG lDataRate) {
  const DWORD dwKilobytes = static_cast<DWORD>(lDataRate);
  // The largest rate that fits is 4194303, giving 4294966272 bytes; 4194304 would wrap to 0 and
  // returns UINT32_MAX instead.
  if (lDataRate > 0 && dwKilobytes > UINT32_MAX / kKilobyte) return UINT32_MAX;
  return dwKilobytes * kKilobyte;
}
}  // namespace

BOOL CanvasImageSize(int nWidth, int nHeight, DWORD* pnImageSize) {
  if (nWidth <= 0 || nHeight <= 0) return FALSE;
  // The stream takes one image in one write, whose size is a signed 32-bit count.
  const uint64_t nBytes = DibRowBytes(nWidth, 24) * static_cast<uint64_t>(nHeight);
  // The product is formed in 64 bits so that this test sees the true size. 1920 x 1080 gives rows
  // of 5760 bytes and 6220800 in all. On FALSE *pnImageSize is left as it was.
  if (nBytes > static_cast<uint64_t>(INT32_MAX)) return FALSE;
  *pnImageSize = static_cast<DWORD>(nBytes);
  return TRUE;
}

void BuildCanvasHeader(BITMAPINFOHEADER* pHeader, int nWidth, int nHeight, DWORD nImageSize) {
  std::memset(pHeader, 0, sizeof(BITMAPINFOHEADER));
  pHeader->biSize = sizeof(BITMAPINFOHEADER);
  pHeader->biWidth = nWidth;
  pHeader->biHeight = nHeight;
  pHeader->biPlanes = 1;
  pHeader->biBitCount = 24;
  pHeader->biCompression = BI_RGB;
  pHeader->biSizeImage = nImageSize;
}

void BuildStreamInfo(AVISTREAMINFOA* pInfo, int nWidth, int nHeight) {
  std::memset(pInfo, 0, sizeof(AVISTREAMINFOA));
  pInfo->fccType = streamtypeVIDEO;
  pInfo->fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
  // Rate divided by scale is the frame rate, so with a scale of 1 each sample position is one
  // frame.
  pInfo->dwScale = 1;
  pInfo->dwRate = kFramesPerSecond;
  // -1 asks for the driver's default quality.
  pInfo->dwQuality = static_cast<DWORD>(-1);
  pInfo->rcFrame.left = 0;
  pInfo->rcFrame.top = 0;
  pInfo->rcFrame.right = nWidth;
  pInfo->rcFrame.bottom = nHeight;
  // The size counts the terminating zero, so the name is copied as a complete string.
  std::memcpy(pInfo->szName, kStreamName, sizeof(kStreamName));
}

void InitCompVars(COMPVARS* pCompVars) {
  std::memset(pCompVars, 0, sizeof(COMPVARS));
  pCompVars->cbSize = sizeof(COMPVARS);
  // Marks the fields filled in by hand as valid, so the chooser starts from them.
  pCompVars->dwFlags = ICMF_COMPVARS_VALID;
  pCompVars->fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
  pCompVars->lQ = ICQUALITY_DEFAULT;
}

void BuildCompressOptions(AVICOMPRESSOPTIONS* pOptions, const COMPVARS* pCompVars) {
  pOptions->fccType = streamtypeVIDEO;
  pOptions->fccHandler = pCompVars->fccHandler;
  pOptions->dwKeyFrameEvery = static_cast<DWORD>(pCompVars->lKey);
  pOptions->dwQuality = static_cast<DWORD>(pCompVars->lQ);
  pOptions->dwBytesPerSecond = BytesPerSecond(pCompVars->lDataRate);
  pOptions->dwFlags = 0;
  // The rate and key frame interval count only with their flags set; a zero in either field leaves
  // that choice to the compressor.
  if (pCompVars->lDataRate > 0) pOptions->dwFlags |= AVICOMPRESSF_DATARATE;
  if (pCompVars->lKey > 0) pOptions->dwFlags |= AVICOMPRESSF_KEYFRAMES;
  pOptions->lpFormat = NULL;
  pOptions->cbFormat = 0;
  pOptions->lpParms = pCompVars->lpState;
  pOptions->cbParms = static_cast<DWORD>(pCompVars->cbState);
  pOptions->dwInterleaveEvery = 0;
}
