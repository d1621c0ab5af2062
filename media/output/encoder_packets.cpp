#include "media/output/encoder_packets.h"

namespace media {

Status drainEncoder(AVCodecContext& encoder, AVPacket& packet, const PacketSink& sink) {
  Status result = Status::Ok;
  for (;;) {
    const int received = avcodec_receive_packet(&encoder, &packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return result;
    if (received < 0) return Status::Compressor;
    const Status written = sink(packet);
    if (written != Status::Ok && result == Status::Ok) result = written;
    av_packet_unref(&packet);
  }
}

}  // namespace media
