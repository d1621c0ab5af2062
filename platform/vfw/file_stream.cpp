#include "vfw/file_stream.h"

#include <cstdlib>
#include <cstring>

#include "vfw/dib_format.h"

namespace platform::vfw {

FileStream::FileStream(std::shared_ptr<MovieWriter> output, AVStream* stream, const AVISTREAMINFOA& info)
    : m_output(std::move(output)), m_stream(stream) {
  m_timeBase = AVRational{static_cast<int>(info.dwScale), static_cast<int>(info.dwRate)};
  m_stream->time_base = m_timeBase;
  m_stream->avg_frame_rate = av_inv_q(m_timeBase);
  const size_t nameLength = strnlen(info.szName, sizeof(info.szName));
  if (nameLength > 0) av_dict_set(&m_stream->metadata, "title", std::string(info.szName, nameLength).c_str(), 0);
}

HRESULT FileStream::setFormat(LONG, const void* format, LONG formatSize) {
  if (!format || formatSize < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return AVIERR_BADSIZE;
  BITMAPINFOHEADER header;
  std::memcpy(&header, format, sizeof header);
  if (!isBgr24Header(header)) return AVIERR_BADFORMAT;
  if (m_hasFormat || m_nextSample > 0) return AVIERR_UNSUPPORTED;  // the format is set once
  AVCodecParameters* p = m_stream->codecpar;
  p->codec_type = AVMEDIA_TYPE_VIDEO;
  p->codec_id = AV_CODEC_ID_RAWVIDEO;
  p->codec_tag = 0;
  p->format = AV_PIX_FMT_BGR24;
  p->bits_per_coded_sample = 24;
  p->width = header.biWidth;
  p->height = std::abs(header.biHeight);
  // Rows are turned over when they come in the other way round from how the file stores them.
  m_turnOver = (header.biHeight < 0) == m_output->storesRowsBottomUp();
  m_imageBytes = bgr24ImageBytes(header.biWidth, header.biHeight);
  m_hasFormat = true;
  return AVIERR_OK;
}

HRESULT FileStream::setCodecParameters(const AVCodecContext& encoder, uint32_t fourcc) {
  if (m_hasFormat || m_nextSample > 0) return AVIERR_UNSUPPORTED;
  if (avcodec_parameters_from_context(m_stream->codecpar, &encoder) < 0) return AVIERR_MEMORY;
  // AVI and Matroska store a DIB's header, whose code some decoders read (Ut Video's variant);
  // the other containers name the codec their own way and the muxer picks it.
  m_stream->codecpar->codec_tag = m_output->keepsFourcc() ? fourcc : 0;
  m_hasFormat = true;
  return AVIERR_OK;
}

HRESULT FileStream::write(LONG start, const void* buffer, LONG bufferSize, DWORD flags, LONG* bytesWritten) {
  if (!m_hasFormat || m_stream->codecpar->codec_id != AV_CODEC_ID_RAWVIDEO) return AVIERR_BADFORMAT;
  if (!buffer || bufferSize < 0 || static_cast<size_t>(bufferSize) < m_imageBytes) return AVIERR_BUFFERTOOSMALL;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (m_turnOver) {
    const size_t row = DibRowBytes(m_stream->codecpar->width, 24);
    const size_t rows = m_imageBytes / row;
    m_flipped.resize(m_imageBytes);
    for (size_t y = 0; y < rows; ++y) std::memcpy(m_flipped.data() + y * row, bytes + (rows - 1 - y) * row, row);
    bytes = m_flipped.data();
  }
  if (!m_packet) return AVIERR_MEMORY;
  AVPacket& packet = *m_packet;
  av_packet_unref(&packet);
  packet.data = const_cast<uint8_t*>(bytes);  // only read by the muxer, never owned
  packet.size = static_cast<int>(m_imageBytes);
  packet.pts = packet.dts = start;
  packet.duration = 1;
  packet.flags = (flags & AVIIF_KEYFRAME) ? AV_PKT_FLAG_KEY : 0;
  const HRESULT result = writePacket(packet);
  packet.data = nullptr;
  packet.size = 0;
  if (bytesWritten) *bytesWritten = result == AVIERR_OK ? static_cast<LONG>(m_imageBytes) : 0;
  return result;
}

HRESULT FileStream::writePacket(AVPacket& packet) {
  if (!m_hasFormat) return AVIERR_BADFORMAT;
  if (packet.dts == AV_NOPTS_VALUE) packet.dts = m_nextSample;
  if (packet.dts < m_nextSample) return AVIERR_BADPARAM;  // samples are appended in order
  if (const HRESULT result = fillGapBefore(packet.dts); result != AVIERR_OK) return result;
  const int64_t sample = packet.dts;
  packet.stream_index = m_stream->index;
  // The sample is used up whatever the outcome, so a failed write leaves a gap, not a clash.
  m_nextSample = sample + 1;
  return m_output->write(packet, m_timeBase);
}

HRESULT FileStream::fillGapBefore(int64_t sample) {
  while (m_nextSample < sample) {
    PacketPtr empty = makePacket();
    if (!empty) return AVIERR_MEMORY;
    empty->pts = empty->dts = m_nextSample;
    empty->duration = 1;
    empty->stream_index = m_stream->index;
    ++m_nextSample;
    if (const HRESULT result = m_output->write(*empty, m_timeBase); result != AVIERR_OK) return result;
  }
  return AVIERR_OK;
}

}  // namespace platform::vfw
