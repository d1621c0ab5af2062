// Timing: when each frame of a stream is shown, at what rate, and which frames a stream brought
// to another rate shows (as the ffmpeg program's fps filter picks them). What the other layers
// and stages take from it; the parts behind it are internal.
//
// - frame_rate.h: a rate as a fraction.
// - stream_frame_rate.h: the rate a stream states, and the one fallback when it states none.
// - frame_times.h: the frames' times, from one pass over the stored packets.
// - conformed_frames.h: the frames at another rate.
#pragma once

#include "media/timing/conformed_frames.h"
#include "media/timing/frame_rate.h"
#include "media/timing/frame_times.h"
#include "media/timing/stream_frame_rate.h"
