#include "media/output/video_track.h"

#include <cstring>

namespace media {

VideoTrack::VideoTrack(std::shared_ptr<MovieWriter> output, AVStream* stream, AVRational frameDuration,
                       const std::string& title)
    : m_output(std::move(output)), m_stream(stream), m_timeBase(frameDuration) {
  m_stream->time_base = m_timeBase;
  m_stream->avg_frame_rate = av_inv_q(m_timeBase);
  if (!title.empty()) av_dict_set(&m_stream->metadata, "title", title.c_str(), 0);
}

void VideoTrack::setPixelAspect(AVRational aspect) {
  if (aspect.num <= 0 || aspect.den <= 0) aspect = AVRational{1, 1};
  av_reduce(&aspect.num, &aspect.den, aspect.num, aspect.den, 65535);
  m_pixelAspect = aspect;
}

void VideoTrack::setFieldOrder(AVFieldOrder order) {
  // Frames written whole have one order, coded as shown: the top and bottom of the frame are
  // the fields' own.
  m_fieldOrder = order == AV_FIELD_TT || order == AV_FIELD_BB ? order : AV_FIELD_PROGRESSIVE;
}

Status VideoTrack::setImageFormat(const ImageFormat& image) {
  if (!isBgr24Image(image)) return Status::BadFormat;
  if (m_hasFormat || m_nextSample > 0) return Status::Unsupported;  // the format is set once
  AVCodecParameters* p = m_stream->codecpar;
  p->codec_type = AVMEDIA_TYPE_VIDEO;
  p->codec_id = AV_CODEC_ID_RAWVIDEO;
  p->codec_tag = 0;
  p->format = AV_PIX_FMT_BGR24;
  p->bits_per_coded_sample = 24;
  p->width = image.width;
  p->height = image.rows();
  p->field_order = m_fieldOrder;
  storePixelAspect();
  // Rows are turned over when they come in the other way round from how the file stores them.
  m_turnOver = image.bottomUp() != m_output->storesRowsBottomUp();
  m_imageBytes = bgr24ImageBytes(image.width, image.height);
  m_hasFormat = true;
  return Status::Ok;
}

Status VideoTrack::setCodecParameters(const AVCodecContext& encoder, uint32_t fourcc, uint32_t isoTag) {
  if (m_hasFormat || m_nextSample > 0) return Status::Unsupported;
  if (avcodec_parameters_from_context(m_stream->codecpar, &encoder) < 0) return Status::Memory;
  // The encoder's own code where it names one: Ut Video's variant, ProRes's profile. Else AVI
  // and Matroska store a DIB's header, whose code some decoders read; MP4 and QuickTime name
  // the codec their own way, by the catalogue's code where the muxer's would not play
  // everywhere (HEVC's "hev1" where "hvc1" plays), else by the muxer's.
  AVCodecParameters& p = *m_stream->codecpar;
  p.codec_tag = encoder.codec_tag ? encoder.codec_tag : m_output->keepsFourcc() ? fourcc : isoTag;
  storePixelAspect();
  m_hasFormat = true;
  return Status::Ok;
}

void VideoTrack::storePixelAspect() {
  // Square pixels are left unstated, as a file without the tag has always been read.
  const AVRational stated = m_pixelAspect.num == m_pixelAspect.den ? AVRational{0, 1} : m_pixelAspect;
  m_stream->codecpar->sample_aspect_ratio = stated;
  m_stream->sample_aspect_ratio = stated;
}

Status VideoTrack::writeImage(int64_t sample, const uint8_t* image, size_t imageBytes, bool keyFrame,
                              size_t* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (!m_hasFormat || m_stream->codecpar->codec_id != AV_CODEC_ID_RAWVIDEO) return Status::BadFormat;
  if (!image || imageBytes < m_imageBytes) return Status::BufferTooSmall;
  if (m_turnOver) {
    const size_t row = bgr24RowBytes(m_stream->codecpar->width);
    const size_t rows = m_imageBytes / row;
    m_flipped.resize(m_imageBytes);
    for (size_t y = 0; y < rows; ++y) std::memcpy(m_flipped.data() + y * row, image + (rows - 1 - y) * row, row);
    image = m_flipped.data();
  }
  if (!m_packet) return Status::Memory;
  AVPacket& packet = *m_packet;
  av_packet_unref(&packet);
  packet.data = const_cast<uint8_t*>(image);  // only read by the muxer, never owned
  packet.size = static_cast<int>(m_imageBytes);
  packet.pts = packet.dts = sample;
  packet.duration = 1;
  packet.flags = keyFrame ? AV_PKT_FLAG_KEY : 0;
  const Status result = writePacket(packet);
  packet.data = nullptr;
  packet.size = 0;
  if (bytesWritten && result == Status::Ok) *bytesWritten = m_imageBytes;
  return result;
}

Status VideoTrack::writePacket(AVPacket& packet) {
  if (!m_hasFormat) return Status::BadFormat;
  if (!m_packetWritten && packet.dts != AV_NOPTS_VALUE && packet.dts < 0) m_dtsBeforeFirst = -packet.dts;
  m_packetWritten = true;
  if (packet.dts == AV_NOPTS_VALUE) packet.dts = m_nextSample - m_dtsBeforeFirst;
  const int64_t sample = packet.dts + m_dtsBeforeFirst;
  if (sample < m_nextSample) return Status::BadParam;  // frames are appended in order
  if (const Status result = fillGapBefore(sample); result != Status::Ok) return result;
  packet.stream_index = m_stream->index;
  // The frame is used up whatever the outcome, so a failed write leaves a gap, not a clash.
  m_nextSample = sample + 1;
  return m_output->write(packet, m_timeBase);
}

Status VideoTrack::fillGapBefore(int64_t sample) {
  while (m_nextSample < sample) {
    PacketPtr empty = makePacket();
    if (!empty) return Status::Memory;
    empty->pts = empty->dts = m_nextSample - m_dtsBeforeFirst;
    empty->duration = 1;
    empty->stream_index = m_stream->index;
    ++m_nextSample;
    if (const Status result = m_output->write(*empty, m_timeBase); result != Status::Ok) return result;
  }
  return Status::Ok;
}

}  // namespace media
