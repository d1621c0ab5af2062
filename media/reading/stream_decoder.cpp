#include "media/reading/stream_decoder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "media/library_messages.h"
#include "media/picture/colour_tags.h"

namespace media {

namespace {

// Whether the file begins as every AVI file does: a RIFF chunk of form "AVI ".
bool startsAsAvi(const MovieInput& source) {
  const std::vector<uint8_t> head = source.head(12);
  return head.size() == 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "AVI ", 4) == 0;
}

// An AVI file is read by the AVI demuxer, whatever a probe of its first bytes would guess (a
// damaged one may look like something else); any other file by the demuxer its content names.
// Bytes in memory are read through `bytes`, and path is then empty.
InputContextPtr openInputFile(const std::string& path, AVIOContext* bytes, bool avi, AVMediaType type) {
  AVFormatContext* raw = nullptr;
  if (bytes) {
    if (!(raw = avformat_alloc_context())) return nullptr;
    raw->pb = bytes;
  }
  if (avformat_open_input(&raw, path.c_str(), avi ? av_find_input_format("avi") : nullptr, nullptr) < 0) return nullptr;
  InputContextPtr input(raw);
  // A still picture is not a movie, whatever it is named.
  const std::string_view demuxer = input->iformat->name;
  if (demuxer == "image2" || demuxer.ends_with("_pipe")) return nullptr;
  // An AVI file's stream headers say all that a picture decoder needs. Other containers may say
  // little in their headers (MPEG-TS), and sound may need more than a header says: a look at the
  // first packets fills in the streams' parameters.
  const bool headersSayAll = avi && type == AVMEDIA_TYPE_VIDEO;
  if (!headersSayAll && avformat_find_stream_info(input.get(), nullptr) < 0) return nullptr;
  return input;
}

// The chosen stream; a cover picture stored as a video stream is not one.
AVStream* chosenStream(AVFormatContext& input, StreamChoice choice) {
  if (choice.number == StreamChoice::kPlayed) {
    // The one marked as the default, else the one FFmpeg rates best.
    const int index = av_find_best_stream(&input, choice.type, -1, -1, nullptr, 0);
    return index >= 0 ? input.streams[index] : nullptr;
  }
  int number = choice.number;
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    AVStream* s = input.streams[i];
    if (s->codecpar->codec_type == choice.type && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) && number-- == 0)
      return s;
  }
  return nullptr;
}

}  // namespace

bool beyondLargestImage(int64_t width, int64_t height) { return width * std::abs(height) > kMaxImagePixels; }

Status StreamDecoder::open(const std::string& path, StreamChoice choice, int threads) {
  return open(MovieInput(path), choice, threads);
}

Status StreamDecoder::open(const MovieInput& source, StreamChoice choice, int threads) {
  if (const Status result = openDemuxer(source, choice); result != Status::Ok) return result;
  return openDecoder(threads, 0);
}

Status StreamDecoder::openForGlance(const MovieInput& source, int threads, int smallestWidth) {
  if (const Status result = openDemuxer(source, StreamChoice{AVMEDIA_TYPE_VIDEO, StreamChoice::kPlayed});
      result != Status::Ok)
    return result;
  return openDecoder(threads, smallestWidth > 0 ? smallestWidth : 1);
}

Status StreamDecoder::openDecoder(int threads, int glanceWidth) {
  const AVCodec* codec = avcodec_find_decoder(m_stream->codecpar->codec_id);
  if (!codec) return Status::NoCompressor;
  m_decoder.reset(avcodec_alloc_context3(codec));
  if (!m_decoder) return Status::Memory;
  if (avcodec_parameters_to_context(m_decoder.get(), m_stream->codecpar) < 0) return Status::BadFormat;
  // The decoder moves a frame's timestamp past what it leaves out (a sound encoder's priming).
  m_decoder->pkt_timebase = m_stream->time_base;
  // Larger pictures are refused by the decoder before it allocates them.
  m_decoder->max_pixels = kMaxImagePixels;
  m_decoder->thread_count = threads;
  m_decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (glanceWidth > 0) {
    m_decoder->skip_loop_filter = AVDISCARD_ALL;
    m_decoder->flags2 |= AV_CODEC_FLAG2_FAST;
    // Each step of lowres halves the picture across and down.
    int lowres = 0;
    while (lowres < codec->max_lowres && (m_decoder->width >> (lowres + 1)) >= glanceWidth) ++lowres;
    m_decoder->lowres = lowres;
  }
  if (avcodec_open2(m_decoder.get(), codec, nullptr) < 0) return Status::NoCompressor;
  return Status::Ok;
}

Status StreamDecoder::openDemuxer(const std::string& path, StreamChoice choice) {
  return openDemuxer(MovieInput(path), choice);
}

