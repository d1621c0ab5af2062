// A stream created in an output file (PAVISTREAM over the engine's video track): it takes its
// format once, then one stored sample per write, in order. Internal.
#pragma once

#include <memory>

#include "media/output/output.h"
#include "vfw/avi_stream.h"

namespace platform::vfw {

class FileStream final : public AviStream {
 public:
  FileStream(std::shared_ptr<media::MovieWriter> output, AVStream* stream, const AVISTREAMINFOA& info);

  static FileStream* from(AviStream* stream) { return dynamic_cast<FileStream*>(stream); }

  // Uncompressed 24-bit frames, stored in the file's row order (bottom-up in an AVI file).
  HRESULT setFormat(LONG position, const void* format, LONG formatSize) override;
  HRESULT write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) override;

  // For a compressing stream over this one.
  media::VideoTrack& track() { return m_track; }

 private:
  media::VideoTrack m_track;
};

}  // namespace platform::vfw
