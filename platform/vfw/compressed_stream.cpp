#include "vfw/compressed_stream.h"

#include <cstring>
#include <set>

#include "vfw/dib_format.h"

namespace platform::vfw {

namespace {

// The streams written behind, all made and released on the window's thread.
std::set<CompressedStream*>& behindStreams() {
  static std::set<CompressedStream*> streams;
  return streams;
}

}  // namespace

CompressedStream::CompressedStream(FileStream& target, const CompressorInfo& compressor,
                                   const AVICOMPRESSOPTIONS& options, Writing writing)
    : m_target(target), m_compressor(compressor), m_options(options), m_writing(writing) {
  m_target.addRef();
  if (m_writing == Writing::Behind) behindStreams().insert(this);
}

// The images still queued and the frames the encoder still holds go out before the file can be
// finished.
CompressedStream::~CompressedStream() {
  behindStreams().erase(this);
  drain();
  m_behind.reset();
  m_encoder.reset();
  m_target.release();
}

void CompressedStream::settleAll() {
  for (CompressedStream* stream : behindStreams())
    if (stream->m_behind) stream->noteError(stream->m_behind->finish());
}

void CompressedStream::noteError(HRESULT result) {
  if (result != AVIERR_OK && m_error == AVIERR_OK) m_error = result;
}

// Once nothing is written behind: a failure met behind a write that returned may have been the
// encoder's rather than the file's, and the file's end must report it too.
HRESULT CompressedStream::drain() {
  if (m_behind) noteError(m_behind->finish());
  if (m_encoder) noteError(m_encoder->flush([this](AVPacket& p) { return m_target.writePacket(p); }));
  if (m_error != AVIERR_OK) m_target.noteFailure(m_error);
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
  // An uncompressed image is written in one copy into the file: behind, it would take two.
  if (m_writing == Writing::Behind && m_encoder)
    m_behind = std::make_unique<EncodeBehind>(
        m_imageBytes, [this](LONG sample, const uint8_t* image) { return writeNow(sample, image, nullptr); });
  m_hasFormat = true;
  return AVIERR_OK;
}

// The render's pictures are written at once, after any image still queued.
HRESULT CompressedStream::writePicture(LONG start, const AVFrame& picture) {
  if (!takesPictures()) return AVIERR_UNSUPPORTED;
  if (start < m_nextSample) return AVIERR_BADPARAM;  // samples are appended in order
  m_nextSample = static_cast<int64_t>(start) + 1;
  if (const HRESULT behind = m_behind ? m_behind->finish() : AVIERR_OK; behind != AVIERR_OK) {
    noteError(behind);
    return behind;
  }
  const HRESULT result =
      m_encoder->encodePicture(picture, start, [&](AVPacket& packet) { return m_target.writePacket(packet); });
  noteError(result);
  return result;
}

HRESULT CompressedStream::write(LONG start, const void* buffer, LONG bufferSize, DWORD, LONG* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (!m_hasFormat) return AVIERR_BADFORMAT;
  if (!buffer || bufferSize < 0 || static_cast<size_t>(bufferSize) < m_imageBytes) return AVIERR_BUFFERTOOSMALL;
  if (start < m_nextSample) return AVIERR_BADPARAM;  // samples are appended in order
  m_nextSample = static_cast<int64_t>(start) + 1;
  const auto* image = static_cast<const uint8_t*>(buffer);
  const HRESULT result = m_behind ? m_behind->give(start, image) : writeNow(start, image, bytesWritten);
  noteError(result);
  return result;
}

HRESULT CompressedStream::writeNow(LONG sample, const uint8_t* image, LONG* bytesWritten) {
  // Uncompressed frames are all key frames.
  if (!m_encoder) return m_target.write(sample, image, static_cast<LONG>(m_imageBytes), AVIIF_KEYFRAME, bytesWritten);
  LONG written = 0;
  const HRESULT result = m_encoder->encode(image, sample, [&](AVPacket& packet) {
    written += packet.size;
    return m_target.writePacket(packet);
  });
  if (bytesWritten) *bytesWritten = written;
  return result;
}

}  // namespace platform::vfw
