// Frames numbered from 0 in presentation order, as any container but AVI has them. Internal.
//
// Frames are read forward: reading an earlier frame than the last one starts again from the
// beginning. A frame is a picture of the movie's presentation span: samples that an edit list
// leaves out are decoded where later pictures need them, but are not frames. Packets of an
// intra-only stream are decoded only for the frames read.
#pragma once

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

  bool m_intraOnly = false;    // every frame a key frame: packets not read are not decoded
  int64_t m_packetNumber = 0;  // the number of the next packet that is a frame
  int64_t m_outputNumber = 0;  // the number of the next picture out of the decoder
  int64_t m_decodeFrom = 0;    // intra-only: packets before this number are skipped
};

}  // namespace media
