// Taking an encoder's packets: each one handed, in order, to whoever writes it. Internal.
#pragma once

#include <functional>

#include "vfw/avifile.h"
#include "vfw/ffmpeg_ptr.h"

namespace platform::vfw {

// Writes one packet; AVIERR_OK or why it could not.
using PacketSink = std::function<HRESULT(AVPacket&)>;

// Hands every packet the encoder has ready to sink, using `packet` as the place to receive
// them. Every packet goes on even after the sink refused one; the sink's first refusal is
// returned, or AVIERR_COMPRESSOR when the encoder fails.
HRESULT drainEncoder(AVCodecContext& encoder, AVPacket& packet, const PacketSink& sink);

}  // namespace platform::vfw
