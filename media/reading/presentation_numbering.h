// Frames numbered from 0 in presentation order, as any container but AVI has them. Internal.
//
// Frames are read forward: reading an earlier frame than the last one starts again from the
// beginning. A frame far ahead is found by seeking to the key frame at or before it, where the
// packets' presentation times number the frames: their times, sorted, are the frames in order,
// so a picture decoded after a seek is numbered by its time. The times are read in a pass of
// their own over the stored packets (nothing decoded) when a frame is first wanted that far
// ahead. A stream whose packets do not all carry a time of their own (an elementary stream such
// as a raw .h264 file), or carry one twice, can only be read forward from its start. A frame is a picture of the
// movie's presentation span: samples that an edit list leaves out are decoded where later pictures need them, but are
// not frames. Packets of an intra-only stream are decoded only for the frames read.
#pragma once

#include <vector>

#include "media/reading/frame_numbering.h"

namespace media {

class PresentationNumbering final : public FrameNumbering {
 public:
  explicit PresentationNumbering(StreamDecoder& loop) : FrameNumbering(loop) {}

  Status begin() override;
  const AVFrame* find(int32_t frame) override;

 private:
  bool admit(AVPacket& packet) override;
  int64_t stamp(const AVFrame& picture) override;
  // Every frame numbered is a picture the decoder gave.
  bool repeatsCurrent(int64_t) const override { return false; }
  bool heldPastTheEnd(int64_t) const override { return false; }

  // The pictures of the presentation span: counted from the sample table where the demuxer has
  // it whole, else from the header, else from the packets themselves. -1 when the file cannot
  // be walked.
  int64_t presentedFrames() const;
  bool rewind();

  // The frame times and key frames, read when first needed; false when the stream cannot be
  // seeked by them.
  bool seekable();
  // The frame of presentation time `time` on the stream's clock; -1 when no frame has it.
  int64_t frameAt(int64_t time) const;
  // Frame `frame` found by seeking to the key frame at or before it, when one lies past the
  // pictures decoded so far; nullptr when that is not worth it or did not find it (the caller
  // then reads on, or again from the start).
  const AVFrame* seekTo(int32_t frame);

  bool m_intraOnly = false;    // every frame a key frame: packets not read are not decoded
  int64_t m_packetNumber = 0;  // the number of the next packet that is a frame
  int64_t m_outputNumber = 0;  // the number of the next picture out of the decoder
  int64_t m_decodeFrom = 0;    // intra-only: packets before this number are skipped

  bool m_timesRead = false;
  bool m_seekable = false;
  std::vector<int64_t> m_times;     // frame n's presentation time, on the stream's clock
  std::vector<int64_t> m_keyTimes;  // the key frames' presentation times, sorted
  bool m_numberedByTime = false;    // since a seek, pictures and packets are numbered by their times
};

}  // namespace media
