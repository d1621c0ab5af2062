#include "vfw/frame_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "vfw/avi_header.h"
#include "vfw/avi_library.h"
#include "vfw/dib_conversion.h"
#include "vfw/dib_format.h"
#include "vfw/pixel_range.h"
#include "vfw/yuv_to_dib.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace platform::vfw {

namespace {

// Enough to cover the frames a decoder holds back, however many threads it runs.
constexpr size_t kRecentPackets = 64;

// The largest image handed out, 768 MiB at 24 bits: far beyond any video, and small enough
// that a damaged header cannot make the reader or its callers allocate gigabytes.
constexpr int64_t kMaxImagePixels = int64_t{16384} * 16384;

bool beyondLargestImage(int64_t width, int64_t height) { return width * std::abs(height) > kMaxImagePixels; }

// Every frame of an AVI file, a dropped one too, is a chunk with an 8-byte header; a frame of
// any other container is a packet of at least one byte.
constexpr int64_t kAviBytesPerFrame = 8;

// Whether the file begins as every AVI file does: a RIFF chunk of form "AVI ".
bool startsAsAvi(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char head[12] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "AVI ", 4) == 0;
}

// An AVI file is read by the AVI demuxer, whatever a probe of its first bytes would guess (a
// damaged one may look like something else); any other file by the demuxer its content names.
InputContextPtr openInputFile(const std::string& path) {
  const bool avi = startsAsAvi(path);
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), avi ? av_find_input_format("avi") : nullptr, nullptr) < 0) return nullptr;
  InputContextPtr input(raw);
  // A still picture is not a movie, whatever it is named.
  const std::string_view demuxer = input->iformat->name;
  if (demuxer == "image2" || demuxer.ends_with("_pipe")) return nullptr;
  // Other containers may say little in their headers (MPEG-TS); a look at the first packets
  // fills in the streams' parameters.
  if (!avi && avformat_find_stream_info(input.get(), nullptr) < 0) return nullptr;
  return input;
}

// The number-th video stream; a cover picture stored as a video stream is not one.
AVStream* nthVideoStream(AVFormatContext& input, int number) {
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    AVStream* s = input.streams[i];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
        number-- == 0)
      return s;
  }
  return nullptr;
}

bool isIntraOnly(AVCodecID codec) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
  return descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
}

}  // namespace

HRESULT FrameReader::open(const std::string& path, int videoNumber, std::unique_ptr<FrameReader>& reader) {
  reader.reset();
  std::unique_ptr<FrameReader> made(new FrameReader());
  // As many decoding threads as the machine has.
  const HRESULT result = made->openFile(path, videoNumber, 0);
  if (result == AVIERR_OK) reader = std::move(made);
  return result;
}

HRESULT FrameReader::openMovie(const std::string& path, std::unique_ptr<FrameReader>& reader) {
  reader.reset();
  std::unique_ptr<FrameReader> made(new FrameReader());
  const HRESULT result = made->openFile(path, 0, 1);
  if (result == AVIERR_OK) reader = std::move(made);
  return result;
}

HRESULT FrameReader::openInput() {
  m_input = openInputFile(m_path);
  if (!m_input) return AVIERR_FILEOPEN;
  m_stream = nthVideoStream(*m_input, m_videoNumber);
  if (!m_stream) return AVIERR_NODATA;
  for (unsigned i = 0; i < m_input->nb_streams; ++i)
    if (m_input->streams[i] != m_stream) m_input->streams[i]->discard = AVDISCARD_ALL;
  return AVIERR_OK;
}

