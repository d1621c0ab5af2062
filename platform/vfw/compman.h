// The compressor manager: the catalogue of video compressors that libavcodec offers for 24-bit
// images, and the modal dialog in which the user picks one with its quality, key-frame rate and
// data rate.
#pragma once

#include "win/types.h"

namespace platform::vfw {
class Compressor;
}

typedef platform::vfw::Compressor* HIC;

#define ICTYPE_VIDEO mmioFOURCC('v', 'i', 'd', 'c')

#define ICMF_COMPVARS_VALID 0x00000001

// ICCompressorChoose flags.
#define ICMF_CHOOSE_KEYFRAME 0x0001
#define ICMF_CHOOSE_DATARATE 0x0002

#define ICQUALITY_LOW 0
#define ICQUALITY_HIGH 10000
#define ICQUALITY_DEFAULT -1

struct COMPVARS {
  LONG cbSize;  // sizeof(COMPVARS)
  DWORD dwFlags;
  HIC hic;  // the chosen compressor, open until ICCompressorFree
  DWORD fccType;
  DWORD fccHandler;  // the chosen four-character code; "DIB " for uncompressed full frames
  LPBITMAPINFO lpbiIn;
  LPBITMAPINFO lpbiOut;
  LPVOID lpBitsOut;
  LPVOID lpBitsPrev;
  LONG lFrame;
  LONG lKey;       // key frame every lKey frames; 0: the compressor's choice
  LONG lDataRate;  // kilobytes per second; 0: no limit
  LONG lQ;         // 0..10000, ICQUALITY_DEFAULT for the compressor's default
  LONG lKeyCount;
  LPVOID lpState;  // the compressor's state, owned by the manager until ICCompressorFree
  LONG cbState;
};
typedef COMPVARS* PCOMPVARS;

// Shows the chooser modally (owner NULL: no owner), listing the compressors that accept
// inputFormat (a BITMAPINFOHEADER; NULL: every compressor), with the key-frame and data-rate
// boxes when flags ask for them; the initial choice comes from cv->fccHandler, lQ, lKey and
// lDataRate. Non-zero when the user confirmed (cv filled in), zero on cancel (cv untouched).
// preview data is not used: the chooser has no preview. title NULL: "圧縮プログラム".
BOOL ICCompressorChoose(HWND owner, UINT flags, LPVOID inputFormat, LPVOID data, COMPVARS* cv, LPSTR title);
// Closes cv->hic and frees cv->lpState, zeroing both; a second call frees nothing.
void ICCompressorFree(COMPVARS* cv);
