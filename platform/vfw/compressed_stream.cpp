#include "vfw/compressed_stream.h"

#include "vfw/avi_result.h"
#include "vfw/dib_header.h"

namespace platform::vfw {

namespace {

// The quality, key frames and data rate that the options ask for.
media::EncoderSettings encoderOptions(const AVICOMPRESSOPTIONS& options) {
  media::EncoderSettings settings;
  if (options.dwQuality <= 10000) settings.quality = static_cast<long>(options.dwQuality);
  if ((options.dwFlags & AVICOMPRESSF_KEYFRAMES) && options.dwKeyFrameEvery <= INT32_MAX)
    settings.keyFrameEvery = static_cast<int>(options.dwKeyFrameEvery);
  if (options.dwFlags & AVICOMPRESSF_DATARATE) settings.bytesPerSecond = options.dwBytesPerSecond;
  return settings;
}

}  // namespace

// The window's recordings: the tick's frame is compressed while the next tick is prepared.
CompressedStream::CompressedStream(FileStream& target, const media::CompressorInfo& compressor,
                                   const AVICOMPRESSOPTIONS& options)
    : m_target(target),
      m_track(std::make_unique<media::EncodingTrack>(target.track(), compressor, encoderOptions(options),
                                                     media::EncodingTrack::Writing::Behind)) {
  m_target.addRef();
}

// The track is drained before the file stream it writes into can go.
CompressedStream::~CompressedStream() {
  m_track.reset();
  m_target.release();
}

HRESULT CompressedStream::setFormat(LONG, const void* format, LONG formatSize) {
  if (!format || formatSize < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return AVIERR_BADSIZE;
  media::ImageFormat image;
  if (!readBgr24Header(format, formatSize, image)) return AVIERR_BADFORMAT;
  return aviResult(m_track->setFormat(image));
}

HRESULT CompressedStream::write(LONG start, const void* buffer, LONG bufferSize, DWORD, LONG* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (m_track->imageBytes() == 0) return AVIERR_BADFORMAT;
  if (!buffer || bufferSize < 0 || static_cast<size_t>(bufferSize) < m_track->imageBytes())
    return AVIERR_BUFFERTOOSMALL;
  size_t written = 0;
  const HRESULT result = aviResult(m_track->write(start, static_cast<const uint8_t*>(buffer), &written));
  if (bytesWritten) *bytesWritten = static_cast<LONG>(written);
  return result;
}

}  // namespace platform::vfw
