// A stream that compresses the 24-bit images written to it and hands the result to a stream of
// an output file, on which it holds a reference. A write copies the image and returns: the image
// is compressed and written behind it, on a thread of the stream's own (encode_behind.h), in
// order. A failure is reported by the writes after it, by drain() and by the file's end.
// Internal.
#pragma once

#include <memory>

#include "vfw/avi_stream.h"
#include "vfw/compressor_catalogue.h"
#include "vfw/encode_behind.h"
#include "vfw/file_stream.h"
#include "vfw/video_encoder.h"

namespace platform::vfw {

class CompressedStream final : public AviStream {
 public:
  CompressedStream(FileStream& target, const CompressorInfo& compressor, const AVICOMPRESSOPTIONS& options);
  ~CompressedStream() override;

  // Writes the images still queued and hands on the frames the encoder still holds; the first
  // failure of any write or of this.
  HRESULT drain();
  // For the render: whether decoded pictures can be written, and writing one at sample `start`.
  bool takesPictures() const { return m_encoder && m_encoder->encodesYuv(); }
  HRESULT writePicture(LONG start, const AVFrame& picture);

  HRESULT setFormat(LONG position, const void* format, LONG formatSize) override;
  // Which frames become key frames is the compressor's choice, made from the options. The image
  // is written later, so no byte count is given back.
  HRESULT write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) override;

 private:
  // On the writing thread: compresses one image and writes it.
  HRESULT writeNow(LONG sample, const uint8_t* image);
  void noteError(HRESULT result);  // keeps the first failure

  FileStream& m_target;
  const CompressorInfo& m_compressor;
  AVICOMPRESSOPTIONS m_options;
  std::unique_ptr<VideoEncoder> m_encoder;
  std::unique_ptr<EncodeBehind> m_behind;  // the thread that writes; made with the format
  size_t m_imageBytes = 0;
  bool m_hasFormat = false;
  int64_t m_nextSample = 0;
  HRESULT m_error = AVIERR_OK;
};

}  // namespace platform::vfw
