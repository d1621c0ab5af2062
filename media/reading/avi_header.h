// Reads what the demuxer does not hand on from an AVI file's stream headers. Internal.
#pragma once

#include <cstdint>
#include <optional>

#include "media/reading/movie_input.h"

namespace media {

// The first frame number (dwStart) of the videoNumber-th video stream (from 0), as its stream
// header gives it; nothing when the header cannot be found.
std::optional<uint32_t> videoStreamStart(const MovieInput& source, int videoNumber);

}  // namespace media