HRESULT FrameReader::openFile(const std::string& path, int videoNumber, int threads) {
  quietFfmpegLogs();
  // Opening a FIFO blocks until a writer comes, and a device may never end: only regular
  // files are movies.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return AVIERR_FILEOPEN;
  m_fileBytes = info.st_size;
  m_path = path;
  m_videoNumber = videoNumber;
  if (const HRESULT result = openInput(); result != AVIERR_OK) return result;
  // Refused before a decoder allocates anything for it.
  if (beyondLargestImage(m_stream->codecpar->width, m_stream->codecpar->height)) return AVIERR_BADFORMAT;
  // An AVI file keeps the stream's own numbering whichever way it is opened.
  m_forward = std::string(m_input->iformat->name) != "avi";
  m_intraOnly = isIntraOnly(m_stream->codecpar->codec_id);
  m_packet = makePacket();
  m_current = makeFrame();
  m_next = makeFrame();
  if (!m_packet || !m_current || !m_next) return AVIERR_MEMORY;

  if (const HRESULT result = openDecoder(threads); result != AVIERR_OK) return result;

  // The first frame proves that the stream decodes, and gives the image size and the decoder's
  // reordering delay.
  m_length = static_cast<LONG>(std::clamp<int64_t>(m_stream->nb_frames, 0, INT32_MAX));
  const bool decoded = decodeNext();
  if (m_forward) {
    m_start = 0;
  } else if (const auto start = videoStreamStart(path, videoNumber); start && *start <= INT32_MAX) {
    // The stream header says where numbering starts; the demuxer shows it only as the
    // timestamp of the first stored frame, which a leading dropped frame moves.
    m_start = static_cast<LONG>(*start);
  } else if (avformat_index_get_entries_count(m_stream) > 0) {
    m_start = static_cast<LONG>(avformat_index_get_entry(m_stream, 0)->timestamp);
  } else if (m_firstSentTs != INT64_MIN) {
    m_start = static_cast<LONG>(m_firstSentTs);
  }
  if (m_length == 0) {
    if (const HRESULT result = measureLength(); result != AVIERR_OK) return result;
  }
  // A header may claim more frames than the file can hold, or frame numbers past the largest
  // LONG: callers would play, record or queue billions of frames. A stream numbered from the
  // largest LONG has no number for a single frame, nor one for a cursor to step to.
  const int64_t fileHolds = m_fileBytes / (m_forward ? 1 : kAviBytesPerFrame);
  const int64_t numbersLeft = int64_t{INT32_MAX} - std::max<LONG>(m_start, 0);
  if (numbersLeft == 0) return AVIERR_BADFORMAT;
  m_length = static_cast<LONG>(std::min<int64_t>({m_length, fileHolds, numbersLeft}));
  if (decoded) {
    m_width = m_next->width;
    m_height = m_next->height;
    // Measured against the first stored frame, which need not be the first frame number when
    // the file begins with dropped frames.
    m_delay = m_forward ? 0 : m_nextTs - (m_firstSentTs != INT64_MIN ? m_firstSentTs : m_start);
    std::swap(m_current, m_next);
    m_currentTs = m_nextTs;
    m_hasCurrent = true;
    m_hasNext = false;
  } else if (m_length > 0) {
    return AVIERR_BADFORMAT;  // frames are there but none decodes
  } else if (m_forward) {
    return AVIERR_NODATA;  // a movie without a single frame
  } else {
    m_width = m_stream->codecpar->width;
    m_height = m_stream->codecpar->height;
  }
  if (m_width <= 0 || m_height <= 0 || beyondLargestImage(m_width, m_height) || bgr24ImageBytes(m_width, m_height) == 0)
    return AVIERR_BADFORMAT;
  return AVIERR_OK;
}

HRESULT FrameReader::openDecoder(int threads) {
  const AVCodec* codec = avcodec_find_decoder(m_stream->codecpar->codec_id);
  if (!codec) return AVIERR_NOCOMPRESSOR;
  m_decoder.reset(avcodec_alloc_context3(codec));
  if (!m_decoder) return AVIERR_MEMORY;
  if (avcodec_parameters_to_context(m_decoder.get(), m_stream->codecpar) < 0) return AVIERR_BADFORMAT;
  m_decoder->pkt_timebase = m_stream->time_base;
  // Larger frames are refused by the decoder before it allocates them.
  m_decoder->max_pixels = kMaxImagePixels;
  m_decoder->thread_count = threads;
  m_decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (avcodec_open2(m_decoder.get(), codec, nullptr) < 0) return AVIERR_NOCOMPRESSOR;
  return AVIERR_OK;
}

// A header that gives no frame count (a file whose writing was cut short, or a container that
// keeps none) is counted from the packets themselves, in a separate pass so that the reading
// position stays where it is.
HRESULT FrameReader::measureLength() {
  InputContextPtr scan = openInputFile(m_path);
  if (!scan) return AVIERR_FILEREAD;
  const int index = m_stream->index;
  if (index >= static_cast<int>(scan->nb_streams)) return AVIERR_FILEREAD;
  for (unsigned i = 0; i < scan->nb_streams; ++i)
    if (static_cast<int>(i) != index) scan->streams[i]->discard = AVDISCARD_ALL;
  PacketPtr packet = makePacket();
  if (!packet) return AVIERR_MEMORY;
  int64_t last = INT64_MIN;
  int64_t stored = 0;
  while (av_read_frame(scan.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) {
      if (packet->dts != AV_NOPTS_VALUE) last = std::max(last, packet->dts);
      if (packet->size > 0) ++stored;
    }
    av_packet_unref(packet.get());
  }
  const int64_t length = m_forward ? stored : (last == INT64_MIN ? 0 : last - m_start + 1);
  m_length = static_cast<LONG>(std::clamp<int64_t>(length, 0, INT32_MAX));
  return AVIERR_OK;
}

