/*
 * Moves packets from a libavcodec encoder to a sink, while more frames may follow or after the
 * last.
 */
#include "media/output/encoder_packets.h"

namespace media {

Status drainEncoder(AVCodecContext& encoder, AVPacket& packet, const PacketSink& sink) {
  Status result = Status::Ok;
  for (;;) {
    const int received = avcodec_receive_packet(&encoder, &packet);
    // Both are normal ends: EAGAIN means the encoder wants another frame first, EOF that it is
    // fully flushed.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return result;
    if (received < 0) return Status::Compressor;
    const Status written = sink(packet);
    if (written != Status::Ok && result == Status::Ok) result = written;
    av_packet_unref(&packet);
  }
}

Status flushEncoder(AVCodecContext& encoder, AVPacket& packet, bool& flushed, const PacketSink& sink) {
  if (flushed) return Status::Ok;
  // Set before sending, so a flush that fails is not tried again.
  flushed = true;
  if (avcodec_send_frame(&encoder, nullptr) < 0) return Status::Compressor;
  return drainEncoder(encoder, packet, sink);
}

}  // namespace media
