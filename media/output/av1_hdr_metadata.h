// An HDR output's mastering display and content light level in AV1's own bitstream, as metadata
// OBUs in every temporal unit that holds a key frame, where a decoder that starts there finds
// them: for the AV1 encoders that write none themselves (libaom). Internal.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

namespace media {

// The metadata OBUs that state the light levels (HDR_CLL) and the mastering display (HDR_MDCV),
// each with its size; empty when neither is given.
std::vector<uint8_t> av1HdrMetadataObus(const std::optional<AVMasteringDisplayMetadata>& display,
                                        const std::optional<AVContentLightMetadata>& light);

// Puts `obus` into the temporal unit that `packet` holds, after its temporal delimiter and
// sequence header and before its first frame, as AV1 orders them. A packet whose OBUs do not
// add up to it, or that states HDR metadata of its own, is left as it is. Status::Memory when
// the packet cannot grow.
Status insertAv1Obus(AVPacket& packet, const std::vector<uint8_t>& obus);

}  // namespace media
