// Frames numbered as an AVI file's index numbers them. Internal.
//
// Frame numbers are the stream's own sample numbers: start() .. start() + length() - 1. A frame
// is found by its timestamp: the demuxer gives packet n the timestamp start + n, and the decoder
// hands frame n out with start + n + delay, where delay (the decoder's reordering delay) is
// measured on the first frame at open. Reading frame n decodes forward from where the decoder
// is when that is nearer than the key frame at or before n, and seeks to that key frame
// otherwise. A frame that the file stores as an empty chunk (a dropped frame) reads as the frame
// before it.
//
// The length is what the index holds (or, without one, the movie list): a header that claims
// more frames is believed only as far as the file has chunks for them.
#pragma once

#include <deque>
#include <utility>

#include "media/reading/frame_numbering.h"

namespace media {

class AviNumbering final : public FrameNumbering {
 public:
  AviNumbering(StreamDecoder& loop, int videoNumber) : FrameNumbering(loop), m_videoNumber(videoNumber) {}

  Status begin() override;
  const AVFrame* find(int32_t frame) override;

 private:
  bool admit(AVPacket& packet) override;
  int64_t stamp(const AVFrame& picture) override;
  bool repeatsCurrent(int64_t wanted) const override;
  bool heldPastTheEnd(int64_t wanted) const override;

  // The frames the file holds chunks for, from what the index (or the movie list) says.
  int64_t heldFrames() const;
  // Puts the decoder at the key frame at or before `wanted`; seeks further back while the
  // wanted frame comes out of the decoder only after it was passed.
  bool seekAndDecode(int64_t wanted);
  bool seekToKeyFrameAtOrBefore(int64_t packetTs);
  int64_t keyFrameAtOrBefore(int64_t packetTs) const;

  int m_videoNumber;
  int64_t m_indexHeld = -1;             // frames the index holds chunks for; -1: the file has no index
  int64_t m_delay = 0;                  // frame timestamp minus packet timestamp of the same frame
  int64_t m_lastSentTs = INT64_MIN;     // packet timestamp of the last packet given to the decoder
  int64_t m_firstSentTs = INT64_MIN;    // packet timestamp of the first packet read at all
  std::deque<int64_t> m_recentPackets;  // packet timestamps lately given to the decoder
};

}  // namespace media
