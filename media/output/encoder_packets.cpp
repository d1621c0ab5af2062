#include "media/output/encoder_packets.h"

#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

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
  flushed = true;
  // An encoder given no frame holds no packet (and SVT-AV1 would wait for one for ever).
  if (encoder.frame_number == 0) return Status::Ok;
  if (avcodec_send_frame(&encoder, nullptr) < 0) return Status::Compressor;
  return drainEncoder(encoder, packet, sink);
}

namespace {

// SVT-AV1 also waits for ever when it is closed, or told that no frame follows, before it was
// given a frame: it is given a black one, whose packets are let go.
void feedFirstFrame(AVCodecContext& c) {
  if (c.frame_number > 0 || std::strcmp(c.codec->name, "libsvtav1") != 0) return;
  FramePtr frame = makeFrame();
  if (!frame) return;
  frame->format = c.pix_fmt;
  frame->width = c.width;
  frame->height = c.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(c.pix_fmt);
  for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
    const int rows = plane == 0 || plane == 3 ? c.height : AV_CEIL_RSHIFT(c.height, d->log2_chroma_h);
    std::memset(frame->data[plane], 0, static_cast<size_t>(frame->linesize[plane]) * rows);
  }
  avcodec_send_frame(&c, frame.get());
}

}  // namespace

void EncoderContextDeleter::operator()(AVCodecContext* c) const {
  if (c && avcodec_is_open(c) && av_codec_is_encoder(c->codec)) {
    feedFirstFrame(*c);
    PacketPtr packet = makePacket();
    bool flushed = false;
    if (packet) flushEncoder(*c, *packet, flushed, [](AVPacket&) { return Status::Ok; });
  }
  avcodec_free_context(&c);
}

}  // namespace media