HRESULT FrameReader::read(LONG frame, uint8_t* dst) {
  return find(frame, [this, dst](const AVFrame& picture) { return convert(picture, dst); });
}

HRESULT FrameReader::readPicture(LONG frame, AVFrame& picture) {
  av_frame_unref(&picture);
  return find(frame, [&picture](const AVFrame& found) {
    return av_frame_ref(&picture, &found) < 0 ? AVIERR_MEMORY : AVIERR_OK;
  });
}

HRESULT FrameReader::find(LONG frame, const Deliver& deliver) {
  if (frame < m_start || static_cast<int64_t>(frame) >= static_cast<int64_t>(m_start) + m_length)
    return AVIERR_BADPARAM;
  if (m_forward) return readForward(frame, deliver);
  const int64_t wanted = frame + m_delay;

  if (m_hasCurrent && m_currentTs == wanted) return deliver(*m_current);
  if (m_hasCurrent && m_currentTs < wanted && m_hasNext && m_nextTs > wanted)
    return repeatsCurrent(wanted) ? deliver(*m_current) : AVIERR_FILEREAD;

  // Going on from here is no slower than seeking when no key frame lies between, or when the
  // key frame is the next packet anyway.
  const bool ahead = m_hasCurrent && m_currentTs < wanted;
  if (ahead && !m_endOfInput && keyFrameAtOrBefore(frame) <= m_lastSentTs + 1) {
    const Step step = decodeUntil(wanted);
    if (step == Step::Found) return deliver(*m_current);
    if (step == Step::Undecodable) return AVIERR_FILEREAD;
  }
  return seekAndDecode(wanted) == AVIERR_OK ? deliver(*m_current) : AVIERR_FILEREAD;
}

HRESULT FrameReader::readForward(LONG frame, const Deliver& deliver) {
  const bool behind = (m_hasCurrent && m_currentTs > frame) || (!m_hasCurrent && m_hasNext && m_nextTs > frame) ||
                      (!m_hasCurrent && !m_hasNext && m_outputNumber > frame);
  if (behind && !rewind()) return AVIERR_FILEREAD;
  m_decodeFrom = frame;
  return decodeUntil(frame) == Step::Found ? deliver(*m_current) : AVIERR_FILEREAD;
}

// Back to the first frame: the input opened again, the decoder emptied.
bool FrameReader::rewind() {
  if (openInput() != AVIERR_OK) return false;
  avcodec_flush_buffers(m_decoder.get());
  forgetFrames();
  m_endOfInput = false;
  m_packetNumber = 0;
  m_outputNumber = 0;
  m_decodeFrom = 0;
  return true;
}

HRESULT FrameReader::seekAndDecode(int64_t wanted) {
  int64_t key = keyFrameAtOrBefore(wanted - m_delay);
  for (;;) {
    if (!seekToKeyFrameAtOrBefore(key)) return AVIERR_FILEREAD;
    switch (decodeUntil(wanted)) {
      case Step::Found: return AVIERR_OK;
      case Step::Failed:
      case Step::Undecodable: return AVIERR_FILEREAD;
      case Step::Missed:
        // The frame is shown before the key frame it follows in the file (reordered frames):
        // start from the key frame before.
        if (key <= m_start) return AVIERR_FILEREAD;
        key = keyFrameAtOrBefore(key - 1);
        break;
    }
  }
}

int64_t FrameReader::keyFrameAtOrBefore(int64_t packetTs) const {
  const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(m_stream, packetTs, AVSEEK_FLAG_BACKWARD);
  return entry ? std::max<int64_t>(entry->timestamp, m_start) : m_start;
}

bool FrameReader::repeatsCurrent(int64_t wanted) const {
  if (m_forward) return false;  // every frame numbered is a frame the decoder gave
  const int64_t packetTs = wanted - m_delay;
  return std::find(m_recentPackets.begin(), m_recentPackets.end(), packetTs) == m_recentPackets.end();
}

bool FrameReader::seekToKeyFrameAtOrBefore(int64_t packetTs) {
  if (av_seek_frame(m_input.get(), m_stream->index, packetTs, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m_input.get(), m_stream->index, INT64_MIN, packetTs, packetTs, 0) < 0)
    return false;
  avcodec_flush_buffers(m_decoder.get());
  forgetFrames();
  m_endOfInput = false;
  m_lastSentTs = INT64_MIN;
  m_recentPackets.clear();
  return true;
}

void FrameReader::forgetFrames() {
  av_frame_unref(m_current.get());
  av_frame_unref(m_next.get());
  m_hasCurrent = false;
  m_hasNext = false;
}

