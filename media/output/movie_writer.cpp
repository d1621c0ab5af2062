#include "media/output/movie_writer.h"

#include <cstdint>
#include <numeric>
#include <string>

#include "media/fault_point.h"
#include "media/library_messages.h"
#include "media/output/avi_main_header.h"

namespace media {

namespace {
size_t g_liveOutputs = 0;
}

void MovieWriter::OutputContextDeleter::operator()(AVFormatContext* c) const {
  if (c->pb) avio_closep(&c->pb);
  avformat_free_context(c);
}

size_t MovieWriter::liveCount() { return g_liveOutputs; }

Status MovieWriter::create(const std::string& path, std::shared_ptr<MovieWriter>& output, const char* muxer) {
  quietLibraryMessages();
  output.reset();
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, muxer, path.c_str()) < 0 || !raw) return Status::Memory;
  std::shared_ptr<MovieWriter> made(new MovieWriter(raw));
  made->m_avi = std::string(muxer) == "avi";
  // Opening for writing creates the file or truncates it, as the caller expects at once.
  if (avio_open(&made->m_context->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Status::FileOpen;
  ++g_liveOutputs;
  output = std::move(made);
  return Status::Ok;
}

MovieWriter::~MovieWriter() { close(); }

Status MovieWriter::close() {
  if (m_closed || !m_context->pb) return m_error;
  m_closed = true;
  if (const Status finished = finish(); finished != Status::Ok && m_error == Status::Ok) m_error = finished;
  // The last bytes go out when the file is closed; a failure there is a failure to write.
  if (avio_closep(&m_context->pb) < 0 && m_error == Status::Ok) m_error = Status::FileWrite;
  if (m_avi && m_headerWritten && m_error == Status::Ok) m_error = settleMainHeaderFrames(m_context->url);
  --g_liveOutputs;
  return m_error;
}

AVStream* MovieWriter::addStream() {
  if (m_headerWritten) return nullptr;
  return avformat_new_stream(m_context.get(), nullptr);
}

namespace {

// A movie time scale in which every stream's ticks are whole (the least common multiple of their
// time bases' denominators), so that MP4's and QuickTime's edit lists end where the pictures and
// the sound end rather than on the muxer's milliseconds; 0 (the muxer's own) when it would not
// fit.
int64_t exactMovieTimescale(const AVFormatContext& context) {
  int64_t scale = 1;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const int64_t den = context.streams[i]->time_base.den;
    if (den <= 0) return 0;
    scale = std::lcm(scale, den);
    if (scale > INT32_MAX) return 0;
  }
  return scale;
}

// FFmpeg's Matroska (and WebM) muxer up to libavformat 59.30.100 states an Opus stream's delay
// (its pre-skip) as CodecDelay without moving the blocks by it, which readers take off every
// block's time: the sound would play the delay early. Later muxers move the blocks themselves.
bool mustCarryCodecDelay(const AVFormatContext& context, const AVStream& stream) {
  const std::string muxer = context.oformat->name;
  return (muxer == "matroska" || muxer == "webm") && stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
         stream.codecpar->initial_padding > 0 && avformat_version() <= AV_VERSION_INT(59, 30, 100);
}

}  // namespace

Status MovieWriter::writeHeader() {
  for (unsigned i = 0; i < m_context->nb_streams; ++i)
    if (m_context->streams[i]->codecpar->codec_id == AV_CODEC_ID_NONE) return Status::BadFormat;
  const std::string muxer = m_context->oformat->name;
  AVDictionary* options = nullptr;
  // Uncompressed frames arrive bottom-up, as a DIB holds them, and an AVI file stores them so.
  if (m_avi) av_dict_set(&options, "flipped_raw_rgb", "1", 0);
  if (muxer == "matroska") {
    // Matroska keeps uncompressed RGB only with a DIB's header. Every reader of it (FFmpeg,
    // GStreamer, MPlayer) takes its rows top-down whatever the height's sign says, and a
    // negative height is more than some readers take (MPlayer refuses it, mediainfo reads four
    // billion lines): the height is stated as it is, the rows stored top-down.
    av_dict_set(&options, "allow_raw_vfw", "1", 0);
    av_dict_set(&options, "flipped_raw_rgb", "1", 0);
  }
  if (muxer == "mp4" || muxer == "mov") {
    // The index goes before the frames once they are all written, so that a browser plays the
    // file as it arrives. The muxer moves the frames up in place, through a buffer, whatever the
    // file's size.
    av_dict_set(&options, "movflags", "+faststart", 0);
    if (const int64_t scale = exactMovieTimescale(*m_context); scale > 0)
      av_dict_set_int(&options, "movie_timescale", scale, 0);
  }
  const int result = avformat_write_header(m_context.get(), &options);
  av_dict_free(&options);
  if (result < 0) return Status::FileWrite;
  m_delaySamples.assign(m_context->nb_streams, 0);
  for (unsigned i = 0; i < m_context->nb_streams; ++i)
    if (mustCarryCodecDelay(*m_context, *m_context->streams[i]))
      m_delaySamples[i] = m_context->streams[i]->codecpar->initial_padding;
  m_headerWritten = true;
  return Status::Ok;
}

Status MovieWriter::write(AVPacket& packet, AVRational timeBase) {
  // A finished file takes nothing more: its streams may outlive its end (frames an encoder held).
  if (m_closed) return Status::FileWrite;
  if (!m_headerWritten) {
    if (const Status result = writeHeader(); result != Status::Ok) return result;
  }
  const AVStream& stream = *m_context->streams[packet.stream_index];
  // Moved in the caller's time base, before the muxer's rounding.
  if (const int delay = m_delaySamples[packet.stream_index]; delay > 0) {
    const int64_t shift = av_rescale_q(delay, AVRational{1, stream.codecpar->sample_rate}, timeBase);
    if (packet.pts != AV_NOPTS_VALUE) packet.pts += shift;
    if (packet.dts != AV_NOPTS_VALUE) packet.dts += shift;
  }
  av_packet_rescale_ts(&packet, timeBase, stream.time_base);
  // Not interleaved: the muxer takes the caller's bytes without copying them.
  Status result = av_write_frame(m_context.get(), &packet) < 0 ? Status::FileWrite : Status::Ok;
  // Each frame goes to the file at once, so that a full disk is reported by the write that
  // met it and the frames before it are on disk.
  avio_flush(m_context->pb);
  if (m_context->pb->error < 0) result = Status::FileWrite;
  if (result != Status::Ok && m_error == Status::Ok) m_error = result;
  return result;
}

// A file whose streams never got a format has nothing to finish and stays as created.
Status MovieWriter::finish() {
  if (!m_headerWritten && writeHeader() != Status::Ok) return Status::Ok;
  if (faultAt(fault::kWriteTrailer)) return Status::FileWrite;
  if (av_write_trailer(m_context.get()) < 0) return Status::FileWrite;
  avio_flush(m_context->pb);
  return m_context->pb->error < 0 ? Status::FileWrite : Status::Ok;
}

}  // namespace media
