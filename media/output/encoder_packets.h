// Taking an encoder's packets: each one handed, in order, to whoever writes it. Internal.
#pragma once

#include <functional>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

namespace media {

// Writes one packet; Status::Ok or why it could not.
using PacketSink = std::function<Status(AVPacket&)>;

// Hands every packet the encoder has ready to sink, using `packet` as the place to receive
// them. Every packet goes on even after the sink refused one; the sink's first refusal is
// returned, or Status::Compressor when the encoder fails.
Status drainEncoder(AVCodecContext& encoder, AVPacket& packet, const PacketSink& sink);

// Tells the encoder that no frame follows and hands on every packet it still holds, once:
// `flushed` remembers it, and a later call is Status::Ok with nothing to do.
Status flushEncoder(AVCodecContext& encoder, AVPacket& packet, bool& flushed, const PacketSink& sink);

// An encoder's context, freed after it has been told that no frame follows and has let go of
// every packet it held: SVT-AV1 waits for ever when it is closed otherwise.
struct EncoderContextDeleter {
  void operator()(AVCodecContext* c) const;
};
using EncoderContextPtr = std::unique_ptr<AVCodecContext, EncoderContextDeleter>;

}  // namespace media