FrameReader::Step FrameReader::decodeUntil(int64_t wanted) {
  for (;;) {
    if (!m_hasNext && !decodeNext()) {
      // The end of the file: frames stored as empty chunks at the end repeat the last one; a
      // frame the file does not hold at all (a truncated file) is an error.
      const int entries = avformat_index_get_entries_count(m_stream);
      const int64_t lastStored = entries > 0 ? avformat_index_get_entry(m_stream, entries - 1)->timestamp : INT64_MIN;
      if (m_hasCurrent && m_currentTs < wanted && wanted - m_delay <= lastStored)
        return repeatsCurrent(wanted) ? Step::Found : Step::Undecodable;
      return Step::Failed;
    }
    if (m_nextTs > wanted) {
      if (!m_hasCurrent) return Step::Missed;
      return m_currentTs == wanted || repeatsCurrent(wanted) ? Step::Found : Step::Undecodable;
    }
    std::swap(m_current, m_next);
    m_currentTs = m_nextTs;
    m_hasCurrent = true;
    m_hasNext = false;
    av_frame_unref(m_next.get());
    if (m_currentTs == wanted) return Step::Found;
  }
}

bool FrameReader::decodeNext() {
  AVCodecContext* decoder = m_decoder.get();
  for (;;) {
    const int received = avcodec_receive_frame(decoder, m_next.get());
    if (received == 0) {
      const int64_t ts = m_next->best_effort_timestamp;
      if (m_forward) {
        // Intra-only packets carry their own number through the decoder (some were skipped);
        // other decoders hand every frame out, in presentation order.
        m_nextTs = m_intraOnly && m_next->pts != AV_NOPTS_VALUE ? m_next->pts : m_outputNumber;
        m_outputNumber = m_nextTs + 1;
      } else {
        m_nextTs = ts != AV_NOPTS_VALUE ? ts : (m_hasCurrent ? m_currentTs + 1 : m_lastSentTs + m_delay);
      }
      m_hasNext = true;
      return true;
    }
    if (received == AVERROR_EOF) {
      m_endOfInput = true;
      return false;
    }
    if (received != AVERROR(EAGAIN)) continue;  // a damaged frame: go on with the next one

    const int read = av_read_frame(m_input.get(), m_packet.get());
    if (read < 0) {
      avcodec_send_packet(decoder, nullptr);  // drain the frames the decoder still holds
      continue;
    }
    if (m_packet->stream_index == m_stream->index && m_forward) {
      if (m_packet->size > 0) {
        const int64_t number = m_packetNumber++;
        if (m_intraOnly) {
          m_packet->pts = m_packet->dts = number;
          // A frame before the one wanted is not needed: its packet is not decoded.
          if (number >= m_decodeFrom) avcodec_send_packet(decoder, m_packet.get());
        } else {
          avcodec_send_packet(decoder, m_packet.get());
        }
      }
    } else if (m_packet->stream_index == m_stream->index) {
      if (m_firstSentTs == INT64_MIN) m_firstSentTs = m_packet->dts;
      m_lastSentTs = m_packet->dts != AV_NOPTS_VALUE ? m_packet->dts : m_lastSentTs + 1;
      if (m_packet->size > 0) {
        m_recentPackets.push_back(m_lastSentTs);
        if (m_recentPackets.size() > kRecentPackets) m_recentPackets.pop_front();
      }
      // A packet the decoder refuses (damaged data) is skipped, as players do.
      avcodec_send_packet(decoder, m_packet.get());
    }
    av_packet_unref(m_packet.get());
  }
}

HRESULT FrameReader::convert(const AVFrame& frame, uint8_t* dst) {
  bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = plainYuvFormat(static_cast<AVPixelFormat>(frame.format), fullRange);
  if (frame.width == m_width && frame.height == m_height && yuvToDibTakes(format)) {
    yuvToDib(frame, fullRange, dst);
    return AVIERR_OK;
  }
  const ScalerKey key{frame.width, frame.height, format, fullRange};
  if (!m_scaler || !(key == m_scalerKey)) {
    m_scaler.reset(sws_getContext(frame.width, frame.height, format, m_width, m_height, AV_PIX_FMT_BGR24, SWS_BICUBIC,
                                  nullptr, nullptr, nullptr));
    if (!m_scaler) return AVIERR_BADFORMAT;
    setScalerRanges(m_scaler.get(), fullRange, true);
    m_scalerKey = key;
  }
  return scaleIntoDib(m_scaler.get(), frame, m_width, m_height, dst, m_staging);
}

}  // namespace platform::vfw