Status StreamDecoder::openDemuxer(const MovieInput& source, StreamChoice choice) {
  quietLibraryMessages();
  if (source.isInMemory()) {
    m_fileBytes = static_cast<int64_t>(source.bytes().size());
  } else {
    // Opening a FIFO blocks until a writer comes, and a device may never end: only regular
    // files are movies.
    struct stat info {};
    if (stat(source.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Status::FileOpen;
    m_fileBytes = info.st_size;
  }
  m_source = source;
  m_choice = choice;
  m_avi = startsAsAvi(source);
  m_packet = makePacket();
  if (!m_packet) return Status::Memory;
  if (const Status result = openInput(); result != Status::Ok) return result;
  // Refused before a decoder allocates anything for it.
  if (beyondLargestImage(m_stream->codecpar->width, m_stream->codecpar->height)) return Status::BadFormat;
  return Status::Ok;
}

bool StreamDecoder::readPacket(AVPacket& packet) {
  while (av_read_frame(m_input.get(), &packet) >= 0) {
    if (packet.stream_index == m_stream->index) return true;
    av_packet_unref(&packet);
  }
  return false;
}

Status StreamDecoder::openInput() {
  // The demuxer goes before the bytes it reads through.
  m_input.reset();
  m_memory.reset();
  if (m_source.isInMemory() && !(m_memory = MemoryInput::open(m_source.bytes()))) return Status::Memory;
  m_input = openInputFile(m_source.path(), m_memory ? m_memory->context() : nullptr, m_avi, m_choice.type);
  if (!m_input) return Status::FileOpen;
  m_stream = chosenStream(*m_input, m_choice);
  if (!m_stream) return Status::NoData;
  keepKnownColourTags(*m_stream->codecpar);
  for (unsigned i = 0; i < m_input->nb_streams; ++i)
    if (m_input->streams[i] != m_stream) m_input->streams[i]->discard = AVDISCARD_ALL;
  return Status::Ok;
}

bool StreamDecoder::receive(AVFrame& frame) { return receiveFrom(frame, nullptr); }

bool StreamDecoder::receive(AVFrame& frame, PacketGate& gate) { return receiveFrom(frame, &gate); }

void StreamDecoder::deinterlace(int threads) {
  if (m_stream && m_decoder && m_stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
    m_deinterlacer = std::make_unique<Deinterlacer>(m_stream->codecpar->field_order, m_stream->time_base, threads);
}

bool StreamDecoder::receiveFrom(AVFrame& frame, PacketGate* gate) {
  if (!m_deinterlacer) return decodeFrom(frame, gate);
  for (;;) {
    // Settled on the first picture as progressive: pictures go out as decoded, with no delay.
    if (m_deinterlacer->settled() && !m_deinterlacer->active()) return decodeFrom(frame, gate);
    const FilterChain::Out out = m_deinterlacer->receive(frame);
    if (out == FilterChain::Out::Picture) return true;
    if (out != FilterChain::Out::Later) {
      m_endOfInput = true;
      return false;
    }
    if (!decodeFrom(frame, gate)) {
      // The last picture leaves without a next one; the input ends once it has.
      m_endOfInput = false;
      m_deinterlacer->send(nullptr);
      continue;
    }
    m_deinterlacer->settle(frame);
    if (!m_deinterlacer->active()) return true;
    // A picture the filter cannot take ends the stream, as a decoder's failure would.
    if (m_deinterlacer->send(&frame) != Status::Ok) m_deinterlacer->send(nullptr);
    av_frame_unref(&frame);
  }
}

bool StreamDecoder::decodeFrom(AVFrame& frame, PacketGate* gate) {
  AVCodecContext* decoder = m_decoder.get();
  for (;;) {
    const int received = avcodec_receive_frame(decoder, &frame);
    if (received == 0) {
      keepKnownColourTags(frame);
      return true;
    }
    if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && m_drained)) {
      m_endOfInput = true;
      return false;
    }
    if (received != AVERROR(EAGAIN)) continue;  // a damaged frame: go on with the next one

    if (av_read_frame(m_input.get(), m_packet.get()) < 0) {
      avcodec_send_packet(decoder, nullptr);  // drain the frames the decoder still holds
      m_drained = true;
      continue;
    }
    // A packet the decoder refuses (damaged data) is skipped, as players do.
    if (m_packet->stream_index == m_stream->index && (!gate || gate->admit(*m_packet)))
      avcodec_send_packet(decoder, m_packet.get());
    av_packet_unref(m_packet.get());
  }
}

bool StreamDecoder::seek(int64_t packetTs) {
  if (av_seek_frame(m_input.get(), m_stream->index, packetTs, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m_input.get(), m_stream->index, INT64_MIN, packetTs, packetTs, 0) < 0)
    return false;
  emptyDecoder();
  return true;
}

bool StreamDecoder::rewind() {
  if (openInput() != Status::Ok) return false;
  emptyDecoder();
  return true;
}

void StreamDecoder::emptyDecoder() {
  avcodec_flush_buffers(m_decoder.get());
  if (m_deinterlacer) m_deinterlacer->restart();
  m_drained = false;
  m_endOfInput = false;
}

}  // namespace media
