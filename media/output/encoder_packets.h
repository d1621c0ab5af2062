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

}  // namespace media
