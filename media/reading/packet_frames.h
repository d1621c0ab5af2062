// Which packets of a stream are frames, and when each is shown: the one pass over a stream's
// stored packets that the reader's numbering and the frame times both take. Nothing is decoded.
// Internal.
#pragma once

#include <cstdint>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/reading/stream_decoder.h"

namespace media {

// A frame, as any container but AVI has them: a packet of at least a byte, inside the
// presentation span (not one that an edit list leaves out).
bool isFramePacket(const AVPacket& packet);

struct PacketFrame {
  // Its presentation time, else its decoding time, on the stream's own clock; AV_NOPTS_VALUE
  // when it has neither.
  int64_t time = AV_NOPTS_VALUE;
  int64_t duration = 0;  // 0 when the packet does not say
  bool timed = false;    // it has a presentation time of its own
  bool key = false;      // a key frame: decoding can start at it
};

// The stream's frames from where scan stands to the end of the file, in stored order. False
// when a packet cannot be allocated.
bool readPacketFrames(StreamDecoder& scan, std::vector<PacketFrame>& frames);

}  // namespace media
