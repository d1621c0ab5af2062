// The records a recording hands to the video services: the 24-bit canvas header, the output
// stream's information, the compressor variables offered to the chooser and the compression
// options that follow from the user's choice.
#pragma once

#include "vfw/vfw.h"
#include "win/windows.h"

// The bytes of one canvas image into *pnImageSize. FALSE for a size the recorder cannot take:
// a width or height that is not positive, or an image too large for one stream write.
BOOL CanvasImageSize(int nWidth, int nHeight, DWORD* pnImageSize);

// The bottom-up 24-bit BI_RGB header of the canvas.
void BuildCanvasHeader(BITMAPINFOHEADER* pHeader, int nWidth, int nHeight, DWORD nImageSize);

// The output stream: "VIDEO", 30 frames a second, uncompressed until a compressor is chosen.
void BuildStreamInfo(AVISTREAMINFOA* pInfo, int nWidth, int nHeight);

// The chooser's starting point: uncompressed full frames at the default quality.
void InitCompVars(COMPVARS* pCompVars);

// The options of the compressing stream, from the chooser's answer. lpParms points into the
// compressor state that pCompVars holds, so the options live no longer than that choice.
void BuildCompressOptions(AVICOMPRESSOPTIONS* pOptions, const COMPVARS* pCompVars);
