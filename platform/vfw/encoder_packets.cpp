/*
 * Moves an encoder's finished packets to a sink until none is ready.
 */
#include "vfw/encoder_packets.h"

namespace platform::vfw {

HRESULT drainEncoder(AVCodecContext& encoder, AVPacket& packet, const PacketSink& sink) {
  HRESULT result = AVIERR_OK;
  for (;;) {
    const int received = avcodec_receive_packet(&encoder, &packet);
    // EAGAIN means the encoder wants more input, EOF that it is fully flushed; both end the loop
    // normally.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return result;
    if (received < 0) return AVIERR_COMPRESSOR;
    const HRESULT written = sink(packet);
    if (written != AVIERR_OK && result == AVIERR_OK) result = written;
    av_packet_unref(&packet);
  }
}

}  // namespace platform::vfw
