// The object behind PAVISTREAM: a reference-counted stream, read or written. Internal.
#pragma once

#include "vfw/avifile.h"
#include "vfw/handle_set.h"

namespace platform::vfw {

class AviStream {
 public:
  AviStream(const AviStream&) = delete;
  AviStream& operator=(const AviStream&) = delete;

  static AviStream* live(AviStream* handle) { return handles().find(handle); }
  static size_t liveCount() { return handles().size(); }

  ULONG addRef() { return ++m_references; }
  // Drops one reference and deletes the stream at the last one.
  ULONG release();

  // Every operation a stream kind does not offer fails with AVIERR_UNSUPPORTED.
  virtual LONG start() const { return 0; }
  virtual LONG length() const { return 0; }
  virtual HRESULT readFormat(LONG position, void* format, LONG* formatSize);
  virtual HRESULT read(LONG start, void* buffer, LONG bufferSize, LONG* bytesRead);
  virtual HRESULT setFormat(LONG position, const void* format, LONG formatSize);
  virtual HRESULT write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten);

 protected:
  AviStream() { handles().add(this); }
  virtual ~AviStream() { handles().remove(this); }

 private:
  static HandleSet<AviStream>& handles();
  ULONG m_references = 1;
};

}  // namespace platform::vfw
