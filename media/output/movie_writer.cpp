#include "media/output/movie_writer.h"

#include <string>

#include "media/fault_point.h"
#include "media/library_messages.h"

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
  --g_liveOutputs;
  return m_error;
}

AVStream* MovieWriter::addStream() {
  if (m_headerWritten) return nullptr;
  return avformat_new_stream(m_context.get(), nullptr);
}

Status MovieWriter::writeHeader() {
  for (unsigned i = 0; i < m_context->nb_streams; ++i)
    if (m_context->streams[i]->codecpar->codec_id == AV_CODEC_ID_NONE) return Status::BadFormat;
  AVDictionary* options = nullptr;
  // Uncompressed frames arrive bottom-up, as a DIB holds them, and an AVI file stores them so.
  if (m_avi) av_dict_set(&options, "flipped_raw_rgb", "1", 0);
  // Matroska keeps uncompressed RGB only with a DIB's header.
  av_dict_set(&options, "allow_raw_vfw", "1", 0);
  const int result = avformat_write_header(m_context.get(), &options);
  av_dict_free(&options);
  if (result < 0) return Status::FileWrite;
  m_headerWritten = true;
  return Status::Ok;
}

Status MovieWriter::write(AVPacket& packet, AVRational timeBase) {
  // A finished file takes nothing more: its streams may outlive its end (frames an encoder held).
  if (m_closed) return Status::FileWrite;
  if (!m_headerWritten) {
    if (const Status result = writeHeader(); result != Status::Ok) return result;
  }
  av_packet_rescale_ts(&packet, timeBase, m_context->streams[packet.stream_index]->time_base);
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
