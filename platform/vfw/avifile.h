// The AVIFile service: reading video streams of AVI files as decoded 24-bit images, and writing
// AVI files through a compressing stream. Texts and paths are UTF-8.
//
// Handles are reference counted: an open or create hands out one reference, the matching
// release drops it. A stream made over another stream, and a stream created in a file, keep what
// they are made over alive. An output file is finished (index, header lengths) when its file
// handle and every stream over it have been released, in any order.
//
// Results: AVIERR_OK (0) on success, a non-zero AVIERR_* code on failure. Calls given a NULL or
// already released handle fail with AVIERR_BADHANDLE.
#pragma once

#include "win/types.h"

namespace platform::vfw {
class AviStream;
class AviFileObject;
}  // namespace platform::vfw

typedef platform::vfw::AviStream* PAVISTREAM;
typedef platform::vfw::AviFileObject* PAVIFILE;

#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')

// Open modes.
#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_CREATE 0x00001000

// Sample flags.
#define AVIIF_KEYFRAME 0x00000010L

// AVICOMPRESSOPTIONS flags.
#define AVICOMPRESSF_INTERLEAVE 0x00000001
#define AVICOMPRESSF_DATARATE 0x00000002
#define AVICOMPRESSF_KEYFRAMES 0x00000004
#define AVICOMPRESSF_VALID 0x00000008

// Results.
#define DUVO_AVIERR(n) ((HRESULT)(0x80044000u | (0x0064u + (n))))
#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED DUVO_AVIERR(1)
#define AVIERR_BADFORMAT DUVO_AVIERR(2)
#define AVIERR_MEMORY DUVO_AVIERR(3)
#define AVIERR_INTERNAL DUVO_AVIERR(4)
#define AVIERR_BADFLAGS DUVO_AVIERR(5)
#define AVIERR_BADPARAM DUVO_AVIERR(6)
#define AVIERR_BADSIZE DUVO_AVIERR(7)
#define AVIERR_BADHANDLE DUVO_AVIERR(8)
#define AVIERR_FILEREAD DUVO_AVIERR(9)
#define AVIERR_FILEWRITE DUVO_AVIERR(10)
#define AVIERR_FILEOPEN DUVO_AVIERR(11)
#define AVIERR_COMPRESSOR DUVO_AVIERR(12)
#define AVIERR_NOCOMPRESSOR DUVO_AVIERR(13)
#define AVIERR_READONLY DUVO_AVIERR(14)
#define AVIERR_NODATA DUVO_AVIERR(15)
#define AVIERR_BUFFERTOOSMALL DUVO_AVIERR(16)
#define AVIERR_CANTCOMPRESS DUVO_AVIERR(17)
#define AVIERR_USERABORT DUVO_AVIERR(98)
#define AVIERR_ERROR DUVO_AVIERR(99)

struct AVISTREAMINFOA {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;
  DWORD dwRate;  // frames per second = dwRate / dwScale
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  char szName[64];
};
typedef AVISTREAMINFOA* LPAVISTREAMINFOA;

struct AVICOMPRESSOPTIONS {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwKeyFrameEvery;   // honoured with AVICOMPRESSF_KEYFRAMES
  DWORD dwQuality;         // 0..10000, (DWORD)-1 for the compressor's default
  DWORD dwBytesPerSecond;  // honoured with AVICOMPRESSF_DATARATE
  DWORD dwFlags;
  LPVOID lpFormat;
  DWORD cbFormat;
  LPVOID lpParms;
  DWORD cbParms;
  DWORD dwInterleaveEvery;
};
typedef AVICOMPRESSOPTIONS* LPAVICOMPRESSOPTIONS;

// Library use is counted; every AVIFileInit is matched by one AVIFileExit.
void AVIFileInit();
void AVIFileExit();

// Reading. Only video streams are offered (fccType streamtypeVIDEO); streamNumber counts the
// file's video streams from 0; mode must be OF_READ. Every frame reads as an uncompressed 24-bit
// BI_RGB bottom-up image, whatever the stored codec.
HRESULT AVIStreamOpenFromFileA(PAVISTREAM* stream, LPCSTR path, DWORD fccType, LONG streamNumber, UINT mode,
                               void* clsidHandler);
LONG AVIStreamStart(PAVISTREAM stream);   // first frame number; -1 for a bad handle
LONG AVIStreamLength(PAVISTREAM stream);  // number of frames; -1 for a bad handle
// Copies at most *formatSize bytes of the 40-byte BITMAPINFOHEADER of the decoded image (the same
// at every position) and sets *formatSize to 40. A NULL format only asks for the size.
HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG* formatSize);
// Decodes frame `start` into buffer (one frame, whatever samples says). A NULL buffer only asks
// for the size. Fails, writing nothing, for a frame outside the stream, a buffer smaller than the
// image, or a frame that cannot be decoded.
HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, LONG* bytesRead,
                      LONG* samplesRead);
ULONG AVIStreamRelease(PAVISTREAM stream);  // references left
// Beyond the original service, which opened AVI files alone: the file name patterns of the
// movies that reading opens, for an open dialog's filter. "*.3gp;*.avi;...": lower case, sorted,
// each once, joined by ';'. The text stays for as long as the program runs.
LPCSTR AVIFileVideoPatterns();

// Writing. Only new files are offered: mode must include OF_CREATE (and OF_WRITE), which
// creates the file or empties an existing one.
HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, void* clsidHandler);
HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info);
// A stream that compresses the 24-bit images written to it with the chosen compressor and
// writes the result to `source`. "DIB " stores the images as they are.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                void* clsidHandler);
// On a compressing stream: the BI_RGB 24-bit input format. On a stream of a file: the stored
// format, which must be BI_RGB 24-bit (uncompressed frames written as they are).
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG formatSize);
// Appends one frame at sample `start` (>= the next free sample; a gap is filled with empty
// frames that repeat the previous one).
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);
ULONG AVIFileRelease(PAVIFILE file);  // references left
// Beyond the original service, which finishes a file silently at its last release: finishes the
// file now (index, header lengths) and says whether everything written to it reached the disk.
// AVIERR_OK, or AVIERR_FILEWRITE when a frame, a frame an encoder held back until its stream
// was released, or the finishing failed. Called after releasing the streams over the file; the
// file handle is still released as usual. Later calls give the same answer.
HRESULT AVIFileEndWrite(PAVIFILE file);

#define AVIStreamOpenFromFile AVIStreamOpenFromFileA
#define AVIFileOpen AVIFileOpenA
#define AVIFileCreateStream AVIFileCreateStreamA
