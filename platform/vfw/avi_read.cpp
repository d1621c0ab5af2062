// The reading calls of the AVIFile service, and the calls common to every stream.
#include <memory>

#include "vfw/avi_stream.h"
#include "vfw/read_stream.h"

using platform::vfw::AviStream;
using platform::vfw::FrameReader;
using platform::vfw::ReadStream;

HRESULT AVIStreamOpenFromFileA(PAVISTREAM* stream, LPCSTR path, DWORD fccType, LONG streamNumber, UINT mode, void*) {
  if (!stream) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (!path || streamNumber < 0) return AVIERR_BADPARAM;
  if (fccType != streamtypeVIDEO) return AVIERR_NODATA;  // only video is offered
  // OF_READ is zero and has no bit to test, so the writing bits are refused instead. Mode 0x40
  // (OF_SHARE_DENY_NONE) passes, while 0x1001 gives AVIERR_READONLY.
  if ((mode & (OF_WRITE | OF_READWRITE | OF_CREATE)) != 0) return AVIERR_READONLY;
  std::unique_ptr<FrameReader> reader;
  // The stream object is made only after the reader has opened, so a failure leaves the caller's
  // handle null.
  if (const HRESULT result = FrameReader::open(path, streamNumber, reader); result != AVIERR_OK) return result;
  *stream = new ReadStream(std::move(reader));
  return AVIERR_OK;
}

LONG AVIStreamStart(PAVISTREAM stream) {
  AviStream* s = AviStream::live(stream);
  // A bad handle gives -1, which differs from the 0 that AviStream returns by default.
  return s ? s->start() : -1;
}

LONG AVIStreamLength(PAVISTREAM stream) {
  AviStream* s = AviStream::live(stream);
  return s ? s->length() : -1;
}

HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG* formatSize) {
  AviStream* s = AviStream::live(stream);
  return s ? s->readFormat(position, format, formatSize) : AVIERR_BADHANDLE;
}

HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG, LPVOID buffer, LONG bufferSize, LONG* bytesRead,
                      LONG* samplesRead) {
  // Cleared before the handle is looked up, so a failed call doesn't leave old counts behind.
  if (bytesRead) *bytesRead = 0;
  if (samplesRead) *samplesRead = 0;
  AviStream* s = AviStream::live(stream);
  if (!s) return AVIERR_BADHANDLE;
  const HRESULT result = s->read(start, buffer, bufferSize, bytesRead);
  // One call reads one frame: a request for five samples still reports 1, and the caller must
  // loop.
  if (result == AVIERR_OK && samplesRead) *samplesRead = 1;
  return result;
}

ULONG AVIStreamRelease(PAVISTREAM stream) {
  AviStream* s = AviStream::live(stream);
  return s ? s->release() : 0;
}
