// A stream that compresses the 24-bit images written to it (PAVISTREAM over the engine's
// encoding track) and hands the result to a stream of an output file, on which it holds a
// reference. The window's recordings write behind: see encoding_track.h. Internal.
#pragma once

#include <memory>

#include "media/output/output.h"
#include "vfw/avi_stream.h"
#include "vfw/file_stream.h"

namespace platform::vfw {

class CompressedStream final : public AviStream {
 public:
  CompressedStream(FileStream& target, const media::CompressorInfo& compressor, const AVICOMPRESSOPTIONS& options);
  ~CompressedStream() override;

  HRESULT setFormat(LONG position, const void* format, LONG formatSize) override;
  HRESULT write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) override;

 private:
  FileStream& m_target;
  std::unique_ptr<media::EncodingTrack> m_track;  // goes before the stream it writes into
};

}  // namespace platform::vfw
