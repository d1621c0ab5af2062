// A stream that compresses the 24-bit images written to it and hands the result to a stream of
// an output file, on which it holds a reference. Internal.
//
// Written behind (the window's recordings), a write to a compressor copies the image and
// returns: the image is compressed and written on a thread of the stream's own
// (encode_behind.h), in order, and a failure is reported by the writes after it, by drain() and
// by the file's end. Uncompressed images, and every image written as called (the render, which
// counts the frames that reached the file), are written before the write returns.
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
  enum class Writing { AsCalled, Behind };
  CompressedStream(FileStream& target, const CompressorInfo& compressor, const AVICOMPRESSOPTIONS& options,
                   Writing writing = Writing::AsCalled);
  ~CompressedStream() override;

  // Writes the images still queued and hands on the frames the encoder still holds; the first
  // failure of any write or of this.
  HRESULT drain();
  // Waits until every stream written behind has written the images queued so far: a file must
  // not be finished while a thread still writes into it.
  static void settleAll();
  // For the render: whether decoded pictures can be written, whether this one can (its size and
  // matrix), and writing one at sample `start`.
  bool takesPictures() const { return m_encoder && m_encoder->encodesYuv(); }
  bool takesPicture(const AVFrame& picture) const { return m_encoder && m_encoder->takesPicture(picture); }
  HRESULT writePicture(LONG start, const AVFrame& picture);

  HRESULT setFormat(LONG position, const void* format, LONG formatSize) override;
  // Which frames become key frames is the compressor's choice, made from the options. An image
  // written behind has no byte count yet: 0 is given back.
  HRESULT write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) override;

 private:
  // Compresses one image and writes it: on the writing thread when written behind.
  HRESULT writeNow(LONG sample, const uint8_t* image, LONG* bytesWritten);
  void noteError(HRESULT result);  // keeps the first failure

  FileStream& m_target;
  const CompressorInfo& m_compressor;
  AVICOMPRESSOPTIONS m_options;
  std::unique_ptr<VideoEncoder> m_encoder;
  Writing m_writing;
  std::unique_ptr<EncodeBehind> m_behind;  // the thread that writes behind; made with the format
  size_t m_imageBytes = 0;
  bool m_hasFormat = false;
  int64_t m_nextSample = 0;
  HRESULT m_error = AVIERR_OK;
};

}  // namespace platform::vfw
