// A stream brought to another frame rate by its frame times: which frame each frame at the new
// rate shows. Internal.
//
// The frames are picked as the ffmpeg program's fps filter picks them with round=near (FFmpeg
// 5.1): each time is rounded to the nearest tick of the new rate (halves away from zero); the
// first frame's tick starts the result; each tick shows the latest frame whose tick is at or
// before it, so that a frame is repeated over a gap and dropped when a later one falls on the
// same tick; the last frame is shown until the tick of the stream's end.
#pragma once

#include <vector>

#include "media/timing/frame_times.h"

namespace media {

// Frame i at `rate` shows frame frames[i] of `times` (an index into times.times). False, with
// frames empty, when the result would hold more than `most` frames.
bool conformFrames(const FrameTimes& times, AVRational rate, size_t most, std::vector<long>& frames);

}  // namespace media
