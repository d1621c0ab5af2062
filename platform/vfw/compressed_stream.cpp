#include "vfw/compressed_stream.h"

#include <cstring>

#include "vfw/dib_format.h"

namespace platform::vfw {

CompressedStream::CompressedStream(FileStream& target, const CompressorInfo& compressor,
                                   const AVICOMPRESSOPTIONS& options)
    : m_target(target), m_compressor(compressor), m_options(options) {
  m_target.addRef();
}

// The frames the encoder still holds go out before the file can be finished.
CompressedStream::~CompressedStream() {
  drain();
  m_encoder.reset();
  m_target.release();
}

HRESULT CompressedStream::drain() {
  if (m_encoder) {
    const HRESULT flushed = m_encoder->flush([this](AVPacket& p) { return m_target.writePacket(p); });
    if (flushed != AVIERR_OK && m_error == AVIERR_OK) {
      m_error = flushed;
      m_target.noteFailure(flushed);  // so that the file's end reports it too
    }
  }
  return m_error;
}

HRESULT CompressedStream::setFormat(LONG position, const void* format, LONG formatSize) {
  if (!format || formatSize < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return AVIERR_BADSIZE;
  BITMAPINFOHEADER header;
  std::memcpy(&header, format, sizeof header);
  if (!isBgr24Header(header)) return AVIERR_BADFORMAT;
  if (m_hasFormat) return AVIERR_UNSUPPORTED;  // one format for the whole stream
  if (!compressorAccepts(m_compressor, header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight))
    return AVIERR_BADFORMAT;
  if (m_compressor.uncompressed()) {
    if (const HRESULT r = m_target.setFormat(position, format, formatSize); r != AVIERR_OK) return r;
  } else {
    EncoderSettings settings;
    settings.width = header.biWidth;
    settings.height = header.biHeight;
    settings.timeBase = m_target.timeBase();
    settings.globalHeader = m_target.wantsGlobalHeader();
    settings.containerTagsColour = m_target.storesColourTags();
    if (m_options.dwQuality <= 10000) settings.quality = static_cast<long>(m_options.dwQuality);
    if ((m_options.dwFlags & AVICOMPRESSF_KEYFRAMES) && m_options.dwKeyFrameEvery <= INT32_MAX)
      settings.keyFrameEvery = static_cast<int>(m_options.dwKeyFrameEvery);
    if (m_options.dwFlags & AVICOMPRESSF_DATARATE) settings.bytesPerSecond = m_options.dwBytesPerSecond;
    std::unique_ptr<VideoEncoder> encoder;
    if (const HRESULT r = VideoEncoder::open(m_compressor, settings, encoder); r != AVIERR_OK) return r;
    if (const HRESULT r = m_target.setCodecParameters(encoder->context(), m_compressor.fourcc); r != AVIERR_OK)
      return r;
    m_encoder = std::move(encoder);
  }
  m_imageBytes = bgr24ImageBytes(header.biWidth, header.biHeight);
  m_hasFormat = true;
  return AVIERR_OK;
}

HRESULT CompressedStream::writePicture(LONG start, const AVFrame& picture) {
  if (!takesPictures()) return AVIERR_UNSUPPORTED;
  if (start < m_nextSample) return AVIERR_BADPARAM;  // samples are appended in order
  m_nextSample = static_cast<int64_t>(start) + 1;
  const HRESULT result =
      m_encoder->encodePicture(picture, start, [&](AVPacket& packet) { return m_target.writePacket(packet); });
  if (result != AVIERR_OK && m_error == AVIERR_OK) m_error = result;
  return result;
}

HRESULT CompressedStream::write(LONG start, const void* buffer, LONG bufferSize, DWORD, LONG* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (!m_hasFormat) return AVIERR_BADFORMAT;
  if (!buffer || bufferSize < 0 || static_cast<size_t>(bufferSize) < m_imageBytes) return AVIERR_BUFFERTOOSMALL;
  if (start < m_nextSample) return AVIERR_BADPARAM;  // samples are appended in order
  m_nextSample = static_cast<int64_t>(start) + 1;
  // Uncompressed frames are all key frames.
  if (!m_encoder) {
    const HRESULT result = m_target.write(start, buffer, bufferSize, AVIIF_KEYFRAME, bytesWritten);
    if (result != AVIERR_OK && m_error == AVIERR_OK) m_error = result;
    return result;
  }
  LONG written = 0;
  const HRESULT result = m_encoder->encode(static_cast<const uint8_t*>(buffer), start, [&](AVPacket& packet) {
    written += packet.size;
    return m_target.writePacket(packet);
  });
  if (bytesWritten) *bytesWritten = written;
  if (result != AVIERR_OK && m_error == AVIERR_OK) m_error = result;
  return result;
}

}  // namespace platform::vfw
