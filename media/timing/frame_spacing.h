// How a stream's frames are spaced in time, by their times rather than by the rate its file
// states: a screen recording stored as 30 fps may hold three frames a second. What the render's
// warnings about a source's rate go by. Internal.
#pragma once

#include "media/timing/frame_rate.h"
#include "media/timing/frame_times.h"

namespace media {

// The rate the frames keep on average, and whether they keep it evenly.
HeldFrameRate heldFrameRate(const FrameTimes& times);

}  // namespace media
