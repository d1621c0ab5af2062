#include "media/reading/presentation_numbering.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/reading/packet_frames.h"

namespace media {

namespace {

bool isIntraOnly(AVCodecID codec) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
  return descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
}

// Demuxers whose index is the whole sample table, with the samples an edit list leaves out
// marked as discarded.
bool indexIsSampleTable(const AVFormatContext& input) { return std::strncmp(input.iformat->name, "mov,", 4) == 0; }

// A frame of any container is a packet of at least one byte.
constexpr int64_t kBytesPerFrame = 1;

// How far ahead of the pictures decoded a frame must be wanted before the frame times are read
// to seek by: longer than most streams' distance between key frames, so that a render read from
// its start on never pays for the pass.
constexpr int64_t kFarAhead = 300;

}  // namespace

Status PresentationNumbering::begin() {
  if (!allocate()) return Status::Memory;
  m_intraOnly = isIntraOnly(m_loop.stream().codecpar->codec_id);
  m_start = 0;
  const int64_t presented = presentedFrames();
  if (presented < 0) return Status::FileRead;
  m_length =
      static_cast<int32_t>(std::min<int64_t>({presented, numbersLeftFrom(0), m_loop.fileBytes() / kBytesPerFrame}));
  if (!decodeNext()) return m_length > 0 ? Status::BadFormat : Status::NoData;
  m_width = m_next->width;
  m_height = m_next->height;
  takeNextAsCurrent();
  return Status::Ok;
}

int64_t PresentationNumbering::presentedFrames() const {
  AVStream& stream = m_loop.stream();
  if (indexIsSampleTable(m_loop.input())) {
    const int entries = avformat_index_get_entries_count(&stream);
    int64_t presented = 0;
    for (int i = 0; i < entries; ++i) {
      const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
      if (!(entry->flags & AVINDEX_DISCARD_FRAME) && entry->size > 0) ++presented;
    }
    return presented;
  }
  if (stream.nb_frames > 0) return stream.nb_frames;

  // Counted in a separate pass, so that the reading position stays where it is.
  StreamDecoder scan;
  std::vector<PacketFrame> frames;
  if (scan.openDemuxer(m_loop.source(), m_loop.choice()) != Status::Ok || !readPacketFrames(scan, frames)) return -1;
  return static_cast<int64_t>(frames.size());
}

bool PresentationNumbering::admit(AVPacket& packet) {
  if (packet.size <= 0) return false;
  // A sample outside the presentation span is no frame, but later pictures may need it.
  if (!isFramePacket(packet)) return !m_intraOnly;
  if (m_numberedByTime && m_intraOnly) {
    const int64_t byTime = frameAt(packet.pts);
    if (byTime < 0) return false;
    m_packetNumber = byTime;
  }
  const int64_t number = m_packetNumber++;
  if (!m_intraOnly) return true;
  // Intra-only packets carry their own number through the decoder; a frame before the one
  // wanted is not needed, so its packet is not decoded.
  packet.pts = packet.dts = number;
  return number >= m_decodeFrom;
}

int64_t PresentationNumbering::stamp(const AVFrame& picture) {
  if (m_numberedByTime && !m_intraOnly) {
    const int64_t time = picture.pts != AV_NOPTS_VALUE ? picture.pts : picture.best_effort_timestamp;
    const int64_t number = frameAt(time);
    if (number < 0) return -1;  // no frame of the presentation span: never the one wanted
    m_outputNumber = number + 1;
    return number;
  }
  // Other decoders hand every frame out, in presentation order.
  const int64_t number = m_intraOnly && picture.pts != AV_NOPTS_VALUE ? picture.pts : m_outputNumber;
  m_outputNumber = number + 1;
  return number;
}

const AVFrame* PresentationNumbering::find(int32_t frame) {
  // The frame read last, read again: at the end of the file there is no next picture to decode.
  if (m_hasCurrent && m_currentTs == frame) return m_current.get();
  const bool behind = (m_hasCurrent && m_currentTs > frame) || (!m_hasCurrent && m_hasNext && m_nextTs > frame) ||
                      (!m_hasCurrent && !m_hasNext && m_outputNumber > frame);
  if (!behind)
    if (const AVFrame* found = seekTo(frame)) return found;
  if (behind && !rewind()) return nullptr;
  m_decodeFrom = frame;
  return decodeUntil(frame) == Step::Found ? m_current.get() : nullptr;
}

// Back to the first frame: the input opened again, the decoder emptied.
bool PresentationNumbering::rewind() {
  if (!m_loop.rewind()) return false;
  forgetPictures();
  m_packetNumber = 0;
  m_outputNumber = 0;
  m_decodeFrom = 0;
  m_numberedByTime = false;
  return true;
}

bool PresentationNumbering::seekable() {
  if (m_timesRead) return m_seekable;
  m_timesRead = true;
  // Formats whose timestamps may jump (MPEG-TS) do not number their frames by them.
  if (m_loop.input().iformat->flags & AVFMT_TS_DISCONT) return false;
  StreamDecoder scan;
  std::vector<PacketFrame> frames;
  if (scan.openDemuxer(m_loop.source(), m_loop.choice()) != Status::Ok || !readPacketFrames(scan, frames)) return false;
  for (const PacketFrame& f : frames) {
    if (!f.timed) return false;
    m_times.push_back(f.time);
    if (f.key) m_keyTimes.push_back(f.time);
  }
  std::sort(m_times.begin(), m_times.end());
  std::sort(m_keyTimes.begin(), m_keyTimes.end());
  const bool distinct = std::adjacent_find(m_times.begin(), m_times.end()) == m_times.end();
  m_seekable = distinct && !m_keyTimes.empty() && static_cast<int64_t>(m_times.size()) == m_length;
  if (!m_seekable) {
    m_times.clear();
    m_keyTimes.clear();
  }
  return m_seekable;
}

int64_t PresentationNumbering::frameAt(int64_t time) const {
  const auto found = std::lower_bound(m_times.begin(), m_times.end(), time);
  return found != m_times.end() && *found == time ? found - m_times.begin() : -1;
}

const AVFrame* PresentationNumbering::seekTo(int32_t frame) {
  // The last picture decoded, or -1 before the first.
  const int64_t position = m_hasNext ? m_nextTs : m_hasCurrent ? m_currentTs : m_outputNumber - 1;
  if (!m_timesRead && frame - position <= kFarAhead) return nullptr;
  if (!seekable() || frame < 0 || frame >= static_cast<int64_t>(m_times.size())) return nullptr;
  const auto after = std::upper_bound(m_keyTimes.begin(), m_keyTimes.end(), m_times[static_cast<size_t>(frame)]);
  if (after == m_keyTimes.begin()) return nullptr;
  const int64_t keyTime = *(after - 1);
  const int64_t keyFrame = frameAt(keyTime);
  // Reading on decodes no more than starting at that key frame would.
  if (keyFrame <= position + 1) return nullptr;
  if (!m_loop.seek(keyTime)) return nullptr;
  forgetPictures();
  m_numberedByTime = true;
  m_packetNumber = m_outputNumber = keyFrame;
  m_decodeFrom = frame;
  const Step step = decodeUntil(frame);
  if (step == Step::Found) return m_current.get();
  // The demuxer put the stream past the frame, or its pictures were not the frames their times
  // said: from here on the stream is read forward only, as for a stream without times.
  m_seekable = false;
  if (!rewind()) return nullptr;
  m_decodeFrom = frame;
  return decodeUntil(frame) == Step::Found ? m_current.get() : nullptr;
}

}  // namespace media
