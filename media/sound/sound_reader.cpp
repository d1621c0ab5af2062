#include "media/sound/sound_reader.h"
#include "media/library_messages.h"

#include <sys/stat.h>

#include <cmath>

namespace media {

Status SoundReader::open(const std::string& path, std::unique_ptr<SoundReader>& reader) {
  reader.reset();
  quietLibraryMessages();
  // As for pictures: only regular files are movies.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Status::FileOpen;
  std::unique_ptr<SoundReader> made(new SoundReader());
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return Status::FileOpen;
  made->m_input.reset(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) return Status::FileOpen;
  // The stream a player plays: the one marked as the default, else the one FFmpeg rates best.
  const int index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return Status::NoData;
  made->m_stream = raw->streams[index];
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    if (static_cast<int>(i) != index) raw->streams[i]->discard = AVDISCARD_ALL;

  const AVCodec* codec = avcodec_find_decoder(made->m_stream->codecpar->codec_id);
  if (!codec) return Status::NoCompressor;
  made->m_decoder.reset(avcodec_alloc_context3(codec));
  made->m_packet = makePacket();
  if (!made->m_decoder || !made->m_packet) return Status::Memory;
  if (avcodec_parameters_to_context(made->m_decoder.get(), made->m_stream->codecpar) < 0) return Status::BadFormat;
  // The decoder moves a frame's timestamp past the samples it leaves out (an encoder's priming).
  made->m_decoder->pkt_timebase = made->m_stream->time_base;
  if (avcodec_open2(made->m_decoder.get(), codec, nullptr) < 0) return Status::NoCompressor;
  if (made->m_decoder->sample_rate <= 0 || made->m_decoder->ch_layout.nb_channels <= 0) return Status::BadFormat;
  reader = std::move(made);
  return Status::Ok;
}

bool SoundReader::next(AVFrame& frame, double& seconds) {
  for (;;) {
    const int received = avcodec_receive_frame(m_decoder.get(), &frame);
    if (received == 0) {
      if (frame.nb_samples <= 0) {
        av_frame_unref(&frame);
        continue;
      }
      seconds = frame.best_effort_timestamp == AV_NOPTS_VALUE
                    ? std::nan("")
                    : frame.best_effort_timestamp * av_q2d(m_stream->time_base);
      return true;
    }
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN)) continue;  // a damaged frame: go on with the next one
    if (m_drained) return false;

    if (av_read_frame(m_input.get(), m_packet.get()) < 0) {
      avcodec_send_packet(m_decoder.get(), nullptr);  // drain the frames the decoder still holds
      m_drained = true;
      continue;
    }
    if (m_packet->stream_index == m_stream->index) avcodec_send_packet(m_decoder.get(), m_packet.get());
    av_packet_unref(m_packet.get());
  }
}

}  // namespace media
