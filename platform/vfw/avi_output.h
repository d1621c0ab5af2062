// One AVI file being written by libavformat's muxer. Shared by the file handle and the streams
// created in it; the last holder to let go finishes the file (header lengths, index). Internal.
#pragma once

#include <memory>
#include <string>

#include "vfw/avifile.h"
#include "vfw/ffmpeg_ptr.h"

namespace platform::vfw {

class AviOutput {
 public:
  // Creates the file, or empties an existing one. AVIERR_FILEOPEN when it cannot be written.
  static HRESULT create(const std::string& path, std::shared_ptr<AviOutput>& output);
  ~AviOutput();
  AviOutput(const AviOutput&) = delete;
  AviOutput& operator=(const AviOutput&) = delete;

  static size_t liveCount();

  // A new stream; its format must be set before the first packet of any stream is written.
  // nullptr once writing has begun.
  AVStream* addStream();
  // Writes one packet (timestamps in the stream's own time base at creation). The header goes
  // out with the first packet.
  HRESULT write(AVPacket& packet, AVRational timeBase);

 private:
  explicit AviOutput(AVFormatContext* context) : m_context(context) {}
  HRESULT writeHeader();
  void finish();

  struct OutputContextDeleter {
    void operator()(AVFormatContext* c) const;
  };
  std::unique_ptr<AVFormatContext, OutputContextDeleter> m_context;
  bool m_headerWritten = false;
};

}  // namespace platform::vfw
