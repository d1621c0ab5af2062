// A stream created in an output file: takes its format once, then one stored sample per write,
// in order. A gap between samples is filled with empty samples, which readers show as the
// frame before. Internal.
#pragma once

#include <memory>
#include <vector>

#include "vfw/avi_stream.h"
#include "vfw/movie_writer.h"

namespace platform::vfw {

class FileStream final : public AviStream {
 public:
  FileStream(std::shared_ptr<MovieWriter> output, AVStream* stream, const AVISTREAMINFOA& info);

  static FileStream* from(AviStream* stream) { return dynamic_cast<FileStream*>(stream); }

  // Uncompressed 24-bit frames, stored in the file's row order (bottom-up in an AVI file).
  HRESULT setFormat(LONG position, const void* format, LONG formatSize) override;
  HRESULT write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) override;

  // For a compressing stream: the encoder's parameters, and its packets (timestamps are sample
  // numbers).
  HRESULT setCodecParameters(const AVCodecContext& encoder, uint32_t fourcc);
  HRESULT writePacket(AVPacket& packet);
  AVRational timeBase() const { return m_timeBase; }
  // Samples that reached the output so far (or failed to: a failed one leaves a gap).
  int64_t samplesWritten() const { return m_nextSample; }
  bool wantsGlobalHeader() const { return m_output->wantsGlobalHeader(); }
  bool storesColourTags() const { return m_output->storesColourTags(); }
  void noteFailure(HRESULT error) { m_output->noteFailure(error); }

 private:
  HRESULT fillGapBefore(int64_t sample);

  std::shared_ptr<MovieWriter> m_output;
  AVStream* m_stream;
  AVRational m_timeBase;
  bool m_hasFormat = false;
  bool m_turnOver = false;  // the rows come the other way round from how they are stored
  size_t m_imageBytes = 0;
  int64_t m_nextSample = 0;
  std::vector<uint8_t> m_flipped;     // a frame turned over
  PacketPtr m_packet = makePacket();  // points at the caller's bytes while one write runs
};

}  // namespace platform::vfw
