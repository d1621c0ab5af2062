#include "media/reading/avi_numbering.h"

#include <algorithm>

#include "media/reading/avi_header.h"

namespace media {

namespace {

// Enough to cover the frames a decoder holds back, however many threads it runs.
constexpr size_t kRecentPackets = 64;

// Every frame of an AVI file, a dropped one too, is a chunk with an 8-byte header.
constexpr int64_t kBytesPerFrame = 8;

}  // namespace

Status AviNumbering::begin() {
  if (!allocate()) return Status::Memory;
  AVStream& stream = m_loop.stream();
  // The index as the demuxer loaded it, before reading adds entries of its own: the last entry
  // whose chunk the file holds whole ends what the file holds.
  const int entries = avformat_index_get_entries_count(&stream);
  int64_t lastHeld = INT64_MIN;
  for (int i = 0; i < entries; ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
    if (entry->pos + entry->size <= m_loop.fileBytes()) lastHeld = std::max(lastHeld, entry->timestamp);
  }

  // The first frame proves that the stream decodes, and gives the image size and the decoder's
  // reordering delay.
  const bool decoded = decodeNext();
  if (const auto start = videoStreamStart(m_loop.source(), m_videoNumber); start && *start <= INT32_MAX) {
    // The stream header says where numbering starts; the demuxer shows it only as the
    // timestamp of the first stored frame, which a leading dropped frame moves.
    m_start = static_cast<int32_t>(*start);
  } else if (entries > 0) {
    m_start = static_cast<int32_t>(avformat_index_get_entry(&stream, 0)->timestamp);
  } else if (m_firstSentTs != INT64_MIN) {
    m_start = static_cast<int32_t>(m_firstSentTs);
  }
  // Timestamps count from the stream's start, unless the demuxer refused the start as absurd and
  // counts from 0 itself.
  if (entries > 0) {
    const int64_t base = std::min<int64_t>(m_start, avformat_index_get_entry(&stream, 0)->timestamp);
    m_indexHeld = lastHeld == INT64_MIN ? 0 : std::max<int64_t>(lastHeld - base + 1, 0);
  }

  // A header may claim more frames than the file holds, or frame numbers past the largest
  // int32_t: callers would play, record or queue billions of frames. A stream numbered from the
  // largest int32_t has no number for a single frame, nor one for a cursor to step to.
  const int64_t numbersLeft = numbersLeftFrom(m_start);
  if (numbersLeft == 0) return Status::BadFormat;
  const int64_t claimed = stream.nb_frames > 0 ? stream.nb_frames : INT64_MAX;
  const int64_t held = heldFrames();
  if (held < 0) return Status::FileRead;
  m_length = static_cast<int32_t>(std::min<int64_t>({claimed, held, numbersLeft, m_loop.fileBytes() / kBytesPerFrame}));

  if (decoded) {
    m_width = m_next->width;
    m_height = m_next->height;
    // Measured against the first stored frame, which need not be the first frame number when
    // the file begins with dropped frames.
    m_delay = m_nextTs - (m_firstSentTs != INT64_MIN ? m_firstSentTs : m_start);
    takeNextAsCurrent();
  } else if (m_length > 0) {
    return Status::BadFormat;  // frames are there but none decodes
  } else {
    m_width = stream.codecpar->width;
    m_height = stream.codecpar->height;
  }
  return Status::Ok;
}

// With an index, what it holds; without one, the movie list is walked, in a separate pass so
// that the reading position stays where it is. -1 when the file cannot be walked.
int64_t AviNumbering::heldFrames() const {
  if (m_indexHeld >= 0) return m_indexHeld;
  StreamDecoder scan;
  if (scan.openDemuxer(m_loop.source(), {AVMEDIA_TYPE_VIDEO, m_videoNumber}) != Status::Ok) return -1;
  PacketPtr packet = makePacket();
  if (!packet) return -1;
  int64_t first = INT64_MAX, last = INT64_MIN;
  while (scan.readPacket(*packet)) {
    if (packet->dts != AV_NOPTS_VALUE) first = std::min(first, packet->dts);
    // A chunk cut short by the end of the file is not held.
    if (packet->dts != AV_NOPTS_VALUE && !(packet->flags & AV_PKT_FLAG_CORRUPT)) last = std::max(last, packet->dts);
    av_packet_unref(packet.get());
  }
  return last == INT64_MIN ? 0 : std::max<int64_t>(last - std::min<int64_t>(m_start, first) + 1, 0);
}

bool AviNumbering::admit(AVPacket& packet) {
  if (m_firstSentTs == INT64_MIN) m_firstSentTs = packet.dts;
  m_lastSentTs = packet.dts != AV_NOPTS_VALUE ? packet.dts : m_lastSentTs + 1;
  if (packet.size > 0) {
    m_recentPackets.push_back(m_lastSentTs);
    if (m_recentPackets.size() > kRecentPackets) m_recentPackets.pop_front();
  }
  return true;
}

int64_t AviNumbering::stamp(const AVFrame& picture) {
  const int64_t ts = picture.best_effort_timestamp;
  return ts != AV_NOPTS_VALUE ? ts : (m_hasCurrent ? m_currentTs + 1 : m_lastSentTs + m_delay);
}

const AVFrame* AviNumbering::find(int32_t frame) {
  const int64_t wanted = frame + m_delay;
  if (m_hasCurrent && m_currentTs == wanted) return m_current.get();
  if (m_hasCurrent && m_currentTs < wanted && m_hasNext && m_nextTs > wanted)
    return repeatsCurrent(wanted) ? m_current.get() : nullptr;

  // Going on from here is no slower than seeking when no key frame lies between, or when the
  // key frame is the next packet anyway.
  const bool ahead = m_hasCurrent && m_currentTs < wanted;
  if (ahead && !m_loop.endOfInput() && keyFrameAtOrBefore(frame) <= m_lastSentTs + 1) {
    const Step step = decodeUntil(wanted);
    if (step == Step::Found) return m_current.get();
    if (step == Step::Undecodable) return nullptr;
  }
  return seekAndDecode(wanted) ? m_current.get() : nullptr;
}

bool AviNumbering::seekAndDecode(int64_t wanted) {
  int64_t key = keyFrameAtOrBefore(wanted - m_delay);
  for (;;) {
    if (!seekToKeyFrameAtOrBefore(key)) return false;
    switch (decodeUntil(wanted)) {
      case Step::Found: return true;
      case Step::Failed:
      case Step::Undecodable: return false;
      case Step::Missed:
        // The frame is shown before the key frame it follows in the file (reordered frames):
        // start from the key frame before.
        if (key <= m_start) return false;
        key = keyFrameAtOrBefore(key - 1);
        break;
    }
  }
}

int64_t AviNumbering::keyFrameAtOrBefore(int64_t packetTs) const {
  const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(&m_loop.stream(), packetTs, AVSEEK_FLAG_BACKWARD);
  return entry ? std::max<int64_t>(entry->timestamp, m_start) : m_start;
}

bool AviNumbering::seekToKeyFrameAtOrBefore(int64_t packetTs) {
  if (!m_loop.seek(packetTs)) return false;
  forgetPictures();
  m_lastSentTs = INT64_MIN;
  m_recentPackets.clear();
  return true;
}

bool AviNumbering::repeatsCurrent(int64_t wanted) const {
  const int64_t packetTs = wanted - m_delay;
  return std::find(m_recentPackets.begin(), m_recentPackets.end(), packetTs) == m_recentPackets.end();
}

bool AviNumbering::heldPastTheEnd(int64_t wanted) const {
  AVStream& stream = m_loop.stream();
  const int entries = avformat_index_get_entries_count(&stream);
  const int64_t lastStored = entries > 0 ? avformat_index_get_entry(&stream, entries - 1)->timestamp : INT64_MIN;
  return wanted - m_delay <= lastStored;
}

}  // namespace media
