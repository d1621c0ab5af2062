// A stream that compresses the 24-bit images written to it and hands the result to a stream of
// an output file, on which it holds a reference. Internal.
#pragma once

#include <memory>

#include "vfw/avi_stream.h"
#include "vfw/compressor_catalogue.h"
#include "vfw/file_stream.h"
#include "vfw/video_encoder.h"

namespace platform::vfw {

class CompressedStream final : public AviStream {
 public:
  CompressedStream(FileStream& target, const CompressorInfo& compressor, const AVICOMPRESSOPTIONS& options);
  ~CompressedStream() override;

  // Hands on the frames the encoder still holds; the first failure of any write or of this.
  HRESULT drain();
  // For the render: whether decoded pictures can be written, whether this one can (its size and
  // matrix), and writing one at sample `start`.
  bool takesPictures() const { return m_encoder && m_encoder->encodesYuv(); }
  bool takesPicture(const AVFrame& picture) const { return m_encoder && m_encoder->takesPicture(picture); }
  HRESULT writePicture(LONG start, const AVFrame& picture);

  HRESULT setFormat(LONG position, const void* format, LONG formatSize) override;
  // Which frames become key frames is the compressor's choice, made from the options.
  HRESULT write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) override;

 private:
  FileStream& m_target;
  const CompressorInfo& m_compressor;
  AVICOMPRESSOPTIONS m_options;
  std::unique_ptr<VideoEncoder> m_encoder;
  size_t m_imageBytes = 0;
  bool m_hasFormat = false;
  int64_t m_nextSample = 0;
  HRESULT m_error = AVIERR_OK;
};

}  // namespace platform::vfw
