// A video stream opened for reading: every frame as a decoded 24-bit bottom-up image, the frames
// after the one read decoded ahead on a thread of the stream's own (read_ahead.h). Internal.
#pragma once

#include <memory>

#include "media/reading/reading.h"
#include "vfw/avi_stream.h"

namespace platform::vfw {

class ReadStream final : public AviStream {
 public:
  explicit ReadStream(std::unique_ptr<media::FrameReader> reader) : m_reader(std::move(reader)) {}

  LONG start() const override { return m_reader.start(); }
  LONG length() const override { return m_reader.length(); }
  HRESULT readFormat(LONG position, void* format, LONG* formatSize) override;
  HRESULT read(LONG start, void* buffer, LONG bufferSize, LONG* bytesRead) override;

 private:
  media::ReadAhead m_reader;
};

}  // namespace platform::vfw
