// The AVI recorder: one CAviRecorder holds everything of one recording (the output file, its
// stream, the compressing stream in front of it, the chosen compressor and the capture canvas).
// The current record is reached through g_pRecorder; the view copies each drawn frame into
// g_hCanvasDC and calls WriteAviFrame to append it.
#pragma once

#include "vfw/vfw.h"
#include "win/windows.h"

// A plain record: no base class, no virtual operations. Construction clears everything;
// destruction releases what it still holds.
class CAviRecorder {
 public:
  CAviRecorder();
  ~CAviRecorder();

  LPVOID m_pBits;                    // canvas pixels; owned by m_hBitmap
  HBITMAP m_hBitmap;                 // the 24-bit canvas bitmap
  HGDIOBJ m_hOldBitmap;              // what m_hMemDC held before m_hBitmap
  HDC m_hMemDC;                      // the canvas DC
  PAVISTREAM m_pStream;              // the video stream of the output file
  PAVISTREAM m_pCompressedStream;    // frames are written here; it compresses into m_pStream
  PAVIFILE m_pFile;                  // the output file
  COMPVARS m_compVars;               // the compressor choice and its state
  AVICOMPRESSOPTIONS m_compOptions;  // derived from m_compVars; points into its state
  int m_nWidth;                      // frame size of the recording in pixels
  int m_nHeight;                     // always positive: the canvas is bottom-up
  DWORD m_nImageSize;                // bytes in one canvas image
  LONG m_lFrameCount;                // frames handed over so far: the next sample position
  BOOL m_bWriteFailed;               // a frame, or the file's end, did not reach the file

 private:
  // The record owns raw handles: it is never copied.
  CAviRecorder(const CAviRecorder&) = delete;
  CAviRecorder& operator=(const CAviRecorder&) = delete;
};

// The current record, set by the record command for the whole run.
extern CAviRecorder* g_pRecorder;
// The current record's canvas DC as BeginAviRecording returned it; owns nothing.
extern HDC g_hCanvasDC;

// Lets the user choose a compressor, creates the output file at lpszPath with its streams and
// the canvas, for the record in g_pRecorder. Returns the canvas DC, or NULL when the choice
// was cancelled (silently) or a step failed (after a message box owned by hWnd).
HDC BeginAviRecording(LPCSTR lpszPath, int nWidth, HWND hWnd, int nHeight);

// Appends the canvas of the record in g_pRecorder as the next key frame. FALSE when the record
// is not prepared or the stream refused the frame; a refusal is remembered in m_bWriteFailed.
BOOL WriteAviFrame();

// Releases everything pRecorder holds, which finishes the output file. Any number of calls.
void EndAviRecording(CAviRecorder* pRecorder);
