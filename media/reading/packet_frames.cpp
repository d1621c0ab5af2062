/*
 * Walks the packets of an opened stream to its end and keeps the times and flags of those that are
 * frames, so that frames are counted and timed undecoded.
 */
#include "media/reading/packet_frames.h"

namespace media {

bool isFramePacket(const AVPacket& packet) { return packet.size > 0 && !(packet.flags & AV_PKT_FLAG_DISCARD); }

bool readPacketFrames(StreamDecoder& scan, std::vector<PacketFrame>& frames) {
  frames.clear();
  PacketPtr packet = makePacket();
  if (!packet) return false;
  while (scan.readPacket(*packet)) {
    if (isFramePacket(*packet))
      frames.push_back(PacketFrame{packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, packet->duration,
                                   packet->pts != AV_NOPTS_VALUE, (packet->flags & AV_PKT_FLAG_KEY) != 0});
    // Every packet read is released, frame or not, since the next read reuses it.
    av_packet_unref(packet.get());
  }
  return true;
}

}  // namespace media
