// The frame rate of a stream, as the file states it or, when it states none that makes sense,
// as the reader takes it. Written once for every reader of rates and times. Internal.
#pragma once

#include <optional>

#include "media/ffmpeg_ptr.h"

namespace media {

// The rate the file states: an AVI stream's time base (a frame a unit), else the stream's
// average rate, else its base rate. Nothing when none is usable: a rate beyond 1000 frames a
// second is a time base, not a rate.
std::optional<AVRational> statedFrameRate(const AVStream& stream, bool avi);

// The stated rate; 30 frames a second when the file states none.
AVRational streamFrameRate(const AVStream& stream, bool avi);

}  // namespace media
